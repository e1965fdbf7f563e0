// A node showing a picture: a whole texture, a rectangle of one, or a sheet frame.
// Its content size is the picture's (untrimmed) size. A missing picture never fails
// creation: create(file) gives an empty sprite (no texture, zero size) and one warning,
// so the game's step goes on and the place stays empty.
#pragma once

#include <string>

#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();
    // A content picture by file name (through the texture cache).
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture* texture);
    // rect in texture pixels, origin top-left.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of a loaded sheet; an empty sprite (and one warning) when there is none.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the whole texture (null: shows nothing; the content size is kept).
    virtual void setTexture(Texture* texture);
    // A content picture by file name; a missing one leaves the sprite as it was.
    void setTexture(const std::string& file);
    Texture* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    // A loaded sheet frame by name; a missing one leaves the sprite as it was.
    void setSpriteFrame(const std::string& frameName);
    // The frame last set, or null when the sprite shows a texture directly.
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped) { changeDrawn(flippedX_, flipped); }
    void setFlippedY(bool flipped) { changeDrawn(flippedY_, flipped); }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // The file or frame name shown ("" when empty).
    std::string getPictureName() const override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float opacity) override;

protected:
    void showTexture(Texture* texture);

    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;  // texture pixels, origin top-left
    bool rectRotated_ = false;
    Vec2 frameOffset_;  // trimmed rect centre minus original centre (points, y up)
    std::string pictureName_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
