#include "engine/render/Texture.h"

namespace engine {

Texture* Texture::createWithImage(const Image* image) { return createAutoreleased<Texture>(image); }

bool Texture::init(const Image* image) { return updateWithImage(image); }

bool Texture::updateWithImage(const Image* image) {
    if (!image) return false;
    width_ = image->getWidth();
    height_ = image->getHeight();
    premultiplied_.resize(static_cast<size_t>(width_) * height_);
    return updateRegionFromImage(image, 0, 0, width_, height_);
}

bool Texture::updateRegionFromImage(const Image* image, int x, int y, int width, int height) {
    if (!image || image->getWidth() != width_ || image->getHeight() != height_) return false;
    for (int row = y; row < y + height && row < height_; ++row)
        for (int col = x; col < x + width && col < width_; ++col) {
            const uint8_t* p = image->pixelAt(col, row);
            uint32_t a = p[3];
            uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
            premultiplied_[static_cast<size_t>(row) * width_ + col] = r | (g << 8) | (b << 16) | (a << 24);
        }
    ++version_;
    return true;
}

}  // namespace engine
