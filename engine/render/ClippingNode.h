// A node whose children are drawn only where its stencil node is drawn: pixels where the
// stencil's alpha is above the threshold (0..1; 1, the default, counts any visible pixel),
// or, inverted, everywhere else. The stencil is not a child: it is drawn in the clipping
// node's space into a mask only, never onto the target. Works inside render textures too.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override { return Node::init(); }
    bool init(Node* stencil);

    // Retained; null draws the children unclipped.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setAlphaThreshold(float threshold) { changeDrawn(alphaThreshold_, threshold); }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { changeDrawn(inverted_, inverted); }
    bool isInverted() const { return inverted_; }

    // The stencil enters and leaves the running scene with the clipping node, so its own
    // actions run.
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               float parentOpacity) override;

private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1.f;
    bool inverted_ = false;
};

}  // namespace engine
