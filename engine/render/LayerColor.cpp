/*
 * Fills its content rectangle with one colour. The shorter init forms fall through to the one
 * taking a size, with the window size and transparent black as defaults.
 */
#include "engine/render/LayerColor.h"

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleased<LayerColor>(color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::init() { return init(Color4B{0, 0, 0, 0}); }

bool LayerColor::init(const Color4B& color) {
    Size win = Director::getInstance().getWinSize();
    return init(color, win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    Layer::init();
    setContentSize(Size{width, height});
    setColor(Color3B{color.r, color.g, color.b});
    // Alpha is kept as the node's opacity, so changing the opacity later also changes the fill.
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float opacity) {
    // Adding 0.5 rounds to the nearest step, as the cast alone cuts off the fraction: 127.6
    // becomes 128, not 127.
    renderer.fillRect(nodeToWorld, contentSize_,
                      Color4B{color_.r, color_.g, color_.b, static_cast<uint8_t>(opacity + 0.5f)});
}

}  // namespace engine
