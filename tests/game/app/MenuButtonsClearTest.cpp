// Nothing a room needs tapped lies under the menu's buttons: the menu button and the back
// button sit in the top corners, 120 design pixels lower while the banner is shown, and a
// tap there goes to the menu (a mission's first item would run the check instead of being
// picked). Every room's layout is walked with each of its lists and panels open, with
// the menu where it is without the banner and where the banner puts it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/mediators/ListIconMediator.h"
#include "game/mediators/ListMediator.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/MakeBag.h"
#include "game/rooms/MakeUpMediator.h"
#include "game/state/GameData.h"
#include "support/GameAppTest.h"

using engine::Node;
using engine::Rect;

namespace {

Rect worldBox(const Node* node) {
    return node->getNodeToWorldTransform().apply(Rect{engine::Vec2{}, node->getContentSize()});
}

bool shown(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible() || node->getOpacity() == 0) return false;
    return true;
}

// Backdrops, desks and panels are this big; what a player taps is smaller. A tap on a
// surface only means "beside the items", so a corner of one may lie under the menu.
constexpr float kSurface = 300.f;

// What a player taps in a room: the pictures of its scene files and of its open lists
// (shown, not a shadow, not a "noclick" decoration, not a surface), in the room
// layer and in the girl layer's panels.
void collectTappable(Node* root, std::set<Node*>& out) {
    if (!root || !root->isVisible()) return;
    const std::string& name = root->getName();
    const Rect box = worldBox(root);
    if (!root->getPictureName().empty() && (name.empty() || name[0] != '_') && name != "noclick" &&
        box.size.width < kSurface && box.size.height < kSurface && shown(root))
        out.insert(root);
    for (Node* child : root->getChildren()) collectTappable(child, out);
}

class MenuButtonsClearTest : public game::testing::GameAppTest {
protected:
    // Every tappable picture under a menu button, as "room state: node under button".
    std::vector<std::string> overlaps(const std::string& state) {
        std::vector<std::string> found;
        GameScene* host = GameScene::gameScene;
        if (!host) return {"no room host"};
        std::set<Node*> tappable;
        collectTappable(host->getChildByTag(kTagRoom), tappable);
        if (GameMain* girl = GameMain::gameMainInstance)
            for (Node* panel : {girl->uiNode1, girl->uiNode2, girl->uiNode3})
                collectTappable(panel, tappable);
        for (engine::Sprite* button : {MenuLayer::XMenuSprite, MenuLayer::leftMenuSprite}) {
            if (!button || !shown(button)) continue;
            const Rect reserved = worldBox(button);
            for (Node* node : tappable) {
                if (node == button) continue;
                if (worldBox(node).intersectsRect(reserved))
                    found.push_back(state + ": " + node->getName() + " (" + node->getPictureName() +
                                    ") under " + button->getPictureName());
            }
        }
        return found;
    }
    // Checks the room as it is now, with the menu at rest and moved by the banner.
    void check(const std::string& state) {
        MenuLayer* menu = GameScene::gameScene ? GameScene::gameScene->menuLayer : nullptr;
        ASSERT_NE(menu, nullptr) << state;
        for (bool banner : {false, true}) {
            // Where the banner callback puts the menu (120 design pixels down).
            menu->setPositionY(banner ? -120.f : 0.f);
            for (const std::string& overlap : overlaps(state + (banner ? ", banner" : "")))
                ADD_FAILURE() << overlap;
        }
        menu->setPositionY(GameScene::menuOffY);
    }
    void enter(houseType house, bool fromStreet) {
        GameScene::backIsEnterStreet = fromStreet;
        switchTo(house);
        app().advance(4.f);  // buttons fly in, trays slide
    }
};

TEST_F(MenuButtonsClearTest, NoRoomPutsATapUnderTheMenusButtons) {
    launchToStreet();
    check("street");

    enter(HOUSE_SPA, true);
    check("spa");

    enter(HOUSE_MAKEUP, true);
    auto* makeup = dynamic_cast<MakeUpMediator*>(GameScene::gameScene->getChildByTag(kTagRoom));
    ASSERT_NE(makeup, nullptr);
    check("makeup");
    for (int list : {0, 2, 3, 4}) {
        makeup->initListContent(list);
        app().advance(1.f);
        check("makeup list " + std::to_string(list));
    }

    // A mission's wardrobe, where the back button is the check.
    GameOther::isMession = true;
    enter(HOUSE_DRESSUP, false);
    auto* wardrobe = dynamic_cast<DressUpMediator*>(GameScene::gameScene->getChildByTag(kTagRoom));
    ASSERT_NE(wardrobe, nullptr);
    check("wardrobe");
    for (int list :
         {DressUpMediator::kListHair, DressUpMediator::kListDress, DressUpMediator::kListEarring,
          DressUpMediator::kListNecklace, DressUpMediator::kListBag}) {
        wardrobe->initListContent(list);
        app().advance(1.f);
        check("wardrobe list " + std::to_string(list));
    }
    GameOther::isMession = false;

    enter(HOUSE_DRESSUP, true);
    check("shoe repair");

    enter(HOUSE_PURSE, true);
    auto* workshop = dynamic_cast<MakeBag*>(GameScene::gameScene->getChildByTag(kTagRoom));
    ASSERT_NE(workshop, nullptr);
    check("workshop");
    for (int list : {0, 1, 2}) {
        workshop->initListContent(list);
        app().advance(1.f);
        check("workshop list " + std::to_string(list));
    }

    enter(HOUSE_SHOW, true);
    check("show stage");
}

}  // namespace
