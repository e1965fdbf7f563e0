#include "engine/render/PixelMemory.h"

#include <atomic>

#if defined(__EMSCRIPTEN__) && !defined(MAKEOVER_PIXEL_MEMORY_HEAP)
#define MAKEOVER_PIXEL_MEMORY_HEAP 1
#endif

#if defined(MAKEOVER_PIXEL_MEMORY_HEAP)
#include <cstdlib>
#else
#include <sys/mman.h>
#endif

namespace engine::pixelmemory {

namespace {

constexpr size_t kPage = 4096;

size_t pagesFor(size_t bytes) { return (bytes == 0 ? 1 : bytes + kPage - 1) / kPage * kPage; }

std::atomic<size_t> liveBuffers{0};
std::atomic<size_t> liveBytes{0};

#if defined(MAKEOVER_PIXEL_MEMORY_HEAP)

void* map(size_t length) { return std::aligned_alloc(kPage, length); }
void unmap(void* p, size_t) { std::free(p); }

#else

constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE, Linux 5.14

void* map(size_t length) {
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    // Every page in one call; where the kernel refuses, first writes fault them in.
    madvise(p, length, kPopulateWrite);
    return p;
}
void unmap(void* p, size_t length) { munmap(p, length); }

#endif

}  // namespace

void* acquire(size_t bytes) {
    const size_t length = pagesFor(bytes);
    void* p = map(length);
    if (p) {
        liveBuffers.fetch_add(1, std::memory_order_relaxed);
        liveBytes.fetch_add(length, std::memory_order_relaxed);
    }
    return p;
}

void release(void* buffer, size_t bytes) {
    if (!buffer) return;
    const size_t length = pagesFor(bytes);
    unmap(buffer, length);
    liveBuffers.fetch_sub(1, std::memory_order_relaxed);
    liveBytes.fetch_sub(length, std::memory_order_relaxed);
}

Counts counts() {
    return Counts{liveBuffers.load(std::memory_order_relaxed),
                  liveBytes.load(std::memory_order_relaxed)};
}

}  // namespace engine::pixelmemory
