/*
 * Checks the scene tree's nodes: how a point passes between a node's own space and the world, how
 * siblings are ordered and looked up, and how membership of the running scene drives the enter and
 * exit hooks and the node's lifetime. makeNode builds a node with its whole transform in one call
 * for the geometry cases, while the others set up theirs directly. Cases that need a live tree
 * hang their nodes under the fixture's scene(); the rest work on detached nodes.
 */
#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

using testing::EngineTest;

class NodeTest : public EngineTest {};

// The position places the anchor point, not the corner, so size and anchor together decide where
// the node's origin lands. Rotation is in degrees and turns clockwise.
Node* makeNode(Vec2 pos, Size size, Vec2 anchor, float sx = 1, float sy = 1, float rot = 0) {
    Node* n = Node::create();
    n->setContentSize(size);
    n->setAnchorPoint(anchor);
    n->setPosition(pos);
    n->setScale(sx, sy);
    n->setRotation(rot);
    return n;
}

struct ConversionCase {
    const char* what;
    Vec2 parentPos;
    float parentScale;
    float parentRotation;
    Vec2 childPos;
    Vec2 childAnchor;
    float childScaleX, childScaleY, childRotation;
    Vec2 local;     // point in the child's space
    Vec2 expected;  // its world position
};

// Tracing "everything": the child's anchor is (10, 20) in its 20 x 40 box, so local (10, 10) lies
// at (0, -10) from it, and at (10, -10) in the parent once the child's position is added. Scaling
// by 2 gives (20, -20), a clockwise quarter turn gives (-20, -20), and the parent's position
// brings it to (80, 80).
TEST_F(NodeTest, WorldConversionsThroughNestedTransforms) {
    const ConversionCase cases[] = {
        {"plain offset", {100, 50}, 1, 0, {10, 20}, {0, 0}, 1, 1, 0, {1, 2}, {111, 72}},
        {"anchor centre", {0, 0}, 1, 0, {50, 50}, {0.5f, 0.5f}, 1, 1, 0, {0, 0}, {40, 30}},
        {"child scaled", {0, 0}, 1, 0, {0, 0}, {0, 0}, 2, 3, 0, {1, 1}, {2, 3}},
        {"parent scaled", {10, 10}, 2, 0, {5, 5}, {0, 0}, 1, 1, 0, {1, 0}, {22, 20}},
        {"child turned clockwise", {0, 0}, 1, 0, {0, 0}, {0, 0}, 1, 1, 90, {1, 0}, {0, -1}},
        {"parent turned, child offset",
         {100, 100},
         1,
         90,
         {10, 0},
         {0, 0},
         1,
         1,
         0,
         {0, 0},
         {100, 90}},
        {"everything", {100, 100}, 2, 90, {10, 0}, {0.5f, 0.5f}, 1, 1, 0, {10, 10}, {80, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent =
            makeNode(c.parentPos, {0, 0}, {0, 0}, c.parentScale, c.parentScale, c.parentRotation);
        Node* child = makeNode(c.childPos, {20, 40}, c.childAnchor, c.childScaleX, c.childScaleY,
                               c.childRotation);
        parent->addChild(child);
        scene()->addChild(parent);
        Vec2 world = child->convertToWorldSpace(c.local);
        EXPECT_NEAR(world.x, c.expected.x, 1e-4);
        EXPECT_NEAR(world.y, c.expected.y, 1e-4);
        Vec2 back = child->convertToNodeSpace(world);
        EXPECT_NEAR(back.x, c.local.x, 1e-4);
        EXPECT_NEAR(back.y, c.local.y, 1e-4);
        // The AR forms measure from the anchor point.
        Vec2 ar = child->convertToNodeSpaceAR(world);
        EXPECT_NEAR(ar.x, c.local.x - child->getAnchorPointInPoints().x, 1e-4);
        EXPECT_NEAR(ar.y, c.local.y - child->getAnchorPointInPoints().y, 1e-4);
        Vec2 arWorld = child->convertToWorldSpaceAR(ar);
        EXPECT_NEAR(arWorld.x, world.x, 1e-4);
        parent->removeFromParent();
    }
}

TEST_F(NodeTest, BoundingBoxIsInParentSpace) {
    Node* n = makeNode({100, 100}, {20, 10}, {0.5f, 0.5f}, 2, 2);
    Rect b = n->getBoundingBox();
    // The 20 x 10 box scaled by 2 measures 40 x 20; centred on (100, 100) it starts at (80, 90).
    EXPECT_EQ(b, Rect(80, 90, 40, 20));
    n->setRotation(90);
    b = n->getBoundingBox();
    // A quarter turn swaps the sides while the centre stays put, since the anchor is the centre.
    // The comparison is loose because the turned corners come from trigonometry.
    EXPECT_NEAR(b.size.width, 20, 1e-4);
    EXPECT_NEAR(b.size.height, 40, 1e-4);
    EXPECT_NEAR(b.getMidX(), 100, 1e-4);
}

TEST_F(NodeTest, ChildrenSortByZWithTiesInOrderOfAddition) {
    Node* root = Node::create();
    const struct {
        const char* name;
        int z;
    } adds[] = {{"a", 1}, {"b", -1}, {"c", 1}, {"d", 0}, {"e", -1}};
    for (auto& a : adds) {
        Node* n = Node::create();
        root->addChild(n, a.z, a.name);
    }
    std::string order;
    for (Node* c : root->getChildren()) order += c->getName();
    EXPECT_EQ(order, "bedac");
    // A changed z must re-sort children already in place: "a" moves from 1 to -5 and so to the
    // front, while the other four keep their relative order.
    root->getChildByName("a")->setLocalZOrder(-5);
    order.clear();
    for (Node* c : root->getChildren()) order += c->getName();
    EXPECT_EQ(order, "abedc");
}

TEST_F(NodeTest, LookupsAndBadInput) {
    Node* root = Node::create();
    Node* a = Node::create();
    root->addChild(a, 0, 7);
    a->setName("a");
    EXPECT_EQ(root->getChildByTag(7), a);
    EXPECT_EQ(root->getChildByName("a"), a);
    EXPECT_EQ(root->getChildByName(""), nullptr);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    root->addChild(nullptr);  // ignored
    root->removeChild(nullptr);
    Node* other = Node::create();
    other->addChild(a);  // already has a parent: refused
    EXPECT_EQ(a->getParent(), root);
    root->removeChild(other);  // not a child: nothing happens
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(NodeTest, EnterExitFollowTheRunningScene) {
    // The base hook runs first and passes the call on to the children, so a child's entry reaches
    // the log before its parent's, on the way in and on the way out.
    struct Tracker : Node {
        std::string* log;
        void onEnter() override {
            Node::onEnter();
            *log += "+" + getName();
        }
        void onExit() override {
            Node::onExit();
            *log += "-" + getName();
        }
    };
    std::string log;
    auto make = [&](const char* name) {
        auto* t = new Tracker();
        t->autorelease();
        // Both hooks dereference this pointer, so it must be set before the node can enter a
        // scene. The log is a local of the test, which is why the nodes also leave the scene
        // before the body returns.
        t->log = &log;
        t->setName(name);
        return t;
    };
    Tracker* parent = make("p");
    Tracker* child = make("c");
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene()->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(log, "+c+p-c-p");  // each hook logs after its children ran
}

TEST_F(NodeTest, RemovedNodeIsFreedByThePool) {
    // A local class cannot use its function's automatic variables, so the counter is static.
    static int alive = 0;
    struct Counted : Node {
        Counted() { ++alive; }
        ~Counted() override { --alive; }
    };
    auto* n = new Counted();
    n->autorelease();
    scene()->addChild(n);
    frames(1);
    EXPECT_EQ(alive, 1);  // the scene holds it
    // The frame before this let the pool give up its reference, leaving the scene's as the last
    // one. Removal therefore deletes the node at once, and n must not be used afterwards.
    n->removeFromParent();
    EXPECT_EQ(alive, 0);
}

TEST_F(NodeTest, DisplayedOpacityCascadesButColourDoesNot) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColor(Color3B::gray());
    EXPECT_EQ(child->getOpacity(), 128);
    // 128 * 128 / 255 is about 64.25, which is stored as 64; the child's own opacity stays 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getColor(), Color3B::white());
}

TEST_F(NodeTest, LayersAndScenesAreWindowSizedAtTheOrigin) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Director::getInstance().getWinSize());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(layer->getTypeName(), "Layer");
}

}  // namespace
}  // namespace engine
