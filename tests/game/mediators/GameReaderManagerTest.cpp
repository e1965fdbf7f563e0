// UI files: how getNodeReaderFile scales and aligns a loaded screen, and the named-child
// lookups.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "game/mediators/GameReaderManager.h"
#include "mediators/ShellTestContent.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// The editor placed the screen at (33, 44), anchor (0, 0), scale (0.5, 0.25).
const char* kScreen = R"({"version": 1, "root": {
    "name": "center", "position": [33, 44], "size": [768, 1024], "scale": [0.5, 0.25],
    "children": [
        {"name": "panel", "children": [{"name": "deep"}]},
        {"type": "sprite", "name": "icon"},
        {"name": "icon"}
    ]}})";

// Gives each test a freshly written "screen.csb" and a way to resize the window. A test that
// depends on the window calls window() before loading, because the scale and position are worked
// out during the load.
class GameReaderManagerTest : public game::testing::ShellTestContent {
protected:
    void SetUp() override {
        ShellTestContent::SetUp();
        writeContent("screen.csb", kScreen);
    }
    void window(float w, float h) { engine::Director::getInstance().setWinSize(Size{w, h}); }
};

// Types 0 and 2 give the width ratio and 1 and 3 the height ratio, which in this window are also
// the smaller and the larger one. Type 4 scales each axis by its own ratio. The values 5 and -1
// select no rule, so the file's own scale stays.
TEST_F(GameReaderManagerTest, ScaleTypesFollowTheWindow) {
    window(1536, 3072);  // W / 768 = 2, H / 1024 = 3
    struct Case {
        int type;
        float sx, sy;
    };
    for (const Case& c : {Case{0, 2, 2}, Case{1, 3, 3}, Case{2, 2, 2}, Case{3, 3, 3}, Case{4, 2, 3},
                          Case{5, 0.5f, 0.25f}, Case{-1, 0.5f, 0.25f}}) {
        // Only the scale is read from these roots, so the alignment name has no bearing on the
        // results.
        Node* root = GameReaderManager::getNodeReaderFile("screen.csb", "stay", c.type);
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(root->getScaleX(), c.sx) << "type " << c.type;
        EXPECT_FLOAT_EQ(root->getScaleY(), c.sy) << "type " << c.type;
    }
}

TEST_F(GameReaderManagerTest, AlignmentsPlaceTheScaledScreen) {
    window(1536, 2048);
    // Scale type 9 keeps the file's (0.5, 0.25): 384 x 256 of the window.
    struct Case {
        const char* align;
        Vec2 position;
        Vec2 anchor;
    };
    // The corner-anchored rows subtract the scaled size from the window: 1536 - 384 = 1152 for the
    // right edge, and (2048 - 256) / 2 = 896 for the vertical middle. "bottom" anchors at the
    // centre, so its y is half the scaled height, 128. Names are matched exactly, and one without
    // a rule, such as "top" or "Center", leaves the file's position and anchor alone.
    const Case cases[] = {
        {"center", {768, 1024}, {0.5f, 0.5f}},
        {"bottom", {768, 128}, {0.5f, 0.5f}},
        {"bottom_left", {0, 0}, {0, 0}},
        {"bottom_right", {1152, 0}, {0, 0}},
        {"right_center", {1152, 896}, {0, 0}},
        {"left_center", {0, 896}, {0, 0}},
        {"top", {33, 44}, {0, 0}},
        {"Center", {33, 44}, {0, 0}},
        {"", {33, 44}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Loading anew for each case keeps one alignment from leaking into the next, which the
        // rows expecting (33, 44) rely on.
        Node* root = GameReaderManager::getNodeReaderFile("screen.csb", c.align, 9);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getPosition(), c.position) << c.align;
        EXPECT_EQ(root->getAnchorPoint(), c.anchor) << c.align;
    }
}

// Both ratios are 0.5, so the screen is 1024 * 0.5 = 512 high and its centre sits at 256. It fills
// the window exactly, which makes this the window's centre too.
TEST_F(GameReaderManagerTest, BottomAtHalfScaleSitsAt256) {
    window(384, 512);
    Node* root = GameReaderManager::getNodeReaderFile("screen.csb", "bottom", 0);
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getScaleY(), 0.5f);
    EXPECT_EQ(root->getPosition(), (Vec2{192, 256}));
}

TEST_F(GameReaderManagerTest, MissingOrBrokenFilesGiveNoneAndALogLine) {
    // The text stops before the root's value, so the file exists but cannot be parsed.
    writeContent("broken.csb", "{\"root\": ");
    EXPECT_EQ(GameReaderManager::getNodeReaderFile("missing.csb", "center", 1), nullptr);
    EXPECT_EQ(GameReaderManager::getNodeReaderFile("broken.csb", "center", 1), nullptr);
    EXPECT_TRUE(loggedContaining("missing.csb"));
    EXPECT_TRUE(loggedContaining("broken.csb"));
    // The intact file still loads, which ties the two null results to the files asked for.
    EXPECT_NE(GameReader::getNodeFile("screen.csb"), nullptr);
}

TEST_F(GameReaderManagerTest, ChildLookupsAreDirectAndTyped) {
    Node* root = GameReader::getNodeFile("screen.csb");
    ASSERT_NE(root, nullptr);
    Node* panel = GameReaderManager::getNodeFromParent(root, "panel");
    ASSERT_NE(panel, nullptr);
    // "deep" belongs to "panel", so it is found only when "panel" itself is passed as the parent.
    EXPECT_EQ(GameReaderManager::getNodeFromParent(root, "deep"), nullptr)
        << "grandchildren are not searched";
    EXPECT_NE(GameReaderManager::getNodeFromParent(panel, "deep"), nullptr);
    EXPECT_EQ(GameReaderManager::getNodeFromParent(root, "nothing"), nullptr);
    EXPECT_EQ(GameReaderManager::getNodeFromParent(nullptr, "panel"), nullptr);
    // The first "icon" is a sprite; a plain node of a name is no sprite.
    EXPECT_NE(GameReaderManager::getSpriteFromParent(root, "icon"), nullptr);
    // "panel" does exist under the root, so this null comes from its type and not from a failed
    // name search.
    EXPECT_EQ(GameReaderManager::getSpriteFromParent(root, "panel"), nullptr);
    EXPECT_EQ(GameReaderManager::getSpriteFromParent(nullptr, "icon"), nullptr);
}

}  // namespace
