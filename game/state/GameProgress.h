// The progress of one run: the mission request, the carriage parts and their upgrades, the
// gifts given and the flags that drive the princess's visits. Plain statics that the rooms
// read and write; the game names them as members of GameOther, which derives from this.
// Nothing is saved between runs.
#pragma once

#include <string>
#include <vector>

#include "game/state/GameStatic.h"

class GameProgress {
public:
    // Wanted hair, earring, necklace and dress; -1 before the first request.
    static int messions[4];
    // Level of each carriage part (order of macheStrs): 0 missing, 1 plain, 2 upgraded.
    static int machedata[15];
    // Each gift (order of giftStrs): 1 not yet given, 2 given.
    static int giftdata[7];
    // Carriage phase: 0 parts still coming, 1 all parts there (gifts now), 2 last gift given.
    static int _isShowGirl;
    static bool isMessionAllOver;
    static bool hasMession;
    static bool isMession;
    static bool isMustShow;
    static bool islastMakeup;
    static bool isplayChahua;
    // Street offset to restore when the street is built; -1 when there is none.
    static float jiejingPosx;
    // Pendant of the last saved bag: 1 + its picture number, 0 for none.
    static int zhuangshiImageIndex;
    static std::string macheStrs[15];
    // Picture patterns with one %d for the level; empty for the balloons.
    static std::string macheSpriteStrs[15];
    static std::string giftStrs[7];

    // Every progress value with its state-dump key ("GameOther.messions") and its reset.
    static const std::vector<GameStatic>& progressStatics();
    // Puts every progress value back to its initial value (a new run inside one process).
    static void resetProgress();
};
