#include "engine/render/Texture.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Premultiplies n texels from straight RGBA `p` into `out`, counting the translucent texels
// written and, when asked, those overwritten. Four texels a step in SSE2 lanes where the CPU
// has them, with the same integer formula as the scalar tail (divide255(c * 255) is c, so
// opaque texels need no branch).
template <bool kCountOverwritten>
void premultiplySpan(const uint8_t* p, uint32_t* out, size_t n, size_t& overwritten,
                     size_t& written) {
    size_t i = 0;
    size_t spanOverwritten = 0, spanWritten = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(static_cast<char>(0xff));
    const __m128i half = _mm_set1_epi16(128);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    constexpr int kAlphaBits = 0x8888;  // the alpha byte of each texel in a byte mask
    auto premultiply = [&](__m128i straight) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(straight, 0xff), 0xff);
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(straight, a), half);
        v = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, v), _mm_and_si128(alphaLanes, straight));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i));
        __m128i* dst = reinterpret_cast<__m128i*>(out + i);
        if constexpr (kCountOverwritten) {
            const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(dst), ones));
            spanOverwritten += static_cast<size_t>(__builtin_popcount(~opaque & kAlphaBits));
        }
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(px, ones));
        spanWritten += static_cast<size_t>(__builtin_popcount(~opaque & kAlphaBits));
        const __m128i lo = premultiply(_mm_unpacklo_epi8(px, zero));
        const __m128i hi = premultiply(_mm_unpackhi_epi8(px, zero));
        _mm_storeu_si128(dst, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t a = p[4 * i + 3];
        if constexpr (kCountOverwritten) spanOverwritten += (out[i] >> 24) != 255u;
        spanWritten += a != 255u;
        out[i] = divide255(p[4 * i] * a) | (divide255(p[4 * i + 1] * a) << 8) |
                 (divide255(p[4 * i + 2] * a) << 16) | (a << 24);
    }
    overwritten += spanOverwritten;
    written += spanWritten;
}

// The columns x0..x1-1 of rows y0..y1-1; rows of the whole width are one span.
template <bool kCountOverwritten>
void premultiplyRegion(const Image& image, uint32_t* pixels, int width, int x0, int y0, int x1,
                       int y1, size_t& overwritten, size_t& written) {
    if (x0 == 0 && x1 == width) {
        premultiplySpan<kCountOverwritten>(
            image.pixelAt(0, y0), pixels + static_cast<size_t>(y0) * width,
            static_cast<size_t>(y1 - y0) * width, overwritten, written);
        return;
    }
    for (int row = y0; row < y1; ++row)
        premultiplySpan<kCountOverwritten>(image.pixelAt(x0, row),
                                           pixels + static_cast<size_t>(row) * width + x0,
                                           static_cast<size_t>(x1 - x0), overwritten, written);
}
}  // namespace

bool Texture::updateRegionFromImage(const Image* image, int x, int y, int width, int height) {
    if (!image || image->getWidth() != width_ || image->getHeight() != height_) return false;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, width_), y1 = std::min(y + height, height_);
    size_t overwritten = 0, written = 0;
    if (x0 >= x1 || y0 >= y1) {
        // Nothing of the rectangle lies on the picture.
    } else if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) {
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
