#include "engine/render/Image.h"

#include <png.h>

#include <cstring>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/render/PictureDecoder.h"

namespace engine {

Image* Image::create(int width, int height) { return createAutoreleased<Image>(width, height); }

Image* Image::createWithFile(const std::string& name) {
    auto* image = new Image();
    if (!image->initWithFile(name)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

Image* Image::createWithEncoded(const uint8_t* bytes, size_t length) {
    auto* image = new Image();
    if (!image->initWithEncoded(bytes, length)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

bool Image::init(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    return true;
}

bool Image::initWithFile(const std::string& name) {
    Decoded decoded;
    if (!decodePictureFile(name, decoded.storage())) return false;
    adopt(decoded);
    sourceName_ = name;
    return true;
}

bool Image::initWithEncoded(const uint8_t* bytes, size_t length) {
    Decoded decoded;
    if (!decodePicture(bytes, length, decoded.storage())) return false;
    adopt(decoded);
    return true;
}

// A failed decode leaves the image as it was: the bytes are adopted only once complete.
PictureStorage Image::Decoded::storage() {
    return [this](int w, int h) {
        width = w;
        height = h;
        pixels.resize(static_cast<size_t>(w) * h * 4);
        return pixels.data();
    };
}

void Image::adopt(Decoded& decoded) {
    width_ = decoded.width;
    height_ = decoded.height;
    pixels_ = std::move(decoded.pixels);
}

std::vector<uint8_t> Image::encodePng() const {
    if (pixels_.empty()) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_.data(), 0, nullptr))
        return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

bool Image::saveToFile(const std::string& path) const {
    std::vector<uint8_t> png = encodePng();
    if (png.empty()) return false;
    std::string error;
    if (!writeFileAtomically(path, png.data(), png.size(), &error)) {
        logWarning("IMAGE", "cannot write '%s': %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
