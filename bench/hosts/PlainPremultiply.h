// The plain version of a texture's upload: RGBA8 bytes to premultiplied pixels, row after
// row over contiguous memory, with the engine's rounding, and whether every alpha is 255.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hostbench {

// `out` holds `count` pixels; returns true when every pixel is opaque.
bool plainPremultiply(const uint8_t* rgba, size_t count, uint32_t* out);

}  // namespace hostbench
