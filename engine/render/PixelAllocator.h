// The allocator of pixel buffers. Sizing a vector leaves trivial elements unset, so a
// buffer a decoder or an upload is about to overwrite costs no zero-fill pass. Buffers of
// 16 KiB and more come from PixelMemory: every page mapped in one call, where first writes
// would take one page fault per 4 KiB (a third of a launch went into those faults), and
// given back to the kernel when freed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/render/PixelMemory.h"

namespace engine {

template <typename T>
class PixelAllocator {
public:
    using value_type = T;
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer every buffer stays on the checked heap.
    static constexpr size_t kPopulatedBytes = SIZE_MAX;
#else
    static constexpr size_t kPopulatedBytes = size_t{16} << 10;
#endif

    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kPopulatedBytes) return std::allocator<T>().allocate(n);
        void* p = pixelmemory::acquire(bytes);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < kPopulatedBytes)
            std::allocator<T>().deallocate(p, n);
        else
            pixelmemory::release(p, bytes);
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
