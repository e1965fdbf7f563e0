// The opening story on the first street of a run: page turns by time and by tap, the
// fairy's part and its fast-forward, skip and close.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/director/Director.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/SpineNode.h"
#include "game/mission/MacheLayer.h"
#include "game/street/ChahuaLayer.h"
#include "game/street/SelectScene.h"
#include "support/GameAppTest.h"

using namespace engine;

namespace {

class ChahuaLayerTest : public game::testing::GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        launchToStreet(true);
        ASSERT_NE(story(), nullptr);
        app().advance(0.5f);  // the book has slid in
    }

    ChahuaLayer* story() {
        if (!GameScene::gameScene) return nullptr;
        return dynamic_cast<ChahuaLayer*>(GameScene::gameScene->getChildByTag(200));
    }
    Node* page(int i) {
        return story()->frameNode->getChildByName("chahua" + std::to_string(i) + "_chahua");
    }
    Node* frameChild(const char* name) { return story()->frameNode->getChildByName(name); }
    static Vec2 centreOf(Node* node) {
        return node->convertToWorldSpace(node->getAnchorPointInPoints());
    }
    Vec2 bookMiddle() { return centreOf(page(1)); }

    int effectsPlayed(const std::string& file) const {
        int n = 0;
        for (const AudioEvent& e : app_->audioEvents())
            if (e.call == "playEffect" && e.file == file) ++n;
        return n;
    }
    // Pages 1 to 3 turned by taps, each once its speech is up; page 4 is fading in.
    void tapToFairy() {
        for (int p = 1; p <= 3; ++p) {
            app().tap(bookMiddle());
            ASSERT_EQ(story()->pageIndex, p + 1);
            if (p < 3) app().advance(1.4f);
        }
        app().advance(0.8f);
        ASSERT_NE(story()->fairy, nullptr);
    }
    // From page 4 to a page 5 ready for taps, the fairy's part held fast.
    void holdToLastPage() {
        tapToFairy();
        app().touchDown(0, bookMiddle());
        for (int i = 0; i < 60 * 10 && story()->pageIndex < 5; ++i) app().frame();
        app().touchUp(0, bookMiddle());
        ASSERT_EQ(story()->pageIndex, 5);
        app().advance(1.5f);
        ASSERT_TRUE(story()->tapTurnsPage);
    }
};

TEST_F(ChahuaLayerTest, PlaysEveryPageByItselfAndWaitsOnTheLast) {
    // The first turn comes 7 s after set-up (some of which passed while the street was built).
    float waited = 0.f;
    while (story()->pageIndex == 1 && waited < 8.f) {
        app().frame();
        waited += GameSession::kFrame;
    }
    EXPECT_EQ(story()->pageIndex, 2);
    EXPECT_GT(waited, 5.7f);
    EXPECT_LT(waited, 6.6f);

    app().advance(40.f);
    ChahuaLayer* book = story();
    ASSERT_NE(book, nullptr) << "the last page waits for a tap";
    EXPECT_EQ(book->pageIndex, 5);
    for (int p = 1; p <= 4; ++p) EXPECT_FALSE(page(p)->isVisible()) << p;
    EXPECT_TRUE(page(5)->isVisible());
    EXPECT_EQ(page(5)->getOpacity(), 255);
    Node* quit = frameChild("quxiao_chahua");
    EXPECT_TRUE(quit->isVisible());
    EXPECT_FLOAT_EQ(quit->getScaleX(), 1.f);

    // Three spells, three houses, the panorama moved on twice.
    EXPECT_EQ(book->castCount, 3);
    EXPECT_EQ(book->townNode->getChildrenCount(), 4u);
    EXPECT_FLOAT_EQ(book->townNode->getPositionX(), -1234.f);
    EXPECT_TRUE(book->dialogNode->isVisible());
    EXPECT_EQ(effectsPlayed("mofabang.mp3"), 3);
    for (const char* line :
         {"girlsound2.mp3", "girlsound3.mp3", "girlsound5.mp3", "xiannvsound1.mp3"})
        EXPECT_EQ(effectsPlayed(line), 1) << line;
    EXPECT_EQ(effectsPlayed("girlsound4.mp3"), 0) << "page 4 is the fairy's";
    EXPECT_TRUE(app().logged("end kaichang animation"));
    EXPECT_TRUE(GameOther::isplayChahua) << "only the end of the story clears it";
}

// The dimming is the one-pixel picture the rule of scaling it by the window size expects: it
// covers the window exactly, not a picture 768 times the window's size.
TEST_F(ChahuaLayerTest, TheDimmingCoversExactlyTheWindow) {
    Sprite* dim = story()->dimSprite;
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getContentSize(), (Size{1.f, 1.f}));
    const Rect box = dim->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 0.f);
    EXPECT_FLOAT_EQ(box.origin.y, 0.f);
    EXPECT_FLOAT_EQ(box.size.width, 768.f);
    EXPECT_FLOAT_EQ(box.size.height, 1024.f);
    EXPECT_GT(dim->getOpacity(), 0) << "it has faded in behind the book";
}

TEST_F(ChahuaLayerTest, PanoramaShowsThroughTheFirstPagesWindow) {
    ChahuaLayer* book = story();
    Node* first = page(1);
    const Rect clip = book->pageClip->getClippingRegion();
    EXPECT_FLOAT_EQ(clip.origin.x, first->getPositionX() - first->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(clip.origin.y, first->getPositionY() - first->getContentSize().height / 2);
    EXPECT_FLOAT_EQ(clip.size.width, first->getContentSize().width);
    EXPECT_FALSE(book->townNode->isVisible());

    // Leaving page 2 brings the panorama in.
    app().tap(bookMiddle());
    app().advance(1.4f);
    app().tap(bookMiddle());
    app().advance(0.8f);
    EXPECT_TRUE(book->townNode->isVisible());
    EXPECT_EQ(book->townNode->getOpacity(), 255);
}

TEST_F(ChahuaLayerTest, TapBeforeSevenSecondsTurnsAtOnceAndTheFirstAutomaticTurnNeverComes) {
    app().tap(bookMiddle());
    EXPECT_EQ(story()->pageIndex, 2);
    EXPECT_FALSE(story()->autoStart);

    // Page 2 turns itself 2.5 s after its speech; page 3 then holds past the 7 s mark.
    app().advance(6.6f);
    EXPECT_EQ(story()->pageIndex, 3);
}

TEST_F(ChahuaLayerTest, TapsDuringATurnTurnNoFurther) {
    app().tap(bookMiddle());
    ASSERT_EQ(story()->pageIndex, 2);
    app().advance(0.3f);
    app().tap(bookMiddle());  // mid-fade
    EXPECT_EQ(story()->pageIndex, 2);
    app().advance(0.6f);
    app().tap(bookMiddle());  // the speech is still growing
    EXPECT_EQ(story()->pageIndex, 2);

    app().advance(0.5f);
    EXPECT_FALSE(page(1)->isVisible());
    EXPECT_EQ(page(1)->getOpacity(), 255) << "a faded page is hidden at full opacity";
    EXPECT_TRUE(page(2)->isVisible());
    EXPECT_FALSE(page(3)->isVisible());
    EXPECT_TRUE(story()->tapTurnsPage);
    EXPECT_NE(story()->getActionByTag(ChahuaLayer::kAutoTurnTag), nullptr);
}

TEST_F(ChahuaLayerTest, FairyPartRunsFastOnlyWhileAFingerIsDown) {
    tapToFairy();
    ChahuaLayer* book = story();
    SpineNode* fairy = book->fairy;
    ASSERT_EQ(book->pageIndex, 4);

    // Without a finger she is far from done after one second of her 3 s flight.
    app().advance(1.f);
    EXPECT_GT(fairy->getPositionY(), 580.f);

    app().touchDown(0, bookMiddle());
    EXPECT_FLOAT_EQ(Director::getInstance().getTimeScale(), 3.5f);
    EXPECT_EQ(book->pageIndex, 4) << "a tap on the fairy's page turns nothing";
    app().advance(0.6f);
    EXPECT_FLOAT_EQ(fairy->getPositionX(), 550.f);
    EXPECT_FLOAT_EQ(fairy->getPositionY(), 550.f);
    app().touchUp(0, bookMiddle());
    EXPECT_FLOAT_EQ(Director::getInstance().getTimeScale(), 1.f);

    // The rest of the part (about 16 s at normal speed) held down takes under 5.
    app().touchDown(0, bookMiddle());
    app().advance(5.f);
    EXPECT_EQ(book->pageIndex, 5);
    EXPECT_EQ(book->castCount, 3);
    app().touchUp(0, bookMiddle());
    EXPECT_FLOAT_EQ(Director::getInstance().getTimeScale(), 1.f);
}

TEST_F(ChahuaLayerTest, LeavingWithAFingerDownRestoresSpeedAndTheStoryStartsAgain) {
    tapToFairy();
    const Vec2 finger = bookMiddle();
    app().touchDown(0, finger);
    ASSERT_FLOAT_EQ(Director::getInstance().getTimeScale(), 3.5f);
    app().backKey();  // the street's back key leads to the title
    app().frame();
    EXPECT_EQ(GameScene::gameScene, nullptr);
    EXPECT_FLOAT_EQ(Director::getInstance().getTimeScale(), 1.f);
    EXPECT_TRUE(GameOther::isplayChahua);
    app().touchUp(0, finger);

    waitForStartButton();
    app().tap(startButtonCentre());
    app().advance(0.7f);
    ASSERT_NE(story(), nullptr);
    EXPECT_EQ(story()->pageIndex, 1);
}

TEST_F(ChahuaLayerTest, SkipOnTheFirstPageEndsTheStory) {
    Node* skip = frameChild("skip");
    const int before = effectsPlayed("buttonup.mp3");
    app().tap(centreOf(skip));
    EXPECT_EQ(story()->pageIndex, 1) << "skip turns no page";
    app().tap(centreOf(skip));  // still bouncing: not a second press
    EXPECT_EQ(effectsPlayed("buttonup.mp3") - before, 1);

    app().advance(0.4f);
    ASSERT_NE(story(), nullptr) << "the book slides away first";
    EXPECT_TRUE(GameOther::isplayChahua);
    app().advance(0.5f);
    EXPECT_EQ(story(), nullptr);
    EXPECT_FALSE(GameOther::isplayChahua);

    // Once told, the story is not shown again in this run.
    switchTo(HOUSE_STREET);
    EXPECT_EQ(GameScene::gameScene->getChildByTag(200), nullptr);
}

struct CloseCase {
    const char* label;
    bool onButton;
    int buttonSounds;
};

class ChahuaCloseTest : public ChahuaLayerTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ChahuaCloseTest, LastPageClosesOnATap) {
    holdToLastPage();
    const int before = effectsPlayed("buttonup.mp3");
    const Vec2 at = GetParam().onButton ? centreOf(frameChild("quxiao_chahua")) : Vec2{40.f, 40.f};
    app().tap(at);
    EXPECT_EQ(effectsPlayed("buttonup.mp3") - before, GetParam().buttonSounds);
    ASSERT_NE(story(), nullptr);
    app().advance(1.f);
    EXPECT_EQ(story(), nullptr);
    EXPECT_FALSE(GameOther::isplayChahua);
    // The street comes to life behind it.
    ASSERT_NE(SelectScene::selectScene, nullptr);
    EXPECT_TRUE(SelectScene::selectScene->autoScrollOn);
    ASSERT_NE(MacheLayer::macheLayer, nullptr);
    EXPECT_TRUE(MacheLayer::macheLayer->_isRunning);
}

INSTANTIATE_TEST_SUITE_P(Taps, ChahuaCloseTest,
                         ::testing::Values(CloseCase{"closeButton", true, 1},
                                           CloseCase{"anywhere", false, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// The story with one file taken out of the content: it never stalls and never crashes.
struct MissingCase {
    const char* file;
    int pageAtEnd;  // 0: the story is gone
    size_t housesAtEnd;
    // When set, the file is there but this animation of it is not (renamed away).
    const char* animation = nullptr;
};

class ChahuaMissingContentTest : public game::testing::GameAppTest,
                                 public ::testing::WithParamInterface<MissingCase> {
protected:
    void SetUp() override {
        root_ = game::testing::copyContentWithout(
            GetParam().file,
            std::string("story-without-") + GetParam().file +
                (GetParam().animation ? std::string("-") + GetParam().animation : ""));
        if (GetParam().animation) {
            std::ifstream in(std::filesystem::path(MAKEOVER_CONTENT_DIR) / GetParam().file);
            nlohmann::json skeleton = nlohmann::json::parse(in);
            for (auto& clip : skeleton["animations"])
                if (clip["name"] == GetParam().animation) clip["name"] = "renamed-away";
            std::ofstream(root_ / GetParam().file) << skeleton.dump();
        }
        // Skeletons are cached by file name for the process, whatever the content root.
        SkeletonData::purgeCache();
        Atlas::purgeCache();
        startSession(root_.string());
    }
    void TearDown() override {
        app_.reset();
        std::filesystem::remove_all(root_);
    }
    ChahuaLayer* story() {
        if (!GameScene::gameScene) return nullptr;
        return dynamic_cast<ChahuaLayer*>(GameScene::gameScene->getChildByTag(200));
    }

    std::filesystem::path root_;
};

TEST_P(ChahuaMissingContentTest, StoryGoesOnWithoutIt) {
    launchToStreet(true);
    app().advance(60.f);
    ChahuaLayer* book = story();
    if (GetParam().pageAtEnd == 0) {
        EXPECT_EQ(book, nullptr);
        EXPECT_FALSE(GameOther::isplayChahua);
        return;
    }
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->pageIndex, GetParam().pageAtEnd);
    EXPECT_EQ(book->townNode->getChildrenCount(), 1 + GetParam().housesAtEnd);
    EXPECT_TRUE(GameOther::isplayChahua);
}

INSTANTIATE_TEST_SUITE_P(Content, ChahuaMissingContentTest,
                         ::testing::Values(MissingCase{"chahua.csb", 0, 0},
                                           MissingCase{"xiaoxiannv.json", 5, 0},
                                           MissingCase{"fangzi2.json", 5, 2},
                                           MissingCase{"fangzi2.json", 5, 3, "fangzi2"},
                                           MissingCase{"xiaoxiannv.json", 5, 3, "shifa"},
                                           MissingCase{"kaichang.json", 5, 3, "kaichang"}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             if (info.param.animation)
                                 name += std::string("_without_") + info.param.animation;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

}  // namespace
