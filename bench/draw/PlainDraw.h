// The paint rules as first written, kept beside the engine to measure it against: every pixel
// of every piece is tested for the canvas bounds and the brush circle and painted through
// the mode's operation on its own, and every changed batch uploads a whole new texture.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "game/draw/DrawRect.h"
#include "game/draw/DrawType.h"

struct PlainDraw {
    engine::Image* canvas = nullptr;
    const engine::Image* paint = nullptr;
    const engine::Image* mask = nullptr;  // null: paint everywhere
    int radius = 0;
    DRAWTYPE type = DRAW_COPY;

    // Applies the pieces in order; true when some pixel changed.
    bool apply(const std::vector<DrawRect>& pieces) const;
    // A new texture of the whole canvas.
    engine::RefPtr<engine::Texture> upload() const;
};

// FNV-1a over the picture's bytes, to show two canvases agree.
uint64_t hashPicture(const engine::Image& image);
