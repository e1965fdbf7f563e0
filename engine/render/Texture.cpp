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
    updateOpaque();
    ++version_;
    return true;
}

bool Texture::updateWithPremultiplied(const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide)
        return false;
    width_ = width;
    height_ = height;
    premultiplied_.assign(pixels, pixels + static_cast<size_t>(width) * height);
    updateOpaque();
    ++version_;
    return true;
}

void Texture::updateOpaque() {
    uint32_t all = 0xff000000u;
    for (uint32_t px : premultiplied_) all &= px;
    opaque_ = !premultiplied_.empty() && (all & 0xff000000u) == 0xff000000u;
}

}  // namespace engine
