// Memory for pixel buffers of 16 KiB and more, straight from the kernel with every page
// mapped in one call (first writes would take one fault per 4 KiB) and in huge pages where
// the kernel offers them. Only aligned 2 MiB blocks can be huge pages, and most pictures
// are not a multiple of 2 MiB, so buffers up to half a chunk are laid end to end in shared
// 16 MiB chunks: a picture shares huge pages with its neighbours instead of taking 4 KiB
// pages or whole huge pages of its own. Larger buffers get a mapping of their own. A freed
// buffer's pages go back to the kernel at once; a chunk's room is handed out again once
// all its buffers are freed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::pixelmemory {

constexpr size_t kChunkBytes = size_t{16} << 20;

// A buffer of at least `bytes` bytes (contents unspecified), 4 KiB aligned; null when the
// kernel refuses.
void* acquire(size_t bytes);
// Returns a buffer acquire(bytes) gave, with the same `bytes`.
void release(void* buffer, size_t bytes);

// What the chunks hold now, for tests: chunks mapped and buffers alive in them.
struct ChunkCounts {
    size_t chunks = 0;
    size_t buffers = 0;
};
ChunkCounts chunkCounts();

}  // namespace engine::pixelmemory
