// The overlap test of a dragged node against a target, the anchor-square tap test and the
// accumulated scale: the geometry the drag-and-drop rooms rely on.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "game/mediators/GameOther.h"
#include "support/EngineTest.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

class GameOtherDropTest : public engine::testing::EngineTest {
protected:
    Node* addNode(Node* parent, Vec2 at, Size size, Vec2 anchor = {}) {
        Node* node = Node::create();
        node->setPosition(at);
        node->setContentSize(size);
        node->setAnchorPoint(anchor);
        parent->addChild(node);
        return node;
    }
};

TEST_F(GameOtherDropTest, OverlapUsesTheDraggedAnchorInWorldAndTheTargetsLocalPosition) {
    engine::Director::getInstance().setWinSize(Size{1536, 2048});  // both window scales 2
    // A: origin (95, 90), size 20 x 40. With f = 0.5: origin (97.5, 95), size 10 x 20.
    Node* dragged = addNode(scene(), {100, 100}, {10, 20}, {0.5f, 0.5f});
    // The target's parent is far away: only its position in that parent counts.
    Node* far = addNode(scene(), {1000, 1000}, {});
    Node* target = addNode(far, {118, 100}, {10, 10});
    struct Case {
        Vec2 targetAt;
        float f;
        bool hit;
    };
    for (const Case& c : {Case{{118, 100}, 1.f, true}, Case{{120, 100}, 1.f, true},
                          Case{{120.5f, 100}, 1.f, false}, Case{{118, 100}, 0.5f, false},
                          Case{{110, 100}, 0.5f, true}, Case{{100, 136}, 1.f, false}}) {
        target->setPosition(c.targetAt);
        EXPECT_EQ(GameOther::getIsClickNodes(dragged, target, c.f, true), c.hit)
            << c.targetAt.x << "," << c.targetAt.y << " f " << c.f;
    }
    target->setPosition({118, 100});
    EXPECT_TRUE(GameOther::getIsClickNodes(dragged, target, true));
    dragged->setVisible(false);
    EXPECT_FALSE(GameOther::getIsClickNodes(dragged, target, true));
    EXPECT_TRUE(GameOther::getIsClickNodes(dragged, target, false));
    EXPECT_FALSE(GameOther::getIsClickNodes(nullptr, target, false));
    EXPECT_FALSE(GameOther::getIsClickNodes(dragged, nullptr, false));
}

TEST_F(GameOtherDropTest, AnchorSquareLiesBelowAndRightOfTheAnchor) {
    // 100 x 50 centred on (200, 200): its anchor is (50, 25) in node space, and the
    // square of side 10 covers (50, 15)-(60, 25).
    Node* node = addNode(scene(), {200, 200}, {100, 50}, {0.5f, 0.5f});
    struct Case {
        Vec2 p;
        bool hit;
    };
    for (const Case& c :
         {Case{{205, 195}, true}, Case{{200, 190}, true}, Case{{210, 200}, true},
          Case{{205, 201}, false}, Case{{199, 195}, false}, Case{{205, 189}, false}})
        EXPECT_EQ(GameOther::getIsClickRectVec2(node, c.p, 10), c.hit) << c.p.x << "," << c.p.y;
    node->setOpacity(0);
    EXPECT_FALSE(GameOther::getIsClickRectVec2(node, {205, 195}, 10));
}

TEST_F(GameOtherDropTest, NodeToParentScaleMultipliesEveryAncestor) {
    Node* outer = addNode(scene(), {}, {});
    outer->setScale(0.5f, 2.f);
    Node* inner = addNode(outer, {}, {});
    inner->setScale(2.f, 3.f);
    scene()->setScale(1.5f);
    EXPECT_EQ(GameOther::getNodeToParentScale(inner), (Vec2{1.5f, 9.f}));
    EXPECT_EQ(GameOther::getNodeToParentScale(scene()), (Vec2{1.5f, 1.5f}));
}

}  // namespace
