// The progress of one run: each value defined once with its initial value, then listed
// with its state-dump key. Nothing is saved between runs.
#include "game/state/GameProgress.h"

int GameProgress::messions[4] = {-1, -1, -1, -1};
// Entries 5, 11, 12 and 13 start missing: piaosha_mache, deng_mache, deng_mache2 and
// cheding_mache. An index must mean the same part here, in macheStrs and in macheSpriteStrs, so a
// new part goes into all three at the same place.
int GameProgress::machedata[15] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1};
int GameProgress::giftdata[7] = {1, 1, 1, 1, 1, 1, 1};
int GameProgress::_isShowGirl = 0;
bool GameProgress::isMessionAllOver = false;
bool GameProgress::hasMession = false;
bool GameProgress::isMession = false;
bool GameProgress::isMustShow = true;
bool GameProgress::islastMakeup = false;
bool GameProgress::isplayChahua = true;
float GameProgress::jiejingPosx = -1.0f;
int GameProgress::zhuangshiImageIndex = 0;

std::string GameProgress::macheStrs[15] = {
    "houceng_mache",  "chelun_1mache", "chelun_2mache", "chelun_1mache2", "chelun_2mache2",
    "piaosha_mache",  "cheshen_mache", "cheban_mache",  "cheden_mache",   "chelun_1mache3",
    "chelun_1mache4", "deng_mache",    "deng_mache2",   "cheding_mache",  "qiqiu1_mache",
};

// Several parts share one pattern: entries 1, 3, 9 and 10 all use lunzi%d_1mache.png, which at
// level 2 gives lunzi2_1mache.png.
std::string GameProgress::macheSpriteStrs[15] = {
    "houceng%d_mache.png", "lunzi%d_1mache.png",  "chelun%d_2mache.png",
    "lunzi%d_1mache.png",  "chelun%d_2mache.png", "piaosha%d_mache.png",
    "cheshen%d_mache.png", "cheban%d_mache.png",  "chedeng%d_mache.png",
    "lunzi%d_1mache.png",  "lunzi%d_1mache.png",  "deng%d_mache.png",
    "deng%d_mache.png",    "cheding%d_mache.png", "",
};

// A gift's index is not its part's index: piaosha stands at 1 here, while piaosha_mache stands at
// 5 in macheStrs.
std::string GameProgress::giftStrs[7] = {"chelun_1", "piaosha", "cheshen", "cheban",
                                         "deng",     "cheding", "qiqiu1"};

namespace {
// Made before any code can touch the values above (same file), so each entry keeps the
// definition's value as its initial value.
const std::vector<GameStatic> kProgressStatics = {
    GameStatic::array("GameOther.messions", GameProgress::messions),
    GameStatic::array("GameOther.machedata", GameProgress::machedata),
    GameStatic::array("GameOther.giftdata", GameProgress::giftdata),
    GameStatic::value("GameOther._isShowGirl", GameProgress::_isShowGirl),
    GameStatic::value("GameOther.isMessionAllOver", GameProgress::isMessionAllOver),
    GameStatic::value("GameOther.hasMession", GameProgress::hasMession),
    GameStatic::value("GameOther.isMession", GameProgress::isMession),
    GameStatic::value("GameOther.isMustShow", GameProgress::isMustShow),
    GameStatic::value("GameOther.islastMakeup", GameProgress::islastMakeup),
    GameStatic::value("GameOther.isplayChahua", GameProgress::isplayChahua),
    GameStatic::value("GameOther.jiejingPosx", GameProgress::jiejingPosx),
    GameStatic::value("GameOther.zhuangshiImageIndex", GameProgress::zhuangshiImageIndex),
};
}  // namespace

// The list is built during static initialisation, so another file's static initialiser must not
// rely on it.
const std::vector<GameStatic>& GameProgress::progressStatics() { return kProgressStatics; }

// Only values listed in kProgressStatics go back; a static left out of that list would carry over
// into the next run. Arrays are restored element by element in place, so pointers to them stay
// valid.
void GameProgress::resetProgress() {
    for (const GameStatic& value : kProgressStatics) value.reset();
}
