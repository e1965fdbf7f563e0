#include "game/draw/DrawCoverManager.h"

namespace {

// w = (R - d) / R * 0.2 for a whole distance d; pieces queued under a larger radius can
// reach beyond the rim, where the blend would leave the byte range: they change nothing.
float coverWeight(int64_t radius, int64_t distance) {
    if (distance >= radius) return 0.f;
    return static_cast<float>(radius - distance) / static_cast<float>(radius) * 0.2f;
}

// Squared distances up to (R + 1)^2 are looked up; larger brushes take the square root.
constexpr int64_t kMaxWeightTable = 1 << 20;

}  // namespace

void DrawCoverManager::onDrawCoverImage(const DrawRect& piece, int x, int y) {
    if (!getIsRange(x, y)) return;
    size_t o = 0;
    if (!pixelOffset(x, y, o)) return;
    const int64_t radius = getRadius();
    if (radius <= 0) return;
    const int64_t dx = static_cast<int64_t>(x) - piece.centerX;
    const int64_t dy = static_cast<int64_t>(y) - piece.centerY;
    const int64_t d = dx == 0 ? std::abs(dy) : dy == 0 ? std::abs(dx) : isqrt(dx * dx + dy * dy);
    const float w = coverWeight(radius, d);
    uint8_t* c = getInitImage()->getData() + o;
    const uint8_t* p = getDrawImage()->getData() + o;
    for (int i = 0; i < 4; ++i) c[i] = static_cast<uint8_t>(c[i] * (1.f - w) + p[i] * w);
    const int width = getInitImage()->getWidth();
    markDirty(static_cast<int>(o / 4 % width), static_cast<int>(o / 4 % width), static_cast<int>(o / 4 / width));
}

void DrawCoverManager::drawCoverData() {
    const Surface surface = beginBatch();
    if (!surface.valid() || surface.radius <= 0) return;
    const int64_t radius = surface.radius;
    const int64_t tableSize = (radius + 1) * (radius + 1);
    const bool useTable = tableSize <= kMaxWeightTable;
    if (useTable && weightsRadius_ != radius) {
        weights_.resize(static_cast<size_t>(tableSize));
        for (int64_t d = 0; d <= radius; ++d)
            for (int64_t dd = d * d; dd < (d + 1) * (d + 1); ++dd) weights_[dd] = coverWeight(radius, d);
        weightsRadius_ = static_cast<int>(radius);
    }
    const float* weights = weights_.data();
    forEachSpan(surface, [&](const DrawRect& piece, int y, int x0, int x1, size_t offset) {
        uint8_t* c = surface.canvas + offset;
        const uint8_t* p = surface.paint + offset;
        const int64_t dy = static_cast<int64_t>(y) - piece.centerY;
        const SpanMask mask = spanMask(surface, y, offset);
        bool painted = false;
        for (int i = 0, x = x0; x <= x1; ++i, ++x) {
            if (!mask.allows(x, i)) continue;
            painted = true;
            const int64_t dx = static_cast<int64_t>(x) - piece.centerX;
            const int64_t dd = dx * dx + dy * dy;
            const float w = useTable ? (dd < tableSize ? weights[dd] : 0.f) : coverWeight(radius, isqrt(dd));
            const float keep = 1.f - w;
            uint8_t* cp = c + 4 * i;
            const uint8_t* pp = p + 4 * i;
            cp[0] = static_cast<uint8_t>(cp[0] * keep + pp[0] * w);
            cp[1] = static_cast<uint8_t>(cp[1] * keep + pp[1] * w);
            cp[2] = static_cast<uint8_t>(cp[2] * keep + pp[2] * w);
            cp[3] = static_cast<uint8_t>(cp[3] * keep + pp[3] * w);
        }
        if (painted) markDirty(x0, x1, surface.height - y);
    });
}
