/*
 * Passes the touches a list reports on to the room, a ButtonMediator reached through the parent
 * node, along with the item picture and the icon's index. A press marks the picture by its z-order
 * and stores its current frame in GameOther::listSpriteFrameMap; the destructor drops that record.
 * When the touch ends the picture turns white again, unless its z-order is kKeepTintZ by then.
 * Without a picture the touch handlers do nothing; without a room they still change the picture
 * but report to nobody.
 */
#include "game/mediators/GameListIconMediator.h"

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "game/mediators/ButtonMediator.h"
#include "game/mediators/GameOther.h"

using namespace engine;

namespace {
// The frame a picture shows: its sheet frame, or one made of its texture and rectangle.
RefPtr<SpriteFrame> shownFrame(Sprite* picture) {
    if (SpriteFrame* frame = picture->getSpriteFrame()) return RefPtr<SpriteFrame>(frame);
    if (!picture->getTexture()) return nullptr;
    return RefPtr<SpriteFrame>(
        SpriteFrame::create(picture->getTexture(), picture->getTextureRect()));
}
}  // namespace

// The parent node is still null on return, so touches reach no room until setparentNode is given a
// ButtonMediator.
GameListIconMediator* GameListIconMediator::initSprite(int index, Sprite* sprite,
                                                       const std::string& bgName,
                                                       const std::string& frameName,
                                                       const Size& spacing) {
    GameListIconMediator* icon = create();
    icon->addFileName(sprite, bgName, frameName, spacing);
    icon->setnum(index);
    icon->retain();
    return icon;
}

GameListIconMediator::~GameListIconMediator() {
    // The record of a pressed picture goes with the icon, so no later node that happens to
    // get the same address inherits it.
    if (Node* picture = getChildByTag(kPictureTag)) GameOther::listSpriteFrameMap.erase(picture);
}

ButtonMediator* GameListIconMediator::room() {
    auto* button = dynamic_cast<ButtonMediator*>(getparentNode());
    if (!button)
        logMissingOnce("LIST", "no-room:" + getFileName(), "list icon \"%s\": no room to report to",
                       getFileName().c_str());
    return button;
}

// Touches the list reports -------------------------------------------------------------------

bool GameListIconMediator::onIconTouchBegan(Touch* touch) {
    Sprite* picture = getPicture();
    if (!picture) return false;
    // Set before the room is told, so a room that answers onTouchListBegan with kKeepTintZ is not
    // overwritten. A new press also lowers an old 1120 back to 1119.
    picture->setLocalZOrder(kPressedZ);
    // One record per picture: the frame it showed when it was last pressed.
    if (RefPtr<SpriteFrame> frame = shownFrame(picture))
        GameOther::listSpriteFrameMap[picture] = frame;
    else
        GameOther::listSpriteFrameMap.erase(picture);
    if (ButtonMediator* button = room()) button->onTouchListBegan(picture, touch, getnum());
    return true;
}

void GameListIconMediator::onBeginTouch(Touch* touch) {
    Sprite* picture = getPicture();
    if (!picture) return;
    picture->setVisible(false);
    if (ButtonMediator* button = room()) button->onBeginTouch(picture, touch, getnum());
}

void GameListIconMediator::onMoveTouch(Touch* touch) {
    Sprite* picture = getPicture();
    if (!picture) return;
    if (ButtonMediator* button = room()) button->onMoveTouch(touch, picture, getnum());
}

void GameListIconMediator::onEndTouch(Touch* touch) {
    Sprite* picture = getPicture();
    if (!picture) return;
    // Recovers before the room hears of the end, so a tint or action the room starts in its
    // onEndTouch survives.
    setSpriteRecoverTexture(picture);
    if (ButtonMediator* button = room()) button->onEndTouch(touch, picture, getnum());
}

void GameListIconMediator::onClick(bool recover) {
    Sprite* picture = getPicture();
    if (!picture) return;
    RefPtr<Sprite> keep(picture);  // the room's pick may rebuild the list
    if (ButtonMediator* button = room()) button->onListClick(picture, getnum());
    engine::log("scale: %f", picture->getScale());
    // Here the room goes first: if it sets kKeepTintZ in onListClick, this call leaves the picture
    // alone; otherwise actions it started on the picture are stopped.
    if (recover) setSpriteRecoverTexture(picture);
}

void GameListIconMediator::onPressEnd() {
    // Only the press's gray goes: a scroll leaves the picture's own actions running.
    Sprite* picture = getPicture();
    if (picture && picture->getLocalZOrder() != kKeepTintZ) picture->setColor(Color3B::white());
}

void GameListIconMediator::setSpriteRecoverTexture(Sprite* picture) {
    if (!picture) return;
    engine::log("tag:%d", picture->getLocalZOrder());
    // At 1120 the tint and actions stay; at 1119 both go. The z-order itself is not put back here.
    if (picture->getLocalZOrder() == kKeepTintZ) return;
    picture->stopAllActions();
    picture->setColor(Color3B::white());
}

// Accessors ----------------------------------------------------------------------------------

int GameListIconMediator::getnum() { return num; }
void GameListIconMediator::setnum(int value) { num = value; }
bool GameListIconMediator::getisvertical() { return isvertical; }
void GameListIconMediator::setisvertical(bool value) { isvertical = value; }
Node* GameListIconMediator::getparentNode() { return parentNode; }
// Stored without a retain, so the node must outlive its use here or be replaced first.
void GameListIconMediator::setparentNode(Node* node) { parentNode = node; }

void GameListIconMediator::update(float) { unscheduleUpdate(); }
