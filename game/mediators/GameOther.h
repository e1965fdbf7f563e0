// Static helpers every room uses (screen scale, hit tests, lookups, guides, effects,
// clones) and, through its base GameProgress (game/state/), the progress of the run
// (mission request, carriage parts, gifts, visit flags), which the game reaches as
// GameOther::messions and so on.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/scene/Node.h"
#include "game/state/GameProgress.h"

namespace engine {
class Bone;
class Image;
class Sprite;
class SpriteFrame;
class SkeletonAnimation;
struct RegionAttachment;
}  // namespace engine

class GameOther : public GameProgress {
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
    static bool getIsClickRectNodeScale(engine::Node* node, const engine::Vec2& p, int s,
                                        bool noGuard);
    static bool getIsChildClickNode(engine::Node* node, const engine::Vec2& p);
    static bool getIsSkeletonkNode(engine::SkeletonAnimation* skeleton, const engine::Vec2& p);
    static bool getIsSkeletonkNode2(engine::SkeletonAnimation* skeleton, const engine::Vec2& p);
    // The s x s square around p against the bone's drawn box (its slots' attachments).
    static bool getIsBoneClickRectNode(engine::Bone* bone, engine::SkeletonAnimation* armature,
                                       const engine::Vec2& p, int s);
    static bool getIsSkeletonAttachmentNode(engine::SkeletonAnimation* skeleton,
                                            const engine::Vec2& centre,
                                            const engine::RegionAttachment* attachment,
                                            const engine::Vec2& p);

    // Tints ---------------------------------------------------------------------------
    static void changeGRAYNodeToWhite(engine::Node* node);

    // Lookups and small utilities --------------------------------------------------------
    static engine::Node* seekNodeByTag(engine::Node* root, int tag);
    static engine::Node* seekNodeByName(engine::Node* root, const std::string& name);
    // The particle file of this platform for a base name.
    static std::string getPlatformPlist(const std::string& name);
    // atoi of what follows the first prefix-length characters of str.
    static int getStrNumber(const std::string& str, const std::string& prefix);

    // Sprites and pictures ------------------------------------------------------------
    // The sprite's displayed frame drawn at its content size into a new picture.
    static engine::RefPtr<engine::Image> createImageFromSprite(engine::Sprite* sprite);
    static engine::Sprite* cloneSprite(engine::Sprite* sprite);
    static engine::Sprite* cloneSprite2(engine::Sprite* sprite);
    static engine::Sprite* cloneSpriteFrame(engine::Sprite* sprite);
    static void toolsFadeOut(engine::Node* node, float t, std::function<void()> callback);
    static void toolsFadeIn(engine::Node* node, float t, std::function<void()> callback);

    // Guides and effects ---------------------------------------------------------------
    static void handFunc(engine::Node* parent, engine::Node* from, engine::Node* to, bool toIsBone);
    static void removeHandFunc(engine::Node* parent);
    static void shakeHand(engine::Node* node);
    static void clickHandFunc(engine::Node* parent, engine::Node* target, float fx, float fy);
    static void removeClickHandFunc(engine::Node* parent);
    static void arrowFunc(engine::Node* parent, const engine::Vec2& pos, int up);
    static void arrowRemoveFunc();
    // With convertFrom, pos becomes its world point through convertFrom (written back).
    static void arrowGuide(engine::Node* parent, engine::Vec2& pos, engine::Node* scaleFrom,
                           engine::Node* convertFrom);
    static void arrowGuide1(engine::Node* parent, const engine::Vec2& pos, int tag);
    static void removeArrowGuide(engine::Node* parent);
    static void xiaoshou(engine::Node* parent, const engine::Vec2& pos);
    static void remvoexiaoshou(engine::Node* parent);
    static void zhayan(engine::Node* node);
    static void lightCircleFunc(engine::Node* node);
    static void lightCircleRemoveFunc(engine::Node* node);
    static void setIconAnimation(engine::Node* node, bool forever, float s);
    static void setIconAnimation2(engine::Node* node, bool forever, float s);
    static void setIconAnimation3(engine::Node* node, bool forever, float s);
    static void starEffect(engine::Node* parent, float k);
    static void clearEffect();

    // Utility state ---------------------------------------------------------------------
    // Held so that an arrow whose parent went away (a room switch) is safe to forget.
    static engine::RefPtr<engine::Sprite> arrowSprite;
    static std::vector<engine::RefPtr<engine::Sprite>> starVector;
    static bool isLightCircleShow;
    // Keyed by the list picture; the frame it showed when pressed.
    static std::map<engine::Node*, engine::RefPtr<engine::SpriteFrame>> listSpriteFrameMap;
};
