#include "game/draw/DrawCopyManager.h"

#include <cstring>

void DrawCopyManager::onDrawCopyImage(int x, int y) {
    if (!getIsRange(x, y)) return;
    size_t o = 0;
    if (!pixelOffset(x, y, o)) return;
    std::memcpy(getInitImage()->getData() + o, getDrawImage()->getData() + o, 4);
    const int width = getInitImage()->getWidth();
    markDirty(static_cast<int>(o / 4 % width), static_cast<int>(o / 4 % width), static_cast<int>(o / 4 / width));
}

void DrawCopyManager::drawCopyData() {
    const Surface surface = beginBatch();
    if (!surface.valid()) return;
    forEachSpan(surface, [&](const DrawRect&, int y, int x0, int x1, size_t offset) {
        uint8_t* c = surface.canvas + offset;
        const uint8_t* p = surface.paint + offset;
        const int count = x1 - x0 + 1;
        if (!surface.mask) {
            std::memcpy(c, p, static_cast<size_t>(count) * 4);
            markDirty(x0, x1, surface.height - y);
            return;
        }
        const SpanMask mask = spanMask(surface, y, offset);
        bool painted = false;
        for (int i = 0; i < count; ++i) {
            if (!mask.allows(x0 + i, i)) continue;
            std::memcpy(c + 4 * i, p + 4 * i, 4);
            painted = true;
        }
        if (painted) markDirty(x0, x1, surface.height - y);
    });
}
