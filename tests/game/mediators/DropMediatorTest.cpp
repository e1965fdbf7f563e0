// Dragging: the icon and its name tables, the lift, the return flight, the snap and the
// two clear-downs, the particle bursts.
#include <gtest/gtest.h>

#include <string>

#include "MediatorRoomTest.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Color.h"
#include "engine/particle/ParticleSystem.h"
#include "game/app/GameScene.h"
#include "game/mediators/DropMediator.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/HouseType.h"

using engine::Color3B;
using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

// Tests reach the drag code in two ways. Some send touches through app() and advance its clock, so
// the hold time and the lift run as in play; others set the drop target and call onDropBegin with
// a made touch, which skips the press and the hold.
class DropMediatorTest : public game::testing::MediatorRoomTest {
protected:
    // Press the brush and hold it until the drag starts.
    void holdBrush() {
        // The finger stays down at (150, 100) when this returns, so a test that needs the release
        // sends its own touchUp for pointer 1.
        app().touchDown(1, {150, 100});
        app().advance(0.32f);
        ASSERT_NE(room_->getDropIcon(), nullptr);
    }
    // Matches only a playEffect call with exactly this file name; other audio calls naming the
    // same file don't count.
    bool played(const std::string& file) {
        for (const auto& e : app().audioEvents())
            if (e.call == "playEffect" && e.file == file) return true;
        return false;
    }
};

TEST_F(DropMediatorTest, BeginWithoutATargetMakesNoIcon) {
    openRoom();
    engine::Touch* touch = makeTouch({10, 10});
    // No drop target has been set on the room, so onDropBegin has nothing to lift: it leaves the
    // icon null and the begin hook uncounted.
    room_->onDropBegin(touch);
    EXPECT_EQ(room_->getDropIcon(), nullptr);
    EXPECT_EQ(room_->dropBegins, 0);
}

TEST_F(DropMediatorTest, IconOffsetAndTiltFollowTheToolName) {
    openRoom();
    struct Case {
        const char* name;
        // The icon rests at the finger minus this offset, so a negative y holds it above the
        // finger: with {50, -20} and the finger at (400, 400) it ends at (350, 420).
        Vec2 offset;  // for a 100 x 100 icon
        float tilt;
    };
    const Case cases[] = {
        {"xiufuye_spa1", {50, -20}, 0},
        {"niezi2_mask", {35, -35}, 45},
        {"browclipper4_mask", {35, -35}, 45},
        {"brush3_mask", {45, -45}, -45},
        {"baoshi4_mask", {0, 0}, 0},
        {"lipstick2", {35, -45}, -30},
        {"spone1_mask", {50, -50}, 30},
        {"mobang_shoes", {50, -50}, -30},
        {"cup", {50, -50}, 0},
    };
    engine::Touch* touch = makeTouch({400, 400});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* tool = Sprite::create("tray_item.png");
        tool->setName(c.name);
        tool->setPosition(384, 700);
        room_->addChild(tool);
        room_->setDropTargetNode(tool);
        room_->onDropBegin(touch);
        // The offset is settled as soon as onDropBegin returns; tilt, scale and position are read
        // only after the lift has had its 0.25 s to finish.
        EXPECT_EQ(room_->getDropOffset(), c.offset);
        app().advance(0.25f);
        Sprite* icon = room_->getDropIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_FLOAT_EQ(icon->getRotation(), c.tilt);
        EXPECT_FLOAT_EQ(icon->getScale(), 1.2f);
        EXPECT_EQ(icon->getPosition(), Vec2(400, 400) - c.offset);
        EXPECT_EQ(icon->getLocalZOrder(), 5);
        // Each case has to end its drag before the tool leaves the scene, so that the next one
        // starts with no icon and no target from this tool.
        room_->onDropEndCallBack();
        tool->removeFromParent();
    }
}

TEST_F(DropMediatorTest, SwappedPicturesAndShownAgainTools) {
    openRoom();
    struct Case {
        const char* name;
        const char* picture;
        bool itemShown;
    };
    // The icon's picture is looked up from the tool's name, not from the tray_item.png the tool
    // itself shows. The two pouch names point at each other's picture, and only the shijinbox tool
    // stays visible while its icon is dragged.
    const Case cases[] = {{"pouch4_mask", "pouch_4_mask.png", false},
                          {"pouch_4_mask", "pouch4_mask.png", false},
                          {"shijinbox1_mask", "shijin1_mask.png", true},
                          {"shower1_mask", "_shower1_mask.png", false}};
    engine::Touch* touch = makeTouch({400, 400});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* tool = Sprite::create("tray_item.png");
        tool->setName(c.name);
        room_->addChild(tool);
        room_->setDropTargetNode(tool);
        room_->onDropBegin(touch);
        // No time passes before these checks: the picture and the tool's visibility must be right
        // the moment the drag begins.
        EXPECT_EQ(room_->getDropIcon()->getPictureName(), c.picture);
        EXPECT_EQ(tool->isVisible(), c.itemShown);
        if (std::string(c.name) == "shower1_mask") {
            // The spray is held near its head, measured on its own picture.
            const engine::Size size = room_->getDropIcon()->getContentSize();
            EXPECT_EQ(room_->getDropOffset(), Vec2(0.1f * size.width, -0.35f * size.height));
        }
        room_->onDropEndCallBack();
        tool->removeFromParent();
    }
}

TEST_F(DropMediatorTest, AMoveDuringTheLiftPlacesTheIconUnderTheFingerAtOnce) {
    openRoom();
    holdBrush();
    Sprite* icon = room_->getDropIcon();
    // The lift move has its own tag, so a finger move can stop it while the enlargement, a
    // separate action, runs on.
    EXPECT_NE(icon->getActionByTag(DropMediator::kLiftMoveTag), nullptr);
    app().touchMove(1, {300, 400});
    EXPECT_EQ(icon->getActionByTag(DropMediator::kLiftMoveTag), nullptr);
    // The brush's offset is (50, -50), so the finger at (300, 400) puts the icon at (300 - 50, 400
    // + 50) = (250, 450) with no time advanced.
    EXPECT_EQ(icon->getPosition(), (Vec2{250, 450}));
    app().advance(0.25f);
    EXPECT_EQ(icon->getPosition(), (Vec2{250, 450})) << "the lift move does not come back";
    EXPECT_FLOAT_EQ(icon->getScale(), 1.2f) << "the enlargement still finishes";
}

// A picture the room made becomes the drop icon: a frame copy on the effect layer, at the
// finger, at the big scale, in place of the icon there was; the manual clear-down takes it.
TEST_F(DropMediatorTest, AddDropIconSpritePutsAFrameCopyOnTheEffectLayer) {
    openRoom();
    holdBrush();
    // Holding a reference keeps the replaced icon alive after it leaves its parent, so that
    // getParent can still be asked below. The new icon is held for the same reason through the
    // clear-down.
    engine::RefPtr<Sprite> old(room_->getDropIcon());
    Sprite* picture = Sprite::create("tray_item.png");
    picture->setRotation(30.f);  // a copy keeps its look, but not its scale
    picture->setScale(0.5f);
    engine::RefPtr<Sprite> icon(room_->addDropIconSprite(picture, Vec2{300, 400}));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(room_->getDropIcon(), icon.get());
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(icon->getParent(), GameScene::gameScene->getChildByTag(kTagEffects));
    // The position is compared in world space because the icon's own position is relative to the
    // effect layer.
    const Vec2 at = icon->convertToWorldSpaceAR(Vec2{0.f, 0.f});
    EXPECT_NEAR(at.x, 300.f, 1e-3f);
    EXPECT_NEAR(at.y, 400.f, 1e-3f);
    EXPECT_FLOAT_EQ(icon->getScale(), GameOther::getWindowBigScale());
    EXPECT_FLOAT_EQ(icon->getRotation(), 30.f);
    EXPECT_EQ(icon->getUserString(), "frame");
    EXPECT_EQ(icon->getPictureName(), "tray_item.png");
    // The brush drag had left an offset of (50, -50); the new icon must reset it, since it is
    // centred on the finger.
    EXPECT_EQ(room_->getDropOffset(), (Vec2{0.f, 0.f}));

    room_->onEndCallBackManural();
    EXPECT_EQ(icon->getParent(), nullptr);
    EXPECT_EQ(room_->getDropIcon(), nullptr);
    EXPECT_EQ(room_->addDropIconSprite(nullptr, Vec2{0.f, 0.f}), nullptr);
    // The finger from holdBrush is still down; it is lifted only now, when there is no icon left
    // to release.
    app().touchUp(1, {150, 100});
}

TEST_F(DropMediatorTest, SnapIgnoresTheReleaseAndKeepsAUsedItemHidden) {
    openRoom();
    holdBrush();
    Node* brush = item("brush1");
    Node* spot = item("girl_spot");
    // Set inside the callback, because the target is already null once the snap has finished and
    // can't be checked afterwards.
    bool targetSetInCallback = false;
    room_->adsorbDropIcon(
        spot, [&] { targetSetInCallback = room_->getDropTargetNode() != nullptr; }, false);
    app().touchUp(1, {150, 100});
    EXPECT_EQ(room_->dropEnds, 0) << "the release is ignored while snapping";
    // The snap is sampled part way, at 0.1 s, when the icon still exists and has begun to turn;
    // the further 0.15 s takes it past the end, where the callback and the clear-down have run.
    app().advance(0.1f);
    Sprite* icon = room_->getDropIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_GT(icon->getRotation(), 0.f) << "turning to the spot";
    app().advance(0.15f);
    EXPECT_TRUE(targetSetInCallback) << "the room's callback runs before the clear-down";
    EXPECT_EQ(room_->getDropIcon(), nullptr);
    EXPECT_EQ(room_->getDropTargetNode(), nullptr);
    EXPECT_EQ(room_->getClickTargetNode(), nullptr);
    EXPECT_TRUE(room_->isIconFollowing());
    EXPECT_FALSE(brush->isVisible()) << "the manual clear-down keeps the used item hidden";
    EXPECT_TRUE(began({600, 100})) << "the room is open again";
}

TEST_F(DropMediatorTest, ClearDownsDifferOnlyInTheItemsVisibility) {
    openRoom();
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual);
        Node* brush = item("brush1");
        // The gray tint is put on beforehand so that the white check proves that each clear-down
        // resets the colour.
        brush->setColor(Color3B::gray());
        room_->setDropTargetNode(brush);
        engine::Touch* touch = makeTouch({150, 100});
        room_->onDropBegin(touch);
        if (manual)
            room_->onEndCallBackManural();
        else
            room_->onDropEndCallBack();
        // The ordinary clear-down (manual false) leaves the brush shown, the manual one leaves it
        // hidden.
        EXPECT_EQ(brush->isVisible(), !manual);
        EXPECT_EQ(brush->getColor(), Color3B::white());
        EXPECT_EQ(room_->getDropIcon(), nullptr);
        EXPECT_EQ(room_->getDropOffset(), (Vec2{0, 0}));
        EXPECT_TRUE(room_->isDropOver());
        // Both passes use the same brush, so it is shown again after the manual pass has hidden
        // it.
        brush->setVisible(true);
    }
    room_->onEndCallBackManural();  // no drag at all: nothing to do, nothing breaks
}

TEST_F(DropMediatorTest, KuangXguangGongjuEndsWithoutAReturnFlight) {
    openRoom();
    Node* tool = item("kuang_xguang_gongju");
    app().touchDown(1, centre(tool));
    app().advance(0.32f);
    // Makes sure the hold really started a drag of this tool; otherwise the null checks after the
    // release would pass without testing anything.
    ASSERT_EQ(room_->getDropTargetNode(), tool);
    app().touchMove(1, {600, 500});
    app().touchUp(1, {600, 500});
    // The clock is not advanced after the release, so an icon flying back would still be here;
    // null means the drag was cleared within the touchUp itself.
    EXPECT_EQ(room_->getDropIcon(), nullptr);
    EXPECT_EQ(room_->getDropTargetNode(), nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->getColor(), Color3B::white());
}

TEST_F(DropMediatorTest, BurstsAddTheirParticlesAndPlayTheSound) {
    openRoom();
    Node* parent = item("zhuomian_mask");
    room_->yanhuaParticleEffect(parent, {20, 30});
    room_->circleParticleEffect(parent, {40, 50}, 0.7f);
    // The count is fatal because the children are indexed next. They stand in the order of the
    // calls: the yanhua burst first, the circle burst second.
    ASSERT_EQ(parent->getChildrenCount(), 2u);
    auto* sparkle = dynamic_cast<engine::ParticleSystem*>(parent->getChildren()[0]);
    auto* stars = dynamic_cast<engine::ParticleSystem*>(parent->getChildren()[1]);
    ASSERT_TRUE(sparkle && stars);
    EXPECT_EQ(sparkle->getFileName(), "cloth_stars.plist");
    EXPECT_EQ(stars->getFileName(), "bigstar_android.plist");
    EXPECT_EQ(sparkle->getLocalZOrder(), 100);
    EXPECT_EQ(stars->getPosition(), (Vec2{40, 50}));
    EXPECT_FLOAT_EQ(stars->getScale(), 0.7f);
    EXPECT_TRUE(played("buttonclothes.mp3"));
    EXPECT_FALSE(app().logged("PARTICLE")) << "both files load cleanly";
    // Three seconds outlast both bursts, so the parent must be empty again without the test
    // removing anything.
    app().advance(3.f);
    EXPECT_EQ(parent->getChildrenCount(), 0u) << "finished bursts remove themselves";
}

}  // namespace

namespace {

TEST_F(DropMediatorTest, AnIconMadeDuringAPulledDragIsNotLifted) {
    openRoom();
    app().touchDown(1, {150, 100});
    // Pulling the finger 50 up starts the drag at once, without the hold time that holdBrush waits
    // for.
    app().touchMove(1, {150, 150});
    ASSERT_FALSE(room_->isDropOver());
    Node* comb = item("comb2");
    // Hands the room a second item while the first drag is still going on, which makes a new icon
    // for the comb.
    room_->setTouchNode(makeTouch({300, 300}), comb);
    Sprite* icon = room_->getDropIcon();
    ASSERT_NE(icon, nullptr);
    // An ordinary drag would have lift actions running at this point; none here means the icon is
    // neither moving to the finger nor growing.
    EXPECT_EQ(icon->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(icon->getPosition(), comb->convertToWorldSpaceAR(Vec2{0, 0}))
        << "it waits at the item";
    EXPECT_TRUE(app().logged("504 onDropBegin"));
}

}  // namespace
