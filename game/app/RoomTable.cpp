/*
 * Holds everything that differs between the rooms as data, so other code looks up an entry instead
 * of branching on the house. The table is built on first use and does not change afterwards;
 * entry() indexes it by house number. Replacement room classes live in a separate map that
 * roomClass() consults first, which leaves the table itself untouched. Each room class comes with
 * state keys, small readers that report a live room's progress by name.
 */
#include "game/app/RoomTable.h"

#include <map>

#include "game/mediators/DropMediator.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/MakeBag.h"
#include "game/rooms/MakeUpMediator.h"
#include "game/rooms/MaskMediator.h"
#include "game/rooms/ShowMediator.h"
#include "game/street/SelectScene.h"

namespace {

// The street takes the (empty) girl node as its reader node instead of a player node.
RoomClass streetClass() {
    // Built by hand rather than with RoomClass::toolRoom, because the factory has to pass the girl
    // node on through setReaderUINode.
    return {"SelectScene",
            [](int pageMaxNum, engine::Node* girlNode) -> engine::Node* {
                SelectScene* street = SelectScene::create();
                // A failed creation is passed on as null before the street is used.
                if (!street) return nullptr;
                street->setPageMaxNum(pageMaxNum);
                street->setReaderUINode(girlNode);
                return street;
            },
            // Where the street stands, so a replay is checked against every drag along it.
            {RoomStateKey::read<SelectScene>(
                "SelectScene.scrollX", [](SelectScene& street) { return street.getScrollX(); })}};
}

// The spa room's progress, read-only: the steps that gate its tools and the magnifier.
std::vector<RoomStateKey> spaStateKeys() {
    using Key = RoomStateKey;
    // Each key pairs a fixed name with a getter that is called on the live room, so the values are
    // read at the moment of asking and not copied here.
    return {
        Key::read<MaskMediator>("MaskMediator._stepCount",
                                [](MaskMediator& room) { return room.getStepCount(); }),
        Key::read<MaskMediator>("MaskMediator._allMudWiped",
                                [](MaskMediator& room) { return room.isAllMudWiped(); }),
        Key::read<MaskMediator>("MaskMediator._isHolding",
                                [](MaskMediator& room) { return room.isHolding(); }),
        Key::read<MaskMediator>("MaskMediator._pinchReady",
                                [](MaskMediator& room) { return room.isPinchReady(); }),
        Key::read<MaskMediator>("MaskMediator._gloveSqueezeReady",
                                [](MaskMediator& room) { return room.isGloveSqueezeReady(); }),
        Key::read<MaskMediator>("MaskMediator._acneIndex",
                                [](MaskMediator& room) { return room.getAcneIndex(); }),
    };
}

// The value for rooms that load no girl file; all its fields are value-initialised.
constexpr RoomUiFile kNoFile{};
// Three empty slots, for rooms without UI panels of their own.
constexpr std::array<RoomUiFile, 3> kNoPanels{};

// The entries must stand in the order of the houseType values, because entry() uses the house
// number as the index: HOUSE_SPA is 3 and so comes fourth. A new room needs a new enum value, a
// matching kRoomCount and its entry at that position. Within an entry, C++ requires the designated
// fields to follow their order of declaration.
std::array<RoomEntry, RoomTable::kRoomCount> buildTable() {
    // Some fields depend on each other or on code elsewhere. Each streetDoor from 0 to 4 is used
    // once, and -1 marks the street, which has no door to itself. The street has menuBack false
    // and RoomBack::Nothing, since its top-right button is set by the street. photoHiddenPanels
    // counts from the first panel and has no effect above 3. The purse room fills all three panels
    // and hides all three in photos.
    return {{
        {.house = HOUSE_DRESSUP,
         .room = RoomClass::toolRoom<DressUpMediator>(
             "DressUpMediator",
             {RoomStateKey::read<DressUpMediator>("DressUpMediator._isJiaziIn",
                                                  [](DressUpMediator& r) { return r.isJiaziIn(); }),
              RoomStateKey::read<DressUpMediator>(
                  "DressUpMediator._isShoesMode",
                  [](DressUpMediator& r) { return r.isShoesMode(); }),
              RoomStateKey::read<DressUpMediator>(
                  "DressUpMediator._isTouchEnabled",
                  [](DressUpMediator& r) { return r.isRoomTouchEnabled(); }),
              RoomStateKey::read<DressUpMediator>(
                  "DressUpMediator._curListType",
                  [](DressUpMediator&) { return DropMediator::_curListType; })}),
         .music = "dress.mp3",
         .pageMaxNum = 1,
         .backdropFile = "bg_dressup.csb",
         .girl = RoomGirl::EmptyNode,
         .girlFile = kNoFile,
         .panels = kNoPanels,
         .photoHiddenPanels = 2,
         .streetDoor = 3,
         .menuBack = true,
         .menuPhoto = true,
         .back = RoomBack::CheckMessionOrStreet,
         .refresh = RoomRefresh::DressupData,
         .amobInterstitial = false,
         .storyLayer = false},
        {.house = HOUSE_SHOW,
         .room = RoomClass::toolRoom<ShowMediator>(
             "ShowMediator",
             {RoomStateKey::read<ShowMediator>("ShowMediator._isBoyShow",
                                               [](ShowMediator& r) { return r.isBoyShow(); }),
              RoomStateKey::read<ShowMediator>(
                  "ShowMediator._particleState",
                  [](ShowMediator& r) { return r.getParticleState(); })}),
         .music = "show.mp3",
         .pageMaxNum = 1,
         .backdropFile = "bg_show_dressup.csb",
         .girl = RoomGirl::EmptyNode,
         .girlFile = kNoFile,
         .panels = kNoPanels,
         .photoHiddenPanels = 1,
         .streetDoor = 4,
         .menuBack = true,
         .menuPhoto = false,
         .back = RoomBack::ToStreet,
         .refresh = RoomRefresh::RoomOnly,
         .amobInterstitial = false,
         .storyLayer = false},
        {.house = HOUSE_STREET,
         .room = streetClass(),
         .music = "select.mp3",
         .pageMaxNum = 1,
         .backdropFile = nullptr,
         .girl = RoomGirl::None,
         .girlFile = kNoFile,
         .panels = kNoPanels,
         .photoHiddenPanels = 1,
         .streetDoor = -1,
         .menuBack = false,
         .menuPhoto = true,
         .back = RoomBack::Nothing,
         .refresh = RoomRefresh::StreetOffset,
         .amobInterstitial = false,
         .storyLayer = true},
        {.house = HOUSE_SPA,
         .room = RoomClass::toolRoom<MaskMediator>("MaskMediator", spaStateKeys()),
         .music = "dress.mp3",
         .pageMaxNum = 5,
         .backdropFile = "bg_mask.csb",
         .girl = RoomGirl::FromFile,
         .girlFile = {"mask.csb", "center", 1},
         .panels = kNoPanels,
         .photoHiddenPanels = 1,
         .streetDoor = 0,
         .menuBack = true,
         .menuPhoto = true,
         .back = RoomBack::ToStreet,
         .refresh = RoomRefresh::RoomOnly,
         .amobInterstitial = false,
         .storyLayer = false},
        {.house = HOUSE_MAKEUP,
         .room = RoomClass::toolRoom<MakeUpMediator>("MakeUpMediator", MakeUpMediator::stateKeys()),
         .music = "dress.mp3",
         .pageMaxNum = 10,
         .backdropFile = "bg_makeup.csb",
         .girl = RoomGirl::FromFile,
         .girlFile = {"makeup.csb", "center", 1},
         .panels = kNoPanels,
         .photoHiddenPanels = 1,
         .streetDoor = 1,
         .menuBack = true,
         .menuPhoto = true,
         .back = RoomBack::StoreFaceAndLeave,
         .refresh = RoomRefresh::MakeupData,
         .amobInterstitial = true,
         .storyLayer = false},
        {.house = HOUSE_PURSE,
         .room = RoomClass::toolRoom<MakeBag>(
             "MakeBag",
             {RoomStateKey::read<MakeBag>("MakeBag._bagIndex",
                                          [](MakeBag& r) { return r.getBagIndex(); }),
              RoomStateKey::read<MakeBag>("MakeBag._guashiIndex",
                                          [](MakeBag& r) { return r.getGuashiIndex(); })}),
         .music = "dress.mp3",
         .pageMaxNum = 1,
         .backdropFile = "bg_bag.csb",
         .girl = RoomGirl::FromFile,
         .girlFile = {"bag.csb", "center", 1},
         .panels = {{{"bag_seban.csb", "right_center", 0},
                     {"bag_ui.csb", "bottom", 2},
                     {"bag_ui2.csb", "left_center", 0}}},
         .photoHiddenPanels = 3,
         .streetDoor = 2,
         .menuBack = true,
         .menuPhoto = true,
         .back = RoomBack::SaveBagAndReturn,
         .refresh = RoomRefresh::RoomOnly,
         .amobInterstitial = false,
         .storyLayer = false},
    }};
}

// Created on first use, so it does not depend on the order in which static objects are
// initialised. The key is the plain house number, which lets roomClass search with its argument as
// it is.
std::map<int, RoomClass>& overrides() {
    static std::map<int, RoomClass> classes;
    return classes;
}

}  // namespace

// Built once on the first call. References handed out by entry() point into this table and stay
// valid from then on.
const std::array<RoomEntry, RoomTable::kRoomCount>& RoomTable::entries() {
    static const std::array<RoomEntry, kRoomCount> table = buildTable();
    return table;
}

// A number that isHouse rejects gets the street's entry, so the index stays in range and callers
// need no check of their own.
const RoomEntry& RoomTable::entry(int house) {
    return entries()[isHouse(house) ? house : static_cast<int>(HOUSE_STREET)];
}

const RoomClass& RoomTable::roomClass(int house) {
    // An override wins over the table. Its reference lasts until the overrides are cleared, and a
    // later override of the same house changes the object behind it.
    auto found = overrides().find(house);
    if (found != overrides().end()) return found->second;
    // Without an override an unknown number ends up with the street's class, through the fallback
    // in entry().
    return entry(house).room;
}

// Maps a door on the street to its room: slot 0 gives HOUSE_SPA, slot 3 gives HOUSE_DRESSUP, and
// slot 5 matches nothing and gives an empty result.
std::optional<houseType> RoomTable::roomOfStreetDoor(int slot) {
    // The test for 0 or more keeps a slot of -1 from matching the street's own entry.
    for (const RoomEntry& room : entries())
        if (room.streetDoor >= 0 && room.streetDoor == slot) return room.house;
    return std::nullopt;
}

void RoomTable::overrideRoomClass(houseType house, RoomClass room) {
    overrides()[static_cast<int>(house)] = std::move(room);
}

// Brings back the table's classes for every house. References that roomClass() returned for
// overridden houses are invalid after this call.
void RoomTable::clearRoomClassOverrides() { overrides().clear(); }
