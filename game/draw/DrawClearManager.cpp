#include "game/draw/DrawClearManager.h"

#include <array>

namespace {

// c * 0.6 + p * 0.4 truncated, for every pair of bytes: the batch loop looks it up.
const std::array<uint8_t, 256 * 256>& clearTable() {
    static const auto table = [] {
        std::array<uint8_t, 256 * 256> t{};
        for (int c = 0; c < 256; ++c)
            for (int p = 0; p < 256; ++p) t[c * 256 + p] = static_cast<uint8_t>(c * 0.6f + p * 0.4f);
        return t;
    }();
    return table;
}

}  // namespace

void DrawClearManager::onDrawClearImage(int x, int y) {
    size_t o = 0;
    if (!pixelOffset(x, y, o)) return;
    uint8_t* c = getInitImage()->getData() + o;
    const uint8_t* p = getDrawImage()->getData() + o;
    for (int i = 0; i < 4; ++i) c[i] = static_cast<uint8_t>(c[i] * 0.6f + p[i] * 0.4f);
    const int width = getInitImage()->getWidth();
    markDirty(static_cast<int>(o / 4 % width), static_cast<int>(o / 4 % width), static_cast<int>(o / 4 / width));
}

void DrawClearManager::drawClearData() {
    const Surface surface = beginBatch();
    if (!surface.valid()) return;
    const uint8_t* table = clearTable().data();
    forEachSpan(surface, [&](const DrawRect&, int y, int x0, int x1, size_t offset) {
        uint8_t* c = surface.canvas + offset;
        const uint8_t* p = surface.paint + offset;
        const size_t bytes = static_cast<size_t>(x1 - x0 + 1) * 4;
        for (size_t i = 0; i < bytes; ++i) c[i] = table[c[i] * 256 + p[i]];
        markDirty(x0, x1, surface.height - y);
    });
}
