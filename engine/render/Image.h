// A picture in memory: straight (non-premultiplied) RGBA8, rows top first, exactly as
// decoded from PNG. Game code reads and writes the bytes directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/PixelAllocator.h"

namespace engine {

class Image : public Object {
public:
    // Largest side accepted from a file or a caller; bigger pictures are refused before
    // any allocation.
    static constexpr int kMaxSide = 8192;

    // A transparent picture of the given size; null for zero or oversized sizes.
    static Image* create(int width, int height);
    // Decodes a content file (PNG or JPEG) through the content resolver; null when it is
    // missing or unreadable (one warning per file).
    static Image* createWithFile(const std::string& name);
    // Decodes PNG or JPEG bytes; null on any fault.
    static Image* createWithEncoded(const uint8_t* bytes, size_t length);

    bool init(int width, int height);
    bool initWithFile(const std::string& name);
    bool initWithEncoded(const uint8_t* bytes, size_t length);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    uint8_t* getData() { return pixels_.data(); }
    const uint8_t* getData() const { return pixels_.data(); }
    size_t getDataLen() const { return pixels_.size(); }
    // Pixel (x, y) with y counted from the top row; RGBA.
    uint8_t* pixelAt(int x, int y) {
        return pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    }
    const uint8_t* pixelAt(int x, int y) const {
        return pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    }

    // Writes a PNG with alpha to a file-system path (not a content name). False on failure.
    bool saveToFile(const std::string& path) const;
    // PNG bytes of this picture.
    std::vector<uint8_t> encodePng() const;

    // The content name the image was loaded from, if any.
    const std::string& getSourceName() const { return sourceName_; }

    // Pixel bytes; sizing them leaves them unset, for the decoder to overwrite.
    using Pixels = std::vector<uint8_t, PixelAllocator<uint8_t>>;

private:
    struct Decoded {
        Pixels pixels;
        int width = 0;
        int height = 0;
        PictureStorage storage();
    };
    void adopt(Decoded& decoded);

    int width_ = 0;
    int height_ = 0;
    Pixels pixels_;
    std::string sourceName_;
};

}  // namespace engine
