#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ListFixture.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Color.h"
#include "engine/render/SpriteFrame.h"
#include "game/mediators/ButtonMediator.h"
#include "game/mediators/GameListIconMediator.h"

using engine::Color3B;
using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// A room that writes the list hooks it hears into `record`. Like the wardrobe it tints a
// pressed picture gray and starts a tint on it when the item is dragged out.
class RecordingRoom : public ButtonMediator {
public:
    static RecordingRoom* create() { return engine::createAutoreleased<RecordingRoom>(); }
    std::string record;
    bool keepTint = false;  // marks the pressed picture so that its tint stays

    void onTouchListBegan(Sprite* sprite, engine::Touch*, int index) override {
        add("pressed", index);
        sprite->setColor(Color3B::gray());
        if (keepTint) sprite->setLocalZOrder(GameListIconMediator::kKeepTintZ);
    }
    void onBeginTouch(Sprite* sprite, engine::Touch*, int index) override {
        add(sprite->isVisible() ? "begin(shown)" : "begin", index);
        sprite->runAction(engine::TintTo::create(5.f, 40, 40, 40));
        if (onDragOut) onDragOut();
    }
    void onMoveTouch(engine::Touch*, Sprite*, int index) override { add("move", index); }
    void onEndTouch(engine::Touch*, Sprite*, int index) override { add("end", index); }
    void onListClick(Sprite*, int index) override {
        add("click", index);
        if (onPick) onPick();
    }
    std::function<void()> onPick;     // what the room does on a pick, e.g. rebuild its list
    std::function<void()> onDragOut;  // what it does when an item is taken out

private:
    void add(const char* what, int index) { record += what + std::to_string(index) + " "; }
};

class GameListIconMediatorTest : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        room_ = RecordingRoom::create();  // reached through the icons only: never in the scene
    }
    void TearDown() override {
        room_ = nullptr;
        ListFixture::TearDown();
    }
    // Icons 0..count-1 of one picture, reporting to the room.
    std::vector<ListIconMediator*> roomIcons(int count,
                                             const std::string& file = "list_item_small.png") {
        std::vector<ListIconMediator*> out;
        for (int i = 0; i < count; ++i) {
            GameListIconMediator* icon = GameListIconMediator::initSprite(
                i, item(file, "item" + std::to_string(i)), "", "", Size{10, 0});
            icon->setparentNode(room_.get());
            out.push_back(icon);
        }
        return out;
    }
    static Sprite* pictureOf(ListMediator* list, int idx) {
        return list->getListIcons()[idx]->getPicture();
    }

    RefPtr<RecordingRoom> room_;
};

TEST_F(GameListIconMediatorTest, BuildsTheIconFromTheTemplateByItsName) {
    // list_item_tall.png is 80 x 260.
    struct Case {
        const char* name;
        float templateScale;
        const char* bg;
        const char* frame;
        Size spacing;
        float scale;  // of the item picture
        float pictureY;
        Size iconSize;
        float decorationY;  // of the background or the frame, when there is one
    };
    const Case cases[] = {
        // No decorations: spacing width plus the whole picture width.
        {"dress1", 0.5f, "", "", {10.7f, 4}, 0.5f, 4, {90.7f, 160}, 0},
        // A background only: half the shown width plus the whole part of the spacing.
        {"dress2", 0.5f, "list_icon_bg.png", "", {10.7f, 4}, 0.5f, 4, {30, 160}, -5},
        {"privatebag3", 1, "", "list_icon_frame.png", {10, 0}, 0.3f, 0, {80, 108}, -39},
        {"privateMake2", 1, "", "list_icon_frame.png", {10, 0}, 0.25f, 0, {80, 115}, -52.5f},
        {"privateMake1_4", 1, "", "list_icon_frame.png", {10, 0}, 0.3f, 0, {80, 148}, -79},
        {"zhuangshitu3", 1, "", "", {0, 6}, 1, 16, {80, 290}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* templ = item("list_item_tall.png", c.name);
        templ->setScale(c.templateScale);
        RefPtr<GameListIconMediator> icon(
            GameListIconMediator::initSprite(3, templ, c.bg, c.frame, c.spacing));
        icon->release();  // the reference initSprite took for a list
        EXPECT_EQ(icon->getFileName(), c.name);
        EXPECT_EQ(icon->getnum(), 3);
        EXPECT_EQ(icon->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
        Sprite* picture = icon->getPicture();
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(picture, templ);
        EXPECT_EQ(picture->getLocalZOrder(), 3);
        EXPECT_FLOAT_EQ(picture->getScaleY(), c.scale);
        EXPECT_FLOAT_EQ(picture->getPositionX(), 0.f);
        EXPECT_FLOAT_EQ(picture->getPositionY(), c.pictureY);
        EXPECT_NEAR(icon->getContentSize().width, c.iconSize.width, 1e-4f);
        EXPECT_NEAR(icon->getContentSize().height, c.iconSize.height, 1e-4f);
        // Saved designs keep their frame (the sprite-frame clone marks itself "frame").
        EXPECT_EQ(picture->getUserString() == "frame",
                  std::string(c.name).find("privateMake1") == 0);
        if (*c.bg) {
            engine::Node* bg = icon->getChildByName(c.bg);
            ASSERT_NE(bg, nullptr);
            EXPECT_EQ(bg->getLocalZOrder(), 2);
            EXPECT_EQ(bg->getAnchorPoint(), (Vec2{0.5f, 1.f}));
            EXPECT_FLOAT_EQ(bg->getPositionY(), c.decorationY);
        }
        if (*c.frame) {
            engine::Node* frame = icon->getChildByName(c.frame);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->getLocalZOrder(), 1);
            EXPECT_FLOAT_EQ(frame->getPositionY(), c.decorationY);
        }
    }
}

TEST_F(GameListIconMediatorTest, TickAndPictureStates) {
    RefPtr<GameListIconMediator> icon(GameListIconMediator::initSprite(
        0, item("list_item_small.png", "hat"), "", "", Size{10, 0}));
    icon->release();
    icon->addClickIcon();
    icon->addClickIcon();  // a second pick keeps one tick
    int ticks = 0;
    for (engine::Node* child : icon->getChildren())
        ticks += child->getTag() == ListIconMediator::kTickTag;
    EXPECT_EQ(ticks, 1);
    engine::Node* tick = icon->getChildByTag(ListIconMediator::kTickTag);
    EXPECT_EQ(tick->getAnchorPoint(), (Vec2{1, 0}));
    EXPECT_EQ(tick->getPosition(), (Vec2{icon->getContentSize().width, 0}));
    EXPECT_EQ(tick->getLocalZOrder(), 100);
    icon->noClickIcon();
    EXPECT_EQ(icon->getChildByTag(ListIconMediator::kTickTag), nullptr);

    Sprite* picture = icon->getPicture();
    icon->onClickVisi();
    EXPECT_FALSE(picture->isVisible());
    icon->onClickAlpha();
    EXPECT_EQ(picture->getOpacity(), 100);
    icon->onNoClick();
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->getOpacity(), 255);
}

TEST_F(GameListIconMediatorTest, TheRoomHearsATapAndADragWithTheIconsIndex) {
    struct Case {
        const char* what;
        Vec2 moveBy;  // from cell 2's centre in 3 steps; (0, 0): a tap
        const char* expected;
    };
    const Case cases[] = {
        {"tap", {0, 0}, "pressed2 click2 "},
        {"drag out", {0, 50}, "pressed2 begin2 move2 move2 move2 end2 "},
    };
    for (const Case& c : cases) {
        room_->record.clear();
        ListMediator* list = showList(roomIcons(4), false);
        Vec2 from = cellCentre(list, 2);
        if (c.moveBy == Vec2{0, 0})
            press(from);
        else
            drag(from, from + c.moveBy, 3);
        EXPECT_EQ(pictureOf(list, 2)->getLocalZOrder(), GameListIconMediator::kPressedZ) << c.what;
        lift(from + c.moveBy);
        EXPECT_EQ(room_->record, c.expected) << c.what;
        list->removeFromParent();
        frames(30);
    }
}

// A drag that takes an item out ends as a drag even when the finger comes back and lifts on
// the item's cell: begin, moves and end, never a pick. The touched mark the room set when the
// drag began is cleared by the next press, so that press's tap is a pick, not swallowed.
TEST_F(GameListIconMediatorTest, ADragOutAndBackIsNoPickAndTheNextTapIsOne) {
    ListMediator* list = showList(roomIcons(3), true, true);
    room_->onDragOut = [list] { list->setIsTouched(true); };
    const Vec2 from = cellCentre(list, 1);
    drag(from, from + Vec2{90, 0}, 3);
    moveTo(from + Vec2{45, 0});
    moveTo(from);
    lift(from);
    EXPECT_EQ(room_->record, "pressed1 begin1 move1 move1 move1 move1 move1 end1 ");
    EXPECT_TRUE(list->getIsTouched());

    room_->record.clear();
    press(from);
    EXPECT_FALSE(list->getIsTouched());
    lift(from);
    EXPECT_EQ(room_->record, "pressed1 click1 ");
}

// The pressed picture is tinted gray by the room; a drag out also starts a tint action.
TEST_F(GameListIconMediatorTest, TheTintIsRecoveredUnlessThePictureKeepsIt) {
    struct Case {
        const char* what;
        bool drag;
        bool clickFlag;
        bool keepTint;
        bool recovered;
        const char* tagLine;
    };
    const Case cases[] = {
        {"drag out", true, false, false, true, "tag:1119"},
        {"drag out, kept tint", true, false, true, false, "tag:1120"},
        {"tap with the click flag", false, true, false, true, "tag:1119"},
        {"tap with the click flag, kept tint", false, true, true, false, "tag:1120"},
        // The end of the press still takes the gray off; only the click recovers no more.
        {"tap without the click flag", false, false, false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        room_->keepTint = c.keepTint;
        ListMediator* list = showList(roomIcons(3), true, c.clickFlag);
        Vec2 from = cellCentre(list, 0);
        Vec2 to = c.drag ? from + Vec2{60, 0} : from;
        if (c.drag)
            drag(from, to, 3);
        else
            press(from);
        lift(to);
        Sprite* picture = pictureOf(list, 0);
        EXPECT_EQ(picture->getColor() == Color3B::white(), c.recovered);
        if (c.drag) {
            EXPECT_EQ(picture->getNumberOfRunningActions() == 0, c.recovered);
        }
        if (c.tagLine) {
            EXPECT_TRUE(logged(c.tagLine));
        } else {
            EXPECT_FALSE(logged("tag:1119"));
        }
        if (!c.drag) {
            EXPECT_TRUE(logged("scale: 1.000000"));
        }
        list->removeFromParent();
        frames(30);
    }
}

TEST_F(GameListIconMediatorTest, APressRecordsThePicturesFrameOncePerPicture) {
    ListMediator* list = showList(roomIcons(3), false);
    Sprite* picture = pictureOf(list, 1);
    auto& records = GameOther::listSpriteFrameMap;

    press(cellCentre(list, 1));
    lift(cellCentre(list, 1));
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(records.count(picture));
    RefPtr<engine::SpriteFrame> first = records[picture];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTexture(), picture->getTexture());

    // The picture now shows another frame: the second press replaces the record and lets go
    // of the first frame.
    auto* other = engine::SpriteFrame::create(picture->getTexture(), engine::Rect{0, 0, 30, 30});
    picture->setSpriteFrame(other);
    uint32_t heldBefore = first->getReferenceCount();
    press(cellCentre(list, 1));
    lift(cellCentre(list, 1));
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(records[picture].get(), other);
    EXPECT_EQ(first->getReferenceCount(), heldBefore - 1);

    press(cellCentre(list, 0));
    lift(cellCentre(list, 0));
    EXPECT_EQ(records.size(), 2u);

    // The records go with their icons.
    list->removeFromParent();
    frames(1);
    EXPECT_TRUE(records.empty());
}

TEST_F(GameListIconMediatorTest, ARoomMayTakeItsListDownWhenAnItemIsPicked) {
    ListMediator* list = showList(roomIcons(3), false, true);
    room_->onPick = [list] { list->removeFromParent(); };
    Vec2 at = cellCentre(list, 1);
    press(at);
    lift(at);
    EXPECT_EQ(room_->record, "pressed1 click1 ");
    EXPECT_TRUE(logged("tag:1119"));  // the click flag still recovers the picture
    frames(2);
    EXPECT_TRUE(GameOther::listSpriteFrameMap.empty());
}

TEST_F(GameListIconMediatorTest, AnIconWithoutRoomOrPictureDoesNotReport) {
    RefPtr<GameListIconMediator> lonely(
        GameListIconMediator::initSprite(0, item("list_item_small.png", "lonely"), "", "", Size{}));
    lonely->release();
    EXPECT_TRUE(lonely->onIconTouchBegan(nullptr));  // pressed all the same
    lonely->onBeginTouch(nullptr);
    lonely->onMoveTouch(nullptr);
    lonely->onEndTouch(nullptr);
    lonely->onClick(true);
    int lines = 0;
    for (const std::string& line : log_)
        lines += line.find("no room to report to") != std::string::npos;
    EXPECT_EQ(lines, 1);

    RefPtr<GameListIconMediator> empty(GameListIconMediator::create());
    empty->setparentNode(room_.get());
    EXPECT_FALSE(empty->onIconTouchBegan(nullptr));
    empty->onBeginTouch(nullptr);
    empty->onClick(true);
    EXPECT_EQ(room_->record, "");
    EXPECT_TRUE(GameOther::listSpriteFrameMap.count(lonely->getPicture()));
}

}  // namespace
