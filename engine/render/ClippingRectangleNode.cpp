/*
 * Limits drawing to a rectangle by pushing a clip on the renderer around the visit of the node and
 * its children.
 */
#include "engine/render/ClippingRectangleNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingRectangleNode* ClippingRectangleNode::create() {
    return createAutoreleased<ClippingRectangleNode>();
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion) {
    return createAutoreleased<ClippingRectangleNode>(clippingRegion);
}

bool ClippingRectangleNode::init(const Rect& clippingRegion) {
    clippingRegion_ = clippingRegion;
    return Node::init();
}

void ClippingRectangleNode::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                                  float parentOpacity) {
    if (!isVisible()) return;
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    // Opacities run from 0 to 255, so the product is scaled back: a parent at 128 and a node at
    // 128 give about 64.
    const float opacity = parentOpacity * getOpacity() / 255.f;
    // The region moves with the node because it is transformed to world space on each visit.
    if (clippingEnabled_) renderer.pushClipRect(nodeToWorld.apply(clippingRegion_));
    visitChildrenAround(renderer, nodeToWorld, opacity,
                        [&] { draw(renderer, nodeToWorld, opacity); });
    if (clippingEnabled_) renderer.popClip();
}

}  // namespace engine
