// The one table of rooms: per houseType, the room's class and how the host makes it, its
// music and tray pages, its backdrop, its girl node and UI panels, the panels the photo
// layer hides, the street door that leads to it, what the menu does there and the keys the
// room adds to the state dump. The room host, backdrop, girl layer, photo layer, menu,
// street and state dump read it; adding a room is one entry in RoomTable.cpp.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "game/mediators/HouseType.h"
#include "game/state/GameStatic.h"

namespace engine {
class Node;
}

// A value a room shows in the state dump (monostate: null, e.g. another room is current).
using RoomStateValue = StateValue;

// One key a room adds to the state dump ("Class.member"). `room` is the host's tag-1111
// child, which may be null or another room: the helpers answer null then.
struct RoomStateKey {
    std::string key;
    std::function<RoomStateValue(engine::Node* room)> get;
    // Null for keys that cannot be set; false when the value does not fit or no such room.
    std::function<bool(engine::Node* room, const RoomStateValue& value)> set;

    // A bool, int or float member of the room, readable and settable.
    template <class Room, class T>
    static RoomStateKey member(std::string key, T Room::*field);
    // A read-only value computed from the room.
    template <class Room, class Read>
    static RoomStateKey read(std::string key, Read read);
};

// A room class: its name, how the host makes it and the keys it adds to the state dump.
struct RoomClass {
    std::string name;
    // Makes the room with its page count and the girl layer's node (null on the street).
    std::function<engine::Node*(int pageMaxNum, engine::Node* girlNode)> create;
    std::vector<RoomStateKey> stateKeys;

    // A tool room made by `Room::create()`, given the pages and the girl node as its player
    // node.
    template <class Room>
    static RoomClass toolRoom(std::string name, std::vector<RoomStateKey> keys = {});
};

// A node of a UI scene file, as GameReaderManager::getNodeReaderFile loads it.
struct RoomUiFile {
    const char* file = nullptr;  // null: none
    const char* child = nullptr;
    int placement = 0;
};

// The girl layer's node for the room.
enum class RoomGirl {
    None,       // the street: nothing
    EmptyNode,  // an empty node at the window centre, big scale; the room builds the girl
    FromFile,   // the node `girlFile` names
};

// What the menu's back button does in the room.
enum class RoomBack {
    Nothing,               // the street
    ToStreet,              // every room without its own step
    SaveBagAndReturn,      // the workshop: saveBagInfo, then the street or the dress-up room
    StoreFaceAndLeave,     // the makeup room: decodePrintScreenFace, the street, islastMakeup
    CheckMessionOrStreet,  // the dress-up room: checkMession on a mission, else the street
};

// What the menu's refresh resets before it builds the room again.
enum class RoomRefresh {
    RoomOnly,      // nothing but the room itself
    DressupData,   // GameData::initDressupData
    MakeupData,    // GameData::initMakeupData
    StreetOffset,  // GameOther::jiejingPosx back to -1
};

struct RoomEntry {
    houseType house;
    RoomClass room;
    const char* music;
    int pageMaxNum;
    // The backdrop's "center" node (placement 1); null: the backdrop stays empty.
    const char* backdropFile;
    RoomGirl girl;
    RoomUiFile girlFile;
    // The UI panels the girl layer itself builds as uiNode1..3 (only the workshop's).
    std::array<RoomUiFile, 3> panels;
    // How many of uiNode1..3 the photo layer hides while it is open.
    int photoHiddenPanels;
    // The street's house slot (GameScene::streetHouseSlot, 0..4) that enters it; -1: none.
    int streetDoor;
    // The menu: a back button (also the host's menu flag), a photo button, and what back and
    // refresh do.
    bool menuBack;
    bool menuPhoto;
    RoomBack back;
    RoomRefresh refresh;
    // The second interstitial kind (ADManager::showAmobInterstial) instead of the first.
    bool amobInterstitial;
    // The story illustration goes over the room while GameOther::isplayChahua holds.
    bool storyLayer;
};

class RoomTable {
public:
    static constexpr int kRoomCount = 6;

    // The entry of `house`, in table order (0..5). An index out of range gives the street's.
    static const RoomEntry& entry(int house);
    static const std::array<RoomEntry, kRoomCount>& entries();
    static bool isHouse(int value) { return value >= 0 && value < kRoomCount; }
    // The room class the host builds for `house`: the table's, or a test's override.
    static const RoomClass& roomClass(int house);
    // The room whose street door is `slot`, or none.
    static std::optional<houseType> roomOfStreetDoor(int slot);

    // Tests and test drivers: build `room` wherever the table names `house`'s class.
    static void overrideRoomClass(houseType house, RoomClass room);
    static void clearRoomClassOverrides();
};

template <class Room, class T>
RoomStateKey RoomStateKey::member(std::string key, T Room::*field) {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float>);
    return {std::move(key),
            [field](engine::Node* node) -> RoomStateValue {
                auto* room = dynamic_cast<Room*>(node);
                if (!room) return std::monostate{};
                return room->*field;
            },
            [field](engine::Node* node, const RoomStateValue& value) {
                auto* room = dynamic_cast<Room*>(node);
                return room && GameStatic::convert(value, &(room->*field));
            }};
}

template <class Room, class Read>
RoomStateKey RoomStateKey::read(std::string key, Read read) {
    return {std::move(key),
            [read](engine::Node* node) -> RoomStateValue {
                auto* room = dynamic_cast<Room*>(node);
                if (!room) return std::monostate{};
                return read(*room);
            },
            nullptr};
}

template <class Room>
RoomClass RoomClass::toolRoom(std::string name, std::vector<RoomStateKey> keys) {
    return {std::move(name),
            [](int pageMaxNum, engine::Node* girlNode) -> engine::Node* {
                Room* room = Room::create();
                if (!room) return nullptr;
                room->setPageMaxNum(pageMaxNum);
                room->setPlayerNode(girlNode);
                return room;
            },
            std::move(keys)};
}
