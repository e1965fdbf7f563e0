// The rooms (houses) the room host can show, and the fixed tags of its children.
#pragma once

enum houseType {
    HOUSE_DRESSUP = 0,
    HOUSE_SHOW = 1,
    HOUSE_STREET = 2,
    HOUSE_SPA = 3,
    HOUSE_MAKEUP = 4,
    HOUSE_PURSE = 5,
};

// Children of the room host; other layers find each other by these tags.
enum RoomHostTag {
    kTagBackdrop = 1110,
    kTagRoom = 1111,
    kTagGirlLayer = 1112,
    kTagMenu = 1113,
    kTagEffects = 1114,
    // Modal cards and the story layer.
    kTagModal = 200,
};
