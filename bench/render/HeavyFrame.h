// The heavy frame: a 768 x 1024 opaque background and 60 sprites (sides 64 to 512, soft
// shapes with transparent corners; a third 1:1 on the pixel grid, a third scaled 0.5 to
// 1.5, a third rotated; half of them at opacity 0.3 to 0.95), and how each side draws it:
// our renderer, and pixman as a plain or as a careful caller would.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace benchheavy {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;

struct Placement {
    engine::RefPtr<engine::Texture> texture;
    engine::AffineTransform quadToWorld;
    uint8_t opacity = 255;
};

struct Frame {
    engine::RefPtr<engine::Texture> background;
    std::vector<Placement> sprites;
};

// Made once, on first use.
const Frame& heavyFrame();

// Sprite i is of kind i % 3: 0 drawn 1:1, 1 scaled, 2 rotated.
constexpr int kAllKinds = -1;

// The whole frame, or only the sprites of one kind (no background).
void drawOurs(engine::Renderer& r, const Frame& f, int kind = kAllKinds);

// pixman's own images, in its fastest order (a8r8g8b8, premultiplied), and for each sprite
// the box of its non-transparent texels.
struct PixmanFrame {
    std::vector<std::vector<uint32_t>> buffers;
    std::vector<pixman_image_t*> images;    // [0] is the background
    std::vector<std::vector<int>> content;  // x0, y0, x1, y1 per image
    std::vector<uint32_t> target;
    pixman_image_t* dst = nullptr;
    ~PixmanFrame();
};

PixmanFrame& pixmanFrame();

// The plain caller composites each sprite's whole bounds; the fair one (the default, what
// the margin check compares with) trims each to its non-transparent texels and cuts the
// transformed ones into bands that follow the quad.
enum class Caller { Fair, Plain };
void drawPixman(PixmanFrame& p, const Frame& f, pixman_filter_t filter,
                Caller caller = Caller::Fair, int kind = kAllKinds);

// Target pixels whose centres the sprites of one kind cover (counted once per sprite).
double coveredPixels(const Frame& f, int kind);

}  // namespace benchheavy
