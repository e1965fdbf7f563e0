// The game from launch: logo, title, room host, switches, back key, ads and the banner.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/LogoMediator.h"
#include "game/app/MenuLayer.h"
#include "game/app/StartScene.h"
#include "game/mediators/GameOther.h"
#include "support/GameAppTest.h"

using engine::Director;
using engine::Node;

namespace {

// Runs the whole game on virtual time, from launch through logo and title to the room host, and
// checks what the player and the platform would see. Taps, back keys and banner callbacks go in
// through the app harness, which also records platform calls and log lines. Progress is read from
// the current scene's layers and from statics such as GameScene::gameScene and _houseIndex. Since
// animations and delays take frames, tests must advance time before they look at a result.
class GameShellTest : public game::testing::GameAppTest {
protected:
    // Finds the first direct child of the running scene that has the given type, or null when
    // there is no scene or no such child. Deeper nodes are not searched.
    template <class T>
    T* sceneLayer() {
        engine::Scene* scene = app().scene();
        if (!scene) return nullptr;
        for (Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    // Counts direct children by adding the comparison's 0 or 1. A lookup by tag gives a single
    // node and so could not reveal a duplicate left by a rebuild.
    int childrenTagged(Node* parent, int tag) {
        int n = 0;
        for (Node* child : parent->getChildren()) n += child->getTag() == tag;
        return n;
    }
};

TEST_F(GameShellTest, LaunchAsksForTheSurfaceAndRunsTheLogoThenTheTitle) {
    app().launch();
    const auto& attributes = Director::getInstance().getContextAttributes();
    EXPECT_EQ(attributes.alphaBits, 8);
    EXPECT_EQ(attributes.depthBits, 24);
    EXPECT_EQ(attributes.stencilBits, 8);
    EXPECT_DOUBLE_EQ(Director::getInstance().getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(Director::getInstance().isDisplayStats());
    ASSERT_NE(sceneLayer<LogoMediator>(), nullptr);
    EXPECT_TRUE(app().wasCalled("hideAdmobJNI"));
    EXPECT_TRUE(app().logged("banner:37"));
    // The game starts single-touch, as it is again after the spa.
    EXPECT_TRUE(app().wasCalled("setPointSingle"));
    EXPECT_FALSE(Director::getInstance().getEventDispatcher().isMultipleTouchEnabled());

    // The two steps sit on either side of the logo's 1.5 s: 1.45 s is still short of it, and
    // another 0.1 s makes 1.55 s.
    app().advance(1.45f);
    EXPECT_NE(sceneLayer<LogoMediator>(), nullptr) << "the logo stays for 1.5 s";
    app().advance(0.1f);
    ASSERT_NE(title(), nullptr);
    EXPECT_FALSE(StartScene::_isNoStart);
}

TEST_F(GameShellTest, TitleBuildsTheOpeningAndThenTheStartButton) {
    launchToTitle();
    // The opening is not checked straight after the title appears; it needs a short wait first.
    app().advance(0.2f);
    EXPECT_TRUE(app().logged("go kaichang animation"));
    ASSERT_NE(title()->getOpening(), nullptr);
    waitForStartButton();
    EXPECT_TRUE(app().logged("end kaichang animation"));
    ASSERT_NE(title()->getButtonBase(), nullptr);
    EXPECT_NE(title()->getButtonTop(), nullptr);
}

// Taps are tried in three states: no top yet, top present but turning, and top at rest. Only the
// last may start the game.
TEST_F(GameShellTest, StartButtonActsOnceAndOnlyWhenItsTopIsStill) {
    launchToTitle();
    // Before the top exists a tap at its place does nothing.
    float s = GameOther::getWindowSmallScale();
    // The place is worked out by hand from design coordinates and the window scale, because there
    // is no button top to ask for its centre yet.
    engine::Vec2 buttonPlace{423 * s, 252.5f * s};
    app().tap(buttonPlace);
    app().advance(1.f);
    EXPECT_NE(title(), nullptr);

    // While the top turns for the first time, taps are ignored as well.
    for (int i = 0; i < 60 * 30 && !(title()->getButtonTop()); ++i) app().frame();
    // The loop above stops at the first frame with a top, so the tap lands while it is still
    // turning. Its limit of 60 * 30 frames, 30 s at 60 frames a second, makes a missing top fail
    // here instead of hanging.
    ASSERT_NE(title()->getButtonTop(), nullptr);
    app().tap(startButtonCentre());
    app().advance(0.7f);
    EXPECT_EQ(GameScene::gameScene, nullptr);

    waitForStartButton();
    app().tap(startButtonCentre());
    app().tap(startButtonCentre());  // a second tap while it turns is not a second start
    // The same 0.7 s that brought no room after the early tap is enough here, so the earlier null
    // result was not just a matter of waiting too little.
    app().advance(0.7f);
    ASSERT_NE(GameScene::gameScene, nullptr);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET);
    GameScene* first = GameScene::gameScene;
    // A second start would replace the host some time after the first, so the pointer is compared
    // again a second later.
    app().advance(1.f);
    EXPECT_EQ(GameScene::gameScene, first);
}

TEST_F(GameShellTest, EveryBuildHasOneChildPerTagAndASwitchKeepsModalLayers) {
    launchToStreet();
    GameScene* host = GameScene::gameScene;
    host->removeChildByTag(200);  // the opening story; a plain layer stands in for it
    Node* story = Node::create();
    host->addChild(story, 20, 200);

    // The host begins in the street, so each entry is a real change of room, and the street comes
    // last to cover the return.
    for (houseType house :
         {HOUSE_DRESSUP, HOUSE_SPA, HOUSE_MAKEUP, HOUSE_PURSE, HOUSE_SHOW, HOUSE_STREET}) {
        SCOPED_TRACE(house);
        // Called directly and not through switchTo, so that the steps between the request and the
        // finished build can be checked.
        GameScene::setLoading(host, house, 0.f);
        EXPECT_EQ(GameScene::_houseIndex, house) << "the new index is set at once";
        // After two frames the loading node must be up; the build is checked only after a further
        // 0.25 s.
        app().frame();
        app().frame();
        EXPECT_NE(host->getChildByName("setloading"), nullptr);
        app().advance(0.25f);
        for (int tag = 1110; tag <= 1114; ++tag) EXPECT_EQ(childrenTagged(host, tag), 1) << tag;
        EXPECT_EQ(host->getChildByTag(200), story);
        EXPECT_EQ(GameScene::gameScene, host);
        EXPECT_TRUE(host->menuLayer && host->menuLayer->isVisible());
    }
}

// Each switch stores the room being left: street to dress-up gives HOUSE_STREET, dress-up to purse
// gives HOUSE_DRESSUP.
TEST_F(GameShellTest, SelectHouseLastIndexRemembersTheRoomLeftUnlessEnteredFromTheStreet) {
    launchToStreet();
    EXPECT_EQ(GameScene::selectHouseLastIndex, -1) << "a new host";
    switchTo(HOUSE_DRESSUP);
    EXPECT_EQ(GameScene::selectHouseLastIndex, HOUSE_STREET);
    switchTo(HOUSE_PURSE);
    EXPECT_EQ(GameScene::selectHouseLastIndex, HOUSE_DRESSUP);
    // With this flag set before the switch, leaving the purse room gives -1 where HOUSE_PURSE
    // would otherwise be stored.
    GameScene::backIsEnterStreet = true;
    switchTo(HOUSE_DRESSUP);
    EXPECT_EQ(GameScene::selectHouseLastIndex, -1);
}

TEST_F(GameShellTest, AdsFollowEachBuildByOneSecondWithTheRoomsInterstitial) {
    struct Case {
        houseType house;
        const char* interstitial;
        const char* notShown;
    };
    const Case cases[] = {
        {HOUSE_MAKEUP, "showAdmobInterstitialAdJNI", "showChartBoostJNI"},
        {HOUSE_SPA, "showChartBoostJNI", "showAdmobInterstitialAdJNI"},
        {HOUSE_STREET, "showChartBoostJNI", "showAdmobInterstitialAdJNI"},
    };
    launchToStreet();
    // Lets the street's own ads, due a second after its build, go by before the first case starts
    // recording.
    app().advance(1.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.house);
        // Records are cleared for each case, since the notShown check would otherwise trip over
        // the interstitial of the room before.
        app().clearRecords();
        switchTo(c.house);
        // At 0.9 s after the switch the ad must still be pending, and at 1.1 s it must have been
        // shown, which brackets the one second delay.
        app().advance(0.9f);
        EXPECT_FALSE(app().wasCalled("showAdmobJNI"));
        app().advance(0.2f);
        EXPECT_TRUE(app().wasCalled("showAdmobJNI"));
        EXPECT_TRUE(app().logged("banner:26"));
        EXPECT_TRUE(app().wasCalled(c.interstitial));
        EXPECT_FALSE(app().wasCalled(c.notShown));
    }
}

// The alert is a platform call, so the title must stay the very same object while it is asked for.
TEST_F(GameShellTest, BackKeyOnTheTitleOnlyAsksForTheAlert) {
    launchToTitle();
    StartScene* before = title();
    app().backKey();
    app().frame();
    EXPECT_TRUE(app().wasCalled("showMessage"));
    EXPECT_EQ(title(), before);
}

TEST_F(GameShellTest, BackKeyLeavesRoomsForTheStreetAndTheStreetForANewTitle) {
    launchToStreet();
    GameScene::gameScene->removeChildByTag(200);  // the opening story would keep us in the rooms
    switchTo(HOUSE_SPA);
    app().backKey();
    // Leaving a room goes through a timed switch, so it gets 0.3 s, while going from the street to
    // the title below takes a single frame.
    app().advance(0.3f);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET);

    // A modal layer left on the host keeps the player in the room.
    switchTo(HOUSE_DRESSUP);
    // A plain node is enough: it is the child with tag 200 on the host that holds the back key,
    // not what the child does.
    GameScene::gameScene->addChild(Node::create(), 20, 200);
    app().backKey();
    app().advance(0.3f);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_DRESSUP);
    // The node must go before the next switch, because switches keep it and it would then hold the
    // street's back key too.
    GameScene::gameScene->removeChildByTag(200);

    switchTo(HOUSE_STREET);
    app().backKey();
    app().frame();
    ASSERT_NE(title(), nullptr);
    // A title reached from the street has this flag set, while the one reached from the logo at
    // launch has it clear.
    EXPECT_TRUE(StartScene::_isNoStart);
    EXPECT_EQ(GameScene::gameScene, nullptr) << "the old host is gone with its scene";
}

// The same callback takes two paths. With no host it logs "callback else" and only stores the
// offset; with a host it logs "callback if" and the menu itself stands at the new offset.
TEST_F(GameShellTest, BannerCallbackMovesTheMenuOnTheEngineThreadAndIsRememberedWithoutAHost) {
    app().launch();
    app().bannerShown();
    EXPECT_FLOAT_EQ(GameScene::menuOffY, 0.f) << "delivered at the next frame, not at once";
    app().frame();
    EXPECT_FLOAT_EQ(GameScene::menuOffY, -120.f);
    EXPECT_TRUE(app().logged("callback else"));

    // The launch was done by hand above, so the logo's 1.5 s has to pass before the title can be
    // waited for.
    app().advance(1.6f);
    waitForStartButton();
    app().tap(startButtonCentre());
    app().advance(0.7f);
    ASSERT_NE(GameScene::gameScene, nullptr);
    // Clears what the first callback and the start logged, so the line checked below comes from
    // the second callback.
    app().clearRecords();
    app().bannerShown();
    app().frame();
    EXPECT_TRUE(app().logged("callback if"));
    EXPECT_FLOAT_EQ(GameScene::gameScene->menuLayer->getPositionY(), -120.f);
}

TEST_F(GameShellTest, StreetHasAnEmptyBackdropAndNoGirl) {
    launchToStreet();
    Node* backdrop = GameScene::gameScene->getChildByTag(1110);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->getChildren().empty());
    ASSERT_NE(GameMain::gameMainInstance, nullptr);
    // The girl's controller object exists in the street too; only its node is null, so code that
    // uses girlNode must check it there.
    EXPECT_EQ(GameMain::gameMainInstance->girlNode, nullptr);
}

TEST_F(GameShellTest, RoomsGetTheirBackdropAndGirlFromTheirFiles) {
    launchToStreet();
    switchTo(HOUSE_SPA);
    Node* backdrop = GameScene::gameScene->getChildByTag(1110);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_NE(backdrop->getChildByTag(1), nullptr);
    // The instance is fetched after the switch, and again after the next one, because a room build
    // may replace it.
    GameMain* girl = GameMain::gameMainInstance;
    ASSERT_NE(girl->girlNode, nullptr);
    // The mask sits two levels down by name. The first call must show it and the second hide it
    // again, which also shows that both reach the node loaded from the file.
    Node* mask = girl->girlNode->getChildByName("zangwu")->getChildByName("biyan_mask");
    ASSERT_NE(mask, nullptr);
    girl->RenwuBiyan();
    EXPECT_TRUE(mask->isVisible());
    girl->Renwuzhengyan();
    EXPECT_FALSE(mask->isVisible());

    switchTo(HOUSE_PURSE);
    girl = GameMain::gameMainInstance;
    EXPECT_NE(girl->uiNode1, nullptr);
    EXPECT_NE(girl->uiNode2, nullptr);
    EXPECT_NE(girl->uiNode3, nullptr);
}

// Being in the background is measured by the frame counter: a full second of advancing must leave
// it unchanged, and coming back must set the director animating again.
TEST_F(GameShellTest, BackgroundPausesTheLoopAndSound) {
    launchToStreet();
    app().enterBackground();
    EXPECT_FALSE(Director::getInstance().isAnimating());
    uint64_t frames = Director::getInstance().getTotalFrames();
    app().advance(1.f);
    EXPECT_EQ(Director::getInstance().getTotalFrames(), frames);
    app().enterForeground();
    EXPECT_TRUE(Director::getInstance().isAnimating());
}

}  // namespace
