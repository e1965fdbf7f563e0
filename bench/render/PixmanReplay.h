// A recorded frame replayed through pixman, as a careful caller of pixman would draw it.
// Everything that does not depend on what was drawn is prepared once, untimed: textures
// converted to a8r8g8b8 (a picture from a sheet is a pixman image over the sheet's
// buffer), opacity and tints as solid masks, transforms worked out, clip rectangles as
// pixel boxes. draw() does the rest, as our renderer's replay does: transforms and filters
// set, composites, clip regions, and stencils (drawn into a layer cleared for them, then
// turned into a clip region, as our masks are binary).
//
// The fair caller (the default) also takes every shortcut our renderer takes that a
// caller of pixman can: the clear is left out when the first picture is opaque and copied
// over the whole target; pictures known to be opaque are x8r8g8b8, so pixman may copy
// where it would blend; each composite is trimmed to the picture's non-transparent
// texels, and a transformed one is cut into bands that follow the quad. The plain caller
// (the replay of earlier rounds) does none of these.
#pragma once

#include <pixman.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "bench/render/DrawList.h"
#include "bench/render/PixmanPeer.h"

namespace benchframes {

class PixmanReplay {
public:
    enum class Caller { Fair, Plain };
    PixmanReplay(const DrawList& list, bool bilinear, Caller caller = Caller::Fair);
    ~PixmanReplay();
    PixmanReplay(const PixmanReplay&) = delete;
    PixmanReplay& operator=(const PixmanReplay&) = delete;

    // With `opTimes` (one entry per op of the list), adds each op's time to its entry.
    void draw(std::vector<double>* opTimes = nullptr);
    // a8r8g8b8, rows top first.
    const uint32_t* pixels() const { return target_.data(); }

    using Box = benchpixman::Box;

private:
    struct Step;
    // The picture of a block, and the box of its non-transparent texels (block coordinates).
    struct Picture {
        pixman_image_t* image = nullptr;
        bool opaque = false;
        Box content{};
    };
    const Picture& sourceImage(const engine::Texture& texture, int x0, int y0, int x1, int y1);
    void trim(Step& s, const Picture& picture, const benchpixman::Affine& toBlock);
    void skipCoveredClear();
    pixman_image_t* solid(uint32_t a8r8g8b8, bool componentAlpha);
    pixman_image_t* opaqueMask(int w, int h);
    void applyClip();
    void run(const Step& s);
    void composite(const Step& s, int x, int y, int w, int h);

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> target_;
    pixman_image_t* dst_ = nullptr;
    std::vector<Step> steps_;
    // Converted sheets by texture, their sub-pictures by texture and block.
    std::map<const engine::Texture*, std::vector<uint32_t>> sheets_;
    std::map<std::pair<const engine::Texture*, std::array<int, 4>>, Picture> pictures_;
    bool fair_ = true;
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
