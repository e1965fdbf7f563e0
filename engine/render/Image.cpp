// Stand-in until the codecs land: pictures can be made and written to, not decoded.
#include "engine/render/Image.h"

#include "engine/base/Log.h"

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
    logWarningOnce("IMAGE", name, "cannot load '%s': no decoder yet", name.c_str());
    return false;
}

bool Image::initWithEncoded(const uint8_t*, size_t) { return false; }

bool Image::saveToFile(const std::string&) const { return false; }

std::vector<uint8_t> Image::encodePng() const { return {}; }

}  // namespace engine
