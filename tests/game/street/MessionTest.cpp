// The princess's request: the random draw, the stages up to the go button, the girl built
// from skins with her hair following the face, the fast-forward finger and accepting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/director/Director.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Slot.h"
#include "engine/time/Scheduler.h"
#include "game/app/GameScene.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/SpineNode.h"
#include "game/street/Mession.h"
#include "support/GameAppTest.h"

using engine::Node;
using engine::Vec2;

namespace {

// The speed belongs to the director's scheduler and not to the request layer, so it would outlive
// the layer if the layer did not put it back.
float timeScale() { return engine::Director::getInstance().getScheduler().getTimeScale(); }

// A missing skeleton, a missing slot and an empty slot all give "(none)", so a comparison fails
// with a readable name instead of a crash.
std::string regionOf(engine::SkeletonAnimation* skeleton, const std::string& slot) {
    engine::Slot* s = skeleton ? skeleton->findSlot(slot) : nullptr;
    return s && s->getAttachment() ? s->getAttachment()->regionName : std::string("(none)");
}

std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

TEST(MessionRequest, StaysWithinItsBoundsAndReachesEveryValue) {
    // A fixed seed makes the numbers drawn from the drand48 family the same in every run.
    srand48(20261223);
    struct Entry {
        const char* what;
        int lo, hi;
    };
    // In the order of GameOther::messions, with both bounds included. Hair has 10 - 2 + 1 = 9
    // values, the other three have 11.
    const Entry entries[4] = {
        {"hair", 2, 10}, {"earring", 2, 12}, {"necklace", 2, 12}, {"dress", 2, 12}};
    std::set<int> seen[4];
    for (int draw = 0; draw < 5000; ++draw) {
        Mession::drawRequest();
        for (int i = 0; i < 4; ++i) {
            ASSERT_GE(GameOther::messions[i], entries[i].lo) << entries[i].what << " draw " << draw;
            ASSERT_LE(GameOther::messions[i], entries[i].hi) << entries[i].what << " draw " << draw;
            // Out-of-range values have already ended the test, so a set as large as its range
            // means that every value in it was drawn.
            seen[i].insert(GameOther::messions[i]);
        }
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seen[i].size(), static_cast<size_t>(entries[i].hi - entries[i].lo + 1))
            << entries[i].what;
}

class MessionTest : public game::testing::GameAppTest {
protected:
    // The street with a fresh request layer on it, as the street adds it.
    void openRequest() {
        launchToStreet();
        // The request is hung on this child of the scene and not on the scene itself.
        room_ = GameScene::gameScene->getChildByTag(1111);
        ASSERT_NE(room_, nullptr);
        mession_ = Mession::create();
        ASSERT_NE(mession_, nullptr);
        // Read before the layer joins the room, because the panel slides from here and the resting
        // place is worked out from this height.
        panelStartY_ = mession_->getPanel()->getPositionY();
        room_->addChild(mession_, 20, 200);
        app().frame();
    }
    Node* frameNode(const char* name) {
        // The show's pictures are children of this box inside the panel. Without the box the
        // result is null, like that of an unknown name.
        Node* box = mession_->getPanel()->getChildByName("renwukuang");
        return box ? box->getChildByName(name) : nullptr;
    }
    // Converts the node's own anchor point, so the result is right for taps wherever the node sits
    // and however its parents are scaled.
    Vec2 centreOf(Node* node) { return node->convertToWorldSpace(node->getAnchorPointInPoints()); }
    // Runs the show until the go button has appeared (it is then popping in).
    void runUntilGoAppears() {
        Node* go = frameNode("go_renwu");
        ASSERT_NE(go, nullptr);
        // Stops on the very frame the button shows, which lets a test catch it while it pops in.
        // The limit of 2400 frames makes a stuck show fail instead of hanging.
        for (int i = 0; i < 60 * 40 && !go->isVisible(); ++i) app().frame();
        ASSERT_TRUE(go->isVisible()) << "the go button never appeared";
    }
    void runUntilGoIdle() {
        runUntilGoAppears();
        // Outlasts the pop-in. The button ignores taps while its action runs, so a test that
        // accepts the request has to start from here.
        app().advance(1.1f);
        ASSERT_EQ(frameNode("go_renwu")->getNumberOfRunningActions(), 0u);
    }

    Node* room_ = nullptr;
    Mession* mession_ = nullptr;
    float panelStartY_ = 0.f;
};

TEST_F(MessionTest, ThreeSpellsShowTheCarriagePicturesThenTheRequestedGirl) {
    openRequest();
    Node* panel = mession_->getPanel();
    // The panel travels down by exactly its own height.
    const float restY = panelStartY_ - panel->getContentSize().height;
    app().advance(1.5f);
    EXPECT_NEAR(panel->getPositionY(), restY, 0.5f) << "the panel has slid down";
    EXPECT_EQ(mession_->getMacheStage(), 1);
    // The girl does not exist during the carriage stages, so getGirl() has to be checked for null
    // before the show ends.
    EXPECT_EQ(mession_->getGirl(), nullptr);

    // Now 12.5 s into the show: the second stage, with the first carriage picture fully faded in.
    app().advance(11.f);
    EXPECT_EQ(mession_->getMacheStage(), 2);
    EXPECT_EQ(frameNode("mache1_renwu")->getOpacity(), 255);

    runUntilGoAppears();
    EXPECT_EQ(mession_->getMacheStage(), 4);
    for (const char* gone : {"gongzhu_renwu", "biyan_renwu", "mache3_renwu"})
        EXPECT_EQ(frameNode(gone)->getOpacity(), 0) << gone;
    for (const char* shown :
         {"hair_renwu", "earring_renwu", "necklace_renwu", "dress_renwu", "wenzi_renwu"}) {
        // Full opacity alone would not do: the request pictures also have to lie at order 2 within
        // the frame.
        EXPECT_EQ(frameNode(shown)->getOpacity(), 255) << shown;
        EXPECT_EQ(frameNode(shown)->getLocalZOrder(), 2) << shown;
    }
    // The requested earring and necklace each hang as a single child under their node.
    EXPECT_EQ(frameNode("earring_renwu")->getChildrenCount(), 1u);
    EXPECT_EQ(frameNode("necklace_renwu")->getChildrenCount(), 1u);
}

TEST_F(MessionTest, TheRequestedGirlWearsTheRequestFromSkins) {
    openRequest();
    runUntilGoAppears();
    const int hair = GameOther::messions[0], earring = GameOther::messions[1];
    const int necklace = GameOther::messions[2], dress = GameOther::messions[3];
    ASSERT_GE(hair, 2);

    SpineNode* girl = mession_->getGirl();
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(regionOf(girl, "_hair_dressup"), numbered("renwu_hair", hair));
    // Necklace regions are numbered one above the request, so request 2 shows renwu_necklace3,
    // while hair and dress use the number as drawn.
    EXPECT_EQ(regionOf(girl, "necklace_dressup"), numbered("renwu_necklace", necklace + 1));
    EXPECT_EQ(regionOf(girl, "dress_dressup"), numbered("renwu_dress", dress));
    EXPECT_EQ(regionOf(girl, "dress7_1_kongbai_dressup"), numbered("renwu_qunbai", dress));
    EXPECT_EQ(regionOf(girl, "shoes1_dressup"), "renwu_shoes1") << "parts not asked for keep pifu1";

    // The hair is a skeleton of its own, a child of the girl at order 50, and it carries the
    // earrings as well.
    SpineNode* hairLayer = mession_->getHairLayer();
    ASSERT_NE(hairLayer, nullptr);
    EXPECT_EQ(hairLayer->getParent(), girl);
    EXPECT_EQ(hairLayer->getName(), "hair");
    EXPECT_EQ(hairLayer->getLocalZOrder(), 50);
    EXPECT_EQ(regionOf(hairLayer, "hair_dressup"), numbered("toufa_hair", hair));
    // Earrings are shifted by one like the necklace: request 12 shows toufa_erhuan13.
    EXPECT_EQ(regionOf(hairLayer, "erhuan2"), numbered("toufa_erhuan", earring + 1));

    // The girl sits in the portrait clip, inside the frame.
    Node* holder = girl->getParent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getName(), "girl_dressup");
    EXPECT_NE(dynamic_cast<engine::ClippingRectangleNode*>(holder->getParent()), nullptr);
}

TEST_F(MessionTest, HairLayerAndCapturedFaceFollowTheFaceBone) {
    openRequest();
    runUntilGoAppears();
    SpineNode* girl = mession_->getGirl();
    ASSERT_NE(girl, nullptr);
    // A captured face as the makeup room makes it: a render texture, whose sprite turns.
    engine::RenderTexture* face = engine::RenderTexture::create(16, 16);
    ASSERT_NE(face, nullptr);
    // The layer is not told about the face. It has to find it among the girl's children and move
    // it from then on.
    girl->addChild(face, 10, 5);

    engine::Bone* bone = girl->findBone("lian_guge");
    ASSERT_NE(bone, nullptr);
    Vec2 first;
    for (int sample = 0; sample < 2; ++sample) {
        app().advance(0.5f);
        const Vec2 at = bone->getWorldPosition();
        if (sample == 0) first = at;
        // The hair sits one unit right of and above the bone, while the face sits exactly on it.
        EXPECT_NEAR(mession_->getHairLayer()->getPositionX(), at.x + 1.f, 1e-3f);
        EXPECT_NEAR(mession_->getHairLayer()->getPositionY(), at.y + 1.f, 1e-3f);
        EXPECT_NEAR(face->getPositionX(), at.x, 1e-3f);
        EXPECT_NEAR(face->getPositionY(), at.y, 1e-3f);
        // The angle runs against the bone's: a bone at 10 degrees turns the sprite to 8.4 - 10 =
        // -1.6. The turn is on the texture's sprite, not on the texture node.
        EXPECT_NEAR(face->getSprite()->getRotation(), 8.4f - bone->rotation, 1e-3f);
    }
    // Guards the checks above, which would also pass if the bone and both followers stood still.
    EXPECT_GT((bone->getWorldPosition() - first).length(), 0.1f) << "the face should have moved";
}

TEST_F(MessionTest, GoButtonIgnoredWhileItPopsIn) {
    openRequest();
    // Set to true beforehand because accepting clears it, so a value that is still true shows the
    // tap had no effect.
    GameScene::backIsEnterStreet = true;
    runUntilGoAppears();
    Node* go = frameNode("go_renwu");
    app().advance(0.3f);
    ASSERT_GT(go->getNumberOfRunningActions(), 0u);
    app().tap(centreOf(go));
    EXPECT_FALSE(GameOther::isMession);
    EXPECT_TRUE(GameScene::backIsEnterStreet);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET);
}

TEST_F(MessionTest, AcceptingEntersTheDressUpRoomInMissionMode) {
    openRequest();
    GameScene::backIsEnterStreet = true;
    runUntilGoIdle();
    // The point is kept for the second tap, when the button is already being pressed.
    const Vec2 go = centreOf(frameNode("go_renwu"));
    app().tap(go);
    // The flags and the house index change with the tap itself; the street is taken down a little
    // later, after the press.
    EXPECT_FALSE(GameScene::backIsEnterStreet);
    EXPECT_TRUE(GameOther::isMession);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_DRESSUP);
    // A second tap while the button presses is ignored: one switch only.
    app().tap(go);
    app().advance(0.4f);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_DRESSUP);
    EXPECT_EQ(app().find("go_renwu"), nullptr) << "the street and its request are gone";
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
}

TEST_F(MessionTest, FingerDownFastForwardsAndReleaseRestores) {
    openRequest();
    struct Case {
        const char* where;
        Vec2 point;
    };
    // The fast-forward has to take a touch anywhere in the window, not just on the panel.
    const Case cases[] = {{"on the panel", {384, 512}}, {"in a corner", {5, 5}}};
    for (const Case& c : cases) {
        app().touchDown(0, c.point);
        EXPECT_FLOAT_EQ(timeScale(), 2.5f) << c.where;
        app().touchUp(0, c.point);
        EXPECT_FLOAT_EQ(timeScale(), 1.f) << c.where;
    }
    // Held down, the whole show runs 2.5 times faster: the go button shows well before 12 s.
    app().touchDown(0, {5, 5});
    // 11 s at 2.5 times the speed plays 27.5 s of the show.
    app().advance(11.f);
    EXPECT_TRUE(frameNode("go_renwu")->isVisible());
    app().touchUp(0, {5, 5});
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
}

TEST_F(MessionTest, LeavingWithAFingerDownRestoresNormalSpeed) {
    openRequest();
    app().touchDown(0, {100, 100});
    ASSERT_FLOAT_EQ(timeScale(), 2.5f);
    // The finger is never lifted before this, so leaving the scene has to restore the speed by
    // itself.
    mession_->removeFromParent();
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    // Lifts the finger after the layer has gone, which must do no harm.
    app().touchUp(0, {100, 100});
}

TEST_F(MessionTest, AcceptingWithTheFingerStillDownLeavesAtNormalSpeed) {
    openRequest();
    runUntilGoIdle();
    const Vec2 go = centreOf(frameNode("go_renwu"));
    // The same touch starts the fast-forward and presses the button. Accepting does not wait for
    // the release, so the room changes with the finger still down.
    app().touchDown(0, go);
    EXPECT_FLOAT_EQ(timeScale(), 2.5f);
    app().advance(0.4f);
    EXPECT_EQ(app().find("go_renwu"), nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    app().touchUp(0, go);
}

TEST_F(MessionTest, PrincessBlinksUntilSheFades) {
    openRequest();
    Node* eyes = frameNode("biyan_renwu");
    ASSERT_NE(eyes, nullptr);
    int blinkFrames = 0;
    // Looks at each frame, because a blink is too short to be caught by a check at the end.
    for (int i = 0; i < 60 * 15; ++i) {
        app().frame();
        if (eyes->isVisible()) ++blinkFrames;
    }
    EXPECT_GT(blinkFrames, 0) << "five chances at two in three each";
    EXPECT_FALSE(eyes->isVisible()) << "a blink ends with the eyes open";
    runUntilGoAppears();
    // Seven more seconds span at least two further chances to blink at one every three seconds,
    // and none may show.
    for (int i = 0; i < 60 * 7; ++i) {
        app().frame();
        ASSERT_FALSE(eyes->isVisible()) << "no blinking once the princess has gone";
    }
}
