/*
 * Paints brush pieces onto a canvas one pixel at a time and makes a texture of the result. apply()
 * writes straight into the canvas bytes, so overlapping pieces blend over what earlier ones left,
 * and its result tells the caller whether upload() is needed. Canvas and paint are read at the
 * same byte offset, so their sizes must match; the mask is indexed by its own size.
 */
#include "bench/draw/PlainDraw.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Only a zero alpha byte blocks painting; with no mask, or an offset outside its data, the pixel
// is painted.
bool plainIsRange(const engine::Image* mask, int x, int y) {
    if (!mask) return true;
    const long o = 4L * (x + static_cast<long>(mask->getWidth()) * (mask->getHeight() - y));
    if (o < 0 || o >= static_cast<long>(mask->getDataLen())) return true;
    return mask->getData()[o + 3] != 0;
}

}  // namespace

bool PlainDraw::apply(const std::vector<DrawRect>& pieces) const {
    const int w = canvas->getWidth(), h = canvas->getHeight();
    const long length = static_cast<long>(canvas->getDataLen());
    uint8_t* c = canvas->getData();
    const uint8_t* p = paint->getData();
    const int r = radius;
    bool dirty = false;
    for (const DrawRect& piece : pieces)
        for (int x = piece.minX; x <= piece.maxX; ++x)
            for (int y = piece.minY; y <= piece.maxY; ++y) {
                // Row h - y is used, so y == h is the first stored row and must pass, while y == 0
                // lands past the data and is dropped by the length test below.
                if (x < 0 || x >= w || y < 0 || y > h) continue;
                const int dx = x - piece.centerX, dy = y - piece.centerY;
                if (piece.isRound && dx * dx + dy * dy >= r * r) continue;
                const long o = 4L * (x + static_cast<long>(w) * (h - y));
                if (o >= length) continue;
                switch (type) {
                    case DRAW_COPY:
                        if (!plainIsRange(mask, x, y)) continue;
                        std::memcpy(c + o, p + o, 4);
                        break;
                    case DRAW_COVER: {
                        if (!plainIsRange(mask, x, y)) continue;
                        const int d = x == piece.centerX ? std::abs(dy)
                                      : y == piece.centerY
                                          ? std::abs(dx)
                                          : static_cast<int>(
                                                std::sqrt(static_cast<float>(dx * dx + dy * dy)));
                        // The weight falls with distance: for r = 30, d = 0 gives 0.2 and d = 15
                        // gives 0.1.
                        const float weight =
                            static_cast<float>(r - d) / static_cast<float>(r) * 0.2f;
                        for (int i = 0; i < 4; ++i)
                            c[o + i] =
                                static_cast<uint8_t>(c[o + i] * (1.f - weight) + p[o + i] * weight);
                        break;
                    }
                    case DRAW_CLEAR:
                        // The mask is not asked here. A canvas byte of 200 over paint 100 becomes
                        // 120 + 40 = 160.
                        for (int i = 0; i < 4; ++i)
                            c[o + i] = static_cast<uint8_t>(c[o + i] * 0.6f + p[o + i] * 0.4f);
                        break;
                }
                dirty = true;
            }
    return dirty;
}

engine::RefPtr<engine::Texture> PlainDraw::upload() const {
    auto* texture = new engine::Texture();
    texture->init(canvas);
    engine::RefPtr<engine::Texture> held(texture);
    // Gives up the reference from new; held must already have its own.
    texture->release();
    return held;
}

uint64_t hashPicture(const engine::Image& image) {
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < image.getDataLen(); ++i)
        hash = (hash ^ image.getData()[i]) * 1099511628211ull;
    return hash;
}
