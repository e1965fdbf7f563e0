// Static helpers every room uses (screen scale, hit tests, lookups, guides, effects,
// clones) and the progress of the run (mission request, carriage parts, gifts, visit
// flags). The progress statics are plain globals read and written by the rooms; their
// initial values and tables are defined with the game state (game/state/GameProgress.cpp).
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class GameOther {
public:
    // Screen scale against the 768 x 1024 design screen ------------------------------
    static float getWindowBigScale();
    static float getWindowSmallScale();
    static float getWindwoWidthScale();
    static float getWindwoHeightScale();
    // Product of the scales of the node and all its ancestors.
    static engine::Vec2 getNodeToParentScale(engine::Node* node);

    // Hit tests (p is a world point) ---------------------------------------------------
    // Visible (with a visible parent), not transparent, not tinted the engine's gray.
    static bool getIsClickNode(engine::Node* node, const engine::Vec2& p);
    static bool getIsClickNode(engine::Node* node, const engine::Vec2& p, bool guard);
    static bool getIsClickNodeUp(engine::Node* node, const engine::Vec2& p, bool guard);
    static bool getIsClickRectVec2(engine::Node* node, const engine::Vec2& p, float s);
    static bool getIsClickNodes(engine::Node* a, engine::Node* b, bool guard);
    static bool getIsClickNodes(engine::Node* a, engine::Node* b, float f, bool guard);
    static bool getIsClickRectNode(engine::Node* node, const engine::Vec2& p, int s, bool noGuard);
    static bool getIsClickRectNodeSizeScale(engine::Node* node, const engine::Vec2& p, int s,
                                            bool noGuard);
    static bool getIsClickRectNodeScale(engine::Node* node, const engine::Vec2& p, int s, bool noGuard);
    static bool getIsChildClickNode(engine::Node* node, const engine::Vec2& p);

    // Lookups and small utilities --------------------------------------------------------
    static engine::Node* seekNodeByTag(engine::Node* root, int tag);
    static engine::Node* seekNodeByName(engine::Node* root, const std::string& name);
    // The particle file of this platform for a base name.
    static std::string getPlatformPlist(const std::string& name);
    // atoi of what follows the first prefix-length characters of str.
    static int getStrNumber(const std::string& str, const std::string& prefix);

    // Progress ---------------------------------------------------------------------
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

    // Puts every progress value back to its initial value (a new run inside one process).
    static void resetProgress();
};
