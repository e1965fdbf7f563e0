// The carriage: parts drawn from the levels, the drive, and deliveries flying onto it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Sprite.h"
#include "game/mediators/GameOther.h"
#include "game/mission/MacheLayer.h"
#include "mediators/ShellTestContent.h"
#include "support/GameAppTest.h"

using engine::Node;
using engine::Vec2;

namespace {

// The name is copied before the level replaces its first "%d", so the shared table stays as it is.
// Each index passed must have a "%d" in its entry: without one, find returns npos and replace
// throws.
std::string levelPicture(int index, int level) {
    std::string name = GameOther::macheSpriteStrs[index];
    name.replace(name.find("%d"), 2, std::to_string(level));
    return name;
}

class MacheLayerTest : public game::testing::GameAppTest {
protected:
    // Levels and the gift mode are statics of GameOther and outlive a test, so they are reset at
    // both ends to keep one test's upgrades out of the next.
    void SetUp() override {
        GameAppTest::SetUp();
        launchToStreet();
        GameOther::resetProgress();
    }
    void TearDown() override {
        // The callback is static too, and a test may set a lambda that holds a reference to its
        // own local counter. It must be cleared here, before anything could call it after that
        // local is gone.
        MacheLayer::onLastGiftDelivered = {};
        GameOther::resetProgress();
        GameAppTest::TearDown();
    }

    // Set the levels before calling this, since the tests read the mounts straight after it. The
    // scene holds the layer; layer_ is a plain pointer that dangles once the layer is removed and
    // released, until the next build.
    MacheLayer* build() {
        layer_ = MacheLayer::create();
        app().scene()->addChild(layer_, 500);
        return layer_;
    }
    // Looked up afresh on each call and not checked for null, so these helpers suit only a
    // carriage whose content is complete.
    Node* mache() { return layer_->_carriageNode->getChildByName("mache"); }
    Node* mount(const std::string& name) { return mache()->getChildByName(name); }
    Node* mount(int index) { return mount(GameOther::macheStrs[index]); }
    // The picture a mount shows, "" when it is empty.
    std::string shown(Node* node) {
        return node->getChildrenCount() ? node->getChildren().front()->getPictureName() : "";
    }
    // A reward picture as the reward hands it over: named after its "renwu" picture.
    engine::Sprite* reward(const std::string& renwuName) {
        // The picture is the same whatever the name, so a mount that later shows
        // "lunzi2_1mache.png" for "lunzi2_1renwu.png" proves that the name chose it.
        engine::Sprite* sprite = engine::Sprite::create("qiqiu1_mache.png");
        sprite->setName(renwuName);
        return sprite;
    }
    // Copies in flight are children of the carriage node, beside "mache". Anything else added
    // there would be counted as well.
    int flyingCopies() {
        int n = 0;
        for (Node* child : layer_->_carriageNode->getChildren())
            if (child != mache()) ++n;
        return n;
    }

    MacheLayer* layer_ = nullptr;
};

TEST_F(MacheLayerTest, FreshCarriageLeavesMissingPartsEmptyAndBalloonsStill) {
    build();
    EXPECT_EQ(MacheLayer::macheLayer, layer_);
    for (int i = 0; i < 14; ++i) {
        Node* node = mount(i);
        ASSERT_NE(node, nullptr) << GameOther::macheStrs[i];
        // After a reset these four parts have no picture, while the other ten show level 1. Index
        // 14, the balloons, is checked separately below.
        bool missing = i == 5 || i == 11 || i == 12 || i == 13;
        EXPECT_EQ(shown(node), missing ? "" : levelPicture(i, 1)) << GameOther::macheStrs[i];
    }
    for (const char* name : {"qiqiu1_mache", "qiqiu2_mache", "qiqiu3_mache"}) {
        Node* balloon = mount(name);
        ASSERT_NE(balloon, nullptr);
        EXPECT_FALSE(balloon->isVisible()) << name;
        EXPECT_EQ(balloon->getNumberOfRunningActions(), 0u) << name;
    }
    EXPECT_FLOAT_EQ(layer_->getScale(), 0.6f);
    EXPECT_EQ(layer_->_homePos, layer_->_carriageNode->getPosition());
}

TEST_F(MacheLayerTest, UpgradedPartsRaiseTheLevelsDrawnOnTheirNeighbours) {
    struct Case {
        int upgraded;  // this part at level 2 ...
        int index;     // ... makes this mount draw ...
        int level;     // ... this level
    };
    // A mount can follow another part's level: 1 drives both 2 and 4, and 6 drives 0 as well as
    // itself. The last two cases are the counter-check: upgrading 3 or 7 leaves mounts 2 and 0 at
    // level 1.
    for (const Case& c : {Case{6, 0, 2}, Case{1, 2, 2}, Case{1, 4, 2}, Case{7, 8, 2}, Case{6, 6, 2},
                          Case{3, 2, 1}, Case{7, 0, 1}}) {
        // Without this reset the upgrades of earlier cases would pile up and hide which part
        // raised the mount.
        GameOther::resetProgress();
        GameOther::machedata[c.upgraded] = 2;
        EXPECT_EQ(MacheLayer::drawLevel(c.index), c.level) << c.upgraded << " -> " << c.index;
        build();
        EXPECT_EQ(shown(mount(c.index)), levelPicture(c.index, c.level))
            << c.upgraded << " -> " << c.index;
        layer_->removeFromParent();
    }
}

TEST_F(MacheLayerTest, UpgradedBalloonsSwingWithinTheirAngles) {
    GameOther::machedata[14] = 2;
    build();
    for (const char* name : {"qiqiu1_mache", "qiqiu2_mache", "qiqiu3_mache"}) {
        Node* balloon = mount(name);
        EXPECT_TRUE(balloon->isVisible()) << name;
        // The starting angle is checked as a range, 15 up to but not including 30, before any
        // frame has run.
        EXPECT_GE(balloon->getRotation(), 15.f) << name;
        EXPECT_LT(balloon->getRotation(), 30.f) << name;
        EXPECT_EQ(balloon->getNumberOfRunningActions(), 1u) << name;
    }
}

TEST_F(MacheLayerTest, StoppingMidBobGlidesHome) {
    build();
    Node* carriage = layer_->_carriageNode;
    Vec2 home = layer_->_homePos;
    layer_->macheRun(true, 1);
    EXPECT_TRUE(layer_->_isRunning);
    // Half a second is partway up the bob, which peaks 10 above home after one second, so the stop
    // really starts away from home.
    app().advance(0.5f);
    EXPECT_GT(carriage->getPositionY(), home.y + 3.f);

    layer_->macheRun(false, 1);
    // The flag, the speed and the wheels change at once; the carriage itself is given time to get
    // back.
    EXPECT_FALSE(layer_->_isRunning);
    EXPECT_EQ(layer_->_wheelSpeed, 0);
    for (int wheel : {1, 3, 9, 10})
        EXPECT_EQ(mount(wheel)->getNumberOfRunningActions(), 0u) << wheel;
    app().advance(0.5f);
    EXPECT_FLOAT_EQ(carriage->getPositionX(), home.x);
    EXPECT_FLOAT_EQ(carriage->getPositionY(), home.y);
}

TEST_F(MacheLayerTest, DrivingAgainNeverStacksTurnsOrBobs) {
    build();
    Node* carriage = layer_->_carriageNode;
    Vec2 home = layer_->_homePos;
    layer_->macheRun(true, 1);
    layer_->macheRun(true, 1);
    // A repeated start keeps the speed at 1 rather than adding up to 2.
    EXPECT_EQ(layer_->_wheelSpeed, 1);
    EXPECT_EQ(carriage->getNumberOfRunningActions(), 1u);
    for (int wheel : {1, 3, 9, 10})
        EXPECT_EQ(mount(wheel)->getNumberOfRunningActions(), 1u) << wheel;
    app().advance(1.f);
    // One bob: up 10 at the top of its swing; one turn: 7 degrees per 0.2 s.
    EXPECT_NEAR(carriage->getPositionY(), home.y + 10.f, 0.5f);
    // One second holds five steps of 0.2 s, so 5 * 7 = 35 degrees. Two stacked turns would give
    // 70.
    EXPECT_NEAR(mount(1)->getRotation(), 35.f, 1.f);

    // Turning the other way replaces the turn instead of adding to it.
    float before = mount(1)->getRotation();
    layer_->macheRun(true, -1);
    EXPECT_EQ(layer_->_wheelSpeed, -1);
    EXPECT_EQ(mount(1)->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(carriage->getNumberOfRunningActions(), 1u);
    app().advance(1.f);
    EXPECT_NEAR(mount(1)->getRotation(), before - 35.f, 1.f);
}

TEST_F(MacheLayerTest, WheelGiftSendsFourCopiesAndRaisesTheCarriageOnce) {
    // Mode 1 makes the type a gift number instead of a part number: gift 0 is the wheels, parts 1,
    // 3, 9 and 10.
    GameOther::_isShowGirl = 1;
    build();
    const float s = GameOther::getWindowBigScale();
    const float restY = layer_->getPositionY();
    layer_->changeThing(reward("lunzi2_1renwu.png"), {0.f, 0.f}, 0);

    EXPECT_EQ(flyingCopies(), 4);
    // The rise and the way back down: one of each, however many copies fly.
    EXPECT_EQ(layer_->getNumberOfRunningActions(), 2u);
    // The levels rise inside the call, before any copy has landed.
    for (int part : {1, 3, 9, 10}) EXPECT_EQ(GameOther::machedata[part], 2) << part;
    EXPECT_EQ(GameOther::_isShowGirl, 1);

    // By now the copies have landed and the carriage is at the top of its rise, at full scale.
    app().advance(1.1f);
    EXPECT_NEAR(layer_->getPositionY(), restY + 110.f * s, 0.5f);
    EXPECT_FLOAT_EQ(layer_->getScale(), 1.f);
    EXPECT_EQ(flyingCopies(), 0);
    for (int wheel : {1, 3, 9, 10}) EXPECT_EQ(shown(mount(wheel)), "lunzi2_1mache.png") << wheel;
    // No copy flies to the hubs, yet they are redrawn, because mounts 2 and 4 take their level
    // from part 1.
    for (int hub : {2, 4}) EXPECT_EQ(shown(mount(hub)), "chelun2_2mache.png") << hub;

    app().advance(2.f);
    EXPECT_NEAR(layer_->getPositionY(), restY, 0.5f);
    EXPECT_FLOAT_EQ(layer_->getScale(), 0.6f);
}

TEST_F(MacheLayerTest, TheRoofEndsThePartsAndTheBalloonsEndTheGifts) {
    build();
    int scrolls = 0;
    MacheLayer::onLastGiftDelivered = [&scrolls] { ++scrolls; };

    // Parts mode: the type is the part delivered; the reward has already set its level.
    GameOther::machedata[13] = 1;
    // Delivering part 13 moves the mode from 0 to 1, which is why the next call can use a gift
    // number.
    layer_->changeThing(reward("cheding1_renwu.png"), {0.f, 0.f}, 13);
    EXPECT_EQ(flyingCopies(), 1);
    EXPECT_EQ(GameOther::_isShowGirl, 1);
    EXPECT_EQ(GameOther::machedata[13], 1);
    // Waiting out the whole rise and descent keeps the two deliveries apart.
    app().advance(3.1f);
    EXPECT_EQ(shown(mount(13)), "cheding1_mache.png");

    layer_->changeThing(reward("qiqiu1_renwu.png"), {0.f, 0.f}, 6);
    EXPECT_EQ(GameOther::_isShowGirl, 2);
    EXPECT_EQ(GameOther::machedata[14], 2);
    app().advance(1.1f);
    // The balloon gift puts no picture on mount 14; it makes the three balloon nodes visible
    // instead.
    EXPECT_EQ(mount(14)->getChildrenCount(), 0u);
    for (const char* name : {"qiqiu1_mache", "qiqiu2_mache", "qiqiu3_mache"})
        EXPECT_TRUE(mount(name)->isVisible()) << name;
    // The callback waits for the carriage to come down: it has not run at 1.1 s, but has run once
    // by 3.1 s.
    EXPECT_EQ(scrolls, 0);
    app().advance(2.f);
    EXPECT_EQ(scrolls, 1);
}

TEST_F(MacheLayerTest, PartsModeNamesItsTargetsByThePartDelivered) {
    build();
    struct Case {
        int type;
        int copies;
        int mode;
    };
    // Type 4 is a gift in mode 1 but no deliverable part in mode 0, so nothing flies, the mode
    // stays and a line is logged.
    for (const Case& c : {Case{5, 1, 0}, Case{11, 2, 0}, Case{4, 0, 0}}) {
        layer_->changeThing(reward("x_renwu.png"), {0.f, 0.f}, c.type);
        EXPECT_EQ(flyingCopies(), c.copies) << c.type;
        EXPECT_EQ(GameOther::_isShowGirl, c.mode) << c.type;
        // Each delivery must finish first, or its copies would be counted in the next case.
        app().advance(3.1f);
    }
    EXPECT_TRUE(app().logged("CARRIAGE: no carriage part of type 4"));
}

TEST_F(MacheLayerTest, LeavingMidFlightEndsTheFlights) {
    GameOther::_isShowGirl = 1;
    GameOther::machedata[11] = GameOther::machedata[12] = 1;
    build();
    layer_->changeThing(reward("deng2_renwu.png"), {0.f, 0.f}, 4);
    // The copies are still in the air at 0.5 s, so the layer leaves with flights under way.
    app().advance(0.5f);
    layer_->removeFromParent();
    EXPECT_EQ(MacheLayer::macheLayer, nullptr);
    // This runs past the time the flights would have landed, so one that outlived the layer would
    // show up here. The levels hold because they were raised at the start.
    app().advance(3.f);
    EXPECT_EQ(GameOther::machedata[11], 2);
    EXPECT_EQ(GameOther::machedata[12], 2);
}

TEST_F(MacheLayerTest, ThePrincessBlinksAndTalks) {
    build();
    Node* eyes = mount("gongzhu")->getChildByName("biyan_mache");
    // Two calls in three blink; twenty misses in a row are out of reach.
    for (int i = 0; i < 20 && eyes->getNumberOfRunningActions() == 0; ++i) layer_->updateBiyan(0.f);
    // The blink still shows at 0.2 s and is over by 0.35 s.
    app().advance(0.2f);
    EXPECT_TRUE(eyes->isVisible());
    app().advance(0.15f);
    EXPECT_FALSE(eyes->isVisible());

    // The mouths take turns: the first after one frame, the second at about 0.25 s, the third at
    // about 0.45 s, and none by 0.95 s. The action runs on "gongzhu", so that node is the one
    // polled for a start.
    Node* m1 = mount("gongzhu")->getChildByName("mouth1_mache");
    Node* m2 = mount("gongzhu")->getChildByName("mouth2_mache");
    Node* m3 = mount("gongzhu")->getChildByName("mouth3_mache");
    // Half of the calls talk.
    for (int i = 0; i < 20 && mount("gongzhu")->getNumberOfRunningActions() == 0; ++i)
        layer_->updateMouth(0.f);
    app().frame();
    EXPECT_TRUE(m1->isVisible());
    app().advance(0.25f);
    EXPECT_FALSE(m1->isVisible());
    EXPECT_TRUE(m2->isVisible());
    app().advance(0.2f);
    EXPECT_FALSE(m2->isVisible());
    EXPECT_TRUE(m3->isVisible());
    app().advance(0.5f);
    EXPECT_FALSE(m3->isVisible());
}

// Broken content: the carriage still drives and takes deliveries, showing what it can.
class MacheLayerContentTest : public game::testing::ShellTestContent {};

TEST_F(MacheLayerContentTest, MissingCarriageOrMountsNeverStopTheGame) {
    for (const char* file :
         {"", R"({"version": 1, "root": {"name": "center"}})",
          R"({"version": 1, "root": {"name": "center", "children": [{"name": "mache"}]}})"}) {
        // Each write replaces the same file, so the later cases go from no "mache" node to a
        // "mache" without mounts.
        if (*file) writeContent("mache61.csb", file);
        GameOther::resetProgress();
        GameOther::_isShowGirl = 1;
        MacheLayer* layer = MacheLayer::create();
        scene()->addChild(layer);
        layer->macheRun(true, 1);
        // A sprite without a name and then no sprite at all: gift 0 must still raise the wheels
        // and gift 6 must still end the gifts in mode 2.
        layer->changeThing(engine::Sprite::create(), {0.f, 0.f}, 0);
        layer->changeThing(nullptr, {0.f, 0.f}, 6);
        layer->updateBiyan(0.f);
        layer->updateMouth(0.f);
        frames(240);
        layer->macheRun(false, 1);
        EXPECT_EQ(GameOther::machedata[1], 2) << file;
        EXPECT_EQ(GameOther::_isShowGirl, 2) << file;
        layer->removeFromParent();
    }
    // The log is read after the loop because each message belongs to a different case.
    EXPECT_TRUE(loggedContaining("mache61.csb"));
    EXPECT_TRUE(loggedContaining("CARRIAGE: mache61.csb has no node mache"));
    EXPECT_TRUE(loggedContaining("CARRIAGE: mache61.csb has no mount houceng_mache"));
    GameOther::resetProgress();
}

}  // namespace
