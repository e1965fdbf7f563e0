#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#define ENGINE_RENDER_AVX2 1
#endif

#include "engine/render/Image.h"
#include "engine/render/PixelOps.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

constexpr bool nearUnit(float v, float unit) { return v - unit < 1e-5f && unit - v < 1e-5f; }
constexpr bool nearZero(float v) { return v < 1e-5f && v > -1e-5f; }
// Rounds a float known to be near -1, 0 or 1.
int snapUnit(float v) { return v > 0.5f ? 1 : (v < -0.5f ? -1 : 0); }

bool isPlainTint(const Color4B& tint) { return (tint.r & tint.g & tint.b & tint.a) == 255; }

// Columns x (integers) in [lo, hi) with min <= a + b * (x + 0.5) < max, estimated in
// floating point from rb = 1 / b; callers correct the ends against the
// exact test.
inline void solveSpan(float a, float b, float rb, float min, float max, int& lo, int& hi) {
    if (b == 0.f) {
        if (!(a >= min && a < max)) hi = lo;
        return;
    }
    float from = (min - a) * rb - 0.5f, to = (max - a) * rb - 0.5f;
    if (b < 0.f) std::swap(from, to);
    if (!(from < to)) {
        hi = lo;
        return;
    }
    // Keep the float-to-int conversion in range for far-away quads.
    from = std::clamp(from, static_cast<float>(lo) - 1.f, static_cast<float>(hi) + 1.f);
    to = std::clamp(to, static_cast<float>(lo) - 1.f, static_cast<float>(hi) + 1.f);
    // Ceilings by truncation: both lie within the box, a few pixels either side of 0 at most.
    auto ceilOf = [](float v) {
        const int i = static_cast<int>(v);
        return i + (static_cast<float>(i) < v ? 1 : 0);
    };
    lo = std::max(lo, ceilOf(from));
    hi = std::min(hi, ceilOf(to));
}

// The rows of a quad (0,0)-(size) seen through worldToQuad, with what every row's solve
// shares worked out once per draw: a small quad's rows are short, and their setup showed.
struct QuadRows {
    AffineTransform worldToQuad;
    Size size;
    float ra, rb;  // 1 / worldToQuad.a, 1 / worldToQuad.b

    QuadRows(const AffineTransform& m, const Size& s)
        : worldToQuad(m),
          size(s),
          ra(m.a != 0.f ? 1.f / m.a : 0.f),
          rb(m.b != 0.f ? 1.f / m.b : 0.f),
          upright(m.b == 0.f && m.c == 0.f) {}

    // The columns of world row wy whose pixel centres lie inside the quad, exactly as the
    // per-pixel test decides it.
    void span(int wy, int& lo, int& hi) {
        const float cy = static_cast<float>(wy) + 0.5f;
        const float ax = worldToQuad.c * cy + worldToQuad.tx;
        const float ay = worldToQuad.d * cy + worldToQuad.ty;
        const int boxLo = lo, boxHi = hi;
        if (upright) {
            // An upright quad's rows are all its columns or none: a column's quad x does
            // not depend on the row (c is 0), a row's quad y not on the column (b is 0). The
            // first row inside is solved; the others take its columns.
            if (!(ay >= 0.f && ay < size.height)) {
                hi = lo;
                return;
            }
            if (solved && solvedBoxLo == boxLo && solvedBoxHi == boxHi) {
                lo = solvedLo;
                hi = solvedHi;
                return;
            }
        }
        solve(cy, ax, ay, lo, hi);
        if (upright) {
            solved = true;
            solvedBoxLo = boxLo;
            solvedBoxHi = boxHi;
            solvedLo = lo;
            solvedHi = hi;
        }
    }

private:
    bool upright;
    bool solved = false;
    int solvedBoxLo = 0, solvedBoxHi = 0, solvedLo = 0, solvedHi = 0;

    void solve(float cy, float ax, float ay, int& lo, int& hi) const {
        const int boxLo = lo, boxHi = hi;
        solveSpan(ax, worldToQuad.a, ra, 0.f, size.width, lo, hi);
        solveSpan(ay, worldToQuad.b, rb, 0.f, size.height, lo, hi);
        auto inside = [&](int x) {
            const Vec2 q = worldToQuad.apply(Vec2{static_cast<float>(x) + 0.5f, cy});
            return q.x >= 0 && q.y >= 0 && q.x < size.width && q.y < size.height;
        };
        if (lo >= hi) {
            // The estimate can miss a one-pixel sliver; the exact test has the last word.
            if (lo > boxLo && lo - 1 < boxHi && inside(lo - 1))
                hi = lo--;
            else if (hi < boxHi && hi >= boxLo && inside(hi))
                lo = hi++;
            else
                return;
        }
        while (lo < hi && !inside(lo)) ++lo;
        while (hi > lo && !inside(hi - 1)) --hi;
        while (lo > boxLo && inside(lo - 1)) --lo;
        while (hi < boxHi && inside(hi)) ++hi;
    }
};

// One row's span for callers that draw few rows.
void quadSpan(const AffineTransform& worldToQuad, const Size& size, int wy, int& lo, int& hi) {
    QuadRows(worldToQuad, size).span(wy, lo, hi);
}

// Source-over of a premultiplied pixel scaled by `alpha` (a white tint's opacity).
inline uint32_t overWithAlpha(uint32_t src, uint32_t alpha, uint32_t dst) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k128 = _mm_set1_epi16(128), k257 = _mm_set1_epi16(257);
    __m128i s = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(src)), zero);
    if (alpha != 255)
        s = _mm_mulhi_epu16(
            _mm_add_epi16(_mm_mullo_epi16(s, _mm_set1_epi16(static_cast<short>(alpha))), k128),
            k257);
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflelo_epi16(s, 0xff));
    const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dst)), zero);
    const __m128i scaled = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(d, inv), k128), k257);
    return static_cast<uint32_t>(
        _mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(s, scaled), zero)));
#else
    return pixel::blendOver(
        dst, alpha == 255 ? src : pixel::narrow(pixel::div255Lanes(pixel::widen(src) * alpha)));
#endif
}

#if defined(__SSE2__)
// Bilinear sample of four texels with 16-bit lanes: vertical weights first (pairs
// multiplied and summed by madd), then horizontal on values kept at 1/128 of a unit;
// rounded once, like pixel::bilinear within rounding.
// topPair holds the upper texel pair (left texel in the low half), bottomPair the lower one.
inline uint32_t bilinearPairsSse2(uint64_t topPair, uint64_t bottomPair, uint32_t fu, uint32_t fv) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(topPair)), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(bottomPair)), zero);
    const __m128i wv = _mm_set1_epi32(static_cast<int>((4096 - fv) | (fv << 16)));
    __m128i left = _mm_madd_epi16(_mm_unpacklo_epi16(top, bottom), wv);
    __m128i right = _mm_madd_epi16(_mm_unpackhi_epi16(top, bottom), wv);
    const __m128i half5 = _mm_set1_epi32(16);
    left = _mm_srli_epi32(_mm_add_epi32(left, half5), 5);
    right = _mm_srli_epi32(_mm_add_epi32(right, half5), 5);
    const __m128i lr =
        _mm_unpacklo_epi16(_mm_packs_epi32(left, zero), _mm_packs_epi32(right, zero));
    const __m128i wu = _mm_set1_epi32(static_cast<int>((4096 - fu) | (fu << 16)));
    __m128i value = _mm_madd_epi16(lr, wu);
    value = _mm_srli_epi32(_mm_add_epi32(value, _mm_set1_epi32(1 << 18)), 19);
    return static_cast<uint32_t>(
        _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(value, zero), zero)));
}

// x / 255 rounded, on 16-bit lanes holding at most 255 * 255: ((x + 128) * 257) >> 16, as
// pixel::div255 rounds.
inline __m128i div255Sse2(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Source-over of four premultiplied pixels (lo, hi: two each, in 16-bit lanes) onto d, each
// scaling d by its inv (255 minus the source alpha, in every lane of the pixel).
[[gnu::always_inline]] inline __m128i over4(__m128i lo, __m128i hi, __m128i d, __m128i invLo,
                                            __m128i invHi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i dLo =
        _mm_add_epi16(lo, div255Sse2(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), invLo)));
    const __m128i dHi =
        _mm_add_epi16(hi, div255Sse2(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), invHi)));
    return _mm_packus_epi16(dLo, dHi);
}

// The stencil of four pixels: false when it hides all four, else `keep` holds all ones in
// the pixels it hides.
[[gnu::always_inline]] inline bool stencil4(const uint8_t* mask, __m128i& keep) {
    uint32_t m4;
    std::memcpy(&m4, mask, 4);
    if (m4 == 0) return false;
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(m4));
    keep = _mm_cmpeq_epi32(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero), zero);
    return true;
}

// `out` where the stencil shows, the target `d` where it keeps.
[[gnu::always_inline]] inline __m128i keepStencilled(__m128i keep, __m128i d, __m128i out) {
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, out));
}

// Four premultiplied pixels scaled by `alpha` and blended over dst[0..3]; rounds exactly as
// the scalar pixel operations (x / 255 rounded is ((x + 128) * 257) >> 16).
inline void overWithAlpha4(uint32_t* dst, __m128i s, uint32_t alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k128 = _mm_set1_epi16(128), k257 = _mm_set1_epi16(257),
                  k255 = _mm_set1_epi16(255);
    __m128i lo = _mm_unpacklo_epi8(s, zero), hi = _mm_unpackhi_epi8(s, zero);
    if (alpha != 255) {
        const __m128i a = _mm_set1_epi16(static_cast<short>(alpha));
        lo = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(lo, a), k128), k257);
        hi = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(hi, a), k128), k257);
    }
    const __m128i invLo =
        _mm_sub_epi16(k255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xff), 0xff));
    const __m128i invHi =
        _mm_sub_epi16(k255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xff), 0xff));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    dLo =
        _mm_add_epi16(lo, _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(dLo, invLo), k128), k257));
    dHi =
        _mm_add_epi16(hi, _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(dHi, invHi), k128), k257));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(dLo, dHi));
}

// Four texels of a contiguous row onto dst[0..3] with the tint, as the scalar row below
// does pixel by pixel (same rounding): modulated by the tint's colour (unless white) and
// its alpha, then blended over or added; lanes whose stencil byte is zero keep the target.
// Returns how many pixels it did (a multiple of four).
template <bool kMask, bool kWhite, BlendMode kBlend>
int blitRowSse2(uint32_t* dst, const uint32_t* src, int n, const uint8_t* mask,
                const Color4B& tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi32(-1);
    const __m128i k255 = _mm_set1_epi16(255);
    const uint32_t alpha = tint.a;
    // The colour step keeps alpha (x * 255 / 255 is exact); the alpha step scales all four.
    const __m128i colour = _mm_set_epi16(255, tint.b, tint.g, tint.r, 255, tint.b, tint.g, tint.r);
    const __m128i opacity = _mm_set1_epi16(static_cast<short>(alpha));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i keep = zero;  // lanes the stencil leaves alone
        if (kMask && !stencil4(mask + i, keep)) continue;
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;
        __m128i out;
        if (kBlend == BlendMode::Normal && kWhite && alpha == 255 &&
            (_mm_movemask_epi8(_mm_cmpeq_epi8(s, ones)) & 0x8888) == 0x8888) {
            out = s;  // opaque texels replace the target
        } else {
            __m128i lo = _mm_unpacklo_epi8(s, zero), hi = _mm_unpackhi_epi8(s, zero);
            if (!kWhite) {
                lo = div255Sse2(_mm_mullo_epi16(lo, colour));
                hi = div255Sse2(_mm_mullo_epi16(hi, colour));
            }
            if (alpha != 255) {
                lo = div255Sse2(_mm_mullo_epi16(lo, opacity));
                hi = div255Sse2(_mm_mullo_epi16(hi, opacity));
            }
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            if (kBlend == BlendMode::Additive) {
                out = _mm_adds_epu8(d, _mm_packus_epi16(lo, hi));
            } else {
                const __m128i invLo =
                    _mm_sub_epi16(k255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xff), 0xff));
                const __m128i invHi =
                    _mm_sub_epi16(k255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xff), 0xff));
                out = over4(lo, hi, d, invLo, invHi);
            }
            if (kMask) out = keepStencilled(keep, d, out);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
            continue;
        }
        if (kMask)
            out = keepStencilled(keep, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i)),
                                 out);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    return i;
}
#endif

// One row of a 1:1 blit: n texels from `src` stepping `stride`, onto `dst`.
template <bool kMask, bool kPlain, BlendMode kBlend>
void blitRow(uint32_t* dst, const uint32_t* src, ptrdiff_t stride, int n, const uint8_t* mask,
             const Color4B& tint) {
    int i = 0;
#if defined(__SSE2__)
    if (stride == 1) {
        if (kPlain || (tint.r & tint.g & tint.b) == 255)
            i = blitRowSse2<kMask, true, kBlend>(dst, src, n, mask,
                                                 kPlain ? Color4B{255, 255, 255, 255} : tint);
        else
            i = blitRowSse2<kMask, false, kBlend>(dst, src, n, mask, tint);
        src += i;
    }
#endif
    for (; i < n; ++i, src += stride) {
        if (kMask && !mask[i]) continue;
        uint32_t s = *src;
        if (s == 0) continue;
        if (kBlend == BlendMode::Normal && (kPlain || (tint.r & tint.g & tint.b) == 255)) {
            const uint32_t alpha = kPlain ? 255u : tint.a;
            dst[i] = (s >> 24 == 255 && alpha == 255) ? s : overWithAlpha(s, alpha, dst[i]);
            continue;
        }
        if (!kPlain) s = pixel::modulate(s, tint);
        if (kBlend == BlendMode::Additive)
            dst[i] = pixel::blendAdd(dst[i], s);
        else
            dst[i] = pixel::blendOver(dst[i], s);
    }
}

// One premultiplied colour over n pixels: what a 1x1 picture samples to under any
// transform and either filter (four equal texels blend to themselves exactly).
template <bool kMask, BlendMode kBlend>
void fillRow(uint32_t* dst, int n, const uint8_t* mask, uint32_t s) {
    int i = 0;
    if (!kMask && kBlend == BlendMode::Normal && s >> 24 == 255) {
        std::fill(dst, dst + n, s);
        return;
    }
#if defined(__SSE2__)
    {
        // The colour and what it lets through are the same for every pixel: worked out once.
        const __m128i zero = _mm_setzero_si128();
        const __m128i quad = _mm_set1_epi32(static_cast<int>(s));
        const __m128i lanes = _mm_unpacklo_epi8(quad, zero);
        const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - (s >> 24)));
        for (; i + 4 <= n; i += 4) {
            __m128i keep = zero;
            if (kMask && !stencil4(mask + i, keep)) continue;
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            __m128i out;
            if (kBlend == BlendMode::Additive) {
                out = _mm_adds_epu8(d, quad);
            } else {
                out = over4(lanes, lanes, d, inv, inv);
            }
            if (kMask) out = keepStencilled(keep, d, out);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
        }
    }
#endif
    for (; i < n; ++i) {
        if (kMask && !mask[i]) continue;
        dst[i] = kBlend == BlendMode::Additive ? pixel::blendAdd(dst[i], s)
                                               : pixel::blendOver(dst[i], s);
    }
}

using BlitRowFn = void (*)(uint32_t*, const uint32_t*, ptrdiff_t, int, const uint8_t*,
                           const Color4B&);

template <bool kMask>
BlitRowFn pickBlitRow(bool plain, BlendMode blend) {
    if (blend == BlendMode::Additive)
        return plain ? blitRow<kMask, true, BlendMode::Additive>
                     : blitRow<kMask, false, BlendMode::Additive>;
    return plain ? blitRow<kMask, true, BlendMode::Normal>
                 : blitRow<kMask, false, BlendMode::Normal>;
}

// Texture sampling along a row in 32.32 fixed point texel coordinates (fine enough that
// stepping across a whole target row drifts by far less than a weight step).
struct SampleSpan {
    const uint32_t* texels;
    int stride;            // texels per texture row
    int x0, y0, x1, y1;    // stored block, half-open
    int64_t u, v, du, dv;  // texel coordinates of the first pixel centre and steps
    // From a pixel's sample to the texel row that the same column of a row drawn later
    // brings in first, and from its target pixel to that row's (in bytes): what the
    // prefetches ahead of a span fetch.
    int64_t aheadU = 0, aheadV = 0;
    ptrdiff_t aheadDst = 0;
};

// Added to a bilinear sample's coordinates: its weights are taken around texel centres
// (half a texel back), rounded to the nearest 1/4096.
constexpr int64_t kBilinearBias = (int64_t{1} << 19) - (int64_t{1} << 31);

// Rows drawn before a prefetched line is read: a frame's textures and target mostly come
// from beyond the core's own caches, and a turned span walks across texel rows where the
// hardware prefetchers see no stream. Two rows ahead of a sprite row, the lines have
// arrived before they are needed and are still in L1 when they are.
constexpr int kRowsAhead = 2;

// Opaque runs shorter than this are blended with the rest of their row: a copy of its own
// costs a call.
constexpr int kCopyRunMin = 16;

// Prefetches the byte `offset` away from `p`, to be read (kWrite: to be written as well);
// the address may lie outside any buffer (a prefetch never faults), so it is formed as an
// integer. Always inlined: GCC takes a prefetch for a call without effects and drops the
// calls it does not inline.
template <bool kWrite = false>
[[gnu::always_inline]] inline void prefetchAt(const void* p, intptr_t offset) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) +
                                                     static_cast<uintptr_t>(offset)),
                       kWrite ? 1 : 0);
}

// The texel that the same column of the row kRowsAhead on samples first, for the pixel
// sampling at (u, v).
[[gnu::always_inline]] inline void prefetchAhead(const SampleSpan& s, int64_t u, int64_t v) {
    const intptr_t au = static_cast<intptr_t>((u + s.aheadU) >> 32),
                   av = static_cast<intptr_t>((v + s.aheadV) >> 32);
    prefetchAt(s.texels, (av * s.stride + au) * 4);
}

template <bool kBilinear, bool kMask, bool kPlain, BlendMode kBlend>
void sampleRow(uint32_t* dst, int n, const uint8_t* mask, SampleSpan s, const Color4B& tint) {
    int64_t u = s.u, v = s.v;
    if (kBilinear) {
        u += kBilinearBias;
        v += kBilinearBias;
    }
    for (int i = 0; i < n; ++i, u += s.du, v += s.dv) {
        if ((i & 3) == 0) prefetchAt<true>(dst + i, s.aheadDst);
        prefetchAhead(s, u, v);
        if (kMask && !mask[i]) continue;
        uint32_t px;
        if (kBilinear) {
            const int iu = static_cast<int>(u >> 32), iv = static_cast<int>(v >> 32);
            const uint32_t fu = static_cast<uint32_t>(u >> 20) & 0xfff,
                           fv = static_cast<uint32_t>(v >> 20) & 0xfff;
            const int ua = std::clamp(iu, s.x0, s.x1 - 1), ub = std::clamp(iu + 1, s.x0, s.x1 - 1);
            const int va = std::clamp(iv, s.y0, s.y1 - 1), vb = std::clamp(iv + 1, s.y0, s.y1 - 1);
            const uint32_t* ra = s.texels + static_cast<ptrdiff_t>(va) * s.stride;
            const uint32_t* rb = s.texels + static_cast<ptrdiff_t>(vb) * s.stride;
            const uint32_t p00 = ra[ua], p10 = ra[ub], p01 = rb[ua], p11 = rb[ub];
            if ((p00 | p10 | p01 | p11) == 0) continue;
            px = pixel::bilinear(p00, p10, p01, p11, fu, fv);
        } else {
            const int iu = std::clamp(static_cast<int>(u >> 32), s.x0, s.x1 - 1);
            const int iv = std::clamp(static_cast<int>(v >> 32), s.y0, s.y1 - 1);
            px = s.texels[static_cast<ptrdiff_t>(iv) * s.stride + iu];
            if (px == 0) continue;
            if (kBlend == BlendMode::Normal && (kPlain || (tint.r & tint.g & tint.b) == 255)) {
                const uint32_t alpha = kPlain ? 255u : tint.a;
                dst[i] = (px >> 24 == 255 && alpha == 255) ? px : overWithAlpha(px, alpha, dst[i]);
                continue;
            }
        }
        if (px == 0) continue;
        if (!kPlain) px = pixel::modulate(px, tint);
        if (kBlend == BlendMode::Additive)
            dst[i] = pixel::blendAdd(dst[i], px);
        else
            dst[i] = pixel::blendOver(dst[i], px);
    }
}

#if defined(__SSE2__)
// Four sampled pixels onto dst[0..3] under a white tint (its alpha the opacity) or,
// kTinted, a coloured one: pixel::modulate lane for lane (colour, then opacity, each
// x / 255 rounded), then source-over or, kAdditive, pixel::blendAdd.
template <bool kTinted, bool kAdditive>
inline void blendFour(uint32_t* dst, __m128i quad, const Color4B& tint) {
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    if (kTinted) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i k128 = _mm_set1_epi16(128), k257 = _mm_set1_epi16(257);
        const __m128i colour =
            _mm_setr_epi16(tint.r, tint.g, tint.b, 255, tint.r, tint.g, tint.b, 255);
        const __m128i opacity = _mm_set1_epi16(tint.a);
        auto modulate = [&](__m128i x) {
            x = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, colour), k128), k257);
            return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, opacity), k128), k257);
        };
        quad = _mm_packus_epi16(modulate(_mm_unpacklo_epi8(quad, zero)),
                                modulate(_mm_unpackhi_epi8(quad, zero)));
    }
    if (kAdditive) {
        if (!kTinted && tint.a != 255) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i k128 = _mm_set1_epi16(128), k257 = _mm_set1_epi16(257);
            const __m128i opacity = _mm_set1_epi16(tint.a);
            auto scale = [&](__m128i x) {
                return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, opacity), k128), k257);
            };
            quad = _mm_packus_epi16(scale(_mm_unpacklo_epi8(quad, zero)),
                                    scale(_mm_unpackhi_epi8(quad, zero)));
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_adds_epu8(d, quad));
        return;
    }
    const uint32_t alpha = kTinted ? 255u : tint.a;
    if (alpha == 255 &&
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(quad, alphaMask), alphaMask)) == 0xffff)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), quad);
    else
        overWithAlpha4(dst, quad, alpha);
}

// One sampled pixel, as blendFour.
template <bool kTinted, bool kAdditive>
inline void blendOne(uint32_t* dst, uint32_t px, const Color4B& tint) {
    if (px == 0) return;
    if (kAdditive)
        *dst = pixel::blendAdd(*dst, pixel::modulate(px, tint));
    else
        *dst = kTinted ? pixel::blendOver(*dst, pixel::modulate(px, tint))
                       : overWithAlpha(px, tint.a, *dst);
}

// The common case: no stencil. Samples four pixels, then blends them in one go.
// Flattened, here and below: with every variant of tint and blend, GCC stops inlining the
// per-pixel sample and the blends into the loops, which costs a fifth of the frame.
template <bool kBilinear, bool kTinted, bool kAdditive, bool kClamp, bool kLevel = false,
          bool kNearLevel = false>
[[gnu::flatten]] void sampleRowFastRange(uint32_t* dst, int from, int to, const SampleSpan& s,
                                         const Color4B& tint) {
    const uint32_t* const texels = s.texels;
    const ptrdiff_t stride = s.stride;
    const int x0 = s.x0, x1 = s.x1 - 1, y0 = s.y0, y1 = s.y1 - 1;
    const int64_t du = s.du, dv = s.dv;
    int64_t u = s.u + du * from, v = s.v + dv * from;
    if (kBilinear) {
        u += kBilinearBias;
        v += kBilinearBias;
    }
    const uint32_t* const levelRow = texels + static_cast<ptrdiff_t>(v >> 32) * stride;
    auto sample = [&]() -> uint32_t {
        uint32_t px;
        const int iu = static_cast<int>(u >> 32), iv = static_cast<int>(v >> 32);
        // A turned span can meet a new line at every pixel; a level one every few pixels.
        if (!kLevel && !kNearLevel && !kClamp) prefetchAhead(s, u, v);
        if (kBilinear) {
            const uint32_t fu = static_cast<uint32_t>(u >> 20) & 0xfff,
                           fv = static_cast<uint32_t>(v >> 20) & 0xfff;
            uint32_t p00, p10, p01, p11;
            if (kClamp) {
                const int ua = std::clamp(iu, x0, x1), ub = std::clamp(iu + 1, x0, x1);
                const uint32_t* ra = texels + std::clamp(iv, y0, y1) * stride;
                const uint32_t* rb = texels + std::clamp(iv + 1, y0, y1) * stride;
                p00 = ra[ua], p10 = ra[ub], p01 = rb[ua], p11 = rb[ub];
            } else {
                // Unclamped: each texel pair is one 8-byte load. A level row (scaled, not
                // turned) stays on one texel row, so only u moves.
                const uint32_t* ra = (kLevel ? levelRow : texels + iv * stride) + iu;
                uint64_t topPair, bottomPair;
                std::memcpy(&topPair, ra, 8);
                std::memcpy(&bottomPair, ra + stride, 8);
                if ((topPair | bottomPair) == 0)
                    px = 0;
                else if (topPair == bottomPair &&
                         static_cast<uint32_t>(topPair) == static_cast<uint32_t>(topPair >> 32))
                    px = static_cast<uint32_t>(topPair);
                else
                    px = bilinearPairsSse2(topPair, bottomPair, fu, fv);
                u += du;
                v += dv;
                return px;
            }
            const uint64_t topPair = p00 | (static_cast<uint64_t>(p10) << 32);
            const uint64_t bottomPair = p01 | (static_cast<uint64_t>(p11) << 32);
            if ((topPair | bottomPair) == 0)
                px = 0;
            else if (topPair == bottomPair && p00 == p10)
                px = p00;
            else
                px = bilinearPairsSse2(topPair, bottomPair, fu, fv);
        } else if (kClamp) {
            px = texels[std::clamp(iv, y0, y1) * stride + std::clamp(iu, x0, x1)];
        } else if (kLevel) {
            px = levelRow[iu];
        } else {
            px = texels[iv * stride + iu];
        }
        u += du;
        v += dv;
        return px;
    };
    int i = from;
    for (; i + 4 <= to; i += 4) {
        if (!kClamp && (!kLevel || ((i - from) & 15) == 0)) {
            prefetchAt<true>(dst + i, s.aheadDst);
            if (kLevel || kNearLevel) prefetchAhead(s, u, v);
        }
        const uint32_t a = sample(), b = sample(), c = sample(), d = sample();
        if ((a | b | c | d) == 0) continue;
        // Built in registers: four narrow stores read back as one wide load would stall.
        const __m128i quad =
            _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)),
                                                  _mm_cvtsi32_si128(static_cast<int>(b))),
                               _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c)),
                                                  _mm_cvtsi32_si128(static_cast<int>(d))));
        blendFour<kTinted, kAdditive>(dst + i, quad, tint);
    }
    for (; i < to; ++i) blendOne<kTinted, kAdditive>(dst + i, sample(), tint);
}

// Whether pixel i of the span samples inside the block without clamping (bilinear needs
// the right and lower neighbours too). U(i) is linear in i, so a run of pixels is safe
// when its two ends are.
template <bool kBilinear>
bool safeSample(const SampleSpan& s, int i) {
    int64_t u = s.u + s.du * i, v = s.v + s.dv * i;
    if (kBilinear) {
        u += kBilinearBias;
        v += kBilinearBias;
    }
    const int64_t iu = u >> 32, iv = v >> 32;
    const int extra = kBilinear ? 1 : 0;
    return iu >= s.x0 && iu + extra < s.x1 && iv >= s.y0 && iv + extra < s.y1;
}

#if defined(ENGINE_RENDER_AVX2)
bool hasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// Eight premultiplied pixels scaled by `alpha` and blended over dst[0..7]: the lane
// arithmetic of blendFour under a white tint, twice as wide.
[[gnu::target("avx2"), gnu::always_inline]] inline void overEightAvx2(uint32_t* dst, __m256i quad,
                                                                      uint32_t alpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k128 = _mm256_set1_epi16(128), k257 = _mm256_set1_epi16(257),
                  k255 = _mm256_set1_epi16(255);
    const __m256i opacity = _mm256_set1_epi16(static_cast<short>(alpha));
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    __m256i* out = reinterpret_cast<__m256i*>(dst);
    if (alpha == 255 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(quad, alphaMask),
                                                                alphaMask)) == -1) {
        _mm256_storeu_si256(out, quad);
        return;
    }
    __m256i lo = _mm256_unpacklo_epi8(quad, zero), hi = _mm256_unpackhi_epi8(quad, zero);
    if (alpha != 255) {
        lo = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(lo, opacity), k128), k257);
        hi = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(hi, opacity), k128), k257);
    }
    const __m256i invLo =
        _mm256_sub_epi16(k255, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lo, 0xff), 0xff));
    const __m256i invHi =
        _mm256_sub_epi16(k255, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(hi, 0xff), 0xff));
    const __m256i d = _mm256_loadu_si256(out);
    __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
    dLo = _mm256_add_epi16(
        lo, _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(dLo, invLo), k128), k257));
    dHi = _mm256_add_epi16(
        hi, _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(dHi, invHi), k128), k257));
    _mm256_storeu_si256(out, _mm256_packus_epi16(dLo, dHi));
}

// A level nearest run inside the block under a white tint (its alpha the opacity),
// source-over, eight pixels at a time: the lane arithmetic of blendFour, twice as wide.
// Returns where it stopped (the last few pixels are left to the four-pixel loop).
[[gnu::target("avx2")]] int sampleLevelNearestAvx2(uint32_t* dst, int from, int to,
                                                   const SampleSpan& s, uint32_t alpha) {
    const uint32_t* row = s.texels + static_cast<ptrdiff_t>(s.v >> 32) * s.stride;
    const int64_t du = s.du;
    int64_t u = s.u + du * from;
    int i = from;
    for (; i + 8 <= to; i += 8) {
        if (((i - from) & 15) == 0) {
            prefetchAt<true>(dst + i, s.aheadDst);
            prefetchAhead(s, u, s.v);
        }
        const uint32_t p0 = row[u >> 32], p1 = row[(u + du) >> 32], p2 = row[(u + 2 * du) >> 32],
                       p3 = row[(u + 3 * du) >> 32], p4 = row[(u + 4 * du) >> 32],
                       p5 = row[(u + 5 * du) >> 32], p6 = row[(u + 6 * du) >> 32],
                       p7 = row[(u + 7 * du) >> 32];
        u += 8 * du;
        if ((p0 | p1 | p2 | p3 | p4 | p5 | p6 | p7) == 0) continue;
        const __m256i quad = _mm256_setr_epi32(
            static_cast<int>(p0), static_cast<int>(p1), static_cast<int>(p2), static_cast<int>(p3),
            static_cast<int>(p4), static_cast<int>(p5), static_cast<int>(p6), static_cast<int>(p7));
        overEightAvx2(dst + i, quad, alpha);
    }
    return i;
}
#endif

#if defined(ENGINE_RENDER_AVX2)
// Two texels at `first` in the low half, two at `second` in the high half.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i texelPairsAvx2(const uint32_t* first,
                                                                          const uint32_t* second) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first))),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second)), 1);
}

// A shrunk level bilinear run inside the block under a white tint, source-over: two
// samples at once, bilinearPairsSse2 in each 128-bit half (its shortcuts for zero and
// uniform texels give what the full blend gives), blended eight at a time. Returns where it
// stopped (the last few pixels are left to the four-pixel loop).
[[gnu::target("avx2")]] int sampleLevelShrunkAvx2(uint32_t* dst, int from, int to,
                                                  const SampleSpan& s, uint32_t alpha) {
    const int64_t du = s.du;
    int64_t u = s.u + du * from + kBilinearBias;
    const int64_t v = s.v + kBilinearBias;
    const ptrdiff_t stride = s.stride;
    const uint32_t* row = s.texels + static_cast<ptrdiff_t>(v >> 32) * stride;
    const uint32_t fv = static_cast<uint32_t>(v >> 20) & 0xfff;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wv = _mm256_set1_epi32(static_cast<int>((4096 - fv) | (fv << 16)));
    const __m256i half5 = _mm256_set1_epi32(16), half19 = _mm256_set1_epi32(1 << 18);
    int i = from;
    for (; i + 8 <= to; i += 8) {
        if (((i - from) & 15) == 0) {
            prefetchAt<true>(dst + i, s.aheadDst);
            prefetchAhead(s, u, v);
        }
        uint32_t px[8];
        for (int k = 0; k < 8; k += 2) {
            const int64_t u0 = u, u1 = u + du;
            u += 2 * du;
            const uint32_t* a = row + (u0 >> 32);
            const uint32_t* b = row + (u1 >> 32);
            const __m256i top = _mm256_unpacklo_epi8(texelPairsAvx2(a, b), zero);
            const __m256i bottom =
                _mm256_unpacklo_epi8(texelPairsAvx2(a + stride, b + stride), zero);
            __m256i left = _mm256_madd_epi16(_mm256_unpacklo_epi16(top, bottom), wv);
            __m256i right = _mm256_madd_epi16(_mm256_unpackhi_epi16(top, bottom), wv);
            left = _mm256_srli_epi32(_mm256_add_epi32(left, half5), 5);
            right = _mm256_srli_epi32(_mm256_add_epi32(right, half5), 5);
            const __m256i lr = _mm256_unpacklo_epi16(_mm256_packs_epi32(left, zero),
                                                     _mm256_packs_epi32(right, zero));
            const uint32_t fu0 = static_cast<uint32_t>(u0 >> 20) & 0xfff,
                           fu1 = static_cast<uint32_t>(u1 >> 20) & 0xfff;
            const int w0 = static_cast<int>((4096 - fu0) | (fu0 << 16)),
                      w1 = static_cast<int>((4096 - fu1) | (fu1 << 16));
            const __m256i wu = _mm256_setr_epi32(w0, w0, w0, w0, w1, w1, w1, w1);
            __m256i value =
                _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(lr, wu), half19), 19);
            value = _mm256_packus_epi16(_mm256_packs_epi32(value, zero), zero);
            px[k] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(value)));
            px[k + 1] =
                static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(value, 1)));
        }
        if ((px[0] | px[1] | px[2] | px[3] | px[4] | px[5] | px[6] | px[7]) == 0) continue;
        const __m256i quad = _mm256_setr_epi32(static_cast<int>(px[0]), static_cast<int>(px[1]),
                                               static_cast<int>(px[2]), static_cast<int>(px[3]),
                                               static_cast<int>(px[4]), static_cast<int>(px[5]),
                                               static_cast<int>(px[6]), static_cast<int>(px[7]));
        overEightAvx2(dst + i, quad, alpha);
    }
    return i;
}
#endif

// A level bilinear run (scaled, not turned, inside the block): every pixel blends the same
// two texel rows with the same vertical weight, so the rows are blended once per texel
// into a line of 16-bit values (the 1/128 units of bilinearPairsSse2) and each pixel then
// blends two neighbours of that line, with the same arithmetic and results. Runs of at most
// kLevelChunk pixels keep the line on the stack. Shrinking rows (steps wider than a texel)
// would blend more texels than pixels and take the per-pixel path: at 0.6 (the story's
// thumbnails) it is faster than the line, which had them at 1.2 to 1.3 of pixman.
constexpr int kLevelChunk = 64;
constexpr int kLevelMaxStep = 1;

constexpr int kLevelLineSize = (kLevelChunk * kLevelMaxStep + 2 + 1) * 4;

// Blends the two texel rows of a level chunk once into `line` (kLevelLineSize values, on the
// caller's stack); sample() then gives the next pixel, left to right, unpacked to 32 bits.
// The line stays outside this object so that u lives in a register, not beside the line's
// stores. Force-inlined so that the chunk loops, AVX2 ones included, keep their prefetches.
struct LevelLine {
    [[gnu::always_inline]] LevelLine(const SampleSpan& s, int from, int to, int16_t* line)
        : line(line), u(s.u + s.du * from + kBilinearBias), du(s.du) {
        const __m128i zero = _mm_setzero_si128();
        const int64_t v = s.v + kBilinearBias;
        const int64_t uLast = u + du * (to - 1 - from);
        // Texels first..last + 1 of the two rows; the caller keeps them inside the block.
        const int first = static_cast<int>(std::min(u, uLast) >> 32);
        const int count = static_cast<int>(std::max(u, uLast) >> 32) - first + 2;
        const uint32_t* top = s.texels + (v >> 32) * static_cast<ptrdiff_t>(s.stride) + first;
        const uint32_t* bottom = top + s.stride;
        const uint32_t fv = static_cast<uint32_t>(v >> 20) & 0xfff;
        const __m128i wv = _mm_set1_epi32(static_cast<int>((4096 - fv) | (fv << 16)));
        const __m128i half5 = _mm_set1_epi32(16);
        // Two texels of both rows to two 16-bit texels of the line.
        auto blendRows = [&](__m128i t, __m128i b) {
            t = _mm_unpacklo_epi8(t, zero);
            b = _mm_unpacklo_epi8(b, zero);
            __m128i l = _mm_madd_epi16(_mm_unpacklo_epi16(t, b), wv);
            __m128i r = _mm_madd_epi16(_mm_unpackhi_epi16(t, b), wv);
            l = _mm_srli_epi32(_mm_add_epi32(l, half5), 5);
            r = _mm_srli_epi32(_mm_add_epi32(r, half5), 5);
            return _mm_packs_epi32(l, r);
        };
        int k = 0;
        for (; k + 2 <= count; k += 2) {
            const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + k));
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + k));
            _mm_store_si128(reinterpret_cast<__m128i*>(line + k * 4), blendRows(t, b));
        }
        if (k < count) {
            const __m128i t = _mm_cvtsi32_si128(static_cast<int>(top[k]));
            const __m128i b = _mm_cvtsi32_si128(static_cast<int>(bottom[k]));
            _mm_store_si128(reinterpret_cast<__m128i*>(line + k * 4), blendRows(t, b));
        }
        base = static_cast<int64_t>(first) << 32;
    }

    [[gnu::always_inline]] __m128i sample() {
        const int64_t at = u - base;
        const uint32_t fu = static_cast<uint32_t>(at >> 20) & 0xfff;
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + (at >> 32) * 4));
        const __m128i lr = _mm_unpacklo_epi16(x, _mm_srli_si128(x, 8));
        const __m128i wu = _mm_set1_epi32(static_cast<int>((4096 - fu) | (fu << 16)));
        u += du;
        return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(lr, wu), _mm_set1_epi32(1 << 18)), 19);
    }

    int16_t* const line;
    int64_t u;
    const int64_t du;
    int64_t base = 0;
};

// The chunk's pixels from i on, four at a time and then one by one.
template <bool kTinted, bool kAdditive>
[[gnu::always_inline]] inline void blendLevelTail(uint32_t* dst, int i, int to, const SampleSpan& s,
                                                  LevelLine& line, const Color4B& tint) {
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= to; i += 4) {
        prefetchAt<true>(dst + i, s.aheadDst);
        const __m128i a = line.sample(), b = line.sample(), c = line.sample(), d = line.sample();
        const __m128i quad = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(quad, zero)) == 0xffff) continue;
        blendFour<kTinted, kAdditive>(dst + i, quad, tint);
    }
    for (; i < to; ++i)
        blendOne<kTinted, kAdditive>(dst + i,
                                     static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(
                                         _mm_packs_epi32(line.sample(), zero), zero))),
                                     tint);
}

template <bool kTinted, bool kAdditive>
[[gnu::flatten]] void sampleLevelBilinearChunk(uint32_t* dst, int from, int to, const SampleSpan& s,
                                               const Color4B& tint) {
    alignas(16) int16_t texels[kLevelLineSize];
    LevelLine line(s, from, to, texels);
    blendLevelTail<kTinted, kAdditive>(dst, from, to, s, line, tint);
}

#if defined(ENGINE_RENDER_AVX2)
// The level bilinear chunk under a white tint, source-over, blending eight pixels at a time.
[[gnu::target("avx2"), gnu::flatten]] void sampleLevelBilinearChunkAvx2(uint32_t* dst, int from,
                                                                        int to, const SampleSpan& s,
                                                                        const Color4B& tint) {
    alignas(16) int16_t texels[kLevelLineSize];
    LevelLine line(s, from, to, texels);
    int i = from;
    for (; i + 8 <= to; i += 8) {
        prefetchAt<true>(dst + i, s.aheadDst);
        const __m128i a = line.sample(), b = line.sample(), c = line.sample(), d = line.sample();
        const __m128i e = line.sample(), f = line.sample(), g = line.sample(), h = line.sample();
        const __m128i low = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        const __m128i high = _mm_packus_epi16(_mm_packs_epi32(e, f), _mm_packs_epi32(g, h));
        const __m256i quad = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        if (_mm256_testz_si256(quad, quad)) continue;
        overEightAvx2(dst + i, quad, tint.a);
    }
    blendLevelTail<false, false>(dst, i, to, s, line, tint);
}
#endif

template <bool kTinted, bool kAdditive>
void sampleLevelBilinear(uint32_t* dst, int from, int to, const SampleSpan& s,
                         const Color4B& tint) {
    // The texel rows of the row kRowsAhead on, a line in every 16 texels.
    const int64_t uFrom = s.u + s.du * from, uTo = s.u + s.du * (to - 1);
    const intptr_t aheadRow = ((s.v + s.aheadV + kBilinearBias) >> 32);
    for (int64_t t = (std::min(uFrom, uTo) >> 32) - 1, end = (std::max(uFrom, uTo) >> 32) + 2;
         t < end; t += 16)
        prefetchAt(s.texels, (aheadRow * s.stride + static_cast<intptr_t>(t)) * 4);
#if defined(ENGINE_RENDER_AVX2)
    if (!kTinted && !kAdditive && hasAvx2()) {
        for (int i = from; i < to; i += kLevelChunk)
            sampleLevelBilinearChunkAvx2(dst, i, std::min(to, i + kLevelChunk), s, tint);
        return;
    }
#endif
    for (int i = from; i < to; i += kLevelChunk)
        sampleLevelBilinearChunk<kTinted, kAdditive>(dst, i, std::min(to, i + kLevelChunk), s,
                                                     tint);
}

// A shifted bilinear run (unit scale, not turned, off the pixel grid, inside the block):
// every pixel has the same weights fu, fv and blends texels k, k + 1 of the same two rows,
// so four pixels take four texels of each row in two loads and need no coordinate per
// pixel. Same arithmetic as bilinearPairsSse2 (vertical first, kept at 1/128 of a unit).
template <bool kTinted, bool kAdditive>
[[gnu::flatten]] void sampleShiftedBilinear(uint32_t* dst, int from, int to, const SampleSpan& s,
                                            const Color4B& tint) {
    const __m128i zero = _mm_setzero_si128();
    const int64_t u = s.u + (int64_t{1} << 32) * from + kBilinearBias;
    const int64_t v = s.v + kBilinearBias;
    const uint32_t fu = static_cast<uint32_t>(u >> 20) & 0xfff,
                   fv = static_cast<uint32_t>(v >> 20) & 0xfff;
    const uint32_t* top = s.texels + (v >> 32) * static_cast<ptrdiff_t>(s.stride) + (u >> 32);
    const uint32_t* bottom = top + s.stride;
    // The texel rows of the row kRowsAhead on, a line in every 16 texels.
    const intptr_t aheadRow = (v + s.aheadV) >> 32, aheadCol = (u + s.aheadU) >> 32;
    for (intptr_t t = aheadCol - 1; t < aheadCol + (to - from) + 2; t += 16)
        prefetchAt(s.texels, (aheadRow * s.stride + t) * 4);
    const __m128i wv = _mm_set1_epi32(static_cast<int>((4096 - fv) | (fv << 16)));
    const __m128i wu = _mm_set1_epi32(static_cast<int>((4096 - fu) | (fu << 16)));
    const __m128i half5 = _mm_set1_epi32(16), half19 = _mm_set1_epi32(1 << 18);
    // Vertical blend of one texel of each row (low four channels of t, b as 16-bit lanes).
    auto vertical = [&](__m128i t, __m128i b) {
        return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(t, b), wv), half5),
                              5);
    };
    auto horizontal = [&](__m128i left, __m128i right) {
        return _mm_srli_epi32(
            _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(left, right), wu), half19), 19);
    };
    const int n = to - from;
    dst += from;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        prefetchAt<true>(dst + i, s.aheadDst);
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
        const __m128i tlo = _mm_unpacklo_epi8(t, zero), thi = _mm_unpackhi_epi8(t, zero);
        const __m128i blo = _mm_unpacklo_epi8(b, zero), bhi = _mm_unpackhi_epi8(b, zero);
        const __m128i r0 = vertical(tlo, blo);
        const __m128i r1 = vertical(_mm_srli_si128(tlo, 8), _mm_srli_si128(blo, 8));
        const __m128i r2 = vertical(thi, bhi);
        const __m128i r3 = vertical(_mm_srli_si128(thi, 8), _mm_srli_si128(bhi, 8));
        __m128i quad;
        if (fu == 0) {
            // value = (r * 4096 + 2^18) >> 19, i.e. (r + 64) >> 7.
            const __m128i k64 = _mm_set1_epi32(64);
            auto round = [&](__m128i r) { return _mm_srli_epi32(_mm_add_epi32(r, k64), 7); };
            quad = _mm_packus_epi16(_mm_packs_epi32(round(r0), round(r1)),
                                    _mm_packs_epi32(round(r2), round(r3)));
        } else {
            const __m128i r4 = vertical(
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(top[i + 4])), zero),
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bottom[i + 4])), zero));
            const __m128i p0 = _mm_packs_epi32(r0, zero), p1 = _mm_packs_epi32(r1, zero),
                          p2 = _mm_packs_epi32(r2, zero), p3 = _mm_packs_epi32(r3, zero),
                          p4 = _mm_packs_epi32(r4, zero);
            quad = _mm_packus_epi16(_mm_packs_epi32(horizontal(p0, p1), horizontal(p1, p2)),
                                    _mm_packs_epi32(horizontal(p2, p3), horizontal(p3, p4)));
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(quad, zero)) == 0xffff) continue;
        blendFour<kTinted, kAdditive>(dst + i, quad, tint);
    }
    for (; i < n; ++i) {
        uint64_t topPair, bottomPair;
        std::memcpy(&topPair, top + i, 8);
        std::memcpy(&bottomPair, bottom + i, 8);
        blendOne<kTinted, kAdditive>(dst + i, bilinearPairsSse2(topPair, bottomPair, fu, fv), tint);
    }
}

// A turned row that steps at most a quarter texel row a pixel (a slightly tilted panel)
// and a few texels across meets a new line at most once in four pixels: one prefetch for
// each four pixels is enough, as on level rows.
constexpr int64_t kNearLevelStep = int64_t{1} << 30, kNearLevelWidth = int64_t{4} << 32;

// The common case: no stencil. Samples four pixels, then blends them in one go; only the
// ends of the span clamp to the block.
template <bool kBilinear, bool kTinted, bool kAdditive>
void sampleRowFast(uint32_t* dst, int n, const SampleSpan& s, const Color4B& tint) {
    int from = 0, to = n;
    while (from < to && !safeSample<kBilinear>(s, from)) ++from;
    while (to > from && !safeSample<kBilinear>(s, to - 1)) --to;
    if (from > 0) sampleRowFastRange<kBilinear, kTinted, kAdditive, true>(dst, 0, from, s, tint);
    if (from < to) {
        const int64_t lineStep = int64_t{kLevelMaxStep} << 32;
        if (kBilinear && s.dv == 0 && s.du == (int64_t{1} << 32))
            sampleShiftedBilinear<kTinted, kAdditive>(dst, from, to, s, tint);
        else if (kBilinear && s.dv == 0 && s.du <= lineStep && s.du >= -lineStep)
            sampleLevelBilinear<kTinted, kAdditive>(dst, from, to, s, tint);
#if defined(ENGINE_RENDER_AVX2)
        else if (kBilinear && !kTinted && !kAdditive && s.dv == 0 && hasAvx2()) {
            const int done = sampleLevelShrunkAvx2(dst, from, to, s, tint.a);
            sampleRowFastRange<kBilinear, kTinted, kAdditive, false, true>(dst, done, to, s, tint);
        }
#endif
        else if (s.dv == 0) {
            int done = from;
#if defined(ENGINE_RENDER_AVX2)
            if (!kBilinear && !kTinted && !kAdditive && hasAvx2())
                done = sampleLevelNearestAvx2(dst, from, to, s, tint.a);
#endif
            sampleRowFastRange<kBilinear, kTinted, kAdditive, false, true>(dst, done, to, s, tint);
        } else if (s.dv <= kNearLevelStep && s.dv >= -kNearLevelStep && s.du <= kNearLevelWidth &&
                   s.du >= -kNearLevelWidth)
            sampleRowFastRange<kBilinear, kTinted, kAdditive, false, false, true>(dst, from, to, s,
                                                                                  tint);
        else
            sampleRowFastRange<kBilinear, kTinted, kAdditive, false>(dst, from, to, s, tint);
    }
    if (to < n) sampleRowFastRange<kBilinear, kTinted, kAdditive, true>(dst, to, n, s, tint);
}

using FastRowFn = void (*)(uint32_t*, int, const SampleSpan&, const Color4B&);

template <bool kBilinear>
FastRowFn pickFastRow(bool white, BlendMode blend) {
    if (blend == BlendMode::Additive)
        return white ? sampleRowFast<kBilinear, false, true> : sampleRowFast<kBilinear, true, true>;
    return white ? sampleRowFast<kBilinear, false, false> : sampleRowFast<kBilinear, true, false>;
}
#endif

using SampleRowFn = void (*)(uint32_t*, int, const uint8_t*, SampleSpan, const Color4B&);

template <bool kBilinear, bool kMask>
SampleRowFn pickSampleRow(bool plain, BlendMode blend) {
    if (blend == BlendMode::Additive)
        return plain ? sampleRow<kBilinear, kMask, true, BlendMode::Additive>
                     : sampleRow<kBilinear, kMask, false, BlendMode::Additive>;
    return plain ? sampleRow<kBilinear, kMask, true, BlendMode::Normal>
                 : sampleRow<kBilinear, kMask, false, BlendMode::Normal>;
}

// The pixels [from, to) of a level row (dv == 0, n pixels) whose samples can read a texel
// that is not fully transparent; every pixel outside them samples zero, which draws
// nothing, so the row is cut to them without changing a pixel (a shape's empty ends, a
// disc's corners). From the texel rows' spans; u steps exactly as the row's pixels do.
// The last row's answer: an upright picture's rows start at the same texel column, and
// neighbouring rows mostly have the same spans, so most rows reuse it.
struct LevelReach {
    int64_t u = 0;
    int first = 0, end = 0, n = -1;
    int from = 0, to = 0;
};

void levelRowReach(const SampleSpan& s, bool bilinear, const Texture::RowSpan* spans, int n,
                   LevelReach& last, int& from, int& to) {
    const int64_t bias = bilinear ? kBilinearBias : 0;
    const int iv = static_cast<int>((s.v + bias) >> 32);
    int first = 1 << 16, end = -1;  // spans hold 16-bit columns
    for (int r = iv; r <= iv + (bilinear ? 1 : 0); ++r) {
        const Texture::RowSpan& span = spans[std::clamp(r, s.y0, s.y1 - 1)];
        if (span.first >= span.end) continue;
        first = std::min<int>(first, span.first);
        end = std::max<int>(end, span.end);
    }
    from = 0;
    to = n;
    if (first >= end) {
        to = 0;
        return;
    }
    if (last.n == n && last.u == s.u && last.first == first && last.end == end) {
        from = last.from;
        to = last.to;
        return;
    }
    // Texel columns iu = (u + bias) >> 32 that can reach [first, end) after clamping to the
    // block (bilinear also reads iu + 1); no bound where the clamp reaches the span anyway.
    const bool hasLow = first > s.x0, hasHigh = end < s.x1;
    const int64_t low = static_cast<int64_t>(first - (bilinear ? 1 : 0)) << 32;
    const int64_t high = static_cast<int64_t>(end) << 32;
    const int64_t u = s.u + bias, du = s.du;
    // The first k in [0, n] with u + du k >= t (du > 0) or u + du k < t (du < 0).
    auto firstAtLeast = [&](int64_t t) -> int {
        const int64_t diff = t - u;
        if (diff <= 0) return 0;
        return static_cast<int>(std::min<int64_t>(n, (diff + du - 1) / du));
    };
    auto firstBelow = [&](int64_t t) -> int {
        const int64_t diff = u - t;
        if (diff < 0) return 0;
        return static_cast<int>(std::min<int64_t>(n, diff / -du + 1));
    };
    if (du > 0) {
        if (hasLow) from = firstAtLeast(low);
        if (hasHigh) to = firstAtLeast(high);
    } else if (du < 0) {
        if (hasHigh) from = firstBelow(high);
        if (hasLow) to = firstBelow(low);
    }
    if (to < from) to = from;
    last = LevelReach{s.u, first, end, n, from, to};
}

// Rounded half away from zero, as llround, without its call (once per sampled row).
int64_t toFixed(double v) {
    const double x = std::clamp(v, -1e6, 1e6) * 4294967296.0;
    return static_cast<int64_t>(x + (x < 0 ? -0.5 : 0.5));
}

}  // namespace

Renderer::Renderer(int width, int height) { resize(width, height); }

Renderer::~Renderer() = default;

void Renderer::resize(int width, int height) {
    width_ = std::clamp(width, 0, Image::kMaxSide);
    height_ = std::clamp(height, 0, Image::kMaxSide);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    clearPending_ = false;
    clipStack_.clear();
    masks_.clear();
    setAside_.clear();
}

void Renderer::clear(const Color4B& color) {
    if (gathering_ && !gathered_.empty()) {
        // The draws gathered so far come before the clear.
        drawGathered();
        startGathering();
    }
    clearValue_ = pixel::premultiply(color);
    clearPending_ = true;
}

void Renderer::fillPendingClear() const {
    clearPending_ = false;
    if (clearValue_ == 0)
        std::memset(pixels_.data(), 0, pixels_.size() * sizeof(uint32_t));
    else
        std::fill(pixels_.begin(), pixels_.end(), clearValue_);
}

void Renderer::drawTree(Node& root, const AffineTransform& parentToWorld, float parentOpacity) {
    if (!skipsHidden_ || gathering_ || !masks_.empty()) {
        root.visit(*this, parentToWorld, parentOpacity);
        return;
    }
    startGathering();
    root.visit(*this, parentToWorld, parentOpacity);
    drawGathered();
}

void Renderer::startGathering() {
    if (!skipsHidden_ || !masks_.empty()) return;
    gathering_ = true;
    gathered_.clear();
}

// How a draw may be cut into smaller boxes and give the same pixels inside them. A 1:1 blit
// copies whole texels at integer offsets, so any box does; a sampled row starts from its
// first pixel's coordinates, so only whole rows may go; and a quad so near 1:1 that a cut
// could move it between the blit and the sampled path is not cut at all.
Renderer::Gathered::Cut Renderer::cutFor(const Texture& texture, const AffineTransform& m,
                                         const PixelBox& box) const {
    auto unit = [](float v) { return v == 1.f || v == -1.f; };
    const bool exact = (unit(m.a) && m.b == 0.f && m.c == 0.f && unit(m.d)) ||
                       (m.a == 0.f && unit(m.b) && unit(m.c) && m.d == 0.f);
    const bool near = (nearUnit(std::abs(m.a), 1.f) && nearZero(m.b) && nearZero(m.c) &&
                       nearUnit(std::abs(m.d), 1.f)) ||
                      (nearZero(m.a) && nearUnit(std::abs(m.b), 1.f) &&
                       nearUnit(std::abs(m.c), 1.f) && nearZero(m.d));
    if (!near) return Gathered::Cut::Rows;
    if (!exact) return Gathered::Cut::None;
    // The path is chosen by the fractions of the first pixel's texel coordinates; shifting
    // the box by whole pixels keeps them, up to rounding, which must not cross a threshold.
    const Vec2 first = m.apply(Vec2{box.x0 + 0.5f, box.y0 + 0.5f});
    const bool nearest = sampling_ == Sampling::Nearest || texture.isNearestSampling();
    bool blit = true;
    for (float v : {first.x, first.y}) {
        const float f = v - std::floor(v);
        for (float threshold : {0.02f, 0.49f, 0.51f, 0.98f})
            if (std::abs(f - threshold) < 0.005f) return Gathered::Cut::None;
        blit = blit && ((f > 0.49f && f < 0.51f) || (nearest && f > 0.02f && f < 0.98f));
    }
    return blit ? Gathered::Cut::Any : Gathered::Cut::Rows;
}

void Renderer::gather(Gathered draw) { gathered_.push_back(std::move(draw)); }

namespace {

// The parts of `pieces` outside `cover`, as far as `cut` allows: any box, whole rows (when
// the cover spans the piece's width), or only pieces the cover hides whole.
template <class PixelBox, class Cut>
void subtract(std::vector<PixelBox>& pieces, const PixelBox& cover, Cut cut, Cut rows, Cut any) {
    std::vector<PixelBox> kept;
    for (const PixelBox& p : pieces) {
        const int x0 = std::max(p.x0, cover.x0), x1 = std::min(p.x1, cover.x1);
        const int y0 = std::max(p.y0, cover.y0), y1 = std::min(p.y1, cover.y1);
        if (x0 >= x1 || y0 >= y1) {
            kept.push_back(p);
            continue;
        }
        const bool whole = x0 == p.x0 && x1 == p.x1 && y0 == p.y0 && y1 == p.y1;
        const bool fullWidth = x0 == p.x0 && x1 == p.x1;
        if (whole) continue;
        if (cut == any || (cut == rows && fullWidth)) {
            if (p.y0 < y0) kept.push_back(PixelBox{p.x0, p.y0, p.x1, y0});
            if (y1 < p.y1) kept.push_back(PixelBox{p.x0, y1, p.x1, p.y1});
            if (!fullWidth) {
                if (p.x0 < x0) kept.push_back(PixelBox{p.x0, y0, x0, y1});
                if (x1 < p.x1) kept.push_back(PixelBox{x1, y0, p.x1, y1});
            }
        } else {
            kept.push_back(p);
        }
    }
    pieces.swap(kept);
}

}  // namespace

void Renderer::drawGathered() {
    if (!gathering_) return;
    gathering_ = false;
    std::vector<Gathered> draws;
    draws.swap(gathered_);
    // From the last draw back: each draw loses what the opaque draws after it cover.
    std::vector<std::vector<PixelBox>> pieces(draws.size());
    std::vector<PixelBox> covers;
    for (size_t i = draws.size(); i-- > 0;) {
        const Gathered& d = draws[i];
        std::vector<PixelBox>& p = pieces[i];
        p.push_back(d.box);
        for (const PixelBox& c : covers) {
            subtract(p, c, d.cut, Gathered::Cut::Rows, Gathered::Cut::Any);
            // Past a few pieces the setups cost more than the pixels saved.
            if (p.empty() || p.size() > 8) break;
        }
        if (!d.covers.empty()) covers.push_back(d.covers);
    }
    // Each piece is drawn clipped to itself: the boxes already lie inside the clips in
    // force when they were gathered.
    std::vector<Rect> outer;
    outer.swap(clipStack_);
    for (size_t i = 0; i < draws.size(); ++i) {
        const Gathered& d = draws[i];
        for (const PixelBox& b : pieces[i]) {
            // A backdrop copied over the whole target makes the waiting clear needless
            // even when parts of it are left to the draws that cover them.
            if (clearPending_ && d.coversTarget) clearPending_ = false;
            clipStack_.assign(
                1, Rect{static_cast<float>(b.x0), static_cast<float>(b.y0),
                        static_cast<float>(b.x1 - b.x0), static_cast<float>(b.y1 - b.y0)});
            if (d.texture)
                drawTexture(*d.texture, d.source, d.rotated, d.transform, d.size, d.color, d.blend);
            else
                fillRect(d.transform, d.size, d.color);
        }
    }
    clipStack_.swap(outer);
}

Image* Renderer::readPixels() const {
    Image* image = Image::create(width_, height_);
    if (!image) return nullptr;
    settleClear();
    uint8_t* out = image->getData();
    for (uint32_t px : pixels_) {
        const uint32_t a = px >> 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t v = (px >> shift) & 0xff;
            *out++ = static_cast<uint8_t>(a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0);
        }
        *out++ = static_cast<uint8_t>(a);
    }
    return image;
}

// Helpers ----------------------------------------------------------------------------

Renderer::PixelBox Renderer::storedBlock(const Texture& texture, const Rect& source, bool rotated) {
    const float w = rotated ? source.size.height : source.size.width;
    const float h = rotated ? source.size.width : source.size.height;
    auto clampTo = [](float v, int limit) {
        return static_cast<int>(std::clamp(std::round(v), 0.f, static_cast<float>(limit)));
    };
    const int tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    return PixelBox{clampTo(source.origin.x, tw), clampTo(source.origin.y, th),
                    clampTo(source.origin.x + w, tw), clampTo(source.origin.y + h, th)};
}

AffineTransform Renderer::quadToTexel(const Rect& source, bool rotated, const Size& quadSize) {
    const float sx = source.size.width / quadSize.width;
    const float sy = source.size.height / quadSize.height;
    if (rotated) {
        // Stored turned clockwise: the picture's left column is the block's top row.
        return AffineTransform{0.f, sx, sy, 0.f, source.origin.x, source.origin.y};
    }
    return AffineTransform{
        sx, 0.f, 0.f, -sy, source.origin.x, source.origin.y + source.size.height};
}

Renderer::PixelBox Renderer::clipBox() const {
    PixelBox box{0, 0, width_, height_};
    if (!clipStack_.empty()) {
        // A pixel is inside when its centre is: x + 0.5 in [min, max).
        const Rect& clip = clipStack_.back();
        auto edge = [](float v, int limit) {
            return static_cast<int>(
                std::clamp(std::ceil(v - 0.5f), 0.f, static_cast<float>(limit)));
        };
        box.x0 = edge(clip.getMinX(), width_);
        box.x1 = edge(clip.getMaxX(), width_);
        box.y0 = edge(clip.getMinY(), height_);
        box.y1 = edge(clip.getMaxY(), height_);
    }
    return box;
}

Renderer::PixelBox Renderer::quadPixelBounds(const AffineTransform& quadToWorld,
                                             const Size& quadSize) const {
    const Rect bounds = quadToWorld.apply(Rect{0, 0, quadSize.width, quadSize.height});
    PixelBox box = clipBox();
    auto lim = [](float v) {
        return std::clamp(v, -1.f, static_cast<float>(Image::kMaxSide) + 1.f);
    };
    box.x0 = std::max(box.x0, static_cast<int>(std::floor(lim(bounds.getMinX()))));
    box.x1 = std::min(box.x1, static_cast<int>(std::ceil(lim(bounds.getMaxX()))));
    box.y0 = std::max(box.y0, static_cast<int>(std::floor(lim(bounds.getMinY()))));
    box.y1 = std::min(box.y1, static_cast<int>(std::ceil(lim(bounds.getMaxY()))));
    return box;
}

bool Renderer::insideClip(const Vec2& world) const {
    if (!clipStack_.empty()) {
        const Rect& clip = clipStack_.back();
        if (!(world.x >= clip.getMinX() && world.x < clip.getMaxX() && world.y >= clip.getMinY() &&
              world.y < clip.getMaxY()))
            return false;
    }
    if (const uint8_t* mask = activeMask()) {
        const int wx = static_cast<int>(std::floor(world.x)),
                  wy = static_cast<int>(std::floor(world.y));
        if (wx < 0 || wy < 0 || wx >= width_ || wy >= height_) return false;
        return mask[static_cast<size_t>(height_ - 1 - wy) * width_ + wx] != 0;
    }
    return true;
}

// Drawing ----------------------------------------------------------------------------

void Renderer::drawTexture(const Texture& texture, const Rect& source, bool rotated,
                           const AffineTransform& quadToWorld, const Size& quadSize,
                           const Color4B& tint, BlendMode blend) {
    if (quadSize.width <= 0 || quadSize.height <= 0 || tint.a == 0) return;
    if (quadToWorld.determinant() == 0.f) return;
    const PixelBox block = storedBlock(texture, source, rotated);
    const PixelBox box = quadPixelBounds(quadToWorld, quadSize);
    if (block.empty() || box.empty()) return;
    const AffineTransform worldToQuad = quadToWorld.inverse();
    const AffineTransform m =
        quadToTexel(source, rotated, quadSize) * worldToQuad;  // world -> texel
    const uint32_t* texels = texture.getPremultipliedPixels();
    const int tw = texture.getPixelsWide();
    const bool plain = isPlainTint(tint);
    const bool hasMask = activeMask() != nullptr;

    if (gathering_) {
        Gathered g;
        g.texture = &texture;
        g.source = source;
        g.rotated = rotated;
        g.transform = quadToWorld;
        g.size = quadSize;
        g.color = tint;
        g.blend = blend;
        g.box = box;
        const bool oneTexel = block.x1 - block.x0 == 1 && block.y1 - block.y0 == 1;
        const bool upright = quadToWorld.b == 0.f && quadToWorld.c == 0.f;
        g.cut = oneTexel ? (upright ? Gathered::Cut::Any : Gathered::Cut::Rows)
                         : cutFor(texture, m, box);
        const bool wholeTexture = block.x0 == 0 && block.y0 == 0 &&
                                  block.x1 == texture.getPixelsWide() &&
                                  block.y1 == texture.getPixelsHigh();
        if (!oneTexel && g.cut == Gathered::Cut::Any && plain && blend == BlendMode::Normal &&
            m.b == 0.f && m.c == 0.f && (texture.isOpaque() || wholeTexture)) {
            // An opaque copy writes every pixel its quad's centres cover: the box, less the
            // edge columns and rows a quad off the pixel grid may leave to its neighbours.
            g.covers = PixelBox{box.x0 + 1, box.y0 + 1, box.x1 - 1, box.y1 - 1};
            if (!texture.isOpaque()) {
                // A picture with soft edges covers the pixels of its opaque box: those whose
                // texel, floor(m (x + 0.5, y + 0.5)), lies in it, one fewer on every side.
                const Texture::TexelBox solid = texture.getOpaqueBox();
                const AffineTransform toWorld = m.inverse();
                const Vec2 a =
                    toWorld.apply(Vec2{static_cast<float>(solid.x0), static_cast<float>(solid.y0)});
                const Vec2 b =
                    toWorld.apply(Vec2{static_cast<float>(solid.x1), static_cast<float>(solid.y1)});
                const PixelBox inner{static_cast<int>(std::ceil(std::min(a.x, b.x))) + 1,
                                     static_cast<int>(std::ceil(std::min(a.y, b.y))) + 1,
                                     static_cast<int>(std::floor(std::max(a.x, b.x))) - 1,
                                     static_cast<int>(std::floor(std::max(a.y, b.y))) - 1};
                g.covers = solid.empty() ? PixelBox{}
                                         : PixelBox{std::max(g.covers.x0, inner.x0),
                                                    std::max(g.covers.y0, inner.y0),
                                                    std::min(g.covers.x1, inner.x1),
                                                    std::min(g.covers.y1, inner.y1)};
                if (g.covers.empty()) g.covers = PixelBox{};
            }
            const Vec2 first = m.apply(Vec2{box.x0 + 0.5f, box.y0 + 0.5f});
            const int u0 = static_cast<int>(std::floor(first.x)),
                      v0 = static_cast<int>(std::floor(first.y));
            const int vLast = v0 + snapUnit(m.d) * (height_ - 1);
            g.coversTarget = texture.isOpaque() && m.a == 1.f && box.x0 == 0 && box.y0 == 0 &&
                             box.x1 == width_ && box.y1 == height_ && u0 >= block.x0 &&
                             u0 + width_ <= block.x1 && std::min(v0, vLast) >= block.y0 &&
                             std::max(v0, vLast) < block.y1;
        }
        gather(std::move(g));
        return;
    }

    if (block.x1 - block.x0 == 1 && block.y1 - block.y0 == 1) {
        // The street's dimming: a one-texel picture stretched over the window is a fill.
        const uint32_t texel = texels[static_cast<ptrdiff_t>(block.y0) * tw + block.x0];
        const uint32_t s = plain ? texel : pixel::modulate(texel, tint);
        if (s == 0 && blend == BlendMode::Normal) return;
        auto fill =
            blend == BlendMode::Additive
                ? (hasMask ? fillRow<true, BlendMode::Additive>
                           : fillRow<false, BlendMode::Additive>)
                : (hasMask ? fillRow<true, BlendMode::Normal> : fillRow<false, BlendMode::Normal>);
        for (int wy = box.y1 - 1; wy >= box.y0; --wy) {  // top first, as for blits
            int lo = box.x0, hi = box.x1;
            quadSpan(worldToQuad, quadSize, wy, lo, hi);
            if (lo < hi) fill(worldRow(wy) + lo, hi - lo, hasMask ? maskRow(wy) + lo : nullptr, s);
        }
        return;
    }

    // 1:1 on the pixel grid (also mirrored or turned by quarter turns): every pixel centre
    // falls on a texel centre, so both samplings give that texel and rows are plain blits.
    const bool straight = (nearUnit(m.a, 1.f) || nearUnit(m.a, -1.f)) && nearZero(m.b) &&
                          nearZero(m.c) && (nearUnit(m.d, 1.f) || nearUnit(m.d, -1.f));
    const bool turned = nearZero(m.a) && (nearUnit(m.b, 1.f) || nearUnit(m.b, -1.f)) &&
                        (nearUnit(m.c, 1.f) || nearUnit(m.c, -1.f)) && nearZero(m.d);
    const Vec2 first = m.apply(Vec2{box.x0 + 0.5f, box.y0 + 0.5f});
    auto onCentre = [](float v) {
        const float f = v - std::floor(v);
        return f > 0.49f && f < 0.51f;
    };
    // Nearest sampling of a unit-scale picture off the grid (a fractional position) also
    // shows one whole texel per pixel: a blit too, unless a pixel centre lies so near a
    // texel edge that the sampled path might round the other way.
    const bool nearest = sampling_ == Sampling::Nearest || texture.isNearestSampling();
    auto clearOfEdges = [](float v) {
        const float f = v - std::floor(v);
        return f > 0.02f && f < 0.98f;
    };
    if ((straight || turned) && ((onCentre(first.x) && onCentre(first.y)) ||
                                 (nearest && clearOfEdges(first.x) && clearOfEdges(first.y)))) {
        const int sa = snapUnit(m.a), sb = snapUnit(m.b), sc = snapUnit(m.c), sd = snapUnit(m.d);
        const int u0 = static_cast<int>(std::floor(first.x)),
                  v0 = static_cast<int>(std::floor(first.y));
        const bool copy = plain && blend == BlendMode::Normal && texture.isOpaque();
        const BlitRowFn rowFn =
            hasMask ? pickBlitRow<true>(plain, blend) : pickBlitRow<false>(plain, blend);
        const ptrdiff_t stride = sa + static_cast<ptrdiff_t>(sb) * tw;
        if (clearPending_ && copy && !hasMask && sa == 1 && sb == 0 && box.x0 == 0 && box.y0 == 0 &&
            box.x1 == width_ && box.y1 == height_ && u0 >= block.x0 && u0 + width_ <= block.x1) {
            // An opaque copy over the whole target: the waiting clear would be overwritten.
            const int vLast = v0 + sd * (height_ - 1);
            if (std::min(v0, vLast) >= block.y0 && std::max(v0, vLast) < block.y1)
                clearPending_ = false;
        }
        // Top row first: the target's rows (and an upright picture's) then lie at rising
        // addresses, which the hardware prefetcher follows from row to row; bottom first,
        // every row started with cache misses (1:1 blits ran at a third of pixman's speed).
        // Even so a row's lines arrive late at each row's start, so the row kRowsAhead on is
        // asked for while this one is drawn: its texels (an upright picture's; a turned
        // one's next rows lie beside this row's texels) and its target pixels, in bytes.
        const intptr_t aheadSrc =
            -static_cast<intptr_t>(kRowsAhead) * (sc + static_cast<intptr_t>(sd) * tw) * 4;
        const intptr_t aheadDst = static_cast<intptr_t>(width_) * kRowsAhead * 4;
        const bool prefetchSrc = sb == 0;
        const Texture::RowSpan* spans = texture.getRowSpans();
        // Upright rows of an untinted picture blended normally copy their opaque runs.
        const bool opaqueRuns = plain && blend == BlendMode::Normal && !hasMask && !copy;
        for (int wy = box.y1 - 1; wy >= box.y0; --wy) {
            const int u = u0 + sc * (wy - box.y0), v = v0 + sd * (wy - box.y0);
            int lo = box.x0, hi = box.x1;
            // Columns whose texel lies in the block: u + sa * k, v + sb * k for k = x - x0.
            auto limit = [&](int start, int step, int min, int max) {
                if (step == 0) {
                    if (start < min || start >= max) hi = lo;
                    return;
                }
                int kFrom = step > 0 ? min - start : start - (max - 1);
                int kTo = step > 0 ? max - start : start - min + 1;
                lo = std::max(lo, box.x0 + kFrom);
                hi = std::min(hi, box.x0 + kTo);
            };
            limit(u, sa, block.x0, block.x1);
            limit(v, sb, block.y0, block.y1);
            if (lo >= hi) continue;
            int solidLo = lo, solidHi = lo;  // columns whose texels are all opaque
            if (sb == 0) {
                // The row's texels lie on texel row v: past its transparent ends nothing shows.
                const Texture::RowSpan& ends = spans[v];
                limit(u, sa, ends.first, ends.end);
                if (lo >= hi) continue;
                if (sa == 1 && opaqueRuns) {
                    solidLo = std::clamp(box.x0 + ends.opaqueFirst - u, lo, hi);
                    solidHi = std::clamp(box.x0 + ends.opaqueEnd - u, solidLo, hi);
                }
            }
            const int k = lo - box.x0;
            const uint32_t* src = texels + static_cast<ptrdiff_t>(v + sb * k) * tw + (u + sa * k);
            uint32_t* dst = worldRow(wy) + lo;
            const uint8_t* mask = hasMask ? maskRow(wy) + lo : nullptr;
            if (copy && !hasMask && stride == 1) {
                // A plain copy streams through both rows, which the hardware prefetcher
                // follows by itself.
                std::memcpy(dst, src, static_cast<size_t>(hi - lo) * sizeof(uint32_t));
                continue;
            }
            for (int i = 0; i < hi - lo; i += 16) {  // a line at a time
                if (prefetchSrc) prefetchAt(src + i * stride, aheadSrc);
                prefetchAt<true>(dst + i, aheadDst);
            }
            if (solidHi - solidLo >= kCopyRunMin) {
                // Source-over of an opaque texel is the texel: the run is copied, its soft
                // ends blended.
                const int a = solidLo - lo, b = solidHi - lo;
                rowFn(dst, src, stride, a, mask, tint);
                std::memcpy(dst + a, src + a, static_cast<size_t>(b - a) * sizeof(uint32_t));
                rowFn(dst + b, src + b, stride, hi - lo - b, mask, tint);
            } else {
                rowFn(dst, src, stride, hi - lo, mask, tint);
            }
        }
        return;
    }

    const bool bilinear = sampling_ == Sampling::Bilinear && !texture.isNearestSampling();
    SampleRowFn rowFn;
    if (bilinear)
        rowFn = hasMask ? pickSampleRow<true, true>(plain, blend)
                        : pickSampleRow<true, false>(plain, blend);
    else
        rowFn = hasMask ? pickSampleRow<false, true>(plain, blend)
                        : pickSampleRow<false, false>(plain, blend);
    SampleSpan span{texels,   tw, block.x0, block.y0,     block.x1,
                    block.y1, 0,  0,        toFixed(m.a), toFixed(m.b)};
    // Rows are drawn upwards in world space (one target row back in memory each); a
    // bilinear sample also reads the texel row below its own, new when rows step down.
    span.aheadU = toFixed(m.c) * kRowsAhead;
    span.aheadV = toFixed(m.d) * kRowsAhead + (bilinear && m.d > 0.f ? int64_t{1} << 32 : 0);
    span.aheadDst = -static_cast<ptrdiff_t>(width_) * kRowsAhead * 4;
#if defined(__SSE2__)
    // Without a stencil, rows sample and blend four pixels at a time.
    FastRowFn fastFn = nullptr;
    if (!hasMask) {
        const bool white = (tint.r & tint.g & tint.b) == 255;
        fastFn = bilinear ? pickFastRow<true>(white, blend) : pickFastRow<false>(white, blend);
    }
#endif
    // Level rows (upright pictures) skip the pixels that sample only transparent texels.
    const Texture::RowSpan* texelSpans = span.dv == 0 ? texture.getRowSpans() : nullptr;
    LevelReach reach;
    QuadRows rows(worldToQuad, quadSize);
    for (int wy = box.y0; wy < box.y1; ++wy) {
        int lo = box.x0, hi = box.x1;
        rows.span(wy, lo, hi);
        if (lo >= hi) continue;
        const Vec2 t = m.apply(Vec2{lo + 0.5f, wy + 0.5f});
        span.u = toFixed(t.x);
        span.v = toFixed(t.y);
        if (texelSpans) {
            int from, to;
            levelRowReach(span, bilinear, texelSpans, hi - lo, reach, from, to);
            if (from >= to) continue;
            span.u += span.du * from;
            lo += from;
            hi = lo + (to - from);
        }
#if defined(__SSE2__)
        if (fastFn) {
            fastFn(worldRow(wy) + lo, hi - lo, span, tint);
            continue;
        }
#endif
        rowFn(worldRow(wy) + lo, hi - lo, hasMask ? maskRow(wy) + lo : nullptr, span, tint);
    }
}

void Renderer::fillRect(const AffineTransform& nodeToWorld, const Size& size,
                        const Color4B& color) {
    if (size.width <= 0 || size.height <= 0 || color.a == 0) return;
    if (nodeToWorld.determinant() == 0.f) return;
    const PixelBox box = quadPixelBounds(nodeToWorld, size);
    if (box.empty()) return;
    if (gathering_) {
        Gathered g;
        g.transform = nodeToWorld;
        g.size = size;
        g.color = color;
        g.box = box;
        const bool upright = nodeToWorld.b == 0.f && nodeToWorld.c == 0.f;
        g.cut = upright ? Gathered::Cut::Any : Gathered::Cut::Rows;
        if (upright && color.a == 255)
            g.covers = PixelBox{box.x0 + 1, box.y0 + 1, box.x1 - 1, box.y1 - 1};
        gather(std::move(g));
        return;
    }
    const AffineTransform worldToNode = nodeToWorld.inverse();
    const uint32_t src = pixel::premultiply(color);
    const bool hasMask = activeMask() != nullptr;
    auto fill = hasMask ? fillRow<true, BlendMode::Normal> : fillRow<false, BlendMode::Normal>;
    for (int wy = box.y1 - 1; wy >= box.y0; --wy) {  // top first, as for blits
        int lo = box.x0, hi = box.x1;
        quadSpan(worldToNode, size, wy, lo, hi);
        if (lo < hi) fill(worldRow(wy) + lo, hi - lo, hasMask ? maskRow(wy) + lo : nullptr, src);
    }
}

// Clipping ---------------------------------------------------------------------------

void Renderer::pushClipRect(const Rect& worldRect) {
    Rect clip = worldRect;
    if (!clipStack_.empty()) {
        const Rect& top = clipStack_.back();
        const float minX = std::max(top.getMinX(), clip.getMinX());
        const float minY = std::max(top.getMinY(), clip.getMinY());
        const float maxX = std::min(top.getMaxX(), clip.getMaxX());
        const float maxY = std::min(top.getMaxY(), clip.getMaxY());
        clip = Rect{minX, minY, std::max(0.f, maxX - minX), std::max(0.f, maxY - minY)};
    }
    clipStack_.push_back(clip);
}

void Renderer::popClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

void Renderer::beginStencil() {
    // What was gathered is drawn before the layer; the rest of the tree as it comes.
    if (gathering_) drawGathered();
    // The stencil is drawn into a fresh layer; the target waits aside.
    settleClear();
    setAside_.push_back(std::move(pixels_));
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

void Renderer::endStencil(float alphaThreshold, bool inverted) {
    if (setAside_.empty()) return;
    settleClear();
    std::vector<uint8_t> mask(pixels_.size());
    // alpha > threshold * 255; a threshold of 1 or more keeps any visible pixel.
    const float limit = alphaThreshold >= 1.f ? 0.f : std::max(0.f, alphaThreshold) * 255.f;
    const uint8_t* outer = activeMask();
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const bool hit = static_cast<float>(pixels_[i] >> 24) > limit;
        mask[i] = (hit != inverted) && (!outer || outer[i]);
    }
    pixels_ = std::move(setAside_.back());
    setAside_.pop_back();
    masks_.push_back(std::move(mask));
}

void Renderer::popStencil() {
    if (!masks_.empty()) masks_.pop_back();
}

}  // namespace engine
