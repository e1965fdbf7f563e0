// What the mediator framework needs of the room host, without including it: the menu's
// first look at a touch and the current room. The room host (GameScene) implements it.
#pragma once

class MenuLayer;
class RoomHooks;

namespace engine {
class Node;
class Touch;
}  // namespace engine

class RoomHost {
public:
    // The host that is built (GameScene::gameScene), or null.
    static RoomHost* current();

    // Offers the touch to the menu as every room's touch-began does (the host passes its
    // own menu flags); `menu` null means the host's own menu. 0 when the menu did not use it
    // or there is no menu.
    virtual int offerTouchToMenu(MenuLayer* menu, engine::Touch* touch, bool collapseOnly) = 0;
    // The room on the host's tag-1111 child as the interface rooms implement, or null.
    virtual RoomHooks* currentRoom() = 0;
    // The particle effect layer above the room (tag 1114), where a drop icon made from a
    // room's own picture floats; null while the host has none.
    virtual engine::Node* effectLayer() = 0;

protected:
    RoomHost() = default;
    virtual ~RoomHost() = default;
};
