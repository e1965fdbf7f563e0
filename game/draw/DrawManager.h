// The paint engine's state: the registered sprite and its three pictures (canvas, paint and
// an optional mask), the picture registries, the queue of brush pieces and the refresh of the
// sprite's texture. The subclasses add one paint mode each; DrawImageManager is the singleton
// that rooms talk to.
//
// Picture geometry: a point (x, y) of the sprite's node space (origin bottom-left, one unit a
// pixel) is the byte offset 4 * (x + W * (H - y)) of a W x H picture, so the row y = 0 lies
// past the end and is never painted, and y = H is the top row.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "game/draw/DrawImageIcon.h"
#include "game/draw/DrawRect.h"
#include "game/draw/DrawType.h"

class DrawManager : public engine::Node {
public:
    // Settings of the current registration. The pixel code reads them only through these.
    virtual engine::Image* getInitImage();
    virtual void setInitImage(engine::Image* image);
    virtual engine::Image* getDrawImage();
    virtual void setDrawImage(engine::Image* image);
    virtual engine::Image* getRangeImage();
    virtual void setRangeImage(engine::Image* image);
    virtual bool getIsAuto();
    virtual void setIsAuto(bool value);
    virtual int getRadius();
    virtual void setRadius(int value);
    virtual DRAWTYPE getDrawType();
    virtual void setDrawType(DRAWTYPE type);

    // Reloads every canvas registered under `name` from its file, in place, so the sprite
    // shows the fresh picture after the next batch that changes a pixel. Pieces still queued
    // for a reloaded canvas are dropped: they belong to the painting that was wiped.
    void clearDrawImage(const std::string& name);
    // The picture registered under `name` in the canvas / paint / mask registry, loaded and
    // registered on first use; null when the file is missing. A mask name that is empty or
    // has no ".png" means no mask.
    engine::Image* getInitImageIcon(const std::string& name);
    engine::Image* getDrawImageIcon(const std::string& name);
    engine::Image* getRangeImageIcon(const std::string& name);
    // Whether the mask lets paint reach (x, y): always without a mask, and wherever the point
    // falls outside the mask's bytes.
    bool getIsRange(int x, int y);
    // Shows the canvas on the sprite when the last batch changed a pixel.
    void addSpriteTexture();

    // Read-only views, for rooms' checks and tests.
    const std::vector<DrawRect>& getPendingRects() const { return _pendingRects; }
    const std::vector<DrawImageIcon>& getInitImageIcons() const { return _initImageIcons; }
    const std::vector<DrawImageIcon>& getDrawImageIcons() const { return _drawImageIcons; }
    const std::vector<DrawImageIcon>& getRangeImageIcons() const { return _rangeImageIcons; }
    engine::Sprite* getDrawSprite() const { return _drawSprite.get(); }
    bool getIsDirty() const { return _isDirty; }

protected:
    // What a batch paints on: the canvas and the paint picture, with the rows where the
    // paint has bytes at the canvas's offsets. Invalid when either picture is missing.
    struct Surface {
        uint8_t* canvas = nullptr;
        const uint8_t* paint = nullptr;
        int width = 0;
        int height = 0;
        int64_t paintPixels = 0;  // pixels of the paint picture
        engine::Image* mask = nullptr;
        int radius = 0;
        bool valid() const { return canvas && paint; }
    };
    Surface beginBatch();
    // Calls span(piece, y, x0, x1, offset) for every row of every piece of _drawRects, in
    // order, with the columns x0..x1 that the piece paints on that row (clipped to the canvas
    // and to the paint) and the byte offset of (x0, y).
    template <class SpanFunction>
    void forEachSpan(const Surface& surface, SpanFunction&& span);
    // For rules whose result does not depend on the order of the pieces (copy, clear): calls
    // row(y, x0, x1, offset, counts) once for every canvas row that any piece of _drawRects
    // paints, with the columns x0..x1 spanned and counts[i] the number of pieces that paint
    // column x0 + i (0 in gaps).
    template <class RowFunction>
    void forEachCoveredRow(const Surface& surface, RowFunction&& row);
    // Extends the region the next refresh must upload (x and row from the top, inclusive).
    void markDirty(int x0, int x1, int row);
    // getIsRange on a given mask, on the mask's own geometry.
    static bool maskAllows(const engine::Image* mask, int x, int y);
    // Mask test for the pixels of one span: a mask of the canvas's size is read at the
    // canvas's offsets, any other through maskAllows.
    struct SpanMask {
        const engine::Image* mask = nullptr;
        const uint8_t* alpha = nullptr;  // alpha byte of the span's first pixel, same-size masks
        int y = 0;
        bool allows(int x, int index) const {
            if (!mask) return true;
            if (alpha) return alpha[4 * index] != 0;
            return maskAllows(mask, x, y);
        }
    };
    static SpanMask spanMask(const Surface& surface, int y, size_t offset);
    // Byte offset of (x, y) in the canvas for the single-pixel rules; false when it lies
    // outside the canvas or the paint, or either is missing.
    bool pixelOffset(int x, int y, size_t& offset);
    // Largest s with s * s <= value (value >= 0).
    static int64_t isqrt(int64_t value);

    std::vector<DrawRect> _drawRects;
    std::vector<DrawRect> _pendingRects;
    std::vector<DrawImageIcon> _initImageIcons;
    std::vector<DrawImageIcon> _drawImageIcons;
    std::vector<DrawImageIcon> _rangeImageIcons;
    bool _isDirty = false;
    // Retained until the stroke is released, so a room removing the sprite mid-drain
    // cannot leave the engine pointing at a freed node.
    engine::RefPtr<engine::Sprite> _drawSprite;
    engine::Image* initImage = nullptr;   // owned by _initImageIcons
    engine::Image* drawImage = nullptr;   // owned by _drawImageIcons
    engine::Image* rangeImage = nullptr;  // owned by _rangeImageIcons; null: paint everywhere
    bool isAuto = false;
    int radius = 0;
    DRAWTYPE drawType = DRAW_COPY;

    // Columns changed since the last refresh, per row from the top (x0 > x1: none), and the
    // first and last rows that have any.
    struct DirtySpan {
        int x0 = 1;
        int x1 = 0;
    };
    std::vector<DirtySpan> dirtyRows_;
    int dirtyFirstRow_ = 1;
    int dirtyLastRow_ = 0;
    void clearDirtyRows();
    // The texture last made for a canvas: while the sprite still shows it, a refresh only
    // uploads the changed spans of each row.
    engine::RefPtr<engine::Texture> canvasTexture_;
    engine::RefPtr<engine::Image> canvasTextureImage_;

private:
    // Scratch for forEachCoveredRow: spans bucketed by row, and one row of counts.
    struct RowSpan {
        int y, x0, x1;
    };
    std::vector<RowSpan> spans_;
    std::vector<RowSpan> spansByRow_;
    std::vector<int> rowStart_;
    std::vector<int32_t> counts_;

    engine::Image* findOrLoad(std::vector<DrawImageIcon>& registry, const std::string& name);
};

template <class SpanFunction>
void DrawManager::forEachSpan(const Surface& surface, SpanFunction&& span) {
    const int64_t width = surface.width;
    const int64_t height = surface.height;
    const int64_t r = surface.radius;
    for (const DrawRect& piece : _drawRects) {
        // Rows 1..H map into the picture; y = 0 and anything outside lies past its bytes.
        const int64_t y0 = std::max<int64_t>(piece.minY, 1);
        const int64_t y1 = std::min<int64_t>(piece.maxY, height);
        for (int64_t y = y0; y <= y1; ++y) {
            int64_t x0 = std::max<int64_t>(piece.minX, 0);
            int64_t x1 = std::min<int64_t>(piece.maxX, width - 1);
            if (piece.isRound) {
                // Columns with dx^2 + dy^2 < R^2: |dx| <= s, the largest s with s^2 < R^2 - dy^2.
                const int64_t dy = y - piece.centerY;
                const int64_t room = r * r - dy * dy;
                if (room <= 0) continue;
                const int64_t s = isqrt(room - 1);
                x0 = std::max<int64_t>(x0, piece.centerX - s);
                x1 = std::min<int64_t>(x1, piece.centerX + s);
            }
            const int64_t rowPixels = width * (height - y);
            // The paint is read at the canvas's offsets; it may be smaller than the canvas.
            x1 = std::min<int64_t>(x1, surface.paintPixels - rowPixels - 1);
            if (x0 > x1) continue;
            span(piece, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1),
                 static_cast<size_t>((rowPixels + x0) * 4));
        }
    }
}

template <class RowFunction>
void DrawManager::forEachCoveredRow(const Surface& surface, RowFunction&& row) {
    spans_.clear();
    forEachSpan(surface, [&](const DrawRect&, int y, int x0, int x1, size_t) {
        spans_.push_back({y, x0, x1});
    });
    if (spans_.empty()) return;
    // Bucket by row (counting sort), then sum each row's spans into per-column counts.
    rowStart_.assign(static_cast<size_t>(surface.height) + 2, 0);
    for (const RowSpan& span : spans_) ++rowStart_[static_cast<size_t>(span.y) + 1];
    for (size_t i = 1; i < rowStart_.size(); ++i) rowStart_[i] += rowStart_[i - 1];
    spansByRow_.resize(spans_.size());
    {
        std::vector<int> next(rowStart_.begin(), rowStart_.end() - 1);
        for (const RowSpan& span : spans_)
            spansByRow_[static_cast<size_t>(next[static_cast<size_t>(span.y)]++)] = span;
    }
    counts_.assign(static_cast<size_t>(surface.width) + 1, 0);
    for (int y = 1; y <= surface.height; ++y) {
        const int first = rowStart_[static_cast<size_t>(y)],
                  last = rowStart_[static_cast<size_t>(y) + 1];
        if (first == last) continue;
        int x0 = surface.width, x1 = -1;
        for (int i = first; i < last; ++i) {
            const RowSpan& span = spansByRow_[static_cast<size_t>(i)];
            ++counts_[static_cast<size_t>(span.x0)];
            --counts_[static_cast<size_t>(span.x1) + 1];
            x0 = std::min(x0, span.x0);
            x1 = std::max(x1, span.x1);
        }
        int32_t* counts = counts_.data() + x0;
        for (int x = 1; x <= x1 - x0; ++x) counts[x] += counts[x - 1];
        row(y, x0, x1,
            static_cast<size_t>((static_cast<int64_t>(surface.width) * (surface.height - y) + x0) *
                                4),
            static_cast<const int32_t*>(counts));
        // Back to zeros for the next row, with the entry past x1.
        std::fill(counts, counts + (x1 - x0 + 2), 0);
    }
}
