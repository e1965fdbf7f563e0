/*
 * Turns the calls made on a renderer into a list of ops and issues such a list again on another
 * renderer. Each override of the recorder appends one DrawOp, filled with just the fields its kind
 * needs, and draws nothing. take() hands the finished list over, and the two replay functions send
 * it, or a single op, to a target. The ops stay in call order, because a clip or stencil push has
 * to enclose the same draws on replay as it did when recorded.
 */
#include "bench/render/DrawList.h"

namespace benchframes {

using engine::Renderer;

// Adds the comparison as 0 or 1, so clears, clips and stencil ops count nothing: Clear, PushClip,
// Texture, Fill, PopClip gives 2.
size_t DrawList::drawCount() const {
    size_t n = 0;
    for (const DrawOp& op : ops)
        n += op.kind == DrawOp::Kind::Texture || op.kind == DrawOp::Kind::Fill;
    return n;
}

// The size is read back from the base class, so the list carries what the renderer itself reports.
RecordingRenderer::RecordingRenderer(int width, int height) : Renderer(width, height) {
    list_.width = getWidth();
    list_.height = getHeight();
}

void RecordingRenderer::clear(const engine::Color4B& color) {
    DrawOp op;
    op.kind = DrawOp::Kind::Clear;
    op.color = color;
    list_.ops.push_back(std::move(op));
}

void RecordingRenderer::drawTexture(const engine::Texture& texture, const engine::Rect& source,
                                    bool rotated, const engine::AffineTransform& quadToWorld,
                                    const engine::Size& quadSize, const engine::Color4B& tint,
                                    engine::BlendMode blend) {
    DrawOp op;
    op.kind = DrawOp::Kind::Texture;
    // The cast is there because the RefPtr holds a non-const Texture. The reference lets the list
    // outlive the scene that drew the picture.
    op.texture = engine::RefPtr<engine::Texture>(const_cast<engine::Texture*>(&texture));
    op.source = source;
    op.rotated = rotated;
    op.transform = quadToWorld;
    op.size = quadSize;
    op.color = tint;
    op.blend = blend;
    list_.ops.push_back(std::move(op));
}

void RecordingRenderer::fillRect(const engine::AffineTransform& nodeToWorld,
                                 const engine::Size& size, const engine::Color4B& color) {
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    op.transform = nodeToWorld;
    op.size = size;
    op.color = color;
    list_.ops.push_back(std::move(op));
}

void RecordingRenderer::pushClipRect(const engine::Rect& worldRect) {
    DrawOp op;
    op.kind = DrawOp::Kind::PushClip;
    op.source = worldRect;
    list_.ops.push_back(std::move(op));
}

void RecordingRenderer::popClip() {
    DrawOp op;
    op.kind = DrawOp::Kind::PopClip;
    list_.ops.push_back(std::move(op));
}

void RecordingRenderer::beginStencil() {
    DrawOp op;
    op.kind = DrawOp::Kind::BeginStencil;
    list_.ops.push_back(std::move(op));
}

void RecordingRenderer::endStencil(float alphaThreshold, bool inverted) {
    DrawOp op;
    op.kind = DrawOp::Kind::EndStencil;
    op.threshold = alphaThreshold;
    op.inverted = inverted;
    list_.ops.push_back(std::move(op));
}

void RecordingRenderer::popStencil() {
    DrawOp op;
    op.kind = DrawOp::Kind::PopStencil;
    list_.ops.push_back(std::move(op));
}

DrawList RecordingRenderer::take() {
    DrawList out = std::move(list_);
    // A moved-from list has no promised contents, so it is replaced by an empty one. The size is
    // put back because only the constructor sets it otherwise, and the recorder can then take
    // another frame.
    list_ = DrawList{};
    list_.width = out.width;
    list_.height = out.height;
    return out;
}

void replay(const DrawList& list, Renderer& target) {
    // As drawTree draws a tree: gathered, then drawn without what later opaque draws cover.
    target.startGathering();
    // Picks the overload for a single op, so this is not recursion.
    for (const DrawOp& op : list.ops) replay(op, target);
    target.drawGathered();
}

void replay(const DrawOp& op, Renderer& target) {
    {
        // There is no default branch: a new Kind without a case here would be dropped from the
        // replay without a sign.
        switch (op.kind) {
            case DrawOp::Kind::Clear:
                target.clear(op.color);
                break;
            case DrawOp::Kind::Texture:
                // Needs a texture in the op; the recorder fills it from a reference, and an op
                // built by hand must set it too.
                target.drawTexture(*op.texture, op.source, op.rotated, op.transform, op.size,
                                   op.color, op.blend);
                break;
            case DrawOp::Kind::Fill:
                target.fillRect(op.transform, op.size, op.color);
                break;
            case DrawOp::Kind::PushClip:
                target.pushClipRect(op.source);
                break;
            case DrawOp::Kind::PopClip:
                target.popClip();
                break;
            case DrawOp::Kind::BeginStencil:
                target.beginStencil();
                break;
            case DrawOp::Kind::EndStencil:
                target.endStencil(op.threshold, op.inverted);
                break;
            case DrawOp::Kind::PopStencil:
                target.popStencil();
                break;
        }
    }
}

}  // namespace benchframes
