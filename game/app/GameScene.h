// The room host: one layer that stays in the running scene and shows one room at a time
// with its four companion layers under fixed tags (backdrop 1110, room 1111, girl layer
// 1112, menu 1113, effects 1114). A room switch shows a loading picture and rebuilds the
// five tagged children; the scene itself is never replaced by a switch.
#pragma once

#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/mediators/HouseType.h"
#include "game/mediators/RoomHost.h"
#include "game/state/GameStatic.h"

namespace engine {
class RenderTexture;
}
class GameBGLayer;
class MenuLayer;

class GameScene : public engine::Layer, public RoomHost {
public:
    // The host that is currently built (set at the end of every room build).
    static GameScene* gameScene;
    static houseType _houseIndex;
    // The room the latest switch left, or -1 when that room was entered from the street.
    static int selectHouseLastIndex;
    static bool backIsEnterStreet;
    // Where the menu sits while the banner shows (written by the banner callback).
    static float menuOffY;

    // The statics above with their state-dump keys and resets.
    static const std::vector<GameStatic>& hostStatics();

    static engine::Scene* createScene(houseType house);
    static GameScene* create();
    bool init() override;
    void onEnter() override;
    ~GameScene() override;

    // Starts a room switch: the new room index is set at once, the loading picture shows
    // after `delay`, and the room is rebuilt 0.2 s later.
    static void setLoading(engine::Node* parent, houseType house, float delay);

    // The room on tag 1111 as the interface every room implements; null when there is none
    // (or it is not a room).
    // The seam the rooms, the street and the framework use (RoomHost).
    bool offerTouchToMenu(engine::Touch* touch) override;
    void closeMenu() override;
    void showMenuButtons(bool shown) override;
    engine::Node* menuLayerNode() override;
    int streetDoor() override { return streetHouseSlot; }
    void setStreetDoor(int slot) override { streetHouseSlot = slot; }
    RoomHooks* currentRoom() override;
    engine::Node* backdrop() override;
    engine::Node* effectLayer() override;
    SavedBags& savedBags() override { return savedBags_; }

    void setMenuButtonVisiable(bool visible);
    void createMenuLayer(bool flag, bool hasBack);
    void initRoomContent();
    void replaceLayer();
    void delayUpdate(float elapsed);
    void replaceUpdate(float elapsed);

    engine::Node* loadingParent = nullptr;
    GameBGLayer* bgLayer = nullptr;
    // The street's last tapped house, 0 to 4.
    int streetHouseSlot = 1;
    bool menuFlag = false;
    bool menuHasBack = false;
    MenuLayer* menuLayer = nullptr;

private:
    void onKeyReleased(int key);

    SavedBags savedBags_;
};
