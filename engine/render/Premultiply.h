// Straight RGBA8 to premultiplied RGBA8, the formula every path shares: each colour byte
// c becomes (c * a + 127) / 255, alpha is kept. Every path is branch-free; the widest the
// CPU runs is picked once (AVX2 does eight texels a step where SSE2 does four), and each
// gives the same bytes as the scalar loop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

enum class PremultiplyLanes { Scalar, Sse2, Avx2 };

// The widest lanes this CPU runs.
PremultiplyLanes fastestPremultiplyLanes();
// Whether this build and CPU can run `lanes` (Scalar always).
bool premultiplyLanesAvailable(PremultiplyLanes lanes);

// Premultiplies n texels of straight RGBA `in` into `out`, which may be the same memory
// (each step reads its texels before it writes them). Adds to `written` the texels written
// whose alpha is below 255.
void premultiplySpan(const uint8_t* in, uint32_t* out, size_t n, size_t& written,
                     PremultiplyLanes lanes = fastestPremultiplyLanes());

// As premultiplySpan, and adds to `overwritten` the texels `out` held before whose alpha
// was below 255, so a texture's translucent count follows a region update.
void premultiplySpanCounting(const uint8_t* in, uint32_t* out, size_t n, size_t& overwritten,
                             size_t& written, PremultiplyLanes lanes = fastestPremultiplyLanes());

}  // namespace engine
