// Fixture for the workshop's tests: the room fixture on the workshop, entered from the
// street (or as from the dress-up room), with helpers that open its lists, pick items and
// read the stage.
#pragma once

#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "game/app/GameMain.h"
#include "game/mediators/ListIconMediator.h"
#include "game/mediators/ListMediator.h"
#include "game/rooms/MakeBag.h"
#include "rooms/RoomFixture.h"

namespace game::testing {

class BagRoomTest : public RoomFixture<MakeBag> {
protected:
    void enterWorkshop(bool fromStreet = true) { ASSERT_NE(enterRoom(fromStreet), nullptr); }
    GameMain* girl() { return girlLayer(); }
    engine::Node* stage() { return room()->stage(); }
    engine::Node* buttonPanel() { return girl()->uiNode3->getChildByName("weidianji"); }

    // Taps the function button that opens `list` (panel children: pendants, patterns,
    // shapes) and waits until the list takes touches.
    void openList(int list) {
        engine::Node* button = buttonPanel()->getChildren()[static_cast<size_t>(2 - list)];
        app().tap(centre(button));
        app().advance(0.6f);
        ASSERT_EQ(DropMediator::_curListType, list);
    }
    engine::Sprite* icon(int item) {
        ListMediator* list = room()->currentList();
        if (!list || item >= static_cast<int>(list->getListIcons().size())) return nullptr;
        return list->getListIcons()[static_cast<size_t>(item)]->getPicture();
    }
    // A pick as the list reports a tap on item `item`, then the flight lands.
    void pick(int list, int item) {
        if (DropMediator::_curListType != list || !room()->currentList()) openList(list);
        room()->onListClick(icon(item), item);
        app().advance(0.6f);
    }
    // The names of the pictures of a holder's children, in order.
    static std::vector<std::string> pictures(engine::Node* node) {
        std::vector<std::string> names;
        if (!node) return names;
        for (engine::Node* child : node->getChildren()) names.push_back(child->getPictureName());
        return names;
    }
    // A touch for direct calls into the list hooks, kept until the test ends.
    engine::Touch* makeTouch(const engine::Vec2& p) {
        auto* touch = new engine::Touch(91, p);
        touches_.emplace_back(touch);
        touch->release();
        return touch;
    }

    std::vector<engine::RefPtr<engine::Touch>> touches_;
};

}  // namespace game::testing
