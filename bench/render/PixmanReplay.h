// A recorded frame replayed through pixman, as a careful caller of pixman would draw it.
// Everything that does not depend on what was drawn is prepared once, untimed: textures
// converted to a8r8g8b8 (a picture from a sheet is a pixman image over the sheet's
// buffer), opacity and tints as solid masks, transforms worked out, clip rectangles as
// pixel boxes. draw() does the rest, as our renderer's replay does: transforms and filters
// set, composites, clip regions, and stencils (drawn into a layer cleared for them, then
// turned into a clip region, as our masks are binary).
#pragma once

#include <pixman.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "bench/render/DrawList.h"

namespace benchframes {

class PixmanReplay {
public:
    PixmanReplay(const DrawList& list, bool bilinear);
    ~PixmanReplay();
    PixmanReplay(const PixmanReplay&) = delete;
    PixmanReplay& operator=(const PixmanReplay&) = delete;

    // With `opTimes` (one entry per op of the list), adds each op's time to its entry.
    void draw(std::vector<double>* opTimes = nullptr);
    // a8r8g8b8, rows top first.
    const uint32_t* pixels() const { return target_.data(); }

    // Half-open pixel box, rows down.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

private:
    struct Step;
    pixman_image_t* sourceImage(const engine::Texture& texture, int x0, int y0, int x1, int y1);
    pixman_image_t* solid(uint32_t a8r8g8b8, bool componentAlpha);
    pixman_image_t* opaqueMask(int w, int h);
    void applyClip();
    void run(const Step& s);

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> target_;
    pixman_image_t* dst_ = nullptr;
    std::vector<Step> steps_;
    // Converted sheets by texture, their sub-pictures by texture and block.
    std::map<const engine::Texture*, std::vector<uint32_t>> sheets_;
    std::map<std::pair<const engine::Texture*, std::array<int, 4>>, pixman_image_t*> pictures_;
    std::map<std::pair<uint32_t, bool>, pixman_image_t*> solids_;
    // Opaque a8 masks by size, for fills that are not upright.
    struct Mask {
        std::vector<uint32_t> bits;
        pixman_image_t* image = nullptr;
    };
    std::map<std::pair<int, int>, Mask> opaqueMasks_;
    // Stencil layers, allocated once for the deepest nesting.
    std::vector<std::vector<uint32_t>> layerBits_;
    std::vector<pixman_image_t*> layers_;
    // Replay state.
    std::vector<pixman_region32_t> stencils_;
    size_t layerDepth_ = 0;
    bool hasClip_ = false;
    Box clip_{};
    bool clipDirty_ = true;
    pixman_image_t* current_ = nullptr;
    std::vector<pixman_box32_t> runs_;  // the stencil runs of one EndStencil, storage reused
};

}  // namespace benchframes
