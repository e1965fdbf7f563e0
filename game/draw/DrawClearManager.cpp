#include "game/draw/DrawClearManager.h"

#include <array>
#include <memory>

namespace {

using ClearTable = std::array<uint8_t, 256 * 256>;

// tables[k - 1][c * 256 + p] is the byte after k passes of c * 0.6 + p * 0.4, truncated. Past
// the last table more passes change nothing, since truncation settles every pair.
const std::vector<std::unique_ptr<ClearTable>>& clearTables() {
    static const auto tables = [] {
        std::vector<std::unique_ptr<ClearTable>> t;
        auto first = std::make_unique<ClearTable>();
        for (int c = 0; c < 256; ++c)
            for (int p = 0; p < 256; ++p)
                (*first)[c * 256 + p] = static_cast<uint8_t>(c * 0.6f + p * 0.4f);
        t.push_back(std::move(first));
        for (;;) {
            const ClearTable& last = *t.back();
            auto next = std::make_unique<ClearTable>();
            for (int c = 0; c < 256; ++c)
                for (int p = 0; p < 256; ++p)
                    (*next)[c * 256 + p] = (*t.front())[last[c * 256 + p] * 256 + p];
            if (*next == last) break;
            t.push_back(std::move(next));
        }
        return t;
    }();
    return tables;
}

}  // namespace

void DrawClearManager::onDrawClearImage(int x, int y) {
    size_t o = 0;
    if (!pixelOffset(x, y, o)) return;
    uint8_t* c = getInitImage()->getData() + o;
    const uint8_t* p = getDrawImage()->getData() + o;
    for (int i = 0; i < 4; ++i) c[i] = static_cast<uint8_t>(c[i] * 0.6f + p[i] * 0.4f);
    const int width = getInitImage()->getWidth();
    markDirty(static_cast<int>(o / 4 % width), static_cast<int>(o / 4 % width),
              static_cast<int>(o / 4 / width));
}

// Every pass applies the same function of (canvas, paint) to a pixel, so k pieces over a pixel
// are k passes whatever their order: one look-up in the table of k passes.
void DrawClearManager::drawClearData() {
    const Surface surface = beginBatch();
    if (!surface.valid()) return;
    const auto& tables = clearTables();
    const int32_t deepest = static_cast<int32_t>(tables.size());
    forEachCoveredRow(surface, [&](int y, int x0, int x1, size_t offset, const int32_t* counts) {
        uint8_t* c = surface.canvas + offset;
        const uint8_t* p = surface.paint + offset;
        for (int i = 0; i <= x1 - x0; ++i) {
            if (!counts[i]) continue;
            const uint8_t* table =
                tables[static_cast<size_t>(std::min(counts[i], deepest) - 1)]->data();
            uint8_t* cp = c + 4 * i;
            const uint8_t* pp = p + 4 * i;
            cp[0] = table[cp[0] * 256 + pp[0]];
            cp[1] = table[cp[1] * 256 + pp[1]];
            cp[2] = table[cp[2] * 256 + pp[2]];
            cp[3] = table[cp[3] * 256 + pp[3]];
        }
        markDirty(x0, x1, surface.height - y);
    });
}
