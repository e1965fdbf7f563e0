// PNG and JPEG decoding to straight RGBA8, rows top first, into storage the caller
// provides once the size is known: an Image decodes into its own bytes, a texture into
// the buffer it premultiplies in place, so no picture passes through a temporary copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// Given width and height (each 1..Image::kMaxSide), returns room for width*height*4 bytes.
using PictureStorage = std::function<uint8_t*(int width, int height)>;

// Called with each row (counted from the top) once it is final, while it is still in
// cache: a texture premultiplies it there instead of in a second pass over the picture.
using PictureRowDone = std::function<void(int row, uint8_t* bytes)>;

// Decodes PNG (every colour type and depth) or JPEG bytes; false on any fault, in which
// case the storage may hold a partial picture.
bool decodePicture(const uint8_t* bytes, size_t length, const PictureStorage& storage,
                   const PictureRowDone& rowDone = nullptr);

// Reads a content file through the content resolver and decodes it; false when it is
// missing or unreadable, with one warning per file.
bool decodePictureFile(const std::string& name, const PictureStorage& storage,
                       const PictureRowDone& rowDone = nullptr);

}  // namespace engine
