/*
 * Checks the scale factors, hit tests, tree searches and string helpers of GameOther, all called
 * as static functions. The hit tests share one box, which addBox puts into the running scene so
 * that world points map to it by subtracting (10, 20). Within a test the node's colour, opacity or
 * visibility changes step by step, so the order of the checks matters: a state is put back before
 * the next guard is tried alone.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "game/mediators/GameOther.h"
#include "support/EngineTest.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

class GameOtherTest : public engine::testing::EngineTest {
protected:
    // A 100 x 50 node with its bottom-left corner at (10, 20) in the running scene.
    Node* addBox() {
        Node* node = Node::create();
        node->setContentSize(Size{100, 50});
        node->setPosition(Vec2{10, 20});
        scene()->addChild(node);
        return node;
    }
};

// The ratios are 1536 / 768 = 2 across and 1536 / 1024 = 1.5 up; the big scale is the larger of
// the two and the small scale the smaller.
TEST_F(GameOtherTest, ScaleFactorsFollowTheWindow) {
    engine::Director::getInstance().setWinSize(Size{1536, 1536});
    EXPECT_FLOAT_EQ(GameOther::getWindowBigScale(), 2.f);
    EXPECT_FLOAT_EQ(GameOther::getWindowSmallScale(), 1.5f);
    EXPECT_FLOAT_EQ(GameOther::getWindwoWidthScale(), 2.f);
    EXPECT_FLOAT_EQ(GameOther::getWindwoHeightScale(), 1.5f);
}

TEST_F(GameOtherTest, ClickNodeIncludesEdgesAndRespectsGuards) {
    Node* node = addBox();
    struct Case {
        Vec2 p;
        bool hit;
    };
    // The box covers x 10 to 110 and y 20 to 70, with both corners counted as hits; half a point
    // beyond an edge misses.
    for (const Case& c : {Case{{10, 20}, true}, Case{{110, 70}, true}, Case{{110.5f, 70}, false},
                          Case{{9.5f, 40}, false}, Case{{60, 45}, true}})
        EXPECT_EQ(GameOther::getIsClickNode(node, c.p), c.hit) << c.p.x << "," << c.p.y;

    // Without the third argument a grey node is refused. Passing true lets grey through but still
    // refuses opacity 0, while false accepts even that.
    node->setColor(engine::Color3B::gray());
    EXPECT_FALSE(GameOther::getIsClickNode(node, Vec2{60, 45}));
    EXPECT_TRUE(GameOther::getIsClickNode(node, Vec2{60, 45}, true));
    node->setColor(engine::Color3B::white());
    node->setOpacity(0);
    EXPECT_FALSE(GameOther::getIsClickNode(node, Vec2{60, 45}));
    EXPECT_FALSE(GameOther::getIsClickNode(node, Vec2{60, 45}, true));
    EXPECT_TRUE(GameOther::getIsClickNode(node, Vec2{60, 45}, false));
    // Opacity is restored so that only the hidden parent can explain the refusal.
    node->setOpacity(255);
    scene()->setVisible(false);  // a hidden parent hides the node for the guard
    EXPECT_FALSE(GameOther::getIsClickNode(node, Vec2{60, 45}));
    EXPECT_FALSE(GameOther::getIsClickNode(nullptr, Vec2{60, 45}));
}

TEST_F(GameOtherTest, SquareTestsUseTheirOwnRectangles) {
    Node* node = addBox();
    // A 10 x 10 square around (5, 40) reaches x = 10: touches the content rectangle's edge.
    EXPECT_TRUE(GameOther::getIsClickRectNode(node, Vec2{5, 40}, 10, false));
    // The square now spans x -6 to 4 and stops short of the box's left edge at 10.
    EXPECT_FALSE(GameOther::getIsClickRectNode(node, Vec2{-1, 40}, 10, false));
    // The 5 x 5 square at the node's origin.
    EXPECT_TRUE(GameOther::getIsClickRectNodeSizeScale(node, Vec2{12, 22}, 2, false));
    // In node space this is (50, 25), the middle of the box, yet outside the small square.
    EXPECT_FALSE(GameOther::getIsClickRectNodeSizeScale(node, Vec2{60, 45}, 2, false));
    // The quarter rectangle (25, 12.5)-(50, 25) in node space.
    EXPECT_TRUE(GameOther::getIsClickRectNodeScale(node, Vec2{10 + 40, 20 + 20}, 2, false));
    // Node-space (90, 45) lies inside the box but beyond the quarter rectangle's far corner.
    EXPECT_FALSE(GameOther::getIsClickRectNodeScale(node, Vec2{10 + 90, 20 + 45}, 2, false));
    // The last argument decides whether a hidden node may still be hit: false refuses it, true
    // ignores visibility.
    node->setVisible(false);
    EXPECT_FALSE(GameOther::getIsClickRectNode(node, Vec2{60, 45}, 10, false));
    EXPECT_TRUE(GameOther::getIsClickRectNode(node, Vec2{60, 45}, 10, true));
}

TEST_F(GameOtherTest, ChildClickSkipsNoclickAndSeeksDepthFirst) {
    Node* node = addBox();
    Node* child = Node::create();
    // The child sits at the box's corner and covers (10, 20) to (20, 30) in the world, so (15, 25)
    // is its centre and only its name can block the click.
    child->setContentSize(Size{10, 10});
    child->setName("noclick");
    child->setTag(7);
    node->addChild(child);
    Node* grandchild = Node::create();
    grandchild->setTag(7);
    grandchild->setName("deep");
    child->addChild(grandchild);
    EXPECT_FALSE(GameOther::getIsChildClickNode(node, Vec2{15, 25}));
    child->setName("ok");
    EXPECT_TRUE(GameOther::getIsChildClickNode(node, Vec2{15, 25}));
    // Child and grandchild both carry tag 7; the child wins because a node is tested before its
    // own descendants.
    EXPECT_EQ(GameOther::seekNodeByTag(node, 7), child);
    EXPECT_EQ(GameOther::seekNodeByName(node, "deep"), grandchild);
    EXPECT_EQ(GameOther::seekNodeByName(nullptr, "deep"), nullptr);
}

TEST_F(GameOtherTest, StringHelpers) {
    EXPECT_EQ(GameOther::getPlatformPlist("bigstar"), "bigstar_android.plist");
    EXPECT_EQ(GameOther::getStrNumber("acne12", "acne"), 12);
    // Text shorter than the prefix gives 0 instead of being read past its end.
    EXPECT_EQ(GameOther::getStrNumber("ac", "acne"), 0);
}

}  // namespace
