/*
 * Replaces canvas pixels with the paint's, all four bytes including alpha, where the mask lets
 * them through. onDrawCopyImage does one pixel, while drawCopyData does a whole batch row by row
 * and marks the changed rows dirty.
 */
#include "game/draw/DrawCopyManager.h"

#include <cstring>

void DrawCopyManager::onDrawCopyImage(int x, int y) {
    if (!getIsRange(x, y)) return;
    size_t o = 0;
    if (!pixelOffset(x, y, o)) return;
    std::memcpy(getInitImage()->getData() + o, getDrawImage()->getData() + o, 4);
    // o counts bytes, four to a pixel: with width 100, o = 1208 is pixel 302, so column 2 of row
    // 3.
    const int width = getInitImage()->getWidth();
    markDirty(static_cast<int>(o / 4 % width), static_cast<int>(o / 4 % width),
              static_cast<int>(o / 4 / width));
}

// Copying is the same however often and in whatever order pieces cover a pixel, so every
// covered pixel is copied once.
void DrawCopyManager::drawCopyData() {
    const Surface surface = beginBatch();
    if (!surface.valid()) return;
    // Built from bytes in memory order, so it picks out the fourth byte on any byte order.
    uint32_t alphaBits = 0;
    const uint8_t alphaByte[4] = {0, 0, 0, 0xff};
    std::memcpy(&alphaBits, alphaByte, 4);
    forEachCoveredRow(surface, [&](int y, int x0, int x1, size_t offset, const int32_t* counts) {
        uint8_t* c = surface.canvas + offset;
        const uint8_t* p = surface.paint + offset;
        const SpanMask mask = spanMask(surface, y, offset);
        const int n = x1 - x0 + 1;
        bool painted = false;
        for (int i = 0; i < n;) {
            if (!counts[i]) {
                ++i;
                continue;
            }
            // Pixels i to j - 1 form one unbroken covered run, which a single memcpy can handle
            // when there is no mask.
            int j = i;
            while (j < n && counts[j]) ++j;
            if (!mask.mask) {
                std::memcpy(c + 4 * i, p + 4 * i, static_cast<size_t>(j - i) * 4);
                painted = true;
            } else if (mask.alpha) {
                // Same-size mask: select whole pixels by the mask's alpha, without branches.
                const uint8_t* m = mask.alpha - 3;
                uint32_t any = 0;
                for (int k = i; k < j; ++k) {
                    uint32_t cv, pv, mv;
                    std::memcpy(&cv, c + 4 * k, 4);
                    std::memcpy(&pv, p + 4 * k, 4);
                    std::memcpy(&mv, m + 4 * k, 4);
                    // Any non-zero alpha takes the whole paint pixel: 1 copies just as 255 does,
                    // with no blending.
                    const uint32_t take = (mv & alphaBits) ? ~0u : 0u;
                    cv = (cv & ~take) | (pv & take);
                    std::memcpy(c + 4 * k, &cv, 4);
                    any |= take;
                }
                painted = painted || any;
            } else {
                // A mask without matching offsets is asked by coordinates, pixel by pixel.
                for (int k = i; k < j; ++k) {
                    if (!maskAllows(mask.mask, x0 + k, y)) continue;
                    std::memcpy(c + 4 * k, p + 4 * k, 4);
                    painted = true;
                }
            }
            i = j;
        }
        // Marks the full span even if few of its pixels changed; a row the mask refused entirely
        // stays unmarked.
        if (painted) markDirty(x0, x1, surface.height - y);
    });
}
