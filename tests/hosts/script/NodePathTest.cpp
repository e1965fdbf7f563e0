/*
 * Builds a small scene and checks that textual paths parse into steps plus an offset and that
 * resolving them gives the expected node or null. SetUp rebuilds the tree for each test, find
 * chains parse and resolve, and results are compared with the node pointers the fixture keeps. The
 * last test skips parsing and turns a node and an offset into a world point.
 */
#include <gtest/gtest.h>

#include "FakeGame.h"
#include "hosts/script/NodePath.h"
#include "tests/engine/support/EngineTest.h"

namespace script {
namespace {

using testing::PictureNode;

// scene
//   a "box" (tag 1)
//     "leaf" (tag 3)
//   b "row"
//     "box" (tag 2)  <- a second box, deeper
//     pic %p.png
class NodePathTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        a_ = add(scene(), "box", 1);
        leaf_ = add(a_, "leaf", 3);
        b_ = add(scene(), "row", 0);
        deepBox_ = add(b_, "box", 2);
        pic_ = new PictureNode();
        pic_->picture = "p.png";
        pic_->autorelease();
        b_->addChild(pic_);
    }
    engine::Node* add(engine::Node* parent, const std::string& name, int tag) {
        engine::Node* n = engine::Node::create();
        n->setName(name);
        n->setTag(tag);
        parent->addChild(n);
        return n;
    }
    engine::Node* find(const std::string& text) {
        std::string error;
        std::optional<NodePath> path = NodePath::parse(text, error);
        // A failed parse is recorded here and still returns null, so a test that expects null
        // cannot pass on a malformed path.
        EXPECT_TRUE(path) << text << ": " << error;
        return path ? path->resolve(scene()) : nullptr;
    }

    engine::Node *a_ = nullptr, *leaf_ = nullptr, *b_ = nullptr, *deepBox_ = nullptr;
    PictureNode* pic_ = nullptr;
};

TEST_F(NodePathTest, StepsFindTheRightNode) {
    struct Case {
        const char* path;
        engine::Node* expected;
    };
    // A single slash looks at direct children and a double slash at any depth: @/row/box gives the
    // box tagged 2, while @//box stops at the one tagged 1.
    const Case cases[] = {
        {"@/box", a_},           {"@//box", a_},  // first depth-first
        {"@/row/box", deepBox_}, {"@//#2", deepBox_},      {"@/#1/#3", leaf_},
        {"@//leaf", leaf_},      {"@/row//box", deepBox_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(find(c.path), c.expected);
    }
    EXPECT_EQ(find("@//%p.png"), pic_);
    EXPECT_EQ(find("@"), scene());
}

TEST_F(NodePathTest, WithoutTheAtAPathStartsAnywhereBelowTheScene) {
    const std::pair<const char*, const char*> same[] = {
        {"%p.png", "@//%p.png"},
        {"#2", "@//#2"},
        {"box", "@//box"},
        {"row/box", "@//row/box"},
        {"#1/#3+1,2", "@//#1/#3+1,2"},
        {"row//box", "@//row//box"},
    };
    for (auto [bare, full] : same) {
        SCOPED_TRACE(bare);
        EXPECT_EQ(find(bare), find(full));
        // Two nulls would compare equal, so this makes sure the pair found a node.
        EXPECT_NE(find(bare), nullptr);
    }
    std::string error;
    EXPECT_FALSE(NodePath::parse("", error));
    EXPECT_FALSE(NodePath::parse("#x", error));
    EXPECT_NE(error.find("bad tag"), std::string::npos);
}

TEST_F(NodePathTest, PathsThatMatchNothingResolveToNull) {
    // These parse but fail on a step: @/leaf because the leaf is a grandchild of the scene,
    // @/row/#1 because tag 1 sits beside the row, not under it.
    for (const char* text :
         {"@/leaf", "@/box/box", "@//#9", "@//%q.png", "@//leaf/leaf", "@/row/#1"})
        EXPECT_EQ(find(text), nullptr) << text;
}

TEST_F(NodePathTest, OffsetIsSplitOffOnlyWhenWellFormed) {
    std::string error;
    // The plus opens the offset and the minus belongs to x.
    auto p = NodePath::parse("@//box+-3.5,4", error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->offset.x, -3.5f);
    EXPECT_EQ(p->offset.y, 4.f);
    EXPECT_EQ(p->steps.back().text, "box");
    auto root = NodePath::parse("@+5,6", error);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->steps.empty());
    EXPECT_EQ(root->offset.y, 6.f);
    // A '+' inside a name stays part of it.
    auto q = NodePath::parse("@//a+b", error);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->steps.back().text, "a+b");
}

TEST_F(NodePathTest, PointIsTheWorldCentreOfTheContentRectangle) {
    engine::Node* n = engine::Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 200);
    n->setScale(2.f);
    b_->setPosition(10, 0);
    b_->addChild(n);
    // With the anchor in the middle, the centre is the position itself: 100 plus the parent's 10,
    // then the offset, gives (111, 199). The offset is not scaled by 2.
    engine::Vec2 p = NodePath::pointOf(*n, {1, -1});
    EXPECT_FLOAT_EQ(p.x, 111.f);
    EXPECT_FLOAT_EQ(p.y, 199.f);
    n->setAnchorPoint({0.f, 0.f});  // the centre moves with the anchor
    // From a corner anchor the centre is (20, 10) * 2 away, so (110, 200) becomes (150, 220).
    p = NodePath::pointOf(*n, {});
    EXPECT_FLOAT_EQ(p.x, 150.f);
    EXPECT_FLOAT_EQ(p.y, 220.f);
}

}  // namespace
}  // namespace script
