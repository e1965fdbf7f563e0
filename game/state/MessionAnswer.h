// The rule by which a mission's answer is right: an item is right when the skin it shows on
// the girl equals the skin the request shows. The hair and dress lists record item + 1 and
// wear skin item + 2; the requested hair and dress name the skin itself. Earrings and
// necklaces record the item and request the item.
#pragma once

#include <array>

class GameData;

struct MessionAnswer {
    // Hair, earrings, necklace, dress: the order in which the check card marks them.
    std::array<bool, 4> items{};
    bool allRight() const { return items[0] && items[1] && items[2] && items[3]; }
};

// `request` is GameOther::messions; `data` holds the answer in its mission fields.
MessionAnswer judgeMessionAnswer(const int (&request)[4], const GameData& data);
