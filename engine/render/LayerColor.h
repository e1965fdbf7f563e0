// A layer filled with one colour (used for dimming overlays and placeholders). It lives
// with the renderer because it draws itself; plain layers stay in the scene module.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour (used for dimming overlays and placeholders).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float opacity) override;
};

}  // namespace engine
