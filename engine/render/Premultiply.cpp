#include "engine/render/Premultiply.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ENGINE_PREMULTIPLY_AVX2 1
#elif defined(__SSE2__)
#include <emmintrin.h>  // WebAssembly SIMD behind the SSE2 intrinsics
#endif

namespace engine {

namespace {

// (v + 127) / 255 for v = colour * alpha, without a division: exact for 0..65025. The lanes
// use the same value as ((v + 128) * 257) >> 16, one high-half multiply.
inline uint32_t divide255(uint32_t v) {
    // Adding 128 first makes the shifts round to nearest. For colour 200 and alpha 128, v is
    // 25600, then 25728; 25728 >> 8 is 100, and (25728 + 100) >> 8 gives 100, as 25600 / 255 =
    // 100.39 should.
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// The plain loop, and also the tail of the vector loops, so its bytes and counts must stay equal
// to theirs.
template <bool kCountOverwritten>
void spanScalar(const uint8_t* p, uint32_t* out, size_t n, size_t& overwritten, size_t& written) {
    size_t spanOverwritten = 0, spanWritten = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = p[4 * i + 3];
        // The old alpha has to be read before the store below replaces it. Without the flag `out`
        // is not read at all, so it may hold unset memory.
        if constexpr (kCountOverwritten) spanOverwritten += (out[i] >> 24) != 255u;
        spanWritten += a != 255u;
        // All four source bytes are read before the store, which is what lets `p` and `out` be the
        // same memory.
        out[i] = divide255(p[4 * i] * a) | (divide255(p[4 * i + 1] * a) << 8) |
                 (divide255(p[4 * i + 2] * a) << 16) | (a << 24);
    }
    overwritten += spanOverwritten;
    written += spanWritten;
}

#if defined(__SSE2__)
// Four texels a step. Each texel's 16-bit lanes are multiplied by its alpha, the alpha lane
// by 255 (which the rounding divide turns back into alpha), so no lane needs a blend; opaque
// texels are counted with a compare per texel, without a branch.
template <bool kCountOverwritten>
void spanSse2(const uint8_t* p, uint32_t* out, size_t n, size_t& overwritten, size_t& written) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const __m128i by257 = _mm_set1_epi16(257);
    const __m128i alphaBy255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
    // Takes two texels widened to 16-bit lanes. The shuffles copy lane 3 of each half, the alpha,
    // over that half. Alpha is at most 255, so OR with 255 makes the alpha lane's factor exactly
    // 255. The largest sum, 65025 + 128 = 65153, still fits an unsigned lane, hence the unsigned
    // high multiply.
    auto premultiply = [&](__m128i straight) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(straight, 0xff), 0xff);
        a = _mm_or_si128(a, alphaBy255);
        return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(straight, a), half), by257);
    };
    // Per lane counts of opaque texels, subtracted from the texels seen at the end.
    __m128i opaqueWritten = zero, opaqueOverwritten = zero;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i));
        __m128i* dst = reinterpret_cast<__m128i*>(out + i);
        if constexpr (kCountOverwritten) {
            const __m128i old = _mm_and_si128(_mm_loadu_si128(dst), alphaBits);
            // A matching compare yields all ones, which is -1, so subtracting it adds one to that
            // lane's count.
            opaqueOverwritten = _mm_sub_epi32(opaqueOverwritten, _mm_cmpeq_epi32(old, alphaBits));
        }
        opaqueWritten =
            _mm_sub_epi32(opaqueWritten, _mm_cmpeq_epi32(_mm_and_si128(px, alphaBits), alphaBits));
        // The low half holds texels 0 and 1, the high half 2 and 3; the pack below puts them back
        // in that order. Results are at most 255, so its saturation changes nothing.
        const __m128i lo = premultiply(_mm_unpacklo_epi8(px, zero));
        const __m128i hi = premultiply(_mm_unpackhi_epi8(px, zero));
        _mm_storeu_si128(dst, _mm_packus_epi16(lo, hi));
    }
    auto sum = [](__m128i v) {
        alignas(16) uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
        return static_cast<size_t>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    };
    // Here i is the number of texels the loop handled. With 8 handled and 5 of them opaque, 3 are
    // added; the scalar tail then adds its own.
    written += i - sum(opaqueWritten);
    if constexpr (kCountOverwritten) overwritten += i - sum(opaqueOverwritten);
    spanScalar<kCountOverwritten>(p + 4 * i, out + i, n - i, overwritten, written);
}
#endif

#if defined(ENGINE_PREMULTIPLY_AVX2)
// Eight texels a step, as spanSse2; one byte shuffle spreads each texel's alpha over its
// four lanes. Compiled for AVX2 whatever the build's target, and run only where the CPU
// has it.
#define ENGINE_AVX2 __attribute__((target("avx2")))

ENGINE_AVX2 inline __m256i premultiply8(__m256i straight) {
    // The shuffle works within each 128-bit half, so the indices repeat: bytes 6 and 7 are the
    // first texel's alpha lane, 14 and 15 the second's.
    const __m256i spreadAlpha =
        _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                         6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i alphaBy255 =
        _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i a = _mm256_or_si256(_mm256_shuffle_epi8(straight, spreadAlpha), alphaBy255);
    const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(straight, a), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(v, _mm256_set1_epi16(257));
}

// Adds up in size_t, so the total can exceed what one 32-bit lane holds. The aligned store needs
// the array's 32-byte alignment.
ENGINE_AVX2 inline size_t sum8(__m256i v) {
    alignas(32) uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    size_t total = 0;
    for (uint32_t lane : lanes) total += lane;
    return total;
}

template <bool kCountOverwritten>
ENGINE_AVX2 void spanAvx2(const uint8_t* p, uint32_t* out, size_t n, size_t& overwritten,
                          size_t& written) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    __m256i opaqueWritten = zero, opaqueOverwritten = zero;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * i));
        __m256i* dst = reinterpret_cast<__m256i*>(out + i);
        if constexpr (kCountOverwritten) {
            const __m256i old = _mm256_and_si256(_mm256_loadu_si256(dst), alphaBits);
            opaqueOverwritten =
                _mm256_sub_epi32(opaqueOverwritten, _mm256_cmpeq_epi32(old, alphaBits));
        }
        opaqueWritten = _mm256_sub_epi32(
            opaqueWritten, _mm256_cmpeq_epi32(_mm256_and_si256(px, alphaBits), alphaBits));
        // Unpacking works per 128-bit half, so lo holds texels 0, 1, 4, 5 and hi holds 2, 3, 6, 7.
        // The pack also works per half and restores the order 0 to 7, so no permute is needed.
        const __m256i lo = premultiply8(_mm256_unpacklo_epi8(px, zero));
        const __m256i hi = premultiply8(_mm256_unpackhi_epi8(px, zero));
        _mm256_storeu_si256(dst, _mm256_packus_epi16(lo, hi));
    }
    written += i - sum8(opaqueWritten);
    if constexpr (kCountOverwritten) overwritten += i - sum8(opaqueOverwritten);
    // Finishes the 0 to 7 texels left over: for n = 21, the loop does 16 and this call 5.
    spanScalar<kCountOverwritten>(p + 4 * i, out + i, n - i, overwritten, written);
}
#undef ENGINE_AVX2
#endif

template <bool kCountOverwritten>
void span(const uint8_t* p, uint32_t* out, size_t n, size_t& overwritten, size_t& written,
          PremultiplyLanes lanes) {
    // Must come before the switch: entering the AVX2 loop on a CPU without it would raise an
    // illegal instruction.
    if (!premultiplyLanesAvailable(lanes)) lanes = PremultiplyLanes::Scalar;
    switch (lanes) {
#if defined(ENGINE_PREMULTIPLY_AVX2)
        case PremultiplyLanes::Avx2:
            spanAvx2<kCountOverwritten>(p, out, n, overwritten, written);
            return;
#endif
#if defined(__SSE2__)
        case PremultiplyLanes::Sse2:
            spanSse2<kCountOverwritten>(p, out, n, overwritten, written);
            return;
#endif
        default:
            spanScalar<kCountOverwritten>(p, out, n, overwritten, written);
            return;
    }
}

}  // namespace

// SSE2 is settled when the build is compiled, AVX2 by asking the CPU at run time, since its loop
// is compiled on x86 whatever the target.
bool premultiplyLanesAvailable(PremultiplyLanes lanes) {
    switch (lanes) {
        case PremultiplyLanes::Scalar:
            return true;
        case PremultiplyLanes::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case PremultiplyLanes::Avx2:
#if defined(ENGINE_PREMULTIPLY_AVX2)
        {
            static const bool avx2 = __builtin_cpu_supports("avx2");
            return avx2;
        }
#else
            return false;
#endif
    }
    return false;
}

// Tries the widest first and keeps the answer in a static, because the span functions' default
// argument calls this on every use.
PremultiplyLanes fastestPremultiplyLanes() {
    static const PremultiplyLanes fastest = [] {
        if (premultiplyLanesAvailable(PremultiplyLanes::Avx2)) return PremultiplyLanes::Avx2;
        if (premultiplyLanesAvailable(PremultiplyLanes::Sse2)) return PremultiplyLanes::Sse2;
        return PremultiplyLanes::Scalar;
    }();
    return fastest;
}

void premultiplySpan(const uint8_t* in, uint32_t* out, size_t n, size_t& written,
                     PremultiplyLanes lanes) {
    size_t unused = 0;
    span<false>(in, out, n, unused, written, lanes);
}

// Here `out` must already hold valid pixels, since their alpha is read before being replaced.
void premultiplySpanCounting(const uint8_t* in, uint32_t* out, size_t n, size_t& overwritten,
                             size_t& written, PremultiplyLanes lanes) {
    span<true>(in, out, n, overwritten, written, lanes);
}

}  // namespace engine
