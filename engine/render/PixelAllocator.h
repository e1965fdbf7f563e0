// The allocator of pixel buffers. Sizing a vector leaves trivial elements unset, so a
// buffer a decoder or an upload is about to overwrite costs no zero-fill pass. Buffers of
// a megabyte and more come straight from the kernel with every page already mapped: one
// call maps them all, where first writes would take one page fault per 4 KiB (a third of
// a launch went into those faults).
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename T>
class PixelAllocator {
public:
    using value_type = T;
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer every buffer stays on the checked heap.
    static constexpr size_t kPopulatedBytes = SIZE_MAX;
#else
    static constexpr size_t kPopulatedBytes = size_t{1} << 20;
#endif

    static constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE, Linux 5.14

    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kPopulatedBytes) return std::allocator<T>().allocate(n);
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        // Huge pages where the kernel offers them, then every page mapped in one call;
        // both are hints, so a kernel without them still hands out a working buffer.
        madvise(p, bytes, MADV_HUGEPAGE);
        madvise(p, bytes, kPopulateWrite);
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < kPopulatedBytes)
            std::allocator<T>().deallocate(p, n);
        else
            munmap(p, bytes);
    }

    template <typename U>
    void construct(U* where) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(where)) U;
    }
    template <typename U, typename... Args>
    void construct(U* where, Args&&... args) {
        ::new (static_cast<void*>(where)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
