/*
 * Keeps a private Renderer as the canvas and copies its pixels into a texture shown by a sprite
 * that is held outside the child list. Drawing goes to the canvas alone, and the sprite shows the
 * new picture after refreshTexture() has run, which happens in init, in end() and in a clear()
 * made outside a drawing pass. The drawing_ flag ties these together: begin sets it, drawNode
 * requires it, and end() drops it before refreshing. Since the sprite is no child, enter, exit,
 * cleanup and visit are each passed on to it by hand.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        logWarning("RENDER", "render texture of %d x %d refused (sides 1 to %d)", width, height,
                   Image::kMaxSide);
        return nullptr;
    }
    return createAutoreleased<RenderTexture>(width, height);
}

RenderTexture* RenderTexture::createScreenshot() {
    Director& director = Director::getInstance();
    Scene* scene = director.getRunningScene();
    if (!scene) return nullptr;
    const Size size = director.getWinSize();
    // The casts drop fractions, so a window side below 1 becomes 0 and create refuses it; hence
    // the null check that follows.
    RenderTexture* shot = create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!shot) return nullptr;
    shot->beginWithClear(Color4B{0, 0, 0, 0});
    shot->drawNode(scene);
    shot->end();
    return shot;
}

bool RenderTexture::init(int width, int height) {
    if (!Node::init()) return false;
    renderer_ = std::make_unique<Renderer>(width, height);
    texture_ = new Texture();
    texture_->release();  // the RefPtr holds the only reference
    // Gives the texture its size and first pixels before the sprite is built from it.
    refreshTexture();
    sprite_ = Sprite::createWithTexture(texture_.get());
    if (!sprite_) return false;
    setContentSize(Size{static_cast<float>(width), static_cast<float>(height)});
    return true;
}

void RenderTexture::begin() { drawing_ = true; }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    auto byte = [](float v) {
        // Clamping first keeps the result within a byte: 1.2 gives 255 instead of wrapping, and
        // 0.5 gives 127.5, rounded to 128.
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    beginWithClear(Color4B{byte(r), byte(g), byte(b), byte(a)});
}

void RenderTexture::beginWithClear(const Color4B& color) {
    renderer_->clear(color);
    drawing_ = true;
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    refreshTexture();
}

void RenderTexture::clear(const Color4B& color) {
    renderer_->clear(color);
    // During a pass the refresh is left to end(), which uploads the finished picture once.
    if (!drawing_) refreshTexture();
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    if (!drawing_) {
        logWarningOnce("RENDER", "drawNode",
                       "render texture: drawNode outside begin()/end() skipped");
        return;
    }
    renderer_->drawTree(*node);
}

Image* RenderTexture::newImage() const { return renderer_->readPixels(); }

bool RenderTexture::saveToFile(const std::string& path, SaveCallback callback) {
    if (path.empty()) {
        logWarning("RENDER", "render texture: no file name to save to");
        return false;
    }
    RefPtr<Image> picture(newImage());
    if (!picture) return false;
    RefPtr<RenderTexture> self(this);
    // Keyed on the queue, not on this node, whose destruction clears its own timers.
    static const char saveQueue = 0;
    // The counter keeps keys apart when one texture queues several saves before the next frame:
    // the first ends in .0, the second in .1.
    const std::string key = "RenderTexture.save." +
                            std::to_string(reinterpret_cast<uintptr_t>(this)) + "." +
                            std::to_string(savesQueued_++);
    Director::getInstance().getScheduler().scheduleOnce(
        [self, picture, path, callback = std::move(callback)](float) {
            // The picture logs a failed write itself.
            const bool ok = picture->saveToFile(path);
            if (callback) callback(self.get(), path, ok);
            // Hand the last reference to the frame's pool: the texture must not die while
            // the scheduler tears this timer down.
            self->retain();
            self->autorelease();
        },
        &saveQueue, 0.f, key);
    return true;
}

void RenderTexture::onEnter() {
    Node::onEnter();
    // The isRunning checks here and in onExit keep the sprite from being entered or left twice.
    if (sprite_ && !sprite_->isRunning()) sprite_->onEnter();
}

void RenderTexture::onExit() {
    if (sprite_ && sprite_->isRunning()) sprite_->onExit();
    Node::onExit();
}

void RenderTexture::cleanup() {
    if (sprite_) sprite_->cleanup();
    Node::cleanup();
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                          float parentOpacity) {
    if (!isVisible()) return;
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    // Opacity multiplies down the tree as a fraction: a parent at 0.5 and a node at 51 of 255 give
    // 0.1 for the sprite and the children.
    const float opacity = parentOpacity * getOpacity() / 255.f;
    visitChildrenAround(renderer, nodeToWorld, opacity,
                        [&] { sprite_->visit(renderer, nodeToWorld, opacity); });
}

void RenderTexture::refreshTexture() {
    texture_->updateWithPremultiplied(renderer_->getPixels(), renderer_->getWidth(),
                                      renderer_->getHeight());
}

}  // namespace engine
