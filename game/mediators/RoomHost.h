// What the rooms, the street and the mediator framework ask of the room host, without
// including it: the menu's look at a touch, the menu buttons, the current room, the layers
// around it, the saved bags and the way out. The room host (GameScene) implements it; the
// statics the game gives the host (GameScene::backIsEnterStreet, selectHouseLastIndex) stay
// there and are reached through the static calls below, with or without a built host.
#pragma once

#include <vector>

#include "engine/base/Object.h"
#include "game/mediators/HouseType.h"

class RoomHooks;

namespace engine {
class Node;
class RenderTexture;
class Sprite;
class Touch;
}  // namespace engine

class RoomHost {
public:
    using SavedBags = std::vector<engine::RefPtr<engine::RenderTexture>>;

    // The host that is built (GameScene::gameScene), or null.
    static RoomHost* current();

    // --- The host's statics -----------------------------------------------------------------
    // Whether the room shown was entered from the street (GameScene::backIsEnterStreet).
    static bool enteredFromStreet();
    static void setEnteredFromStreet(bool fromStreet);
    // The room the latest switch left, or -1 (GameScene::selectHouseLastIndex).
    static int lastRoom();
    static void forgetLastRoom();
    // Switches to `house` as the host's switch does (the loading picture, then the build);
    // skipped, with one line, when no host is built.
    static void switchRoom(houseType house);
    // The menu's back button (the princess's request button on the street), which rooms
    // repaint and move; null when the menu has none. The street sets its request button.
    static engine::Sprite* backButton();
    static void setBackButton(engine::Sprite* button);
    // The menu's own button (top left), which the request button mirrors; null when none.
    static engine::Sprite* menuButton();
    // How far the menu sits lower while the banner shows (GameScene::menuOffY).
    static float menuOffset();

    // --- The menu ---------------------------------------------------------------------------
    // Offers a touch that begins to the menu, once: true when the menu used it (a button),
    // and nothing else may happen with it; false otherwise, after an open menu has begun to
    // close (the touch then goes on to the room).
    virtual bool offerTouchToMenu(engine::Touch* touch) = 0;
    // Closes an open menu without its click.
    virtual void closeMenu() = 0;
    // Shows or hides the back (or request) button and the menu button.
    virtual void showMenuButtons(bool shown) = 0;
    // The menu layer, where the street puts its request button and spell; null when none.
    virtual engine::Node* menuLayerNode() = 0;
    // The street's last tapped house, 0 to 4 (GameScene::streetHouseSlot).
    virtual int streetDoor() = 0;
    virtual void setStreetDoor(int slot) = 0;

    // --- The room and the layers around it --------------------------------------------------
    // The room on the host's tag-1111 child as the interface rooms implement, or null.
    virtual RoomHooks* currentRoom() = 0;
    // The backdrop (tag 1110), or null.
    virtual engine::Node* backdrop() = 0;
    // The particle effect layer above the room (tag 1114), where a drop icon made from a
    // room's own picture floats; null while the host has none.
    virtual engine::Node* effectLayer() = 0;
    // The pictures of the saved bag designs, newest first; kept across room switches.
    virtual SavedBags& savedBags() = 0;

protected:
    RoomHost() = default;
    virtual ~RoomHost() = default;
};
