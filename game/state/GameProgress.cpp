// The progress of one run and its initial values. Nothing is saved between runs.
#include <algorithm>
#include <iterator>

#include "game/mediators/GameOther.h"

namespace {
constexpr int kInitialMachedata[15] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1};
}  // namespace

int GameOther::messions[4] = {-1, -1, -1, -1};
int GameOther::machedata[15] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1};
int GameOther::giftdata[7] = {1, 1, 1, 1, 1, 1, 1};
int GameOther::_isShowGirl = 0;
bool GameOther::isMessionAllOver = false;
bool GameOther::hasMession = false;
bool GameOther::isMession = false;
bool GameOther::isMustShow = true;
bool GameOther::islastMakeup = false;
bool GameOther::isplayChahua = true;
float GameOther::jiejingPosx = -1.0f;
int GameOther::zhuangshiImageIndex = 0;

std::string GameOther::macheStrs[15] = {
    "houceng_mache",  "chelun_1mache", "chelun_2mache", "chelun_1mache2", "chelun_2mache2",
    "piaosha_mache",  "cheshen_mache", "cheban_mache",  "cheden_mache",   "chelun_1mache3",
    "chelun_1mache4", "deng_mache",    "deng_mache2",   "cheding_mache",  "qiqiu1_mache",
};

std::string GameOther::macheSpriteStrs[15] = {
    "houceng%d_mache.png", "lunzi%d_1mache.png",  "chelun%d_2mache.png",
    "lunzi%d_1mache.png",  "chelun%d_2mache.png", "piaosha%d_mache.png",
    "cheshen%d_mache.png", "cheban%d_mache.png",  "chedeng%d_mache.png",
    "lunzi%d_1mache.png",  "lunzi%d_1mache.png",  "deng%d_mache.png",
    "deng%d_mache.png",    "cheding%d_mache.png", "",
};

std::string GameOther::giftStrs[7] = {"chelun_1", "piaosha", "cheshen", "cheban",
                                      "deng",     "cheding", "qiqiu1"};

void GameOther::resetProgress() {
    std::fill(std::begin(messions), std::end(messions), -1);
    std::copy(std::begin(kInitialMachedata), std::end(kInitialMachedata), std::begin(machedata));
    std::fill(std::begin(giftdata), std::end(giftdata), 1);
    _isShowGirl = 0;
    isMessionAllOver = false;
    hasMession = false;
    isMession = false;
    isMustShow = true;
    islastMakeup = false;
    isplayChahua = true;
    jiejingPosx = -1.0f;
    zhuangshiImageIndex = 0;
}
