/*
 * Multiplies each colour byte by its alpha, rounding to nearest, and ANDs the alphas together to
 * learn whether all are 255.
 */
#include "bench/hosts/PlainPremultiply.h"

namespace hostbench {

bool plainPremultiply(const uint8_t* rgba, size_t count, uint32_t* out) {
    uint32_t all = 0xffu;
    for (size_t i = 0; i < count; ++i, rgba += 4) {
        uint32_t a = rgba[3];
        uint32_t r = (rgba[0] * a + 127) / 255, g = (rgba[1] * a + 127) / 255,
                 b = (rgba[2] * a + 127) / 255;
        out[i] = r | (g << 8) | (b << 16) | (a << 24);
        all &= a;
    }
    // An empty run counts as not opaque.
    return count > 0 && all == 0xffu;
}

}  // namespace hostbench
