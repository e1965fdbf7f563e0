// Fixture for a room's tests: the real game on the greybox content with the room host on
// one room, entered from the street as a player enters it, so the host, the menu, the girl
// layer, the backdrop and the effect layer around the room are the game's own.
//
//   class MaskMediatorTest : public game::testing::RoomFixture<MaskMediator> {};
//   TEST_F(MaskMediatorTest, ...) { MaskMediator* spa = enterRoom(); ... }
//
// The house is the one whose room-table entry builds Room; a room the table does not name
// (a test room) is built through useRoomClass first. Time moves only through app().
#pragma once

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/Slot.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"
#include "game/mediators/GameOther.h"
#include "support/GameAppTest.h"

namespace game::testing {

// The skin whose attachment `slot` of `skeleton` shows: what a room has dressed there.
inline std::string skinOf(engine::SkeletonAnimation* skeleton, const std::string& slot) {
    engine::Slot* s = skeleton ? skeleton->findSlot(slot) : nullptr;
    return s ? s->getAttachmentSkinName() : std::string("(no slot)");
}

template <class Room>
class RoomFixture : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        launchToStreet();
    }
    void TearDown() override {
        RoomTable::clearRoomClassOverrides();
        GameAppTest::TearDown();
    }

    // The house whose table entry builds Room, or the one given to useRoomClass; the street
    // when there is none.
    houseType house() const {
        if (house_) return *house_;
        for (const RoomEntry& entry : RoomTable::entries())
            if (entry.room.name == className()) return entry.house;
        return HOUSE_STREET;
    }
    // Has the host build `room` for `house` (a room the table does not name).
    void useRoomClass(houseType house, RoomClass room) {
        house_ = house;
        RoomTable::overrideRoomClass(house, std::move(room));
    }

    // Enters the room from the street (GameScene::backIsEnterStreet set, as the street's
    // doors do; false as the dress-up room opens the workshop) and lets the switch finish.
    // The room, or null when the host built something else.
    Room* enterRoom(bool fromStreet = true) {
        GameScene::backIsEnterStreet = fromStreet;
        switchTo(house());
        return room();
    }

    // The room on the host's tag-1111 child, or null.
    Room* room() const {
        GameScene* host = GameScene::gameScene;
        return host ? dynamic_cast<Room*>(host->getChildByTag(kTagRoom)) : nullptr;
    }
    MenuLayer* menu() const {
        return GameScene::gameScene ? GameScene::gameScene->menuLayer : nullptr;
    }
    GameMain* girlLayer() const { return GameMain::gameMainInstance; }
    engine::Node* girlNode() const { return girlLayer() ? girlLayer()->girlNode : nullptr; }

    // The first node named `name`, depth-first, under the room and then under the girl
    // layer; null when there is none.
    engine::Node* node(const std::string& name) const {
        if (engine::Node* found = GameOther::seekNodeByName(room(), name)) return found;
        return GameOther::seekNodeByName(girlLayer(), name);
    }
    // The centre of a node's content on screen.
    static engine::Vec2 centre(engine::Node* node) {
        return node->convertToWorldSpace(node->getAnchorPointInPoints());
    }

    // A tap on the node's centre.
    void tap(engine::Node* node) { app().tap(centre(node)); }
    // A press at `from`, one move a frame along the line to `to` over `seconds`, and the
    // release there.
    void drag(const engine::Vec2& from, const engine::Vec2& to, float seconds, int finger = 1) {
        app().touchDown(finger, from);
        const int frames = std::max(1, static_cast<int>(seconds * 60.f + 0.5f));
        for (int i = 1; i <= frames; ++i) {
            app().frame();
            const float t = static_cast<float>(i) / frames;
            app().touchMove(finger, from + (to - from) * t);
        }
        app().touchUp(finger, to);
    }
    void drag(engine::Node* from, engine::Node* to, float seconds) {
        drag(centre(from), centre(to), seconds);
    }
    // The menu's back button, tapped.
    void pressBack() {
        ASSERT_NE(MenuLayer::leftMenuSprite, nullptr) << "this room has no back button";
        tap(MenuLayer::leftMenuSprite);
    }

private:
    static std::string className() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(Room).name(), nullptr, nullptr, &status), std::free);
        return status == 0 && demangled ? demangled.get() : typeid(Room).name();
    }

    std::optional<houseType> house_;
};

}  // namespace game::testing
