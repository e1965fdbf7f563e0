#include "game/draw/DrawCoverManager.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// w = (R - d) / R * 0.2 for a whole distance d; pieces queued under a larger radius can
// reach beyond the rim, where the blend would leave the byte range: they change nothing.
float coverWeight(int64_t radius, int64_t distance) {
    if (distance >= radius) return 0.f;
    return static_cast<float>(radius - distance) / static_cast<float>(radius) * 0.2f;
}

// Brushes up to this radius get a stamp of weights; larger ones compute each pixel's.
constexpr int kMaxStampRadius = 128;

// c = c * (1 - w) + p * w, truncated, for n pixels with one weight each; pixels whose alpha
// in `mask` (a picture of the canvas's size, read at the same offsets; may be null) is 0 are
// left alone. Returns whether the mask let any pixel through. The vector path does the same
// float operations in the same order as the scalar one, so both give the same bytes.
bool blendSpan(uint8_t* c, const uint8_t* p, const float* w, const uint8_t* mask, int n) {
    int i = 0;
    bool any = mask == nullptr;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128 one = _mm_set1_ps(1.f);
    for (; i + 4 <= n; i += 4) {
        __m128 w4 = _mm_loadu_ps(w + i);
        if (mask) {
            const __m128i alpha =
                _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + 4 * i)), 24);
            const __m128i refused = _mm_cmpeq_epi32(alpha, zero);
            if (_mm_movemask_ps(_mm_castsi128_ps(refused)) == 0xf) continue;
            any = true;
            w4 = _mm_andnot_ps(_mm_castsi128_ps(refused), w4);
        }
        const __m128i cb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 4 * i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i));
        const __m128i c16[2] = {_mm_unpacklo_epi8(cb, zero), _mm_unpackhi_epi8(cb, zero)};
        const __m128i p16[2] = {_mm_unpacklo_epi8(pb, zero), _mm_unpackhi_epi8(pb, zero)};
        const __m128 wk[4] = {_mm_shuffle_ps(w4, w4, 0x00), _mm_shuffle_ps(w4, w4, 0x55),
                              _mm_shuffle_ps(w4, w4, 0xaa), _mm_shuffle_ps(w4, w4, 0xff)};
        __m128i out[4];
        for (int k = 0; k < 4; ++k) {
            const __m128i cw =
                k % 2 ? _mm_unpackhi_epi16(c16[k / 2], zero) : _mm_unpacklo_epi16(c16[k / 2], zero);
            const __m128i pw =
                k % 2 ? _mm_unpackhi_epi16(p16[k / 2], zero) : _mm_unpacklo_epi16(p16[k / 2], zero);
            const __m128 keep = _mm_sub_ps(one, wk[k]);
            out[k] = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(cw), keep),
                                                 _mm_mul_ps(_mm_cvtepi32_ps(pw), wk[k])));
        }
        const __m128i bytes =
            _mm_packus_epi16(_mm_packs_epi32(out[0], out[1]), _mm_packs_epi32(out[2], out[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c + 4 * i), bytes);
    }
#endif
    for (; i < n; ++i) {
        if (mask && !mask[4 * i + 3]) continue;
        any = true;
        uint8_t* cp = c + 4 * i;
        const uint8_t* pp = p + 4 * i;
        const float keep = 1.f - w[i];
        for (int k = 0; k < 4; ++k) cp[k] = static_cast<uint8_t>(cp[k] * keep + pp[k] * w[i]);
    }
    return any;
}

}  // namespace

void DrawCoverManager::onDrawCoverImage(const DrawRect& piece, int x, int y) {
    if (!getIsRange(x, y)) return;
    size_t o = 0;
    if (!pixelOffset(x, y, o)) return;
    const int64_t radius = getRadius();
    if (radius <= 0) return;
    const int64_t dx = static_cast<int64_t>(x) - piece.centerX;
    const int64_t dy = static_cast<int64_t>(y) - piece.centerY;
    const int64_t d = dx == 0 ? std::abs(dy) : dy == 0 ? std::abs(dx) : isqrt(dx * dx + dy * dy);
    const float w = coverWeight(radius, d);
    uint8_t* c = getInitImage()->getData() + o;
    const uint8_t* p = getDrawImage()->getData() + o;
    for (int i = 0; i < 4; ++i) c[i] = static_cast<uint8_t>(c[i] * (1.f - w) + p[i] * w);
    const int width = getInitImage()->getWidth();
    markDirty(static_cast<int>(o / 4 % width), static_cast<int>(o / 4 % width),
              static_cast<int>(o / 4 / width));
}

void DrawCoverManager::drawCoverData() {
    const Surface surface = beginBatch();
    if (!surface.valid() || surface.radius <= 0) return;
    const int64_t radius = surface.radius;
    const bool useStamp = radius <= kMaxStampRadius;
    const int64_t side = 2 * radius + 1;
    if (useStamp && stampRadius_ != radius) {
        stamp_.resize(static_cast<size_t>(side * side));
        for (int64_t dy = -radius; dy <= radius; ++dy)
            for (int64_t dx = -radius; dx <= radius; ++dx)
                stamp_[static_cast<size_t>((dy + radius) * side + dx + radius)] =
                    coverWeight(radius, isqrt(dx * dx + dy * dy));
        stampRadius_ = static_cast<int>(radius);
    }
    forEachSpan(surface, [&](const DrawRect& piece, int y, int x0, int x1, size_t offset) {
        uint8_t* c = surface.canvas + offset;
        const uint8_t* p = surface.paint + offset;
        const int n = x1 - x0 + 1;
        const int64_t dy = static_cast<int64_t>(y) - piece.centerY;
        const int64_t dx0 = static_cast<int64_t>(x0) - piece.centerX;
        const SpanMask mask = spanMask(surface, y, offset);
        const float* w = nullptr;
        if (useStamp && std::abs(dy) <= radius && dx0 >= -radius && dx0 + n - 1 <= radius) {
            // Dabs and the strips of this radius lie inside the stamp: its row is the weights.
            w = stamp_.data() + (dy + radius) * side + dx0 + radius;
        } else {
            if (spanWeights_.size() < static_cast<size_t>(n))
                spanWeights_.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                spanWeights_[static_cast<size_t>(i)] =
                    coverWeight(radius, isqrt((dx0 + i) * (dx0 + i) + dy * dy));
            w = spanWeights_.data();
        }
        bool painted = false;
        if (!mask.mask || mask.alpha) {
            painted = blendSpan(c, p, w, mask.alpha ? mask.alpha - 3 : nullptr, n);
        } else {
            // A mask of another size is tested pixel by pixel on its own geometry.
            for (int i = 0; i < n; ++i)
                if (mask.allows(x0 + i, i))
                    painted = blendSpan(c + 4 * i, p + 4 * i, w + i, nullptr, 1);
        }
        if (painted) markDirty(x0, x1, surface.height - y);
    });
}
