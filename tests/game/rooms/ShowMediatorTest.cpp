// The show stage: the girl as the other rooms left her (or in the mission outfit once all
// is done), the boy's walk on and off, drags and turning taps, the stage lights' cycle, the
// music skeletons and a photo into the album.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "game/app/GameScene.h"
#include "game/app/PrintScreen.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/SpineNode.h"
#include "game/rooms/GirlOutfit.h"
#include "game/rooms/ShowMediator.h"
#include "game/state/GameData.h"
#include "rooms/RoomFixture.h"

using engine::Vec2;
using game::testing::skinOf;

namespace {

// The world position of a node's own origin. The fixture's centre() converts the anchor point
// instead, so the two can differ for the same node.
Vec2 worldOf(engine::Node* node) { return node->convertToWorldSpace(Vec2{0.f, 0.f}); }

}  // namespace

// The fixture's SetUp stops at the street with the scene already built, so a test can fill
// GameData and the saved bags first and then call enterStage to see how the stage dresses the girl
// from them.
class ShowMediatorTest : public game::testing::RoomFixture<ShowMediator> {
protected:
    // GameData is a singleton, so a chosen outfit or face would carry over into the next test. It
    // is put back before the base TearDown runs.
    void TearDown() override {
        GameData::getInstance()->initDressupData();
        GameData::getInstance()->setMakeUpRender(nullptr);
        RoomFixture::TearDown();
    }
    // A function that returns a value cannot use ASSERT_NE, so a failed entry is only recorded
    // here and null is handed back. That is why each test asserts the result again before using
    // it.
    ShowMediator* enterStage() {
        ShowMediator* r = enterRoom();
        EXPECT_NE(r, nullptr);
        return r;
    }
    // A point on the girl's body, well inside the rectangle her hit test uses.
    Vec2 onGirl(ShowMediator* r) { return worldOf(r->getGirlSkeleton()) + Vec2{0.f, -100.f}; }
    // A point of the boy's box, `x` from his origin (the box starts there): his middle stays
    // put when he turns, his right end sticks out beside the girl where she has not moved.
    Vec2 onBoy(ShowMediator* r, float x = 360.f) {
        // The conversion goes through his current scale, so once he is turned the same `x` lands
        // on the mirrored side of his origin.
        return r->getBoySkeleton()->convertToWorldSpace(Vec2{x, 40.f});
    }
    void tapAt(const Vec2& p) { app().tap(p); }
    // Sends him on and waits out the walk, since the button does nothing while he is moving. It
    // expects him to be off stage, because the same button also sends him away.
    void callBoyOnStage(ShowMediator* r) {
        tap(r->getBoyButton());
        app().advance(1.1f);
    }
};

TEST_F(ShowMediatorTest, WithoutAFaceTheGirlKeepsHerOwnAndNothingBlinks) {
    ShowMediator* r = enterStage();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ShowMediator::dressupMediatorInstance, r);
    ASSERT_NE(r->getGirlSkeleton(), nullptr);
    EXPECT_EQ(r->getGirlSkeleton()->getName(), "girlNode");
    // She hangs under the girl layer's node and not directly under the room, while the room itself
    // is what the photo layer gets as `uiNode1`.
    EXPECT_EQ(r->getGirlSkeleton()->getParent(), girlNode());
    EXPECT_EQ(r->getGirlSkeleton()->getLocalZOrder(), 5);
    EXPECT_EQ(r->getHairSkeleton()->getParent(), r->getGirlSkeleton());
    EXPECT_EQ(r->getGirlSkeleton()->getChildByTag(GirlOutfit::kFaceTag), nullptr);
    // With no made-up face there is no closed-eye sprite, and the blink update must not be
    // scheduled either.
    EXPECT_EQ(r->getBiyanSprite(), nullptr);
    EXPECT_FALSE(r->isScheduled("updateBiyan"));
    EXPECT_NE(r->getGirlSkeleton()->getChildByTag(GirlOutfit::kBagHolderTag), nullptr);
    EXPECT_EQ(girlLayer()->uiNode1, r) << "the photo layer hides the stage's buttons";
}

TEST_F(ShowMediatorTest, AMadeUpFaceIsWornAndBlinksAndTheChosenOutfitAndBag) {
    GameData* data = GameData::getInstance();
    engine::RenderTexture* face = engine::RenderTexture::create(400, 500);
    data->setMakeUpRender(face);
    data->setHairIndex(3);
    data->setDressIndex(5);
    data->setEarringIndex(2);
    data->setNecklaceIndex(0);  // not chosen: her own
    data->setXiegengIndex(4);
    data->setMessionDressIndex(9);  // not worn before all missions are done
    engine::RenderTexture* bag = engine::RenderTexture::create(120, 100);
    // The tag carries the bag's shape, and the shape decides where the picture sits in the holder:
    // tag 5 gives (5, 35) below.
    bag->setTag(5);
    GameScene::gameScene->savedBags().insert(GameScene::gameScene->savedBags().begin(),
                                             engine::RefPtr<engine::RenderTexture>(bag));
    // Bag indices count from 1, with 0 for no bag, so 1 wears the picture just inserted at the
    // front.
    data->setBagIndex(1);

    ShowMediator* r = enterStage();
    ASSERT_NE(r, nullptr);
    SpineNode* girl = r->getGirlSkeleton();
    EXPECT_EQ(girl->getChildByTag(GirlOutfit::kFaceTag), face);
    ASSERT_NE(r->getBiyanSprite(), nullptr);
    EXPECT_FALSE(r->getBiyanSprite()->isVisible());
    EXPECT_TRUE(r->isScheduled("updateBiyan"));
    // Skin names run one ahead of the stored index: hair 3 shows pifu4, and an index of 0 shows
    // pifu1. Hair is split over two skeletons, so both slots must agree, while the earrings sit on
    // the hair skeleton alone.
    EXPECT_EQ(skinOf(girl, "_hair_dressup"), "pifu4");
    EXPECT_EQ(skinOf(r->getHairSkeleton(), "hair_dressup"), "pifu4");
    EXPECT_EQ(skinOf(girl, "dress_dressup"), "pifu6");
    EXPECT_EQ(skinOf(r->getHairSkeleton(), "erhuan2"), "pifu3");
    EXPECT_EQ(skinOf(girl, "necklace_dressup"), "pifu1");
    EXPECT_EQ(skinOf(girl, "shoes1_dressup"), "pifu5");
    engine::Node* holder = girl->getChildByTag(GirlOutfit::kBagHolderTag);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_EQ(holder->getChildren()[0]->getPosition(), (Vec2{5.f, 35.f})) << "shape 5";

    // The face follows her face bone and its picture turns against the bone.
    app().frame();
    EXPECT_NE(face->getSprite()->getRotation(), 0.f);
}

// The ordinary choices are set too, so the test shows which set wins: hair 7 gives pifu8 where the
// ordinary 3 would give pifu4. Mission earrings of 0 give pifu1 and do not fall back to the
// ordinary 6, which would be pifu7.
TEST_F(ShowMediatorTest, AfterAllMissionsSheWearsTheMissionOutfitEvenItsZeros) {
    GameData* data = GameData::getInstance();
    data->setHairIndex(3);
    data->setEarringIndex(6);
    data->setMessionHairIndex(7);
    data->setMessionDressIndex(2);
    data->setMessionEarringIndex(0);
    data->setMessionNeckIndex(4);
    // Set before entering, because the outfit is checked straight after the room is built.
    GameOther::isMessionAllOver = true;
    ShowMediator* r = enterStage();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "_hair_dressup"), "pifu8");
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "dress7_1_kongbai_dressup"), "pifu3");
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "necklace_dressup"), "pifu5");
    EXPECT_EQ(skinOf(r->getHairSkeleton(), "erhuan2"), "pifu1") << "mission earrings 0: her own";
}

TEST_F(ShowMediatorTest, TheBoyButtonIsIgnoredWhileHeWalks) {
    ShowMediator* r = enterStage();
    ASSERT_NE(r, nullptr);
    SpineNode* boy = r->getBoySkeleton();
    ASSERT_NE(boy, nullptr);
    EXPECT_EQ(boy->getName(), "boyNode");
    EXPECT_EQ(boy->getPosition(), ShowMediator::boyOffStagePosition());
    EXPECT_FALSE(r->isBoyShow());

    tap(r->getBoyButton());
    // The flag and the button's picture change with the press itself, before he has arrived.
    EXPECT_TRUE(r->isBoyShow());
    EXPECT_EQ(r->getBoyButton()->getPictureName(), "anniu13.png");
    app().advance(0.2f);
    tap(r->getBoyButton());  // falls into the walk
    // Had the second tap been obeyed, the flag would be false again.
    EXPECT_TRUE(r->isBoyShow());
    app().advance(0.9f);
    // The two waits add up to 1.1 s, the same time callBoyOnStage allows for the walk.
    EXPECT_EQ(boy->getActionByTag(ShowMediator::kBoyMoveTag), nullptr);
    EXPECT_NEAR(boy->getPositionX(), -90.f, 0.5f);

    // Turned on stage, then sent off: he comes back unturned to his waiting place.
    tapAt(onBoy(r));
    // A negative x scale means turned round. The tap uses the default 360 so that it lands beside
    // the girl, who still stands where she started.
    EXPECT_LT(boy->getScaleX(), 0.f);
    tap(r->getBoyButton());
    EXPECT_FALSE(r->isBoyShow());
    EXPECT_EQ(r->getBoyButton()->getPictureName(), "anniu12.png");
    app().advance(0.5f);
    EXPECT_EQ(boy->getPosition(), ShowMediator::boyOffStagePosition());
    EXPECT_GT(boy->getScaleX(), 0.f);
}

TEST_F(ShowMediatorTest, ADragMovesACharacterAndAShortOneAlsoTurnsIt) {
    ShowMediator* r = enterStage();
    ASSERT_NE(r, nullptr);
    SpineNode* girl = r->getGirlSkeleton();
    const Vec2 start = girl->getPosition();

    // A long drag moves her by the finger's way and keeps her facing.
    Vec2 from = onGirl(r);
    // At 60 frames a second 0.3 s makes 18 moves of about 6.7 points left and 1.7 up, so the sum
    // of many small steps has to match the whole way.
    drag(from, from + Vec2{-120.f, 30.f}, 0.3f);
    EXPECT_NEAR(girl->getPositionX(), start.x - 120.f, 0.01f);
    EXPECT_NEAR(girl->getPositionY(), start.y + 30.f, 0.01f);
    EXPECT_GT(girl->getScaleX(), 0.f);
    EXPECT_EQ(r->getClickTargetNode(), nullptr);

    // A drag of less than 20 on both axes moves her and turns her round.
    from = onGirl(r);
    // Both 15 and 12 are under 20, so this counts as a tap as well as a drag. Her x ends at -120 +
    // 15 = -105 from the start.
    drag(from, from + Vec2{15.f, -12.f}, 0.2f);
    EXPECT_NEAR(girl->getPositionX(), start.x - 105.f, 0.01f);
    EXPECT_LT(girl->getScaleX(), 0.f);

    // The boy: a tap turns him and the shift keeps him where he stood.
    callBoyOnStage(r);
    SpineNode* boy = r->getBoySkeleton();
    const Vec2 boyAt = boy->getPosition();
    const engine::Rect before = boy->getBoundingBox();
    // The girl has been dragged aside by now, so his middle can be pressed. It stays put when he
    // turns, which lets the second tap use the same 197.
    tapAt(onBoy(r, 197.f));
    EXPECT_LT(boy->getScaleX(), 0.f);
    // Flipping the scale mirrors him about his origin at the edge of his box, which alone would
    // swing him to the other side. The shift makes up for that, and the next tap takes it off
    // again.
    EXPECT_NEAR(boy->getPositionX(), boyAt.x + ShowMediator::kBoyTurnShift, 0.01f);
    const engine::Rect after = boy->getBoundingBox();
    EXPECT_NEAR(after.getMidX(), before.getMidX(), 20.f) << "turned in place";
    tapAt(onBoy(r, 197.f));
    EXPECT_GT(boy->getScaleX(), 0.f);
    EXPECT_NEAR(boy->getPositionX(), boyAt.x, 0.01f);
}

TEST_F(ShowMediatorTest, ThreePressesOfTheLightsButtonComeBackToTheFirstEffect) {
    ShowMediator* r = enterStage();
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_NE(r->getParticle(i), nullptr) << "Particle_" << i + 1;
    EXPECT_EQ(r->getParticle(0)->getTexture(), engine::Sprite::create("lizi1.png")->getTexture());
    // One digit for each effect in order, so "010" means that only the second is running. This
    // also catches an old effect left on beside the new one.
    auto running = [r] {
        std::string on;
        for (int i = 0; i < 3; ++i) on += r->getParticle(i)->isActive() ? '1' : '0';
        return on;
    };
    EXPECT_EQ(running(), "100");
    const char* expected[] = {"010", "001", "100"};
    for (int press = 0; press < 3; ++press) {
        // Cleared before each press, or the sound of an earlier press would satisfy the check for
        // this one.
        app().clearRecords();
        tap(r->getParticleButton());
        EXPECT_EQ(r->getParticleState(), (press + 1) % 3);
        EXPECT_EQ(running(), expected[press]) << "press " << press + 1;
        bool popped = false;
        for (const engine::AudioEvent& e : app().audioEvents())
            popped = popped || e.file == "buttonup.mp3";
        EXPECT_TRUE(popped);
        app().advance(0.3f);
    }
}

TEST_F(ShowMediatorTest, TheMusicSkeletonsJoinOnTheFirstFrameAndSevenSecondsLater) {
    ShowMediator* r = enterStage();
    ASSERT_NE(r, nullptr);
    // The marker is looked up under the scene's tag-1110 child, as the fixture's node() searches
    // only the room and the girl layer.
    engine::Node* marker = GameOther::seekNodeByName(GameScene::gameScene->getChildByTag(1110),
                                                     "donghua5_show_dressup");
    ASSERT_NE(marker, nullptr);
    // Counts the skeletons among the marker's siblings and passes over other nodes. Position and
    // scale are checked at every count, so the second skeleton is covered too.
    auto musicCount = [marker] {
        int n = 0;
        for (engine::Node* child : marker->getParent()->getChildren())
            if (auto* music = dynamic_cast<SpineNode*>(child)) {
                n += 1;
                EXPECT_EQ(music->getPosition(), marker->getPosition());
                EXPECT_FLOAT_EQ(music->getScaleX(), 2.f);
            }
        return n;
    };
    app().frame();
    EXPECT_EQ(musicCount(), 1);
    // The waits close in on the seven seconds from both sides: 6.8 s after the first frame there
    // is still one skeleton, and at 7.2 s there are two.
    app().advance(6.8f);
    EXPECT_EQ(musicCount(), 1);
    app().advance(0.4f);
    EXPECT_EQ(musicCount(), 2);
}

TEST_F(ShowMediatorTest, APhotoOfTheStageLandsInTheAlbum) {
    ShowMediator* r = enterStage();
    ASSERT_NE(r, nullptr);
    app().clearRecords();
    tap(r->getPhotoButton());
    PrintScreen* photo = PrintScreen::current();
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(r->isVisible()) << "the stage's buttons are not in the photo";
    // The album is measured by its growth, so the test does not depend on it starting empty.
    const size_t before = app().host().photoPaths().size();
    tap(photo->photosButton);
    app().advance(0.3f);
    EXPECT_TRUE(app().wasCalled("savePrintScreen"));
    ASSERT_EQ(app().host().photoPaths().size(), before + 1);
    // A listed path is not enough: the picture must also be on disk.
    EXPECT_TRUE(std::filesystem::exists(app().host().photoPaths().back()));
}
