// The plainest correct drawing: every pixel of a quad's bounds is mapped back into the quad
// and sampled in floating point. Slow by design; tests and benchmarks hold the fast
// Renderer against it (identical on the pixel grid, within rounding elsewhere).
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class ReferenceRenderer : public Renderer {
public:
    using Renderer::Renderer;
    void drawTexture(const Texture& texture, const Rect& source, bool rotated,
                     const AffineTransform& quadToWorld, const Size& quadSize, const Color4B& tint,
                     BlendMode blend = BlendMode::Normal) override;
    void fillRect(const AffineTransform& nodeToWorld, const Size& size,
                  const Color4B& color) override;
};

}  // namespace engine
