#include "engine/render/PixelMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace engine::pixelmemory {

#if defined(__EMSCRIPTEN__)
// WebAssembly's memory is one flat heap: mappings cannot be trimmed or given back page by
// page (partial munmap fails, madvise does nothing), so chunks would only leak there.
void* acquire(size_t bytes) {
    constexpr size_t kPage = 4096;
    return std::aligned_alloc(kPage, (std::max<size_t>(bytes, 1) + kPage - 1) / kPage * kPage);
}

void release(void* buffer, size_t) { std::free(buffer); }

ChunkCounts chunkCounts() { return {}; }

#else

namespace {

constexpr size_t kPage = 4096;
constexpr size_t kHugePage = size_t{2} << 20;
constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE, Linux 5.14

size_t roundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

// A buffer's own mapping: whole pages, and whole huge pages when that wastes at most an
// eighth of it.
size_t ownLength(size_t bytes) {
    const size_t huge = roundUp(bytes, kHugePage);
    return huge - bytes <= bytes / 8 ? huge : roundUp(bytes, kPage);
}

// Maps `length` bytes starting on a huge-page boundary (mapped a huge page longer, both ends
// cut off), asking for huge pages; nothing is populated yet.
void* mapAligned(size_t length) {
    const size_t slack = kHugePage - kPage;
    void* raw =
        mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t rawStart = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t start = roundUp(rawStart, kHugePage);
    const size_t head = start - rawStart;
    if (head > 0) munmap(raw, head);
    if (slack > head) munmap(reinterpret_cast<void*>(start + length), slack - head);
    void* p = reinterpret_cast<void*>(start);
    // A hint: a kernel without huge pages still hands out a working buffer.
    madvise(p, length, MADV_HUGEPAGE);
    return p;
}

// Every page of the range mapped in one call; where it is refused, first writes fault them.
void populate(void* p, size_t length) { madvise(p, length, kPopulateWrite); }

struct Chunk {
    uintptr_t start = 0;
    size_t used = 0;  // bytes handed out from the start, in whole pages
    size_t live = 0;  // buffers not yet released
};

class Chunks {
public:
    void* acquire(size_t length) {
        std::lock_guard<std::mutex> lock(mutex_);
        Chunk* chunk = current_ < chunks_.size() ? &chunks_[current_] : nullptr;
        if (!chunk || chunk->used + length > kChunkBytes) chunk = fresh();
        if (!chunk) return nullptr;
        void* p = reinterpret_cast<void*>(chunk->start + chunk->used);
        chunk->used += length;
        ++chunk->live;
        populate(p, length);
        return p;
    }

    void release(void* buffer, size_t length) {
        std::lock_guard<std::mutex> lock(mutex_);
        const uintptr_t at = reinterpret_cast<uintptr_t>(buffer);
        auto it = std::find_if(chunks_.begin(), chunks_.end(), [at](const Chunk& c) {
            return at >= c.start && at < c.start + kChunkBytes;
        });
        if (it == chunks_.end()) return;
        // The pages go back to the kernel now, even while the chunk's other buffers live.
        madvise(buffer, length, MADV_DONTNEED);
        if (--it->live > 0) return;
        const size_t index = static_cast<size_t>(it - chunks_.begin());
        if (index == current_) {
            it->used = 0;  // the chunk in use starts again from its beginning
            return;
        }
        munmap(reinterpret_cast<void*>(it->start), kChunkBytes);
        chunks_.erase(it);
        if (current_ > index) --current_;
    }

    ChunkCounts counts() {
        std::lock_guard<std::mutex> lock(mutex_);
        ChunkCounts counts;
        counts.chunks = chunks_.size();
        for (const Chunk& c : chunks_) counts.buffers += c.live;
        return counts;
    }

private:
    // A new chunk to hand out from. The one it replaces is unmapped if nothing lives in it;
    // otherwise the rest of its last huge page, populated with it but never handed out, goes
    // back to the kernel.
    Chunk* fresh() {
        if (current_ < chunks_.size()) {
            Chunk& retired = chunks_[current_];
            if (retired.live == 0) {
                munmap(reinterpret_cast<void*>(retired.start), kChunkBytes);
                chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(current_));
            } else if (retired.used < kChunkBytes) {
                madvise(reinterpret_cast<void*>(retired.start + retired.used),
                        kChunkBytes - retired.used, MADV_DONTNEED);
            }
        }
        void* p = mapAligned(kChunkBytes);
        if (!p) {
            current_ = chunks_.size();
            return nullptr;
        }
        chunks_.push_back(Chunk{reinterpret_cast<uintptr_t>(p), 0, 0});
        current_ = chunks_.size() - 1;
        return &chunks_.back();
    }

    std::mutex mutex_;
    std::vector<Chunk> chunks_;
    size_t current_ = 0;  // the chunk new buffers come from; chunks_.size() when none
};

Chunks& chunks() {
    // Never destroyed: buffers may be released by other static objects' destructors.
    static Chunks* instance = new Chunks();
    return *instance;
}

}  // namespace

void* acquire(size_t bytes) {
    if (bytes == 0) bytes = 1;
    const size_t length = roundUp(bytes, kPage);
    if (length <= kChunkBytes / 2) return chunks().acquire(length);
    const size_t own = ownLength(bytes);
    void* p = mapAligned(own);
    if (p) populate(p, own);
    return p;
}

void release(void* buffer, size_t bytes) {
    if (!buffer) return;
    if (bytes == 0) bytes = 1;
    const size_t length = roundUp(bytes, kPage);
    if (length <= kChunkBytes / 2)
        chunks().release(buffer, length);
    else
        munmap(buffer, ownLength(bytes));
}

ChunkCounts chunkCounts() { return chunks().counts(); }

#endif

}  // namespace engine::pixelmemory
