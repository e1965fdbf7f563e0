/*
 * Feeds small JSON scenes to the reader and checks both the node tree that comes back and the
 * warnings logged on the way. The fixture hooks a log sink, so a test can demand exactly one line
 * for a broken input and none for a good one. Tests of single nodes pass just the root object to
 * read(), while those about whole documents or files call the loader themselves. A bad field or
 * node still yields a tree, but a bad document yields null. The node factory and the content
 * resolver are shared between tests, so changes to them are put back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/ContentResolver.h"
#include "engine/render/Sprite.h"
#include "engine/ui/NodeFactory.h"
#include "engine/ui/SceneReader.h"
#include "engine/ui/ScrollView.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

class SceneReaderTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sink_ = addLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Warning) warnings_.push_back(line);
        });
        resetWarningsOnce();
    }
    void TearDown() override {
        // The sink's lambda captures this fixture, so it has to go before the fixture does. The
        // factory reset then drops creators whose lambdas refer to locals of a finished test.
        removeLogSink(sink_);
        NodeFactory::getInstance().resetToBuiltIns();
        EngineTest::TearDown();
    }
    // rootJson is pasted in as it stands, so it must be one complete JSON value. The fixed name
    // t.json is what the warning checks look for.
    Node* read(const std::string& rootJson) {
        return SceneReader::loadFromText(R"({"version": 1, "root": )" + rootJson + "}", "t.json");
    }
    // Warnings from the ui loader only (sprites with missing pictures log their own).
    std::vector<std::string> uiWarnings() const {
        std::vector<std::string> out;
        for (const auto& w : warnings_)
            if (w.find("UI") != std::string::npos) out.push_back(w);
        return out;
    }

    int sink_ = 0;
    std::vector<std::string> warnings_;
};

// The two parts of each pair differ, and the values are not the defaults the next test expects, so
// a swapped or skipped field shows.
TEST_F(SceneReaderTest, EveryFieldReachesTheNode) {
    Node* root = read(R"({
        "type": "node", "name": "center", "tag": 7, "z": -2, "position": [10.5, -4],
        "anchor": [0.5, 1], "size": [768, 1024], "scale": [2, 0.5], "rotation": 30,
        "visible": false, "opacity": 128, "color": [166, 0, 255], "userString": "frame"
    })");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "center");
    EXPECT_EQ(root->getTag(), 7);
    EXPECT_EQ(root->getLocalZOrder(), -2);
    EXPECT_EQ(root->getPosition(), (Vec2{10.5f, -4}));
    EXPECT_EQ(root->getAnchorPoint(), (Vec2{0.5f, 1}));
    EXPECT_EQ(root->getContentSize(), (Size{768, 1024}));
    EXPECT_EQ(root->getScaleX(), 2.f);
    EXPECT_EQ(root->getScaleY(), 0.5f);
    EXPECT_EQ(root->getRotation(), 30.f);
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(root->getOpacity(), 128);
    EXPECT_EQ(root->getColor(), (Color3B{166, 0, 255}));
    EXPECT_EQ(root->getUserString(), "frame");
    EXPECT_TRUE(uiWarnings().empty());
}

TEST_F(SceneReaderTest, OmittedFieldsKeepTheTypeDefaults) {
    Node* root = read(R"({"children": [{"type": "sprite"}, {"scale": 3, "scaleY": 4}]})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTypeName(), "Node");
    EXPECT_EQ(root->getTag(), Node::kInvalidTag);
    EXPECT_EQ(root->getAnchorPoint(), (Vec2{0, 0}));
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->getOpacity(), 255);
    EXPECT_EQ(root->getColor(), Color3B::white());
    ASSERT_EQ(root->getChildrenCount(), 2u);
    auto* sprite = dynamic_cast<Sprite*>(root->getChildren()[0]);
    ASSERT_NE(sprite, nullptr);
    // A sprite's own default anchor is its centre, so a missing field must not be filled with the
    // plain node's (0, 0).
    EXPECT_EQ(sprite->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_FALSE(sprite->isFlippedX());
    // The single-axis field wins over the common one: scale 3 alone would give (3, 3), and scaleY
    // 4 turns that into (3, 4).
    Node* scaled = root->getChildren()[1];
    EXPECT_EQ(scaled->getScaleX(), 3.f);
    EXPECT_EQ(scaled->getScaleY(), 4.f);
}

TEST_F(SceneReaderTest, ChildrenAreFoundByNameAndSortedByZ) {
    Node* root = read(R"({"children": [
        {"name": "page", "z": 2, "children": [{"name": "page1"}]},
        {"name": "bottom", "z": -1},
        {"name": "flipped", "type": "sprite", "flipX": true, "flipY": true, "size": [30, 40]}
    ]})");
    ASSERT_NE(root, nullptr);
    Node* page = root->getChildByName("page");
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->getChildByName("page1"), nullptr);
    EXPECT_EQ(root->getChildByName("page1"), nullptr);  // direct children only
    // Second in the file but first here, because children are kept in z order and -1 is the
    // lowest.
    EXPECT_EQ(root->getChildren().front()->getName(), "bottom");
    auto* flipped = dynamic_cast<Sprite*>(root->getChildByName("flipped"));
    ASSERT_NE(flipped, nullptr);
    EXPECT_TRUE(flipped->isFlippedX());
    EXPECT_TRUE(flipped->isFlippedY());
    // No picture: the file's size keeps the place hittable.
    EXPECT_EQ(flipped->getContentSize(), (Size{30, 40}));
}

TEST_F(SceneReaderTest, LoadingTwiceGivesIndependentTrees) {
    // There is no version field in this text: a document without one loads too.
    const char* text =
        R"({"root": {"name": "a", "children": [{"name": "b", "position": [1, 2]}]}})";
    Node* first = SceneReader::loadFromText(text, "t.json");
    Node* second = SceneReader::loadFromText(text, "t.json");
    ASSERT_TRUE(first && second);
    Node* b1 = first->getChildByName("b");
    Node* b2 = second->getChildByName("b");
    ASSERT_TRUE(b1 && b2);
    EXPECT_NE(b1, b2);
    b1->setPosition(Vec2{50, 50});
    EXPECT_EQ(b2->getPosition(), (Vec2{1, 2}));
}

TEST_F(SceneReaderTest, ScrollViewChildrenLiveInItsContainer) {
    Node* root = read(R"({"children": [{"type": "scrollview", "name": "ScrollView",
        "size": [768, 1024], "innerSize": [4000, 1024], "direction": "horizontal",
        "bounce": false, "swallowTouches": false,
        "children": [{"name": "page", "size": [4000, 1024]}]}]})");
    ASSERT_NE(root, nullptr);
    auto* scroll = dynamic_cast<ScrollView*>(root->getChildByName("ScrollView"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getViewSize(), (Size{768, 1024}));
    EXPECT_EQ(scroll->getContainerSize(), (Size{4000, 1024}));
    EXPECT_EQ(scroll->getDirection(), ScrollDirection::Horizontal);
    EXPECT_FALSE(scroll->isBounceable());
    EXPECT_FALSE(scroll->isSwallowTouches());
    EXPECT_NE(scroll->getContainer()->getChildByName("page"), nullptr);
    // The lowest x offset is view width less container width, 768 - 4000 = -3232, where the right
    // edges of both meet.
    EXPECT_EQ(scroll->getMinContainerOffset().x, 768.f - 4000.f);
}

TEST_F(SceneReaderTest, RegisteredTypesAreMadeByTheirCreator) {
    std::string seenFile;
    NodeFactory::getInstance().registerType("particle",
                                            [&](const nlohmann::json& d, const std::string& file) {
                                                // The creator receives the node's own JSON object
                                                // and the document name. It sets nothing but the
                                                // user string; the reader puts the name on the
                                                // returned node, which is why the lookup of "p"
                                                // below succeeds.
                                                seenFile = d.value("file", "") + "@" + file;
                                                Node* n = Node::create();
                                                n->setUserString("made");
                                                return n;
                                            });
    Node* root =
        read(R"({"children": [{"type": "particle", "name": "p", "file": "xiannv_ios.plist"}]})");
    ASSERT_NE(root, nullptr);
    Node* p = root->getChildByName("p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getUserString(), "made");
    EXPECT_EQ(seenFile, "xiannv_ios.plist@t.json");
}

// Each broken scene degrades to what still makes sense and logs exactly one line that
// names the file and the fault.
TEST_F(SceneReaderTest, BadNodesDegradeWithOneLineEach) {
    // Numbers out of range are faults just as wrong types are: 99999999999 is past a 32-bit int
    // (2147483647), 1e300 is past the largest float (about 3.4e38), and opacity 300 and color 256
    // are past 255. A 0 is not taken for false, nor null for an empty string. Even an unknown type
    // at the root gives a node, not null.
    struct Case {
        const char* root;
        const char* fault;  // expected in the line
    } cases[] = {
        {R"({"type": "particle", "name": "p"})", "unknown node type 'particle'"},
        {R"({"type": 5})", "'type'"},
        {R"({"tag": "7"})", "'tag'"},
        {R"({"tag": 1.5})", "'tag'"},
        {R"({"tag": 99999999999})", "'tag'"},
        {R"({"position": [1]})", "'position'"},
        {R"({"position": "1,2"})", "'position'"},
        {R"({"size": [-1, 2]})", "'size'"},
        {R"({"scale": [1, "x"]})", "'scale'"},
        {R"({"rotation": 1e300})", "'rotation'"},
        {R"({"opacity": 300})", "'opacity'"},
        {R"({"color": [1, 2]})", "'color'"},
        {R"({"color": [1, 2, 256]})", "'color'"},
        {R"({"visible": 0})", "'visible'"},
        {R"({"userString": null})", "'userString'"},
        {R"({"children": {}})", "'children'"},
        {R"({"children": [1]})", "child 0"},
        {R"({"flipX": true})", "sprites only"},
        {R"({"type": "scrollview", "direction": "diagonal"})", "diagonal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        // Emptied for each case, so the count below belongs to this scene alone.
        warnings_.clear();
        Node* root = read(c.root);
        ASSERT_NE(root, nullptr);
        auto lines = uiWarnings();
        // An assert, not an expect, because lines[0] is read next and must exist.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("t.json"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.fault), std::string::npos) << lines[0];
    }
    // The broken field falls back to the default; the rest is still read.
    Node* mixed = read(R"({"tag": "x", "name": "kept", "position": [3, 4]})");
    EXPECT_EQ(mixed->getTag(), Node::kInvalidTag);
    EXPECT_EQ(mixed->getName(), "kept");
    EXPECT_EQ(mixed->getPosition(), (Vec2{3, 4}));
}

TEST_F(SceneReaderTest, UnreadableDocumentsFailWithOneLine) {
    // Unlike a bad field, these leave nothing to build from: text that does not parse (empty, cut
    // short, or with a trailing comma), an array at the top, and a root that is absent or not an
    // object.
    struct Case {
        const char* text;
        const char* fault;
    } cases[] = {
        {"", "malformed JSON"},
        {R"({"root": {"name": "a", "children": [)", "malformed JSON"},
        {R"({"root": {"name": "a"},})", "malformed JSON"},
        {"[1, 2]", "top level"},
        {R"({"version": 1})", "'root'"},
        {R"({"root": []})", "'root'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        warnings_.clear();
        EXPECT_EQ(SceneReader::loadFromText(c.text, "bad.json"), nullptr);
        auto lines = uiWarnings();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("bad.json"), std::string::npos);
        EXPECT_NE(lines[0].find(c.fault), std::string::npos) << lines[0];
    }
}

TEST_F(SceneReaderTest, DeepNestingIsCutWithOneLine) {
    std::string text = R"({"root": )";
    // Goes 20 levels past the limit. Each turn of the first loop opens an object with a
    // one-element children array, "{}" is the innermost node, and the second loop closes as many
    // as were opened.
    const int levels = SceneReader::kMaxDepth + 20;
    for (int i = 0; i < levels; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < levels; ++i) text += "]}";
    text += "}";
    Node* root = SceneReader::loadFromText(text, "deep.json");
    ASSERT_NE(root, nullptr);
    int depth = 0;
    for (Node* n = root; n->getChildrenCount() > 0; n = n->getChildren()[0]) ++depth;
    // The loop above counts links, not nodes: a chain of kMaxDepth nodes, root included, has
    // kMaxDepth - 1 links. The part cut off costs one warning in all, not one for each lost level.
    EXPECT_EQ(depth, SceneReader::kMaxDepth - 1);
    EXPECT_EQ(uiWarnings().size(), 1u);
}

TEST_F(SceneReaderTest, FilesAreReadThroughTheContentResolver) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / "scene_reader_test";
    fs::create_directories(dir / "ui");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it. The content is plain JSON despite the extension.
    std::ofstream(dir / "ui" / "mask.csb") << R"({"root": {"name": "center"}})";
    ContentResolver& resolver = ContentResolver::getInstance();
    // The resolver is a singleton, so the old root is kept and put back at the end; otherwise
    // later tests would look in a folder that has been deleted.
    std::string oldRoot = resolver.getContentRoot();
    resolver.setContentRoot(dir.string());
    resolver.addSearchPath("ui");

    // The file lies in ui, not in the content root itself, so it is the search path that finds it.
    Node* root = SceneReader::load("mask.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "center");
    EXPECT_EQ(SceneReader::load("missing.csb"), nullptr);
    // Joined to the ui search path, this would lead back to the existing mask.csb, so null here
    // comes from the parent step and not from an absent file.
    EXPECT_EQ(SceneReader::load("../ui/mask.csb"), nullptr);
    EXPECT_FALSE(uiWarnings().empty());

    resolver.clearSearchPaths();
    resolver.setContentRoot(oldRoot);
    fs::remove_all(dir);
}

TEST_F(SceneReaderTest, SampleSceneLoadsCleanly) {
    std::ifstream in(UI_SAMPLE_SCENE);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also gives empty text, so the test stops here instead of at a
    // puzzling parse failure.
    ASSERT_FALSE(text.empty());
    Node* root = SceneReader::loadFromText(text, "sample_scene.json");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(uiWarnings().empty());
    auto* scroll = dynamic_cast<ScrollView*>(root->getChildByName("ScrollView"));
    ASSERT_NE(scroll, nullptr);
    // Lookup by name covers direct children only, so the path is walked step by step: scroll view,
    // its container, the page, then the child with tag 3.
    Node* page = scroll->getContainer()->getChildByName("page");
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->getChildByTag(3), nullptr);
}

}  // namespace
}  // namespace engine
