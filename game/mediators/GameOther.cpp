/*
 * Computes window scales, hit tests and node lookups without keeping state; the window size is
 * read afresh on each call. Most hit tests turn away nodes that fail a visibility guard, then
 * bring the world point into the node's own space and compare it with a box there, so the node's
 * position, scale and rotation need no separate handling. getIsClickNodes and
 * getIsBoneClickRectNode compare boxes in world points instead.
 */
#include "game/mediators/GameOther.h"

#include <algorithm>
#include <cstdlib>

#include "engine/director/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"

using engine::Director;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float kDesignWidth = 768.f;
constexpr float kDesignHeight = 1024.f;

Size winSize() { return Director::getInstance().getWinSize(); }

// Non-null, visible, with a visible parent and not fully transparent.
bool passesVisibilityGuard(const Node* node) {
    // Only the node and its direct parent are looked at; a hidden grandparent does not turn the
    // node away.
    if (!node || !node->isVisible() || node->getOpacity() == 0) return false;
    const Node* parent = node->getParent();
    return !parent || parent->isVisible();
}

// The lighter guard of the square hit tests: the parent is not looked at.
bool passesSquareGuard(const Node* node, bool noGuard) {
    if (!node) return false;
    return noGuard || (node->isVisible() && node->getOpacity() != 0);
}

Rect contentRect(const Node* node) { return Rect{Vec2{}, node->getContentSize()}; }

// The s x s square centred on p, in the node's space (half side by integer division).
Rect squareAround(const Node* node, const Vec2& p, int s) {
    Vec2 local = node->convertToNodeSpace(p);
    // For s = 25 half is 12, so the square runs from 12 below to 13 above the point. s counts in
    // node units: in a node shown at scale 0.5, 40 covers 20 screen points.
    float half = static_cast<float>(s / 2);
    return Rect{local.x - half, local.y - half, static_cast<float>(s), static_cast<float>(s)};
}

template <class Match>
Node* seekDepthFirst(Node* root, const Match& match) {
    if (!root) return nullptr;
    // The root itself can match, and a child's whole subtree is searched before its next sibling,
    // so with duplicate tags or names the first in that order wins.
    if (match(root)) return root;
    for (Node* child : root->getChildren())
        if (Node* found = seekDepthFirst(child, match)) return found;
    return nullptr;
}

}  // namespace

float GameOther::getWindowBigScale() {
    // A 1080 x 1920 window gives ratios of about 1.406 and 1.875; the larger makes design-size art
    // cover the window, while the smaller, used by getWindowSmallScale, makes it fit inside.
    return std::max(winSize().width / kDesignWidth, winSize().height / kDesignHeight);
}

float GameOther::getWindowSmallScale() {
    return std::min(winSize().width / kDesignWidth, winSize().height / kDesignHeight);
}

float GameOther::getWindwoWidthScale() { return winSize().width / kDesignWidth; }

float GameOther::getWindwoHeightScale() { return winSize().height / kDesignHeight; }

Vec2 GameOther::getNodeToParentScale(Node* node) {
    Vec2 scale{1.f, 1.f};
    // Starts at the node itself, so a node at 0.5 under a parent at 2 gives 1 if nothing above is
    // scaled; a null node gives (1, 1).
    for (Node* n = node; n; n = n->getParent()) {
        scale.x *= n->getScaleX();
        scale.y *= n->getScaleY();
    }
    return scale;
}

bool GameOther::getIsClickNode(Node* node, const Vec2& p) {
    if (!passesVisibilityGuard(node)) return false;
    if (node->getColor() == engine::Color3B::gray()) return false;
    return contentRect(node).containsPoint(node->convertToNodeSpace(p));
}

bool GameOther::getIsClickNode(Node* node, const Vec2& p, bool guard) {
    // Unlike the overload without the flag, this one accepts a gray node, and with guard false a
    // hidden one as well.
    if (!node || (guard && !passesVisibilityGuard(node))) return false;
    return contentRect(node).containsPoint(node->convertToNodeSpace(p));
}

bool GameOther::getIsClickNodeUp(Node* node, const Vec2& p, bool guard) {
    return getIsClickNode(node, p, guard);
}

bool GameOther::getIsClickRectVec2(Node* node, const Vec2& p, float s) {
    if (!passesVisibilityGuard(node)) return false;
    Vec2 anchor = node->getAnchorPointInPoints();
    // The square lies to the right of and below the anchor: with the anchor at (50, 50) and s = 20
    // it spans x 50 to 70 and y 30 to 50.
    return Rect{anchor.x, anchor.y - s, s, s}.containsPoint(node->convertToNodeSpace(p));
}

bool GameOther::getIsClickNodes(Node* a, Node* b, bool guard) {
    return getIsClickNodes(a, b, 1.f, guard);
}

bool GameOther::getIsClickNodes(Node* a, Node* b, float f, bool guard) {
    if (!a || !b || (guard && !passesVisibilityGuard(a))) return false;
    const float sx = getWindwoWidthScale() * f;
    const float sy = getWindwoHeightScale() * f;
    auto rectAround = [&](const Vec2& centre, const Size& size) {
        return Rect{centre.x - size.width * f / 2.f, centre.y - size.height * f / 2.f,
                    size.width * sx, size.height * sy};
    };
    Rect rectA = rectAround(a->convertToWorldSpaceAR(Vec2{}), a->getContentSize());
    Rect rectB = rectAround(b->getPosition(), b->getContentSize());
    return rectA.intersectsRect(rectB);
}

bool GameOther::getIsClickRectNode(Node* node, const Vec2& p, int s, bool noGuard) {
    // noGuard works the other way round from guard in getIsClickNode: true skips the visibility
    // test.
    if (!passesSquareGuard(node, noGuard)) return false;
    return squareAround(node, p, s).intersectsRect(contentRect(node));
}

bool GameOther::getIsClickRectNodeSizeScale(Node* node, const Vec2& p, int s, bool noGuard) {
    if (!passesSquareGuard(node, noGuard)) return false;
    return squareAround(node, p, s).intersectsRect(Rect{0.f, 0.f, 5.f, 5.f});
}

bool GameOther::getIsClickRectNodeScale(Node* node, const Vec2& p, int s, bool noGuard) {
    if (!passesSquareGuard(node, noGuard)) return false;
    const Size size = node->getContentSize();
    Rect quarter{size.width / 4.f, size.height / 4.f, size.width / 4.f, size.height / 4.f};
    return squareAround(node, p, s).intersectsRect(quarter);
}

bool GameOther::getIsChildClickNode(Node* node, const Vec2& p) {
    if (!passesVisibilityGuard(node)) return false;
    // Looks at direct children only, not at the node's own box. A "noclick" child is passed over
    // but does not block a hit on a sibling.
    for (Node* child : node->getChildren())
        if (getIsClickNode(child, p) && child->getName() != "noclick") return true;
    return false;
}

Node* GameOther::seekNodeByTag(Node* root, int tag) {
    return seekDepthFirst(root, [tag](Node* n) { return n->getTag() == tag; });
}

Node* GameOther::seekNodeByName(Node* root, const std::string& name) {
    return seekDepthFirst(root, [&name](Node* n) { return n->getName() == name; });
}

std::string GameOther::getPlatformPlist(const std::string& name) {
    return name + "_android" + ".plist";
}

int GameOther::getStrNumber(const std::string& str, const std::string& prefix) {
    // The prefix's text is not compared, only its length is used: "icon12" with "icon" gives 12. A
    // result of 0 can mean too short a string, no leading digits, or a real zero.
    if (str.size() <= prefix.size()) return 0;
    return std::atoi(str.c_str() + prefix.size());
}

bool GameOther::getIsSkeletonkNode(engine::SkeletonAnimation* skeleton, const Vec2& p) {
    if (!passesVisibilityGuard(skeleton)) return false;
    // The size is the bounding box's in the parent, so the node's own scale counts.
    Rect box = skeleton->getBoundingBox();
    return Rect{Vec2{}, box.size}.containsPoint(skeleton->convertToNodeSpace(p));
}

bool GameOther::getIsSkeletonkNode2(engine::SkeletonAnimation* skeleton, const Vec2& p) {
    if (!passesVisibilityGuard(skeleton)) return false;
    // A fixed box in skeleton space, reaching to x 207 and y 451, which does not follow the pose.
    return Rect{-187, -450, 394, 901}.containsPoint(skeleton->convertToNodeSpace(p));
}

bool GameOther::getIsBoneClickRectNode(engine::Bone* bone, engine::SkeletonAnimation* armature,
                                       const Vec2& p, int s) {
    // Our bones carry no visibility of their own; the armature's stands for them.
    if (!bone || !armature || !armature->isVisible() || armature->getOpacity() == 0) return false;
    // The bone's drawn box: the attachments of the slots it holds, in skeleton space.
    std::optional<Rect> drawn = armature->getSkeleton()->getBoundsOf(*bone);
    if (!drawn) return false;
    float small = getWindowSmallScale();
    Vec2 origin = armature->convertToWorldSpace(drawn->origin);
    Rect box{origin, Size{drawn->size.width * small, drawn->size.height * small}};
    float half = static_cast<float>(s / 2);
    Rect square{p.x - half, p.y - half, static_cast<float>(s), static_cast<float>(s)};
    return square.intersectsRect(box);
}

bool GameOther::getIsSkeletonAttachmentNode(engine::SkeletonAnimation* skeleton, const Vec2& centre,
                                            const engine::RegionAttachment* attachment,
                                            const Vec2& p) {
    if (!skeleton || !attachment) return false;
    // centre is in skeleton space: at (10, 20) a 60 x 40 attachment covers x -20 to 40 and y 0 to
    // 40, with no rotation of its own applied.
    Rect area{centre.x - attachment->width / 2, centre.y - attachment->height / 2,
              attachment->width, attachment->height};
    return area.containsPoint(skeleton->convertToNodeSpace(p));
}
