// The spa room through the player's input: the gates of page 1, the face mask and its
// washing, the tweezers and the tray, the magnifier and its squeeze, the eye masks, the jewel
// brush, and the host's multi-touch switch.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Color.h"
#include "game/app/MenuLayer.h"
#include "rooms/MaskMediatorFixture.h"

using engine::Node;
using engine::Vec2;

namespace {

// Every test here starts in the spa room with the opening slides finished, then drives it with
// touches through app() and reads the result from the scene nodes and the room's getters. The
// room's stages build on each other: both clips open the mud stage, and wiping the mud opens the
// sponge and the other tool pages, so a test about a later tool first calls openToolPages().
class MaskMediatorTest : public game::testing::MaskMediatorFixture {
protected:
    void SetUp() override {
        MaskMediatorFixture::SetUp();
        // enterSpa() uses ASSERT, and a fatal failure inside SetUp makes gtest skip the test body,
        // so the tests can use room() without checking it for null.
        enterSpa();
    }
    // The tweezers' tip sits at (-39, +108) from the finger.
    static Vec2 tweezersOver(Node* node) { return node->getPosition() + Vec2{39, -108}; }
    // Takes the glove from page 2 and brings it to the spot's second child in two steps, first
    // from (30, -20) beside it and then dead centre, before letting go. Page 2 must be on screen
    // and the tool bar within reach, or the hold picks nothing up.
    void openMagnifierOn(int spot) {
        hold(centre(tool(2, "shoutao2_mask")));
        moveTo(centre(acne(spot)->getChildren()[1]) + Vec2{30, -20}, 2);
        moveTo(centre(acne(spot)->getChildren()[1]), 2);
        release(centre(acne(spot)->getChildren()[1]));
    }
    // The moves of both fingers are queued before a single frame, so the room gets them together,
    // and so are the two lifts. The first finger goes by (+10, +15) and the second by (-10, -15).
    // Started at 20 above and 20 below one point, the fingers go from 40 apart to about 73.
    void squeeze(const Vec2& a, const Vec2& b) {
        app().touchDown(0, a);
        app().touchDown(1, b);
        app().queueTouch(engine::TouchPhase::Moved, 0, a + Vec2{10, 15});
        app().queueTouch(engine::TouchPhase::Moved, 1, b + Vec2{-10, -15});
        app().frame();
        app().queueTouch(engine::TouchPhase::Ended, 0, a + Vec2{10, 15});
        app().queueTouch(engine::TouchPhase::Ended, 1, b + Vec2{-10, -15});
        app().frame();
    }
};

TEST_F(MaskMediatorTest, EnteringAsksForMultiTouchAndLeavingGivesItBack) {
    EXPECT_TRUE(app().wasCalled("setPointMuti"));
    EXPECT_TRUE(app().multiTouch());
    app().clearRecords();  // the launch asked for single touch too
    switchTo(HOUSE_STREET);
    EXPECT_TRUE(app().wasCalled("setPointSingle"));
    EXPECT_FALSE(app().multiTouch());
}

TEST_F(MaskMediatorTest, OnlyTheClipTrayAnswersUntilBothClipsAreInButTheMenuStillWorks) {
    // The wet wipe is gray and the tool bar closed: a hold drags nothing.
    hold(centre(tool(1, "shijinbox1_mask")));
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    release(centre(tool(1, "shijinbox1_mask")));
    // The menu still opens.
    app().tap(centre(MenuLayer::XMenuSprite));
    EXPECT_NE(MenuLayer::homeMenuSprite, nullptr);
    app().tap({700, 600});
    app().advance(0.3f);

    // A touch on the second clip takes the first while the first is on the tray.
    app().touchDown(0, centre(tray("kazi2_mask")));
    // The finger is lifted again before the hold time that starts a drag, so this touch shows
    // which clip is chosen and leaves both for the steps below.
    ASSERT_NE(room()->getClickTargetNode(), nullptr);
    EXPECT_EQ(room()->getClickTargetNode()->getName(), "kazi1_mask");
    app().touchUp(0, centre(tray("kazi2_mask")));
    app().advance(0.7f);

    // placeClip() presses the second clip's place each time, but by the rule just checked this
    // first call carries the first clip. Pinning it at outline 68 shows node 69 and hides the
    // loose hair, and the step count stays 0 until the other side is pinned too.
    placeClip(68);
    EXPECT_TRUE(faceChild("faka")->getChildByTag(69)->isVisible());
    EXPECT_FALSE(zangwu("luanfa1_mask")->isVisible());
    EXPECT_EQ(room()->getStepCount(), 0);
    // The pinned side takes no second clip: it goes to the other outline.
    placeClip(68);
    EXPECT_FALSE(faceChild("faka")->getChildByTag(70)->isVisible());
    EXPECT_TRUE(tray("kazi2_mask")->isVisible()) << "the clip flew back to the tray";
    // Outline 67 pairs with node 70, as 68 does with 69.
    placeClip(67);
    EXPECT_TRUE(faceChild("faka")->getChildByTag(70)->isVisible());
    EXPECT_EQ(room()->getStepCount(), 1) << "counted once";
    EXPECT_EQ(tool(1, "shijinbox1_mask")->getColor(), engine::Color3B::white());
    // Pinning the clips lights up the wipe alone; the sponge stays gray until the mud is gone.
    EXPECT_EQ(tool(1, "spone1_mask")->getColor(), engine::Color3B::gray());
    app().advance(0.9f);
    // The tray has had 2 s since the last release, 1.1 s inside placeClip() and 0.9 s here, to
    // slide out to x = -300.
    EXPECT_FLOAT_EQ(faceChild("tuopanneifaka")->getPositionX(), -300.f);
}

TEST_F(MaskMediatorTest, TheToolPagesScrollOnlyOnceTheLastMudSpotHasGone) {
    placeBothClips();
    Node* strip = MaskMediator::_node;
    nextPage(560);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 0.f) << "mud left: the strip stays";
    ASSERT_GT(zangwu("niba")->getChildrenCount(), 1u);
    // With spots = 1 the loop wipes the first spot, and the count is then 0, so it breaks before
    // the second.
    wipeMud(1);
    EXPECT_FALSE(zangwu("niba")->getChildren().front()->isVisible());
    EXPECT_FALSE(room()->isAllMudWiped()) << "one spot of several is not all the mud";
    nextPage(560);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 0.f) << "mud left: the strip stays";
    // This pass also runs over the spot that is already hidden, which must not stop the rest from
    // counting as wiped.
    wipeMud();
    for (Node* spot : zangwu("niba")->getChildren()) EXPECT_FALSE(spot->isVisible());
    EXPECT_TRUE(room()->isAllMudWiped());
    EXPECT_EQ(tool(1, "spone1_mask")->getColor(), engine::Color3B::white());
    nextPage(560);
    // One page is 768 wide, so the second page shows when the strip stands at -768.
    EXPECT_FLOAT_EQ(strip->getPositionX(), -768.f);
}

TEST_F(MaskMediatorTest, APageChangeMidStrokeWashesTheMaskAndNoQueuedPaintComesBack) {
    openToolPages();
    hold(centre(tool(1, "spone1_mask")));
    for (int x = 340; x <= 620; x += 40) moveTo({static_cast<float>(x), 600});
    // The check on the queue gives the rest of the test its meaning: with nothing waiting to be
    // painted, an unpainted mask later would prove nothing.
    ASSERT_FALSE(DrawImageManager::getInstance()->getPendingRects().empty());
    // Called directly while the finger is still down, so the page change lands in the middle of
    // the stroke.
    room()->onVirtualPage();
    EXPECT_FALSE(maskPainted());
    // Equal pointers here rely on sprites made from the same file name sharing one cached texture.
    EXPECT_EQ(mask()->getTexture(), engine::Sprite::create("mianmo_kongbai.png")->getTexture());
    app().advance(0.5f);
    EXPECT_FALSE(maskPainted()) << "nothing queued before the page change is painted after it";
    release({620, 600});
}

TEST_F(MaskMediatorTest, TheSprayWashesTheMaskAndTheMudPrintsOnlyAfterTheSponge) {
    openToolPages();
    Node* print = zangwu("nibayin")->getChildren()[2];
    // Before any sponge stroke the spray leaves the prints.
    hold(centre(tool(1, "shower1_mask")));
    // The offset (22, -101) from the print to the finger brings the spray over the print, just as
    // tweezersOver() does for the tweezers' tip.
    moveTo(print->getPosition() + Vec2{22, -101}, 3);
    release(print->getPosition() + Vec2{22, -101});
    app().advance(1.2f);
    EXPECT_TRUE(print->isVisible());

    hold(centre(tool(1, "spone1_mask")));
    for (int x = 340; x <= 620; x += 40) moveTo({static_cast<float>(x), 580});
    release({620, 580});
    app().advance(1.f);
    // Both clips brought the count to 1, and the work up to the end of this sponge stroke adds one
    // more.
    EXPECT_EQ(room()->getStepCount(), 2);
    EXPECT_TRUE(maskPainted());

    hold(centre(tool(1, "shower1_mask")));
    moveTo(print->getPosition() + Vec2{22, -101}, 3);
    // The stroke began on the tool bar, so its first fill reaches across the face.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 330; y <= 600; y += 25)
            for (int x = 300; x <= 640; x += 20)
                moveTo({static_cast<float>(x), static_cast<float>(y)});
    release({640, 600});
    app().advance(1.5f);
    EXPECT_FALSE(print->isVisible());
    EXPECT_FALSE(maskPainted());
}

TEST_F(MaskMediatorTest, TweezersReleasedWhileHoldingPutThePieceBack) {
    openToolPages(2);
    Node* piece = zangwu("shuzhi")->getChildren()[0];
    hold(centre(tool(2, "niezi2_mask")));
    moveTo(tweezersOver(piece), 2);
    ASSERT_TRUE(room()->isHolding());
    // The piece on the face is hidden, and what the tweezers carry is a separate node in the
    // overlay. Both sides are checked, because a release away from the tray has to undo both.
    EXPECT_FALSE(piece->isVisible());
    Node* held = room()->getHeldItem();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getParent(), room()->getOverlayNode());
    // Remembered before the finger moves on, so the check below proves that the held node follows
    // the tweezers.
    const Vec2 home = held->getPosition();
    app().advance(0.25f);
    moveTo({500, 560}, 3);
    EXPECT_NE(held->getPosition(), home);
    release({500, 560});
    EXPECT_FALSE(room()->isHolding());
    app().advance(0.7f);
    EXPECT_TRUE(piece->isVisible()) << "shown in its place again";
    // The carried node must leave the overlay once the piece is shown again, or there would be two
    // of it on screen.
    EXPECT_EQ(room()->getOverlayNode()->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(faceChild("tuopanneifaka")->getPositionX(), -300.f);
}

TEST_F(MaskMediatorTest, TweezersOverTheTrayLeaveTheCopyNearThePlatesMiddleAndTheTrayIgnoresIt) {
    openToolPages(2);
    Node* plate = tray("tuopan_mask");
    const size_t before = faceChild("tuopanneifaka")->getChildrenCount();
    hold(centre(tool(2, "niezi2_mask")));
    // Three pieces go to the tray in one drag. The tweezers let go as soon as they are over the
    // plate, with the finger still down, and can then take the next piece.
    for (int i = 0; i < 3; ++i) {
        Node* piece = zangwu("shuzhi")->getChildren()[i];
        moveTo(tweezersOver(piece), 40);
        // This is tweezersOver() written out for the plate, so it is the tip, not the finger, that
        // lands on the plate's middle.
        moveTo(plate->getPosition() + Vec2{39, -108}, 3);
        EXPECT_FALSE(room()->isHolding());
    }
    release(plate->getPosition() + Vec2{39, -108});
    app().advance(1.2f);
    const std::vector<Node*>& children = faceChild("tuopanneifaka")->getChildren();
    // The copies are added after the tray's own children, so indexes from `before` on are the
    // three pieces in the order they were dropped. The size is asserted first because the loop and
    // children.back() depend on it.
    ASSERT_EQ(children.size(), before + 3);
    for (size_t i = before; i < children.size(); ++i) {
        const Vec2 offset = children[i]->getPosition() - plate->getPosition();
        EXPECT_LE(std::fabs(offset.x), 20.f) << children[i]->getName();
        EXPECT_LE(std::fabs(offset.y), 5.f) << children[i]->getName();
        EXPECT_FLOAT_EQ(children[i]->getRotation(), 0.f);
        EXPECT_EQ(children[i]->getName(), zangwu("shuzhi")->getChildren()[i - before]->getName());
    }
    app().advance(0.6f);
    EXPECT_FLOAT_EQ(faceChild("tuopanneifaka")->getPositionX(), -300.f);

    // Back on screen, a touch on a piece left on the tray takes nothing.
    faceChild("tuopanneifaka")->stopAllActions();
    faceChild("tuopanneifaka")->setPositionX(0.f);
    app().touchDown(0, centre(children.back()));
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    app().touchUp(0, centre(children.back()));
}

TEST_F(MaskMediatorTest, TheMagnifierTakesOneSpotAtATimeAndTheSqueezeNeedsTwoFingersInTheLens) {
    openToolPages(2);
    openMagnifierOn(1);
    // The pinch is armed as soon as the glove is released on the spot, while the gloves are
    // checked for readiness after a further 3 s, once the opening animation has played.
    EXPECT_TRUE(room()->isPinchReady());
    EXPECT_EQ(room()->getAcneIndex(), 1);
    EXPECT_FALSE(MenuLayer::XMenuSprite->isVisible());
    app().advance(3.f);
    ASSERT_TRUE(room()->isGloveSqueezeReady());

    // The tool bar is out of reach; even brought back, the gloves take no second spot.
    Node* bar = room()->getToolBarNode();
    const float barY = bar->getPositionY();
    // The bar is lowered by 300 while the magnifier is open, so adding 300 puts it back at its
    // usual height. The second spot is then refused because of the magnifier's state and not
    // because the glove can't be reached.
    bar->setPositionY(barY + 300.f);
    openMagnifierOn(2);
    EXPECT_EQ(room()->getAcneIndex(), 1);
    EXPECT_TRUE(acne(2)->isVisible());
    bar->setPositionY(barY);
    app().advance(0.5f);

    Node* lens = magnifier("fangdajing_mask");
    const Vec2 inside = centre(lens);
    // One finger, or one of the two outside the lens, squeezes nothing.
    app().touchDown(0, inside);
    moveTo(inside + Vec2{5, 5});
    release(inside + Vec2{5, 5});
    // The second finger starts at (700, 950), outside the lens, so the same gesture that works
    // below must change nothing here.
    squeeze(inside, {700, 950});
    EXPECT_TRUE(room()->isPinchReady());
    EXPECT_TRUE(acne(1)->isVisible());

    // Both fingers start within 20 of the lens centre, which meets the condition the two attempts
    // above failed.
    squeeze(inside + Vec2{0, 20}, inside - Vec2{0, 20});
    EXPECT_FALSE(room()->isPinchReady());
    EXPECT_FALSE(acne(1)->isVisible());
    EXPECT_EQ(acne(1)->getOpacity(), 254);
    // Closing takes a while: after 3.8 s the lens has shrunk to nothing, the tool bar is up again
    // and the menu button is back.
    app().advance(3.8f);
    EXPECT_FALSE(room()->isGloveSqueezeReady());
    EXPECT_FLOAT_EQ(lens->getScaleX(), 0.f);
    EXPECT_FLOAT_EQ(bar->getPositionY(), barY + 300.f) << "the tool bar is back";
    EXPECT_TRUE(MenuLayer::XMenuSprite->isVisible());

    // The next spot opens the magnifier again.
    openMagnifierOn(2);
    EXPECT_EQ(room()->getAcneIndex(), 2);
}

TEST_F(MaskMediatorTest, EyeMasksFadeWithTheEyeBagsOnceBothAreOn) {
    openToolPages(4);
    Node* left = zangwu("pouch4_mask");
    Node* right = zangwu("pouch_4_mask");
    hold(centre(tool(4, "pouch4_mask")));
    moveTo(iconOver(left->getPosition(), 100, 100), 3);
    release(iconOver(left->getPosition(), 100, 100));
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(zangwu("biyan_mask")->isVisible()) << "eyes closed under the mask";
    // One mask alone must not start the fade, which would run as an action on the room itself.
    EXPECT_EQ(room()->getNumberOfRunningActions(), 0u);

    hold(centre(tool(4, "pouch_4_mask")));
    // Over the eye already covered nothing happens.
    moveTo(iconOver(left->getPosition(), 90, 90), 3);
    // The drag icon is still there, so the second mask wasn't used up on the covered eye and the
    // same drag can go on to the other one.
    EXPECT_NE(room()->getDropIcon(), nullptr);
    moveTo(iconOver(right->getPosition(), 90, 90), 3);
    release(iconOver(right->getPosition(), 90, 90));
    EXPECT_TRUE(right->isVisible());
    // A count of exactly 1 shows that the fade was started once for the pair and not once for each
    // mask.
    EXPECT_EQ(room()->getNumberOfRunningActions(), 1u) << "one fade sequence";

    app().advance(4.6f);
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
    EXPECT_EQ(zangwu("pouch_mask")->getOpacity(), 0);
    EXPECT_TRUE(tool(4, "pouch4_mask")->isVisible());
    // The tools are visible again first and grow back to full size during this extra second; the
    // eyes are open by its end as well.
    app().advance(1.f);
    EXPECT_FLOAT_EQ(tool(4, "pouch_4_mask")->getScaleX(), 1.f);
    EXPECT_FALSE(zangwu("biyan_mask")->isVisible());
}

TEST_F(MaskMediatorTest, LiftingTheJewelBrushAlwaysSteamsTheThirdMaskOff) {
    openToolPages(4);
    hold(centre(tool(4, "baoshi4_mask")));
    // Two frames of movement are enough: the steam depends on lifting the brush, not on how much
    // of the face was covered.
    moveTo({450, 560}, 2);
    release({450, 560});
    ASSERT_NE(room()->getSteamParticle(), nullptr);
    EXPECT_EQ(room()->getSteamParticle()->getParent(), room());
    EXPECT_GT(mask()->getNumberOfRunningActions(), 0u);
    app().advance(0.4f);
    // At 0.4 s the mask is still painted while its fade runs, and by 1.2 s the canvas is blank.
    // The sprite's opacity must be back at 255 by then, or the next mask painted on it would not
    // show properly.
    EXPECT_TRUE(maskPainted());
    app().advance(0.8f);
    EXPECT_FALSE(maskPainted());
    EXPECT_EQ(mask()->getOpacity(), 255);
    EXPECT_FALSE(zangwu("biyan_mask")->isVisible());
    app().advance(1.f);
    EXPECT_FALSE(maskPainted()) << "no queued piece paints the mask back";
}

}  // namespace

namespace {

// Has no SetUp of its own for the room, so the test enters the spa itself.
class MaskMediatorContentTest : public game::testing::MaskMediatorFixture {};

TEST_F(MaskMediatorContentTest, EveryParticleFileTheRoomAsksForLoadsWithoutAFault) {
    enterSpa();
    // Drops the log lines written while entering, so that what is searched below comes from the
    // loads in the loop.
    app().clearRecords();
    for (const char* name :
         {"shachong", "zhenglianqi", "penshui", "eyebrow", "fenshua", "bigstar"}) {
        const std::string file = GameOther::getPlatformPlist(name);
        engine::ParticleSystem* system = engine::ParticleSystem::create(file);
        ASSERT_NE(system, nullptr) << file;
        // A system can be created and still have had trouble with its file, so a non-null result
        // is not enough: any log line that mentions the file counts as a failure.
        for (const std::string& line : app().logLines())
            EXPECT_EQ(line.find(file), std::string::npos) << line;
    }
}

}  // namespace
