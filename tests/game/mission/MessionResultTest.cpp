// The mission's end: the answer rule, the check card's marks, the street's decision and
// the reward card handing out the carriage pieces and the gifts.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/Slot.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/mediators/GameOther.h"
#include "game/mission/MessionCard.h"
#include "game/mission/MessionFinish.h"
#include "game/mission/ShowMession.h"
#include "game/rooms/DressUpMediator.h"
#include "game/state/GameData.h"
#include "game/state/MessionAnswer.h"
#include "game/street/SelectScene.h"
#include "rooms/RoomFixture.h"

using engine::Node;

namespace {

// The mission fields that answer `request` item by item, or miss the items not in `right`.
void answer(const int (&request)[4], std::array<bool, 4> right) {
    // Hair and dress fields hold the request less one, earring and neck fields the request itself;
    // a miss is one higher. For {5, 7, 8, 9} with only the dress missed, the fields become 4, 7, 8
    // and 9, where a right dress would be 8.
    GameData* data = GameData::getInstance();
    data->setMessionHairIndex(request[0] - 1 + (right[0] ? 0 : 1));
    data->setMessionEarringIndex(request[1] + (right[1] ? 0 : 1));
    data->setMessionNeckIndex(request[2] + (right[2] ? 0 : 1));
    data->setMessionDressIndex(request[3] - 1 + (right[3] ? 0 : 1));
}

// "duihao" or "cuohao" as the mark on `spot` shows it, "" when there is none.
std::string markOf(Node* spot) {
    if (!spot || spot->getChildren().empty()) return "";
    auto* mark = dynamic_cast<engine::SkeletonAnimation*>(spot->getChildren().front());
    engine::Slot* disc = mark ? mark->findSlot("disc") : nullptr;
    // "?" means something hangs on the spot but shows no disc picture, so a test can't take it for
    // an empty spot.
    if (!disc || !disc->getAttachment()) return "?";
    const std::string& region = disc->getAttachment()->regionName;
    // The cut is at the first underscore; a region name without one comes back whole, since find
    // then gives npos.
    return region.substr(0, region.find('_'));
}

}  // namespace

TEST(MessionAnswer, HairAndDressItemIAnswerIPlusTwoJewelsAnswerI) {
    struct Case {
        int listItem;  // the item picked in each list
        int request;   // the request it answers
    };
    // A record of its own, beside the game's singleton.
    struct Answers : GameData {
    } data;
    // A low and a high item for each kind of list, in every pairing, so that an offset right at
    // one end only would be caught.
    for (const Case& hairOrDress : {Case{0, 2}, Case{8, 10}}) {
        for (const Case& jewel : {Case{2, 2}, Case{12, 12}}) {
            // The fields are filled as a pick would fill them: hair and dress store the list item
            // plus one, the jewels the item itself. Item 0 is thus stored as 1 and answers request
            // 2.
            data.setMessionHairIndex(hairOrDress.listItem + 1);
            data.setMessionDressIndex(hairOrDress.listItem + 1);
            data.setMessionEarringIndex(jewel.listItem);
            data.setMessionNeckIndex(jewel.listItem);
            const int request[4] = {hairOrDress.request, jewel.request, jewel.request,
                                    hairOrDress.request};
            EXPECT_TRUE(judgeMessionAnswer(request, data).allRight());
            // Hair is asked one lower and the earring one higher than worn, so a miss shows in
            // both directions, while neck and dress stay right to prove that each item is judged
            // by itself.
            const int offByOne[4] = {hairOrDress.request - 1, jewel.request + 1, jewel.request,
                                     hairOrDress.request};
            const MessionAnswer missed = judgeMessionAnswer(offByOne, data);
            EXPECT_EQ(missed.items, (std::array<bool, 4>{false, false, true, true}));
            EXPECT_FALSE(missed.allRight());
        }
    }
}

class MessionResultTest : public game::testing::RoomFixture<DressUpMediator> {
protected:
    // GameData is one shared instance, so the answers a test wrote would otherwise still be there
    // for the next one.
    void TearDown() override {
        GameData::getInstance()->initDressupData();
        RoomFixture::TearDown();
    }
    // The request and the mission flag are static and must be set before the room is built,
    // because the room starts as a mission or as a plain wardrobe by them. Entering with false
    // keeps it out of shoe mode.
    DressUpMediator* enterMission(const int (&request)[4]) {
        for (int i = 0; i < 4; ++i) GameOther::messions[i] = request[i];
        GameOther::isMession = true;
        return enterRoom(false);
    }
    // The cast gives null while another room hangs under the room tag, so a non-null result also
    // tells that the switch to the street has happened.
    SelectScene* street() const {
        GameScene* host = GameScene::gameScene;
        return host ? dynamic_cast<SelectScene*>(host->getChildByTag(kTagRoom)) : nullptr;
    }
    // The reward card hangs on the street under tag 200. Null comes back both without a card and
    // without a street, so a test expecting no card should first make sure of street().
    Node* streetReward() {
        SelectScene* s = street();
        return s ? s->getChildByTag(200) : nullptr;
    }
};

TEST_F(MessionResultTest, TheCheckMarksOneItemASecondThenTheStreetDecides) {
    const int request[4] = {5, 7, 8, 9};
    DressUpMediator* r = enterMission(request);
    ASSERT_NE(r, nullptr);
    // Only the dress, the last item of the request, is missed; the marks come in request order, so
    // the fourth must be the wrong one.
    answer(request, {true, true, true, false});
    r->checkMession();
    ShowMession* card = ShowMession::messionLayer;
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isCheck());
    EXPECT_FALSE(r->isRoomTouchEnabled()) << "the room waits for the check";
    Node* marks = card->getPanel()->getChildByName("renwukuang")->getChildByName("duicuo");
    ASSERT_NE(marks, nullptr);
    auto spot = [&](int k) { return marks->getChildByName("duicuo" + std::to_string(k)); };

    // All four spots are compared at once, so a mark that comes too early or on the wrong spot
    // fails as well as a missing one.
    const std::vector<std::string> none{"", "", "", ""};
    auto seen = [&] {
        std::vector<std::string> out;
        for (int k = 1; k <= 4; ++k) out.push_back(markOf(spot(k)));
        return out;
    };
    // Times add up from checkMession(): nothing at 0.9 s, one mark at 1.1 s, two at 2.1 s and all
    // four at 4.1 s.
    app().advance(0.9f);
    EXPECT_EQ(seen(), none);
    app().advance(0.2f);
    EXPECT_EQ(seen(), (std::vector<std::string>{"duihao", "", "", ""}));
    app().advance(1.f);
    EXPECT_EQ(seen(), (std::vector<std::string>{"duihao", "duihao", "", ""}));
    app().advance(2.f);
    EXPECT_EQ(seen(), (std::vector<std::string>{"duihao", "duihao", "duihao", "cuohao"}));
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_DRESSUP) << "the card leaves 4 s after the first mark";

    // This makes 6.1 s, past the card's leaving at about 5 s and the change of room after it.
    app().advance(2.f);
    ASSERT_NE(street(), nullptr);
    EXPECT_FALSE(GameOther::isMession);
    EXPECT_EQ(streetReward(), nullptr) << "one item wrong gives nothing";
    // Entry 5 is the piece the first fully right mission raises to 1, so 0 shows that this one
    // built nothing.
    EXPECT_EQ(GameOther::machedata[5], 0);
}

// The check runs by itself: taps on the card, early or late, neither stop it nor hurry
// it, and the street and the reward follow as without them.
TEST_F(MessionResultTest, TapsDuringTheCheckLeaveItRunning) {
    const int request[4] = {5, 7, 8, 9};
    DressUpMediator* r = enterMission(request);
    ASSERT_NE(r, nullptr);
    answer(request, {true, true, true, true});
    r->checkMession();
    // The waits add up, so the taps fall at 0.3 s, 1.5 s and 4.5 s: before the first mark, between
    // marks and after the last one, all before the card leaves.
    for (float wait : {0.3f, 1.2f, 3.f}) {
        app().advance(wait);
        // The same point closes the card when it only shows the request, so the tap does reach a
        // place that matters.
        app().tap(engine::Vec2{384.f, 300.f});
        ASSERT_NE(ShowMession::messionLayer, nullptr) << "a tap " << wait << " s later";
    }
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_DRESSUP);
    app().advance(2.f);
    ASSERT_NE(street(), nullptr) << "the check went on to the street";
    EXPECT_NE(streetReward(), nullptr) << "and the right answer is rewarded";
}

// The back key leaves the mission's wardrobe for the street at once, whatever card is up,
// and the street judges the answer as it is built; only the menu's back button checks.
TEST_F(MessionResultTest, TheBackKeyLeavesAMissionForTheStreetWhichJudgesIt) {
    enum class Card { None, Request, Check };
    // Each pass enters the mission afresh, since the one before ended on the street with the
    // mission flag cleared.
    for (Card card : {Card::None, Card::Request, Card::Check}) {
        SCOPED_TRACE(static_cast<int>(card));
        const int request[4] = {3, 4, 5, 6};
        DressUpMediator* r = enterMission(request);
        ASSERT_NE(r, nullptr);
        answer(request, {true, true, true, true});
        app().advance(1.f);
        if (card == Card::Request) tap(r->getMessionHint());
        if (card == Card::Check) r->checkMession();
        // Guards the setup: the back key must meet the card this pass is about, or no card at all.
        ASSERT_EQ(ShowMession::messionLayer != nullptr, card != Card::None);
        app().backKey();
        // Read before any further waiting, so the switch can't be the work of a card's own timer.
        EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET);
        if (card == Card::None) EXPECT_EQ(ShowMession::messionLayer, nullptr) << "no check card";
        app().advance(0.3f);
        ASSERT_NE(street(), nullptr);
        EXPECT_EQ(ShowMession::messionLayer, nullptr);
        EXPECT_NE(streetReward(), nullptr) << "the street judged the right answer";
        EXPECT_FALSE(GameOther::isMession);
        // Six seconds outlast the whole check, about 5 s, so a timer surviving from the check card
        // would fire within this wait.
        app().advance(6.f);
        EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET) << "nothing left over switches rooms";
    }
}

TEST_F(MessionResultTest, TenRightAnswersBuildTheCarriageThenGiveTheGiftsAndTheBadge) {
    const int request[4] = {4, 6, 9, 11};
    // The wardrobe is never entered here, so the request is written straight into the static
    // fields that the street judges.
    for (int i = 0; i < 4; ++i) GameOther::messions[i] = request[i];
    struct Step {
        int machedataEntry;  // carriage piece expected at level 1, or -1
        int gift;            // gift expected given, or -1
    };
    // One row per mission: the first three raise carriage entries 5, 11 and 13, the other seven
    // give gifts 0 to 6 in turn. The second mission also raises entry 12, which is checked apart
    // below.
    const Step steps[10] = {{5, -1}, {11, -1}, {13, -1}, {-1, 0}, {-1, 1},
                            {-1, 2}, {-1, 3},  {-1, 4},  {-1, 5}, {-1, 6}};
    for (int m = 0; m < 10; ++m) {
        answer(request, {true, true, true, true});
        // The street clears the flag once it has judged, so every round has to raise it again
        // before the switch.
        GameOther::isMession = true;
        switchTo(HOUSE_STREET);
        MessionFinish* card = MessionFinish::messionFinishLayer;
        ASSERT_NE(card, nullptr) << "mission " << m;
        app().advance(1.f);
        Node* parts = card->getPanel()->getChildByName("lingjian");
        Node* badge = parts->getChildByName("renwuwancheng_renwu");
        Node* box = parts->getChildByName("gift_renwu");
        app().advance(1.f);
        // The first nine cards grow the box and leave the badge at scale 0. The tenth grows the
        // badge and marks the missions as all over, though it still gives gift 6.
        if (m < 9) {
            EXPECT_FLOAT_EQ(badge->getScale(), 0.f) << "mission " << m;
            EXPECT_GT(box->getScale(), 0.9f) << "mission " << m;
        } else {
            EXPECT_GT(badge->getScale(), 0.9f);
            EXPECT_TRUE(GameOther::isMessionAllOver);
        }
        app().advance(2.f);
        EXPECT_EQ(streetReward(), nullptr) << "the card goes once the piece flies, mission " << m;
        const Step& s = steps[m];
        if (s.machedataEntry >= 0) {
            EXPECT_EQ(GameOther::machedata[s.machedataEntry], 1) << "mission " << m;
        }
        // A gift's entry reads 2 once it is given; the tests below fill the whole array with 2 to
        // leave nothing to give.
        if (s.gift >= 0) {
            EXPECT_EQ(GameOther::giftdata[s.gift], 2) << "gift " << s.gift;
        }
        if (m == 1) {
            EXPECT_EQ(GameOther::machedata[12], 1);
        }
        if (m < 9) app().advance(2.f);  // the carriage settles
    }
    EXPECT_EQ(GameOther::_isShowGirl, 2);
    // The balloons end in the final scroll to the show stage.
    for (int i = 0; i < 60 * 20 && GameScene::_houseIndex != HOUSE_SHOW; ++i) app().frame();
    // The loop above stops at the show stage or after 1200 frames, so this check tells an arrival
    // from a loop that ran out.
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_SHOW);
}

TEST_F(MessionResultTest, ARewardCardWithNothingLeftToGiveStillGoes) {
    GameOther::_isShowGirl = 1;
    for (int& gift : GameOther::giftdata) gift = 2;
    MessionFinish* card = MessionFinish::create();
    // The card is hung by hand under tag 200, where streetReward() looks for it. The fixture must
    // already be on the street, as street() is used without a check.
    street()->addChild(card, 20, 200);
    app().advance(0.5f);
    EXPECT_EQ(card->getPanel()
                  ->getChildByName("lingjian")
                  ->getChildByName("renwuwancheng_renwu")
                  ->getScale(),
              0.f);
    // With the half second before, the card has had 4 s, the same time after which the cards of
    // the ten missions are gone.
    app().advance(3.5f);
    EXPECT_EQ(streetReward(), nullptr);
    EXPECT_FALSE(GameOther::isMessionAllOver);
}

TEST_F(MessionResultTest, TheMissionButtonShowsTheRequestAgainUntilATouch) {
    const int request[4] = {6, 3, 4, 8};
    DressUpMediator* r = enterMission(request);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->getMessionHint(), nullptr);
    app().advance(1.f);
    tap(r->getMessionHint());
    ShowMession* card = ShowMession::messionLayer;
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isCheck());
    // Viewing hides the menu button but leaves the room's touches on, whereas a check turns them
    // off.
    EXPECT_FALSE(MenuLayer::XMenuSprite->isVisible());
    EXPECT_TRUE(r->isRoomTouchEnabled());
    Node* caption = card->getPanel()->getChildByName("renwukuang")->getChildByName("wenzi_renwu");
    EXPECT_TRUE(caption->isVisible()) << "the request's text shows when viewing";
    app().advance(1.f);
    app().tap(engine::Vec2{384.f, 300.f});
    app().advance(0.7f);
    EXPECT_EQ(ShowMession::messionLayer, nullptr);
    // The card hung on the room under tag 200, so both the static pointer and the node itself must
    // be gone.
    EXPECT_EQ(r->getChildByTag(200), nullptr);
    EXPECT_TRUE(MenuLayer::XMenuSprite->isVisible());
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_DRESSUP) << "viewing checks nothing";
}

// Without the dimming picture the cards still come and go: the dimmer is an empty sprite
// whose fades run as the picture's would, so leaving ends and the room takes touches again.
class MessionCardsWithoutTheDimmerTest : public MessionResultTest {
protected:
    // Replaces the fixture's usual start: the content copy has to exist before the session opens
    // on it, and the launch comes last.
    void SetUp() override {
        root_ = game::testing::copyContentWithout("background.png", "cards-without-dimmer");
        startSession(root_.string());
        launchToStreet();
    }
    // The session is taken down before its content folder is deleted, so nothing still running
    // loses its files.
    void TearDown() override {
        MessionResultTest::TearDown();
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
};

TEST_F(MessionCardsWithoutTheDimmerTest, TheRequestCardAndTheRewardCardStillLeave) {
    // Even without the picture the dimmer is a real node, which the cards need to run their fades
    // on.
    ASSERT_NE(createMessionDimmer(engine::Size{768.f, 1024.f}), nullptr);
    const int request[4] = {6, 3, 4, 8};
    DressUpMediator* r = enterMission(request);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->getMessionHint(), nullptr);
    app().advance(1.f);
    tap(r->getMessionHint());
    ASSERT_NE(ShowMession::messionLayer, nullptr);
    app().advance(1.f);
    app().tap(engine::Vec2{384.f, 300.f});
    app().advance(0.7f);
    EXPECT_EQ(ShowMession::messionLayer, nullptr);
    EXPECT_TRUE(MenuLayer::XMenuSprite->isVisible());

    // The second half repeats the case of the reward card with nothing to give, now without the
    // picture: 4 s must be enough for it to go.
    switchTo(HOUSE_STREET);
    GameOther::_isShowGirl = 1;
    for (int& gift : GameOther::giftdata) gift = 2;
    street()->addChild(MessionFinish::create(), 20, 200);
    app().advance(4.f);
    EXPECT_EQ(streetReward(), nullptr);
}
