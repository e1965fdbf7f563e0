// The software renderer: draws node trees into an RGBA8 target of its own.
//
// World space is window pixels, origin bottom-left, y up; the target's rows are stored
// top first, as pictures are, premultiplied. A target pixel is covered by a shape when its
// centre lies inside it. Nodes call the draw primitives below from their draw(); clipping
// nodes push and pop clips around their children.
//
// Renderer is the production path: exact row blits for 1:1 axis-aligned pictures (also
// flipped or turned by quarter turns), and scanline spans with fixed-point bilinear or
// nearest sampling for everything else. ReferenceRenderer is the plainest correct version
// of the same drawing (per-pixel inverse mapping, float sampling); tests and benchmarks
// compare the two.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

class Image;
class Node;
class Texture;

enum class BlendMode { Normal, Additive };
enum class Sampling { Nearest, Bilinear };

class Renderer {
public:
    Renderer(int width, int height);
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // Resizes and clears the target; clips and stencils are dropped.
    void resize(int width, int height);

    // Fills the whole target (clips do not apply), straight-alpha colour. The fill waits
    // for the first draw or read of the target, and is dropped when that draw is an opaque
    // picture copied over the whole target (a room's backdrop), which covers it anyway.
    virtual void clear(const Color4B& color);
    // Visits a tree as if `root`'s parent space were world space (a scene: the window).
    // The tree's pictures and fills are gathered first and then drawn, each without the
    // parts that later opaque pictures or fills cover (a room's backdrop under its
    // furniture, a street under a book): the same pixels, fewer of them written. A tree
    // that draws a stencil is drawn as it goes from there on.
    void drawTree(Node& root, const AffineTransform& parentToWorld = AffineTransform::identity(),
                  float parentOpacity = 255.f);
    // Off: drawTree draws every call as it comes (for comparisons).
    void setSkipsHidden(bool skip) { skipsHidden_ = skip; }
    // What drawTree does around its tree, for calls made without one (a recorded frame
    // replayed): from startGathering() on, pictures and fills are gathered, and
    // drawGathered() draws them without what later opaque ones cover. A clear or a stencil
    // in between draws what was gathered first.
    void startGathering();
    void drawGathered();
    // Copies the target out as a picture (straight alpha, rows top first); autoreleased.
    Image* readPixels() const;
    // Premultiplied RGBA8 pixels, rows top first (for the desktop window's upload).
    const uint32_t* getPixels() const {
        settleClear();
        return pixels_.data();
    }

    // Draw primitives ------------------------------------------------------------------
    // Draws `source` (texture pixels, origin top-left) as the quad (0, 0)-(quadSize) of a
    // space mapped to world by `quadToWorld`; the source's bottom-left lands at (0, 0).
    // `rotated`: the source is stored turned 90 degrees clockwise, as sheet packers do
    // (source.size is the upright size; the stored block is height x width pixels).
    // `tint` multiplies the colour; its alpha is the cascaded opacity. Sampling never reads
    // outside `source`: bilinear sampling clamps to its edge texels.
    virtual void drawTexture(const Texture& texture, const Rect& source, bool rotated,
                             const AffineTransform& quadToWorld, const Size& quadSize,
                             const Color4B& tint, BlendMode blend = BlendMode::Normal);
    // Fills the quad (0, 0)-(size) mapped by nodeToWorld with a straight-alpha colour.
    virtual void fillRect(const AffineTransform& nodeToWorld, const Size& size,
                          const Color4B& color);

    // Sampling used for transformed pictures (default bilinear). Pictures drawn 1:1 on the
    // pixel grid are exact whatever the choice.
    void setSampling(Sampling sampling) { sampling_ = sampling; }
    Sampling getSampling() const { return sampling_; }

    // Clipping -------------------------------------------------------------------------
    // Virtual, as the draw primitives are, so a subclass can record a whole frame's calls
    // (the renderer benchmark replays real frames that way).
    // Intersects the clip with an axis-aligned world rectangle until popClip().
    virtual void pushClipRect(const Rect& worldRect);
    virtual void popClip();
    // Stencils: between beginStencil() and endStencil() draws go into a fresh transparent
    // layer instead of the target; endStencil() turns that layer into a mask (pixels whose
    // alpha is above `alphaThreshold` in 0..1, or not above it when inverted; a threshold of
    // 1 or more counts every pixel with any alpha), intersected with the stencil already in
    // force, until popStencil(). Nestable.
    virtual void beginStencil();
    virtual void endStencil(float alphaThreshold, bool inverted);
    virtual void popStencil();
    size_t getStencilDepth() const { return masks_.size(); }

protected:
    // Half-open pixel rectangle, columns and rows of the target (rows top first).
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    // The target intersected with the rectangle clip in force.
    PixelBox clipBox() const;
    // The stencil in force (one byte per target pixel, non-zero = drawable), or null.
    const uint8_t* activeMask() const { return masks_.empty() ? nullptr : masks_.back().data(); }
    // Texels of the texture that `source` occupies (the stored block: turned when rotated),
    // clamped to the texture.
    static PixelBox storedBlock(const Texture& texture, const Rect& source, bool rotated);
    // Maps quad space (y up) to texel space (origin top-left of the texture, texel i
    // covering [i, i + 1)).
    static AffineTransform quadToTexel(const Rect& source, bool rotated, const Size& quadSize);
    // Pixel rows (world rows, 0 = bottom) and columns that a quad's bounds can touch
    // inside the clip.
    PixelBox quadPixelBounds(const AffineTransform& quadToWorld, const Size& quadSize) const;
    // Whether the pixel whose centre is at `world` passes the rectangle clip and stencil.
    bool insideClip(const Vec2& world) const;
    // Target row of world row wy (0 = bottom).
    uint32_t* worldRow(int wy) {
        settleClear();
        return pixels_.data() + static_cast<size_t>(height_ - 1 - wy) * width_;
    }
    // Does the clear that waits, if one does.
    void settleClear() const {
        if (clearPending_) fillPendingClear();
    }
    const uint8_t* maskRow(int wy) const {
        const uint8_t* mask = activeMask();
        return mask ? mask + static_cast<size_t>(height_ - 1 - wy) * width_ : nullptr;
    }

    int width_ = 0;
    int height_ = 0;
    // Mutable for the waiting clear, which a read of the target may have to do.
    mutable std::vector<uint32_t> pixels_;
    mutable bool clearPending_ = false;
    uint32_t clearValue_ = 0;  // premultiplied
    Sampling sampling_ = Sampling::Bilinear;
    std::vector<Rect> clipStack_;
    std::vector<std::vector<uint8_t>> masks_;
    // Targets set aside while stencil layers are drawn.
    std::vector<std::vector<uint32_t>> setAside_;

private:
    void fillPendingClear() const;

    // A draw of the tree being gathered: the call, the pixels it may touch (the clip in
    // force applied), the pixels it surely makes opaque (empty if none) and how it may be
    // cut without changing a pixel it draws.
    struct Gathered {
        enum class Cut { None, Rows, Any };
        const Texture* texture = nullptr;  // null: a fill
        Rect source;
        bool rotated = false;
        AffineTransform transform;
        Size size;
        Color4B color;
        BlendMode blend = BlendMode::Normal;
        PixelBox box;
        PixelBox covers;
        bool coversTarget = false;  // an opaque copy over the whole target
        Cut cut = Cut::None;
    };
    Gathered::Cut cutFor(const Texture& texture, const AffineTransform& worldToTexel,
                         const PixelBox& box) const;
    void gather(Gathered draw);

    bool skipsHidden_ = true;
    bool gathering_ = false;
    std::vector<Gathered> gathered_;
};

}  // namespace engine
