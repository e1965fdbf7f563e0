// Every real room offers a touch to the menu by the one path: with the menu open, a tap away
// from it closes it with exactly one click; with the menu closed, a press on one of the
// room's tools reaches the tool.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/mediators/ButtonMediator.h"
#include "game/mediators/DropMediator.h"
#include "game/mediators/GameOther.h"
#include "rooms/MaskMediatorFixture.h"

namespace {

using engine::Node;
using engine::Vec2;

class TapAwayTest : public game::testing::MaskMediatorFixture {
public:
    void placeTheClips() { placeBothClips(); }
    int clicks() {
        int n = 0;
        for (const auto& event : app().audioEvents())
            n += event.call == "playEffect" && event.file == "buttonup.mp3";
        return n;
    }
    ButtonMediator* shownRoom() {
        return dynamic_cast<ButtonMediator*>(GameScene::gameScene->getChildByTag(kTagRoom));
    }
    Node* find(const std::string& name) {
        return GameOther::seekNodeByName(GameScene::gameScene, name);
    }
    void enter(houseType house, bool fromStreet, float settle) {
        GameScene::backIsEnterStreet = fromStreet;
        switchTo(house);
        app().advance(settle);
        ASSERT_NE(shownRoom(), nullptr);
    }
};

struct TapAwayCase {
    const char* room;
    std::function<void(TapAwayTest&)> enter;
    // A point of the room that no menu button covers and that starts nothing in the room.
    Vec2 away;
    // The tool pressed with the menu closed, and whether the press reached it.
    const char* tool;
    std::function<bool(TapAwayTest&, Node* tool)> reached;
};

bool pickedUp(TapAwayTest& t, Node* tool) { return t.shownRoom()->getClickTargetNode() == tool; }

const std::vector<TapAwayCase>& cases() {
    static const std::vector<TapAwayCase> all = {
        {"spa before the clips", [](TapAwayTest& t) { t.enter(HOUSE_SPA, true, 3.2f); },
         Vec2{384.f, 600.f}, "kazi1_mask", pickedUp},
        {"spa after the clips",
         [](TapAwayTest& t) {
             t.enter(HOUSE_SPA, true, 3.2f);
             t.placeTheClips();
         },
         Vec2{384.f, 600.f}, "shijinbox1_mask", pickedUp},
        {"makeup", [](TapAwayTest& t) { t.enter(HOUSE_MAKEUP, true, 3.2f); }, Vec2{384.f, 600.f},
         "eyebox_makeup", pickedUp},
        {"wardrobe", [](TapAwayTest& t) { t.enter(HOUSE_DRESSUP, false, 2.f); }, Vec2{384.f, 600.f},
         "button1_dressup", [](TapAwayTest&, Node*) { return DropMediator::_curListType != -1; }},
        {"shoe repair", [](TapAwayTest& t) { t.enter(HOUSE_DRESSUP, true, 1.5f); },
         Vec2{200.f, 900.f}, "maojin_shoes", pickedUp},
        {"workshop", [](TapAwayTest& t) { t.enter(HOUSE_PURSE, true, 2.f); }, Vec2{384.f, 600.f},
         "weidianji", [](TapAwayTest&, Node*) { return DropMediator::_curListType != -1; }},
        {"show stage", [](TapAwayTest& t) { t.enter(HOUSE_SHOW, true, 1.f); }, Vec2{100.f, 600.f},
         "girlNode", pickedUp},
    };
    return all;
}

TEST_F(TapAwayTest, ATapAwayClosesTheMenuWithOneClickAndAToolPressReachesTheTool) {
    for (const TapAwayCase& c : cases()) {
        SCOPED_TRACE(c.room);
        c.enter(*this);
        if (HasFatalFailure()) return;
        MenuLayer* menu = GameScene::gameScene->menuLayer;
        ASSERT_NE(menu, nullptr);

        tap(MenuLayer::XMenuSprite);
        ASSERT_TRUE(menu->isOpen());
        app().advance(1.f);
        const int before = clicks();
        app().tap(c.away);
        app().advance(0.3f);
        EXPECT_EQ(clicks() - before, 1);
        EXPECT_FALSE(menu->isOpen());

        DropMediator::_curListType = -1;
        Node* tool = find(c.tool);
        ASSERT_NE(tool, nullptr) << c.tool;
        // The workshop's panel is the parent of its three buttons: press the first.
        if (!tool->getChildren().empty() && std::string(c.tool) == "weidianji")
            tool = tool->getChildren()[0];
        app().touchDown(0, centre(tool));
        EXPECT_TRUE(c.reached(*this, tool)) << c.tool;
        app().touchUp(0, centre(tool));
        app().advance(1.f);
        switchTo(HOUSE_STREET);
    }
}

}  // namespace
