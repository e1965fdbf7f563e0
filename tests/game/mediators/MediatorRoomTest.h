// Fixture for the mediator tests: the game on the street with the test room on top of it,
// fed through the session's touches (or, to read a touch-began answer, a direct call).
#pragma once

#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "game/app/GameScene.h"
#include "game/app/RoomTable.h"
#include "support/GameAppTest.h"
#include "testroom/TrayTestRoom.h"

namespace game::testing {

class MediatorRoomTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        launchToStreet();
    }
    void TearDown() override {
        RoomTable::clearRoomClassOverrides();
        GameAppTest::TearDown();
    }

    // The tray room (3 pages) after its intro slide, or another test file.
    TrayTestRoom* openRoom(const std::string& file = "tray_test_room.csb", int pages = 3) {
        room_ = TrayTestRoom::create(file, pages);
        app().scene()->addChild(room_, 1000);
        app().frame();
        app().advance(3.1f);
        return room_;
    }
    // The tray room built by the room host as the room of `house` (so it is the host's
    // tag-1111 child, whose own touch steps the base runs), after its intro slide.
    TrayTestRoom* openRoomInHost(houseType house) {
        RoomTable::overrideRoomClass(house, TrayTestRoom::roomClass("tray_test_room.csb", 3));
        switchTo(house);
        room_ = dynamic_cast<TrayTestRoom*>(GameScene::gameScene->getChildByTag(kTagRoom));
        app().advance(3.1f);
        return room_;
    }
    engine::Node* page() { return room_->item("page"); }
    engine::Node* item(const std::string& name) { return room_->item(name); }
    // The centre of a node on screen.
    engine::Vec2 centre(engine::Node* node) {
        return node->convertToWorldSpaceAR(engine::Vec2{0.f, 0.f});
    }

    // What the room answers to a touch beginning at p (the touch outlives the call).
    bool began(const engine::Vec2& p) { return room_->onTouchBegan(makeTouch(p), nullptr); }
    // A touch for direct calls, kept until the test ends.
    engine::Touch* makeTouch(const engine::Vec2& p) {
        auto* touch = new engine::Touch(90, p);
        touches_.emplace_back(touch);
        touch->release();
        return touch;
    }

    TrayTestRoom* room_ = nullptr;
    std::vector<engine::RefPtr<engine::Touch>> touches_;
};

}  // namespace game::testing
