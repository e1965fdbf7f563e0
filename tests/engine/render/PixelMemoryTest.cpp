#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/PixelMemory.h"

namespace engine::pixelmemory {
namespace {

struct Buffer {
    uint8_t* bytes;
    size_t size;
    uint8_t tag;
};

// The first, a middle and the last byte of a buffer still hold its tag: no other buffer was
// laid over it.
void expectIntact(const Buffer& b) {
    ASSERT_EQ(b.bytes[0], b.tag);
    ASSERT_EQ(b.bytes[b.size / 2], b.tag);
    ASSERT_EQ(b.bytes[b.size - 1], b.tag);
}

// Buffers of many sizes, acquired and released in a mixed order: none overlaps another
// that lives, each is page aligned and whole, and once all are released none is counted.
TEST(PixelMemoryTest, BuffersNeverOverlapAndAllGoBackOnceReleased) {
    const Counts before = counts();
    uint32_t state = 99;
    auto next = [&state](uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    std::vector<Buffer> live;
    for (int step = 0; step < 120; ++step) {
        if (!live.empty() && next(3) == 0) {
            const size_t index = next(static_cast<uint32_t>(live.size()));
            for (const Buffer& b : live) expectIntact(b);
            release(live[index].bytes, live[index].size);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        // From one byte past a page to 12 MiB.
        const size_t size = 4097 + next(12u << 20);
        auto* bytes = static_cast<uint8_t*>(acquire(size));
        ASSERT_NE(bytes, nullptr);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(bytes) % 4096, 0u);
        const auto tag = static_cast<uint8_t>(step + 1);
        std::memset(bytes, tag, size);
        live.push_back(Buffer{bytes, size, tag});
    }
    for (const Buffer& b : live) expectIntact(b);
    for (const Buffer& b : live) release(b.bytes, b.size);
    const Counts after = counts();
    EXPECT_EQ(after.buffers, before.buffers);
    EXPECT_EQ(after.bytes, before.bytes);
}

}  // namespace
}  // namespace engine::pixelmemory
