// Part swapping on the skeleton node, its loaders and flips, and GameOther's skeleton and
// bone hit tests, on a small skeleton written into the test's content root.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/SpineNode.h"
#include "mediators/ShellTestContent.h"

using engine::Size;
using engine::Vec2;

namespace {

// "root" at the origin draws "body" (20 x 10 box); "arm", 30 along x, draws "hand" (4 x 4
// ball); "tail" draws nothing. "pifu1" has a wider box; "pifu2" has a hand picture only
// under another name than the slot's default.
const char* kGirl = R"({
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 30},
    {"name": "tail", "parent": "root", "x": -30}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "box"},
    {"name": "hand", "bone": "arm", "attachment": "ball"}
  ],
  "skins": [
    {"name": "default", "attachments": [
      {"slot": "body", "name": "box", "region": "red", "width": 20, "height": 10},
      {"slot": "hand", "name": "ball", "region": "red", "width": 4, "height": 4}
    ]},
    {"name": "pifu1", "attachments": [
      {"slot": "body", "name": "box", "region": "red", "width": 40, "height": 10}
    ]},
    {"name": "pifu2", "attachments": [
      {"slot": "hand", "name": "glove", "region": "red", "width": 6, "height": 6}
    ]}
  ]
})";

// The page names the picture that SetUp registers in the texture cache, so no image file has to
// exist in the content root. Every attachment of kGirl draws the region "red", which is why this
// single entry is enough.
const char* kGirlAtlas =
    R"({"pages": [{"picture": "girl_red.png", "regions": [{"name": "red"}]}]})";

class SpineNodeTest : public game::testing::ShellTestContent {
protected:
    void SetUp() override {
        // The base comes first because it creates the folder that writeContent writes to and sets
        // the root that the loaders search.
        ShellTestContent::SetUp();
        addPicture("girl_red.png", 8, 8, {255, 0, 0, 255});
        writeContent("girl.json", kGirl);
        writeContent("girl.atlas", kGirlAtlas);
    }
    // Loads a new node on every call and puts it in the running scene, so positions given in tests
    // are world positions as long as the scene is unmoved. Returns null if loading fails, which
    // callers check before using the node.
    SpineNode* girl(Vec2 at = {}) {
        SpineNode* node = SpineNode::createWithFile("girl.json", "girl.atlas", 1.f);
        if (!node) return nullptr;
        node->setPosition(at);
        scene()->addChild(node);
        return node;
    }
};

TEST_F(SpineNodeTest, LoadsFromFilesOrAnAtlasAndMissingFilesGiveNone) {
    ASSERT_NE(girl(), nullptr);
    engine::Atlas* atlas = engine::Atlas::loadFile("girl.atlas");
    ASSERT_NE(atlas, nullptr);
    // This overload takes an atlas that is already loaded in place of a file name.
    EXPECT_NE(SpineNode::createWithFile("girl.json", atlas, 1.f), nullptr);
    EXPECT_EQ(SpineNode::createWithFile("nobody.json", "girl.atlas", 1.f), nullptr);
    EXPECT_EQ(SpineNode::createWithFile("girl.json", "nobody.atlas", 1.f), nullptr);
    EXPECT_EQ(SpineNode::createWithData(nullptr), nullptr);
}

TEST_F(SpineNodeTest, FlipsAreTheSkeletonsOwn) {
    SpineNode* node = girl();
    ASSERT_NE(node, nullptr);
    node->setFlippedX(true);
    EXPECT_TRUE(node->isFlippedX());
    EXPECT_FALSE(node->isFlippedY());
    EXPECT_TRUE(node->getSkeleton()->getFlipX());
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.f) << "the node itself is not mirrored";
    node->setFlippedY(true);
    // Clearing x after setting y shows that the two axes are kept apart: y must still be flipped
    // afterwards.
    node->setFlippedX(false);
    EXPECT_FALSE(node->isFlippedX());
    EXPECT_TRUE(node->isFlippedY());
}

// The result says whether both the skin and the slot exist, not whether anything changed. "pifu2"
// with "body" answers true although that skin has no body part and the default box of width 20
// stays, while the unknown skin "pifu9" and the unknown slot "nose" answer false.
TEST_F(SpineNodeTest, ReplacementPartsAnswersAndSwaps) {
    struct Case {
        const char* skin;
        const char* slot;
        bool result;
        const char* bodySkin;  // skin the body's attachment comes from afterwards
        float bodyWidth;
        const char* handSkin;
    };
    const Case cases[] = {
        {"pifu1", "body", true, "pifu1", 40, "default"},    // a real swap
        {"pifu2", "body", true, "default", 20, "default"},  // skin lacks the body
        {"pifu2", "hand", true, "default", 20, "default"},  // only under another name
        {"default", "hand", true, "default", 20, "default"},
        {"pifu9", "body", false, "default", 20, "default"},
        {"pifu1", "nose", false, "default", 20, "default"},
        {"", "body", false, "default", 20, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + "/" + c.slot);
        // A new node for each case, so a swap made by an earlier case cannot show in a later one.
        SpineNode* node = girl();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->replacementParts(c.skin, c.slot), c.result);
        const engine::Slot* body = node->findSlot("body");
        const engine::Slot* hand = node->findSlot("hand");
        ASSERT_NE(body->getAttachment(), nullptr);
        // The attachment is called "box" in both skins that have one, so the name cannot reveal a
        // swap. The skin name and the width, 40 against 20, do.
        EXPECT_EQ(body->getAttachmentName(), "box");
        EXPECT_EQ(body->getAttachmentSkinName(), c.bodySkin);
        EXPECT_FLOAT_EQ(body->getAttachment()->width, c.bodyWidth);
        EXPECT_EQ(hand->getAttachmentName(), "ball");
        EXPECT_EQ(hand->getAttachmentSkinName(), c.handSkin);
    }
}

TEST_F(SpineNodeTest, GreyboxOpeningSwapsNothingForAnUnknownSkin) {
    // Leaves the private folder for the project's own content. TearDown restores the root saved in
    // SetUp, so nothing needs undoing here.
    engine::ContentResolver::getInstance().setContentRoot(MAKEOVER_CONTENT_DIR);
    SpineNode* opening = SpineNode::createWithFile("kaichang.json", "kaichang.atlas", 1.f);
    ASSERT_NE(opening, nullptr);
    ASSERT_FALSE(opening->getSkeleton()->getSlots().empty());
    // Taking whichever slot comes first keeps the test independent of the slot names in that
    // skeleton.
    const std::string slot = opening->getSkeleton()->getSlots().front().getName();
    EXPECT_FALSE(opening->replacementParts("pifu99", slot));
    EXPECT_FALSE(opening->replacementParts("default", "no such slot"));
    EXPECT_TRUE(opening->replacementParts("default", slot));
}

// Skeleton bounds here: x -10..32, y -5..5 (42 x 10); the node sits at (100, 100).
TEST_F(SpineNodeTest, SkeletonHitTestsUseTheirRectangles) {
    SpineNode* node = girl({100, 100});
    ASSERT_NE(node, nullptr);
    struct Case {
        Vec2 p;
        // The rectangle takes its size from the bounds but starts at the skeleton's origin. The
        // point (95, 100) is (-5, 0) in skeleton space, which is inside the drawn bounds and still
        // a miss.
        bool byBounds;  // (0, 0)-(42, 10) in skeleton space
        bool byFixed;   // (-187, -450)-(207, 451)
    };
    // Subtracting the node's (100, 100) gives skeleton space, and edges count as inside. (142,
    // 110) becomes (42, 10), the far corner, and hits, while x 143 misses. For the fixed rectangle
    // (-87, -350) becomes its corner (-187, -450) and hits, and y 552 becomes 452, one past the
    // top.
    const Case cases[] = {
        {{100, 100}, true, true},   {{142, 110}, true, true},  {{143, 100}, false, true},
        {{95, 100}, false, true},   {{100, 99}, false, true},  {{-87, -350}, false, true},
        {{-88, 100}, false, false}, {{307, 551}, false, true}, {{307, 552}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameOther::getIsSkeletonkNode(node, c.p), c.byBounds) << c.p.x << "," << c.p.y;
        EXPECT_EQ(GameOther::getIsSkeletonkNode2(node, c.p), c.byFixed) << c.p.x << "," << c.p.y;
    }
    node->setOpacity(0);
    EXPECT_FALSE(GameOther::getIsSkeletonkNode(node, {100, 100}));
    EXPECT_FALSE(GameOther::getIsSkeletonkNode2(node, {100, 100}));
    // Opacity is restored first, so that the hidden scene is the only thing left to make the next
    // check fail. The node itself is still visible, so the test has to look at its parents too.
    node->setOpacity(255);
    scene()->setVisible(false);
    EXPECT_FALSE(GameOther::getIsSkeletonkNode2(node, {100, 100}));
    EXPECT_FALSE(GameOther::getIsSkeletonkNode(nullptr, {100, 100}));
}

TEST_F(SpineNodeTest, SkeletonHitTestTakesTheBoundingBoxSizeWithTheNodesScale) {
    SpineNode* node = girl({100, 100});
    ASSERT_NE(node, nullptr);
    node->setScale(2.f);  // bounding box in the parent: 84 x 20
    // (60, 15) in skeleton space lies beyond the unscaled 42 x 10 but inside 84 x 20.
    EXPECT_TRUE(GameOther::getIsSkeletonkNode(node, {220, 130}));
    // (268 - 100) / 2 = 84 and (140 - 100) / 2 = 20, exactly the far corner, which still counts.
    // In the next check x 270 gives 85 and misses.
    EXPECT_TRUE(GameOther::getIsSkeletonkNode(node, {268, 140}));
    EXPECT_FALSE(GameOther::getIsSkeletonkNode(node, {270, 140}));
}

// A point outside the box can still hit when `s` is large enough. The box spans x 90 to 110: x 86
// is 4 short of it and hits with 10, while x 80 is 10 short and misses with 4.
TEST_F(SpineNodeTest, BoneHitTestUsesTheDrawnBoxScaledBySmallScale) {
    SpineNode* node = girl({100, 100});
    ASSERT_NE(node, nullptr);
    engine::Bone* root = node->findBone("root");
    engine::Bone* tail = node->findBone("tail");
    // The root bone's box: world (90, 95), 20 x 10 at small scale 1.
    struct Case {
        Vec2 p;
        int s;
        bool hit;
    };
    for (const Case& c :
         {Case{{100, 100}, 2, true}, Case{{80, 100}, 4, false}, Case{{86, 100}, 10, true},
          Case{{100, 120}, 8, false}, Case{{125, 100}, 2, false}})
        EXPECT_EQ(GameOther::getIsBoneClickRectNode(root, node, c.p, c.s), c.hit)
            << c.p.x << " s " << c.s;
    // The point is the tail's own position, 100 - 30 = 70, and `s` is generous, yet without a
    // drawn attachment there is no box to hit.
    EXPECT_FALSE(GameOther::getIsBoneClickRectNode(tail, node, {70, 100}, 50))
        << "a bone drawing nothing";
    EXPECT_FALSE(GameOther::getIsBoneClickRectNode(nullptr, node, {100, 100}, 2));

    // At small scale 2 the box keeps its world origin but doubles: (90, 95)-(130, 115).
    engine::Director::getInstance().setWinSize(Size{1536, 2048});
    // x 125 missed above with the same `s` of 2, so this hit comes from the doubled box alone.
    EXPECT_TRUE(GameOther::getIsBoneClickRectNode(root, node, {125, 110}, 2));
    node->setVisible(false);
    // (100, 100) lies in the box at either scale, so only the hidden node can cause the miss.
    EXPECT_FALSE(GameOther::getIsBoneClickRectNode(root, node, {100, 100}, 2));
}

TEST_F(SpineNodeTest, AttachmentHitTestCentresTheRegionOnTheGivenPoint) {
    SpineNode* node = girl({100, 100});
    ASSERT_NE(node, nullptr);
    // The attachment supplies just the size here. It is drawn around the skeleton's origin, but
    // the rectangle follows the point passed in.
    const engine::RegionAttachment* box = node->findSlot("body")->getAttachment();
    ASSERT_NE(box, nullptr);
    // 20 x 10 around (5, 5) in skeleton space: (-5, 0)-(15, 10).
    EXPECT_TRUE(GameOther::getIsSkeletonAttachmentNode(node, {5, 5}, box, {95, 100}));
    // In skeleton space this is (15, 10), the far corner, and edges are inside. The two misses
    // that follow are one unit out: x 94 gives -6 and y 111 gives 11.
    EXPECT_TRUE(GameOther::getIsSkeletonAttachmentNode(node, {5, 5}, box, {115, 110}));
    EXPECT_FALSE(GameOther::getIsSkeletonAttachmentNode(node, {5, 5}, box, {94, 100}));
    EXPECT_FALSE(GameOther::getIsSkeletonAttachmentNode(node, {5, 5}, box, {100, 111}));
    node->setVisible(false);  // only a null skeleton fails the guard
    EXPECT_TRUE(GameOther::getIsSkeletonAttachmentNode(node, {5, 5}, box, {100, 105}));
    EXPECT_FALSE(GameOther::getIsSkeletonAttachmentNode(nullptr, {5, 5}, box, {100, 105}));
}

}  // namespace
