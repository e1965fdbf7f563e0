// An off-screen RGBA8 picture that nodes are drawn into: begin (or beginWithClear), draw
// nodes, end. Between begin and end, drawNode(node) draws the node and its children as
// if the node's parent space were the texture (origin bottom-left, one unit a pixel), with
// the same renderer as the window, so rectangle and stencil clips work here too.
// end() refreshes the texture that getSprite() shows. As a node, a render texture draws
// its sprite, in its own node space, before its children.
//
// The sprite is not a child: getSprite() is the one way to reach it (to turn it, set its
// anchor, or hang pictures on it). It enters and leaves the running scene with the render
// texture, and is cleaned up with it, as a clipping node's stencil is, so actions on it and
// on its children run exactly while the render texture is in the running scene.
//
// saveToFile() takes the picture as it is at the call and writes it as a PNG with alpha
// during the next frame's scheduler step, then calls the completion callback; the render
// texture stays alive until then.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Image;

class RenderTexture : public Node {
public:
    // Called once the file is written (ok) or could not be (not ok).
    using SaveCallback =
        std::function<void(RenderTexture* texture, const std::string& path, bool ok)>;

    // Null (and one warning) for sizes that are not positive or exceed Image::kMaxSide.
    // Colour is RGBA8; stencils are always available (no separate depth/stencil choice).
    static RenderTexture* create(int width, int height);
    // The running scene drawn into a new render texture of the window's size, over
    // transparent pixels; null when no scene runs.
    static RenderTexture* createScreenshot();
    bool init() override { return false; }
    bool init(int width, int height);

    void begin();
    // Straight-alpha colour, components 0..1 as the game passes them.
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(const Color4B& color);
    // Ends drawing and refreshes the texture. An end without begin is ignored.
    void end();
    bool isDrawing() const { return drawing_; }
    // Fills the picture (also outside begin/end; the texture is refreshed at once then).
    void clear(const Color4B& color);
    // Draws `node` with its subtree; only between begin() and end() (otherwise skipped,
    // one warning).
    void drawNode(Node* node);

    int getPixelsWide() const { return renderer_->getWidth(); }
    int getPixelsHigh() const { return renderer_->getHeight(); }
    Texture* getTexture() const { return texture_.get(); }
    // The sprite showing the texture, at its full size.
    Sprite* getSprite() const { return sprite_.get(); }
    Renderer& getRenderer() { return *renderer_; }

    // A copy of the picture as a straight-alpha image (rows top first); autoreleased.
    Image* newImage() const;
    // Queues writing a PNG with alpha to a file-system path (see above). False when
    // nothing could be queued (empty path, no picture).
    bool saveToFile(const std::string& path, SaveCallback callback = {});

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               float parentOpacity) override;

private:
    void refreshTexture();

    std::unique_ptr<Renderer> renderer_;
    RefPtr<Texture> texture_;
    RefPtr<Sprite> sprite_;
    bool drawing_ = false;
    unsigned savesQueued_ = 0;
};

}  // namespace engine
