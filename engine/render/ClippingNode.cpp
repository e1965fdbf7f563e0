/*
 * Draws a stencil node into a mask and then the children through it. The stencil is not a child,
 * so entering, leaving and cleanup are passed on to it by hand.
 */
#include "engine/render/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    return createAutoreleased<ClippingNode>(stencil);
}

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    return Node::init();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    // The local reference keeps the old stencil alive until it has left the scene.
    RefPtr<Node> old = std::move(stencil_);
    if (old && old->isRunning()) old->onExit();
    stencil_ = stencil;
    Director::notePictureChange();
    if (stencil_ && isRunning() && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // A stencil that is already running is not entered a second time.
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                         float parentOpacity) {
    // Returning before beginStencil() keeps it paired with popStencil().
    if (!isVisible()) return;
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    const float opacity = parentOpacity * getOpacity() / 255.f;
    auto drawSelf = [&] { draw(renderer, nodeToWorld, opacity); };
    if (!stencil_) {
        visitChildrenAround(renderer, nodeToWorld, opacity, drawSelf);
        return;
    }
    renderer.beginStencil();
    // Full opacity is passed instead of the node's own, so fading the clipping node fades its
    // children without changing the mask's shape.
    stencil_->visit(renderer, nodeToWorld, 255.f);
    renderer.endStencil(alphaThreshold_, inverted_);
    visitChildrenAround(renderer, nodeToWorld, opacity, drawSelf);
    renderer.popStencil();
}

}  // namespace engine
