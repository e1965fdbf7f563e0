// The software renderer: draws node trees into an RGBA8 target of its own.
//
// World space is window pixels, origin bottom-left, y up; the target's rows are stored
// top first, as pictures are. Nodes call the draw primitives below from their draw();
// clipping nodes push and pop clips around their children.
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
    void resize(int width, int height);

    void clear(const Color4B& color);
    // Visits a tree as if `root`'s parent space were world space (a scene: the window).
    void drawTree(Node& root, const AffineTransform& parentToWorld = AffineTransform::identity(),
                  float parentOpacity = 255.f);
    // Copies the target out as a picture (straight alpha, rows top first); autoreleased.
    Image* readPixels() const;
    // Premultiplied RGBA8 pixels, rows top first (for the desktop window's upload).
    const uint32_t* getPixels() const { return pixels_.data(); }

    // Draw primitives ------------------------------------------------------------------
    // Draws `source` (texture pixels, origin top-left) as the quad (0, 0)-(quadSize) of a
    // space mapped to world by `quadToWorld`; the source's bottom-left lands at (0, 0).
    // `rotated`: the source is stored turned 90 degrees clockwise, as sheet packers do.
    // `tint` multiplies the colour; its alpha is the cascaded opacity.
    virtual void drawTexture(const Texture& texture, const Rect& source, bool rotated,
                             const AffineTransform& quadToWorld, const Size& quadSize,
                             const Color4B& tint, BlendMode blend = BlendMode::Normal);
    // Fills the quad (0, 0)-(size) mapped by nodeToWorld with a straight-alpha colour.
    virtual void fillRect(const AffineTransform& nodeToWorld, const Size& size, const Color4B& color);

    // Sampling used for transformed sprites (default bilinear). Axis-aligned 1:1 blits are
    // exact whatever the choice.
    void setSampling(Sampling sampling) { sampling_ = sampling; }
    Sampling getSampling() const { return sampling_; }

    // Clipping -------------------------------------------------------------------------
    // Intersects the clip with an axis-aligned world rectangle until popClip().
    void pushClipRect(const Rect& worldRect);
    void popClip();

protected:
    bool insideClip(const Vec2& world) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
    Sampling sampling_ = Sampling::Bilinear;
    std::vector<Rect> clipStack_;
};

}  // namespace engine
