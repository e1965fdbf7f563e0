/*
 * Builds an item's icon from layered child sprites, then hides, dims or ticks it. Either
 * addFileName or addFadeFileNmae lays the pictures out around the origin and stores the main one
 * under kPictureTag; the click methods find it again by that tag and do nothing while it is
 * absent. The touch hooks are empty, so an icon that reacts to the list's reports has to override
 * them.
 */
#include "game/mediators/ListIconMediator.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/Names.h"

using namespace engine;

namespace {
// Stacking comes from these values, not from the order of the addChild calls: frame 1, background
// 2, picture 3, fade overlay 4, tick 100.
constexpr int kPictureZ = 3;
constexpr int kBackgroundZ = 2;
constexpr int kFrameZ = 1;
constexpr int kTickZ = 100;
// Every icon is this much taller than its picture (room for the frame's foot).
constexpr float kIconExtraHeight = 30.f;

// A decoration picture by file name, named after it. A missing file gives an empty sprite
// (and one log line from the picture module), so its place stays empty.
Sprite* decoration(const std::string& file) {
    Sprite* sprite = Sprite::create(file);
    if (sprite) sprite->setName(file);
    return sprite;
}
}  // namespace

void ListIconMediator::onBeginTouch(Touch*) {}
void ListIconMediator::onMoveTouch(Touch*) {}
void ListIconMediator::onEndTouch(Touch*) {}
bool ListIconMediator::onIconTouchBegan(Touch*) { return false; }
void ListIconMediator::onPressEnd() {}
void ListIconMediator::onClick(bool) {}
const std::string& ListIconMediator::getFileName() { return _fileName; }
void ListIconMediator::setFileName(const std::string& name) { _fileName = name; }

Sprite* ListIconMediator::getPicture() const {
    return dynamic_cast<Sprite*>(getChildByTag(kPictureTag));
}

void ListIconMediator::addFileName(Sprite* sprite, const std::string& bgName,
                                   const std::string& frameName, const Size& spacing) {
    if (!sprite) {
        logMissing("LIST", "list icon: no item sprite to build from");
        return;
    }
    const std::string& name = sprite->getName();
    setFileName(name);

    // The item picture: saved designs ("privateMake1") keep their sheet frame.
    bool design = contains(name, "privateMake1");
    Sprite* picture = design ? GameOther::cloneSpriteFrame(sprite) : GameOther::cloneSprite(sprite);
    // The narrow test must come first: a name with "privateMake1" also contains "privateMake" and
    // would otherwise get 0.25 instead of 0.3.
    if (design)
        picture->setScale(0.3f);
    else if (contains(name, "privateMake"))
        picture->setScale(0.25f);
    else if (contains(name, "privatebag"))
        picture->setScale(0.3f);
    picture->setPosition(Vec2{0.f, spacing.height});
    addChild(picture, kPictureZ, kPictureTag);
    setAnchorPoint(Vec2{0.5f, 0.5f});

    const Size& pictureSize = picture->getContentSize();
    float shownHeight = pictureSize.height * picture->getScaleY();
    // This size lasts only with a background and no frame; the other cases overwrite it below. A
    // picture 300 wide at scale 0.3 with spacing 20.7 gives 45 + 20 = 65, as the cast drops the
    // fraction.
    setContentSize(Size{pictureSize.width * 0.5f * picture->getScaleX() +
                            static_cast<float>(static_cast<int>(spacing.width)),
                        shownHeight + kIconExtraHeight});
    if (contains(name, "zhuangshitu")) picture->setPositionY(picture->getPositionY() + 10.f);

    if (!bgName.empty())
        if (Sprite* bg = decoration(bgName)) {
            bg->setAnchorPoint(Vec2{0.5f, 1.f});
            // The background hangs from its top edge: for a shown height of 120 that edge is at
            // -60 + 60 = 0.
            bg->setPosition(Vec2{0.f, -shownHeight * 0.5f + 60.f});
            addChild(bg, kBackgroundZ);
        }
    if (!frameName.empty()) {
        float drop = design ? -40.f : contains(name, "privateMake") ? -20.f : 0.f;
        if (Sprite* frame = decoration(frameName)) {
            frame->setAnchorPoint(Vec2{0.5f, 0.5f});
            frame->setPosition(Vec2{0.f, -shownHeight * 0.5f + drop});
            addChild(frame, kFrameZ);
        }
        // drop is zero or negative, so subtracting it makes room for the lowered frame: a design
        // shown 120 high gets 120 + 30 + 40 = 190. The width here is the unscaled picture width.
        setContentSize(Size{pictureSize.width, shownHeight + kIconExtraHeight - drop});
    }
    if (bgName.empty() && frameName.empty())
        setContentSize(Size{spacing.width + pictureSize.width, shownHeight + kIconExtraHeight});
}

// Leaves _fileName alone, unlike addFileName; without a picture the icon keeps its old size and
// children.
void ListIconMediator::addFadeFileNmae(const std::string& file, const std::string& overlay) {
    Sprite* picture = Sprite::create(file);
    if (!picture) return;
    setContentSize(picture->getContentSize());
    setAnchorPoint(Vec2{0.5f, 0.5f});
    picture->setPosition(Vec2{0.f, 0.f});
    addChild(picture, kPictureZ, kPictureTag);
    if (!overlay.empty())
        if (Sprite* top = decoration(overlay)) {
            top->setPosition(Vec2{0.f, 0.f});
            addChild(top, kPictureZ + 1);
        }
}

void ListIconMediator::onClickVisi() {
    if (Node* picture = getChildByTag(kPictureTag)) picture->setVisible(false);
}

void ListIconMediator::onClickAlpha() {
    if (Node* picture = getChildByTag(kPictureTag)) picture->setOpacity(100);
}

// Undoes both onClickVisi and onClickAlpha, whichever was used.
void ListIconMediator::onNoClick() {
    if (Node* picture = getChildByTag(kPictureTag)) {
        picture->setVisible(true);
        picture->setOpacity(255);
    }
}

void ListIconMediator::addClickIcon() {
    // A second pick of the same item must not stack ticks that one noClickIcon leaves behind.
    if (getChildByTag(kTickTag)) return;
    Sprite* tick = Sprite::create("dui.png");
    if (!tick) return;
    tick->setAnchorPoint(Vec2{1.f, 0.f});
    // The place is read from the content size once, so build the icon before ticking it; a later
    // resize does not move the tick.
    tick->setPosition(Vec2{getContentSize().width, 0.f});
    addChild(tick, kTickZ, kTickTag);
}

void ListIconMediator::noClickIcon() { removeChildByTag(kTickTag); }
