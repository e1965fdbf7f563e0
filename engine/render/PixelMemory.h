// Memory for pixel buffers of 16 KiB and more. Each buffer is a mapping of its own, every
// page of it mapped in one call (first writes would take one fault per 4 KiB, a third of a
// launch), and unmapped when it is released, so a freed picture's memory goes back to the
// kernel at once and no long-lived picture holds freed neighbours' pages.
//
// Huge pages are not asked for: a launch after a few seconds' pause spent most of its
// time in the kernel clearing them, and a buffer freed inside a huge page kept it whole
// until the kernel split it. Where mappings cannot be trimmed or populated (WebAssembly),
// or when MAKEOVER_PIXEL_MEMORY_HEAP is defined, buffers come from the plain heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::pixelmemory {

// A buffer of at least `bytes` bytes (contents unspecified), 4 KiB aligned; null when the
// system refuses.
void* acquire(size_t bytes);
// Returns a buffer acquire(bytes) gave, with the same `bytes`.
void release(void* buffer, size_t bytes);

// Buffers acquired and not yet released, and the bytes they take (whole pages).
struct Counts {
    size_t buffers = 0;
    size_t bytes = 0;
};
Counts counts();

}  // namespace engine::pixelmemory
