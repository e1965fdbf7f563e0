// A node whose children are drawn only inside a rectangle of its own space (the world
// bounds of that rectangle when the node is rotated). The node itself draws nothing.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);
    bool init() override { return Node::init(); }
    bool init(const Rect& clippingRegion);

    // In the node's own space (origin bottom-left of its content rectangle).
    void setClippingRegion(const Rect& region) { changeDrawn(clippingRegion_, region); }
    const Rect& getClippingRegion() const { return clippingRegion_; }
    // Off: the children are drawn unclipped.
    void setClippingEnabled(bool enabled) { changeDrawn(clippingEnabled_, enabled); }
    bool isClippingEnabled() const { return clippingEnabled_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               float parentOpacity) override;

private:
    Rect clippingRegion_;
    bool clippingEnabled_ = true;
};

}  // namespace engine
