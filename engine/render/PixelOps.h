// Premultiplied RGBA8 pixel arithmetic shared by every drawing path, so the fast and the
// reference renderer give identical results wherever they sample the same texel.
// A pixel is a uint32_t with R in the low byte, then G, B and A.
//
// "Wide" pixels spread the four channels over the 16-bit lanes of a uint64_t
// (R bits 0-7, B 16-23, G 32-39, A 48-55), so one multiply scales all channels.
#pragma once

#include <cstdint>

#include "engine/base/Color.h"

namespace engine::pixel {

inline constexpr uint64_t kLaneMask = 0x00ff00ff00ff00ffull;

inline uint64_t widen(uint32_t p) {
    return (p & 0x00ff00ffu) | (static_cast<uint64_t>(p & 0xff00ff00u) << 24);
}
inline uint32_t narrow(uint64_t w) {
    return static_cast<uint32_t>(w & 0x00ff00ffu) | static_cast<uint32_t>((w >> 24) & 0xff00ff00u);
}
// Each lane (at most 255 * 255) divided by 255, rounded to nearest.
inline uint64_t div255Lanes(uint64_t w) {
    w += 0x0080008000800080ull;
    return ((w + ((w >> 8) & kLaneMask)) >> 8) & kLaneMask;
}
inline uint32_t div255(uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

inline uint32_t premultiply(const Color4B& c) {
    return div255(c.r * c.a) | (div255(c.g * c.a) << 8) | (div255(c.b * c.a) << 16) |
           (static_cast<uint32_t>(c.a) << 24);
}

// Source-over for premultiplied pixels.
inline uint32_t blendOver(uint32_t dst, uint32_t src) {
    const uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (src == 0) return dst;
    return src + narrow(div255Lanes(widen(dst) * (255 - sa)));
}

// Per-channel saturating add.
inline uint32_t blendAdd(uint32_t dst, uint32_t src) {
    uint64_t sum = widen(dst) + widen(src);
    // A lane that passed 255 has bit 8 set; saturate it.
    uint64_t over = (sum >> 8) & 0x0001000100010001ull;
    return narrow((sum | (over * 0xff)) & kLaneMask);
}

// The tint's colour and alpha multiplied in (alpha is the cascaded opacity).
inline uint32_t modulate(uint32_t px, const Color4B& tint) {
    if ((tint.r & tint.g & tint.b) == 255) {
        return tint.a == 255 ? px : narrow(div255Lanes(widen(px) * tint.a));
    }
    const uint32_t r = div255(div255((px & 0xff) * tint.r) * tint.a);
    const uint32_t g = div255(div255(((px >> 8) & 0xff) * tint.g) * tint.a);
    const uint32_t b = div255(div255(((px >> 16) & 0xff) * tint.b) * tint.a);
    const uint32_t a = div255((px >> 24) * tint.a);
    return r | (g << 8) | (b << 16) | (a << 24);
}

// Bilinear blend of four texels with 12-bit weights fu, fv (0..4095 of 4096 towards the
// right and the lower texels), rounded once. Two channels travel in the 32-bit lanes of a
// uint64_t; 255 * 4096 * 4096 plus the rounding still fits a lane.
inline uint32_t bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fu,
                         uint32_t fv) {
    auto pair = [](uint32_t p, int shift) {
        return static_cast<uint64_t>((p >> shift) & 0xff) |
               (static_cast<uint64_t>((p >> (shift + 8)) & 0xff) << 32);
    };
    const uint64_t gu = 4096 - fu, gv = 4096 - fv;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 16) {
        const uint64_t top = pair(p00, shift) * gu + pair(p10, shift) * fu;
        const uint64_t bottom = pair(p01, shift) * gu + pair(p11, shift) * fu;
        const uint64_t v =
            ((top * gv + bottom * fv + 0x0080000000800000ull) >> 24) & 0x000000ff000000ffull;
        out |= (static_cast<uint32_t>(v) | (static_cast<uint32_t>(v >> 32) << 8)) << shift;
    }
    return out;
}

}  // namespace engine::pixel
