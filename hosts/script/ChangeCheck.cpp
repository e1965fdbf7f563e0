/*
 * Turns a frame into a list of plain records by running the scene's own drawTree against a
 * renderer whose overrides only append to `calls`. afterFrame then asks the director whether the
 * picture changed and, if the answer is no, compares the new list with `drawn` entry by entry. The
 * lists are swapped when the director reports a change, and also after a fault, so one missed
 * change is reported once and not again for each frame that follows. It is meant to run once after
 * each tick, because it ends by marking the picture as drawn, and the director's next answer
 * counts from there.
 */
#include "hosts/script/ChangeCheck.h"

#include <sstream>
#include <vector>

#include "engine/base/Object.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace script {

namespace {

// One record type serves every kind of call. Fields a kind does not use keep their defaults, so
// equality can compare all of them without looking at the kind.
struct Call {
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
    // Kept alive, so a new picture cannot take a freed one's address and pass for it.
    engine::RefPtr<engine::Texture> texture;
    // Catches a texture whose pixels were changed in place: the pointer stays the same, but the
    // version differs.
    uint64_t version = 0;
    bool nearest = false;
    engine::Rect rect;  // the source, or the clip's world rectangle
    bool rotated = false;
    engine::AffineTransform transform;
    engine::Size size;
    engine::Color4B color;
    engine::BlendMode blend = engine::BlendMode::Normal;
    float threshold = 0.f;
    bool inverted = false;

    // Floats are compared exactly, with no tolerance, since even a tiny move can change pixels. A
    // field added to Call must be added here too, or a change in it would go unnoticed.
    bool operator==(const Call& o) const {
        const engine::AffineTransform& t = transform;
        const engine::AffineTransform& u = o.transform;
        return kind == o.kind && texture.get() == o.texture.get() && version == o.version &&
               nearest == o.nearest && rect == o.rect && rotated == o.rotated && t.a == u.a &&
               t.b == u.b && t.c == u.c && t.d == u.d && t.tx == u.tx && t.ty == u.ty &&
               size == o.size && color == o.color && blend == o.blend && threshold == o.threshold &&
               inverted == o.inverted;
    }
};

const char* kindName(Call::Kind kind) {
    switch (kind) {
        case Call::Kind::Clear:
            return "clear";
        case Call::Kind::Texture:
            return "picture";
        case Call::Kind::Fill:
            return "fill";
        case Call::Kind::PushClip:
            return "clip";
        case Call::Kind::PopClip:
            return "clip end";
        case Call::Kind::BeginStencil:
            return "stencil";
        case Call::Kind::EndStencil:
            return "stencil mask";
        case Call::Kind::PopStencil:
            return "stencil end";
    }
    return "?";
}

// Shows only part of what equality compares. If two calls differ just in source rectangle, size or
// blend, the fault message prints the same text twice.
std::string describe(const Call& call) {
    std::ostringstream text;
    text << kindName(call.kind);
    if (call.texture) text << " '" << call.texture->getName() << "' v" << call.version;
    text << " at (" << call.transform.tx << ", " << call.transform.ty << ")";
    text << " tint " << int(call.color.r) << ',' << int(call.color.g) << ',' << int(call.color.b)
         << ',' << int(call.color.a);
    return text.str();
}

}  // namespace

// Records instead of painting: the target is never touched.
class ChangeCheck::Recorder : public engine::Renderer {
public:
    // The size goes to the base renderer, and no pixel buffer is supplied.
    Recorder(int width, int height) : Renderer(width, height) {}

    std::vector<Call> calls;

    void clear(const engine::Color4B& color) override {
        Call c;
        c.kind = Call::Kind::Clear;
        c.color = color;
        calls.push_back(std::move(c));
    }
    void drawTexture(const engine::Texture& texture, const engine::Rect& source, bool rotated,
                     const engine::AffineTransform& quadToWorld, const engine::Size& quadSize,
                     const engine::Color4B& tint, engine::BlendMode blend) override {
        Call c;
        c.kind = Call::Kind::Texture;
        // The cast is there because the reference-counting pointer needs a non-const object. The
        // recorder changes nothing else about the texture.
        c.texture = engine::RefPtr<engine::Texture>(const_cast<engine::Texture*>(&texture));
        c.version = texture.getVersion();
        c.nearest = texture.isNearestSampling();
        c.rect = source;
        c.rotated = rotated;
        c.transform = quadToWorld;
        c.size = quadSize;
        c.color = tint;
        c.blend = blend;
        calls.push_back(std::move(c));
    }
    void fillRect(const engine::AffineTransform& nodeToWorld, const engine::Size& size,
                  const engine::Color4B& color) override {
        Call c;
        c.kind = Call::Kind::Fill;
        c.transform = nodeToWorld;
        c.size = size;
        c.color = color;
        calls.push_back(std::move(c));
    }
    void pushClipRect(const engine::Rect& worldRect) override {
        Call c;
        c.kind = Call::Kind::PushClip;
        c.rect = worldRect;
        calls.push_back(std::move(c));
    }
    void popClip() override { mark(Call::Kind::PopClip); }
    void beginStencil() override { mark(Call::Kind::BeginStencil); }
    void endStencil(float alphaThreshold, bool inverted) override {
        Call c;
        c.kind = Call::Kind::EndStencil;
        c.threshold = alphaThreshold;
        c.inverted = inverted;
        calls.push_back(std::move(c));
    }
    void popStencil() override { mark(Call::Kind::PopStencil); }

    // The calls of the last frame drawn.
    std::vector<Call> drawn;

private:
    // For calls that carry no arguments, where the kind and its place in the list are all there is
    // to compare.
    void mark(Call::Kind kind) {
        Call c;
        c.kind = kind;
        calls.push_back(std::move(c));
    }
};

ChangeCheck::ChangeCheck(int width, int height)
    : recorder_(std::make_unique<Recorder>(width, height)) {}

// Defined here because unique_ptr needs the complete Recorder type to delete it, and the header
// only declares it.
ChangeCheck::~ChangeCheck() = default;

std::optional<std::string> ChangeCheck::afterFrame(engine::Node* root) {
    engine::Director& director = engine::Director::getInstance();
    Recorder& r = *recorder_;
    // After a swap this list holds an older frame, which must go before the new one is recorded.
    r.calls.clear();
    r.clear(engine::Color4B{0, 0, 0, 255});  // as the hosts do before each frame
    // With no root the record is just the clear, so a scene that disappears still shows up as a
    // different number of calls.
    if (root) r.drawTree(*root);
    std::optional<std::string> fault;
    if (director.isPictureChanged()) {
        ++changed_;
    } else {
        ++still_;
        // Comparing sizes first keeps the index loop below inside both lists. It also covers the
        // very first frame: `drawn` is empty then, so an unchanged answer is reported as 0 draw
        // calls against at least 1.
        if (r.calls.size() != r.drawn.size()) {
            fault = "the picture changed (" + std::to_string(r.drawn.size()) + " draw calls, now " +
                    std::to_string(r.calls.size()) + ") but the director said it had not";
        } else {
            // Stops at the first difference, since later calls often differ only as a result of
            // it.
            for (size_t i = 0; i < r.calls.size() && !fault; ++i)
                if (!(r.calls[i] == r.drawn[i]))
                    fault = "the picture changed (call " + std::to_string(i) + ": " +
                            describe(r.drawn[i]) + ", now " + describe(r.calls[i]) +
                            ") but the director said it had not";
        }
    }
    // What a host that skips unchanged frames would now show.
    if (director.isPictureChanged() || fault) r.drawn.swap(r.calls);
    // Must follow both reads of isPictureChanged above, because it tells the director that the
    // current picture has been dealt with.
    director.markPictureDrawn();
    return fault;
}

}  // namespace script
