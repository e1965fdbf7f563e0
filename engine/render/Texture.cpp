#include "engine/render/Texture.h"

#include <algorithm>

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

namespace {
// (v + 127) / 255 for v = colour * alpha, without a division: exact for 0..65025.
inline uint32_t divide255(uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Premultiplies the columns x0..x1-1 of rows y0..y1-1 into `pixels` (the texture's rows) and
// counts the translucent texels written and, when asked, those overwritten.
template <bool kCountOverwritten>
void premultiplyRegion(const Image& image, uint32_t* pixels, int width, int x0, int y0, int x1,
                       int y1, size_t& overwritten, size_t& written) {
    for (int row = y0; row < y1; ++row) {
        const uint8_t* p = image.pixelAt(x0, row);
        uint32_t* out = pixels + static_cast<size_t>(row) * width + x0;
        for (int col = x0; col < x1; ++col, p += 4) {
            const uint32_t a = p[3];
            const uint32_t px = a == 255 ? (p[0] | (p[1] << 8) | (p[2] << 16) | 0xff000000u)
                                         : divide255(p[0] * a) | (divide255(p[1] * a) << 8) |
                                               (divide255(p[2] * a) << 16) | (a << 24);
            if constexpr (kCountOverwritten) overwritten += (*out >> 24) != 255;
            written += a != 255;
            *out++ = px;
        }
    }
}
}  // namespace

bool Texture::updateRegionFromImage(const Image* image, int x, int y, int width, int height) {
    if (!image || image->getWidth() != width_ || image->getHeight() != height_) return false;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, width_), y1 = std::min(y + height, height_);
    size_t overwritten = 0, written = 0;
    if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) {
        premultiplyRegion<false>(*image, premultiplied_.data(), width_, x0, y0, x1, y1, overwritten,
                                 written);
        translucent_ = written;
    } else {
        // The count moves by what the region held before and holds now, so the rest of the
        // picture is never looked at again.
        premultiplyRegion<true>(*image, premultiplied_.data(), width_, x0, y0, x1, y1, overwritten,
                                written);
        translucent_ = translucent_ - overwritten + written;
    }
    opaque_ = !premultiplied_.empty() && translucent_ == 0;
    ++version_;
    return true;
}

bool Texture::updateWithPremultiplied(const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide)
        return false;
    width_ = width;
    height_ = height;
    premultiplied_.assign(pixels, pixels + static_cast<size_t>(width) * height);
    countTranslucent();
    ++version_;
    return true;
}

void Texture::countTranslucent() {
    translucent_ = 0;
    for (uint32_t px : premultiplied_) translucent_ += (px >> 24) != 255;
    opaque_ = !premultiplied_.empty() && translucent_ == 0;
}

}  // namespace engine
