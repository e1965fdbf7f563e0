// A frame as the renderer saw it: every call a tree's draw made (pictures with their
// source, transform, tint and blend; fills; clip and stencil pushes and pops) and the
// clear before it, recorded by a Renderer subclass so it can be replayed through our
// renderer or any other.
#pragma once

#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace benchframes {

struct DrawOp {
    enum class Kind {
        Clear,
        Texture,
        Fill,
        PushClip,
        PopClip,
        BeginStencil,
        EndStencil,
        PopStencil
    };
    Kind kind = Kind::Clear;
    engine::RefPtr<engine::Texture> texture;  // kept alive for the replays
    engine::Rect source;                      // texture; the world rect of PushClip
    bool rotated = false;
    engine::AffineTransform transform;  // quad (or fill) to world
    engine::Size size;                  // quad (or fill) size
    engine::Color4B color;              // tint, fill or clear colour
    engine::BlendMode blend = engine::BlendMode::Normal;
    float threshold = 0.f;  // EndStencil
    bool inverted = false;
};

struct DrawList {
    int width = 0;
    int height = 0;
    std::vector<DrawOp> ops;
    // Ops that draw (pictures and fills).
    size_t drawCount() const;
};

// Records instead of drawing. The stored-block and texel-mapping helpers are the
// renderer's own, opened up for the pixman replay.
class RecordingRenderer : public engine::Renderer {
public:
    RecordingRenderer(int width, int height);

    void clear(const engine::Color4B& color) override;
    void drawTexture(const engine::Texture& texture, const engine::Rect& source, bool rotated,
                     const engine::AffineTransform& quadToWorld, const engine::Size& quadSize,
                     const engine::Color4B& tint, engine::BlendMode blend) override;
    void fillRect(const engine::AffineTransform& nodeToWorld, const engine::Size& size,
                  const engine::Color4B& color) override;
    void pushClipRect(const engine::Rect& worldRect) override;
    void popClip() override;
    void beginStencil() override;
    void endStencil(float alphaThreshold, bool inverted) override;
    void popStencil() override;

    DrawList take();

    using Renderer::PixelBox;
    using Renderer::quadToTexel;
    using Renderer::storedBlock;

private:
    DrawList list_;
};

// The same calls, in order, on `target` (our renderer, or the reference one): a whole list
// as drawTree draws a tree, gathered and drawn without what later opaque draws cover; one
// op as it comes.
void replay(const DrawList& list, engine::Renderer& target);
void replay(const DrawOp& op, engine::Renderer& target);

}  // namespace benchframes
