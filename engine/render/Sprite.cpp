/*
 * Keeps the picture a sprite shows (texture, rectangle, turn, offset and name) and turns it into
 * one drawTexture call per draw. Textures and sheet frames alike end in the three-argument
 * setTextureRect, which also sets the content size that draw() later centres the rectangle in. The
 * factories that take a picture ignore the result of their init call, so a failed one still
 * returns a sprite, just an empty one.
 */
#include "engine/render/Sprite.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = create();
    if (sprite) sprite->initWithFile(file);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* sprite = create();
    if (sprite) sprite->initWithTexture(texture);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    Sprite* sprite = create();
    if (sprite) sprite->initWithTexture(texture, rect);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    if (sprite) sprite->initWithSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* sprite = create();
    if (!sprite) return nullptr;
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) logMissingOnce("SPRITE", frameName, "missing sprite frame '%s'", frameName.c_str());
    // A null frame is refused here without touching the sprite, which is then returned empty.
    sprite->initWithSpriteFrame(frame);
    return sprite;
}

bool Sprite::init() {
    setAnchorPoint(Vec2{0.5f, 0.5f});
    return Node::init();
}

// The warning for a missing file comes from the picture loader, once per file.
bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    initWithTexture(texture);
    // Must follow initWithTexture, which sets the name to the texture's own.
    pictureName_ = file;
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect{Vec2{}, texture->getContentSize()});
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) return false;
    texture_ = texture;
    frame_ = nullptr;
    pictureName_ = texture->getName();
    setTextureRect(rect, false, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

// With null only the texture, frame and name are dropped; rect_ and the content size stay, so
// draw() has to test the texture as well as the rectangle.
void Sprite::setTexture(Texture* texture) {
    showTexture(texture);
    frame_ = nullptr;
    pictureName_ = texture ? texture->getName() : std::string();
    if (texture)
        setTextureRect(Rect{Vec2{}, texture->getContentSize()}, false, texture->getContentSize());
}

void Sprite::setTexture(const std::string& file) {
    if (Texture* texture = TextureCache::getInstance().addImage(file)) {
        setTexture(texture);
        pictureName_ = file;
    }
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// Zeroes the frame offset, so a caller with a trimmed frame must set its offset after this call.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    changeDrawn(rect_, rect);
    changeDrawn(rectRotated_, rotated);
    changeDrawn(frameOffset_, Vec2{});
    setContentSize(untrimmedSize);
}

void Sprite::showTexture(Texture* texture) {
    // Setting the texture already shown reports no picture change.
    if (texture_.get() == texture) return;
    texture_ = texture;
    Director::notePictureChange();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Holds the frame until the end, as frame_ takes its reference only after the other members
    // have changed.
    RefPtr<SpriteFrame> keep(frame);
    showTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    changeDrawn(frameOffset_, frame->getOffset());
    frame_ = frame;
    pictureName_ = frame->getName();
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        logMissingOnce("SPRITE", frameName, "missing sprite frame '%s'", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// Compares identity, not names: another frame object stored under the same name does not count,
// and null gives false even when no frame is set.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const { return frame && frame == frame_.get(); }

std::string Sprite::getPictureName() const { return pictureName_; }

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float opacity) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    // A trimmed frame's rectangle sits inside the untrimmed content, moved by its offset.
    const Size quad = rect_.size;
    // Content 100 x 80 with a 60 x 40 rectangle and offset (5, -10) gives the origin (20 + 5, 20 -
    // 10) = (25, 10).
    Vec2 origin{(contentSize_.width - quad.width) / 2.f + frameOffset_.x,
                (contentSize_.height - quad.height) / 2.f + frameOffset_.y};
    AffineTransform quadToNode = AffineTransform::translation(origin.x, origin.y);
    if (flippedX_ || flippedY_) {
        // Flips mirror the picture inside its content rectangle.
        AffineTransform flip{flippedX_ ? -1.f : 1.f,
                             0.f,
                             0.f,
                             flippedY_ ? -1.f : 1.f,
                             flippedX_ ? contentSize_.width : 0.f,
                             flippedY_ ? contentSize_.height : 0.f};
        // The flip applies after the placement, so the trimmed margins are mirrored too: in
        // content 100 wide, a quad spanning x 25 to 85 lands on 15 to 75.
        quadToNode = flip * quadToNode;
    }
    // Opacity runs from 0 to 255 and must stay there, since the cast keeps only the low eight
    // bits: 256 would become 0.
    const Color4B tint{color_.r, color_.g, color_.b, static_cast<uint8_t>(std::lround(opacity))};
    renderer.drawTexture(*texture_, rect_, rectRotated_, nodeToWorld * quadToNode, quad, tint);
}

}  // namespace engine
