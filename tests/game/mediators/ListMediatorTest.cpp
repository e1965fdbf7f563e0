#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListFixture.h"
#include "engine/ui/TableView.h"
#include "game/mediators/GameMediator.h"
#include "game/mediators/ListIconMediator.h"
#include "game/mediators/ListMediator.h"

using engine::RefPtr;
using engine::Size;
using engine::TableViewCell;
using engine::Vec2;

namespace {

// An icon of a given size that writes every hook the list calls into a shared record.
class RecordingIcon : public ListIconMediator {
public:
    static RecordingIcon* make(int index, Size size, std::string* record) {
        auto* icon = engine::createAutoreleased<RecordingIcon>();
        icon->index_ = index;
        icon->record_ = record;
        icon->setContentSize(size);
        icon->retain();  // the builder's reference, which the list takes over
        return icon;
    }
    bool onIconTouchBegan(engine::Touch*) override { return add("began"), true; }
    void onBeginTouch(engine::Touch*) override { add("begin"); }
    void onMoveTouch(engine::Touch*) override { add("move"); }
    void onEndTouch(engine::Touch*) override { add("end"); }
    void onClick(bool recover) override { add(recover ? "click!" : "click"); }

private:
    void add(const char* what) { *record_ += what + std::to_string(index_) + " "; }
    int index_ = 0;
    std::string* record_ = nullptr;
};

class ListMediatorTest : public ListFixture {
protected:
    std::vector<ListIconMediator*> icons(int count, Size size = {80, 80}) {
        std::vector<ListIconMediator*> out;
        for (int i = 0; i < count; ++i) out.push_back(RecordingIcon::make(i, size, &record_));
        return out;
    }
    std::string record_;
};

TEST_F(ListMediatorTest, CellsAreAtLeastAHundredAlongTheList) {
    struct Case {
        bool vertical;
        Size icon;
        Size cell;
    };
    const Case cases[] = {
        {true, {60, 60}, {kVerticalSize.width, 100}},      // short icon: a 100-high cell
        {true, {80, 260}, {kVerticalSize.width, 260}},     // tall icon keeps its height
        {true, {400, 40}, {kVerticalSize.width, 100}},     // width never matters across
        {false, {60, 60}, {100, kHorizontalSize.height}},  // narrow icon: a 100-wide cell
        {false, {300, 90}, {300, kHorizontalSize.height}},
        {false, {40, 500}, {100, kHorizontalSize.height}},
    };
    for (const Case& c : cases) {
        ListMediator* list = showList(icons(1, c.icon), c.vertical);
        engine::TableView* table = list->getTableView();
        EXPECT_EQ(list->tableCellSizeForIndex(table, 0), c.cell)
            << (c.vertical ? "vertical " : "horizontal ") << c.icon.width << "x" << c.icon.height;
        ASSERT_NE(table->cellAtIndex(0), nullptr);
        EXPECT_EQ(table->cellAtIndex(0)->getContentSize(), c.cell);
        list->removeFromParent();
    }
}

TEST_F(ListMediatorTest, SetUpBuildsATopDownTableWithCellReportsAndTheClickFlag) {
    ListMediator* list = showList(icons(5), true, true);
    engine::TableView* table = list->getTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getParent(), list);
    EXPECT_EQ(list->getContentSize(), kVerticalSize);
    EXPECT_EQ(table->getViewSize(), kVerticalSize);
    EXPECT_EQ(table->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(table->getDirection(), engine::ScrollDirection::Vertical);
    EXPECT_EQ(table->getVerticalFillOrder(), engine::VerticalFillOrder::TopDown);
    EXPECT_TRUE(table->isCellTouchReporting());
    EXPECT_TRUE(table->getUserFlag());
    EXPECT_EQ(list->numberOfCellsInTableView(table), 5);
    // Cell 0 at the top of the view, its icon on the cell's centre.
    TableViewCell* first = table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    Vec2 top = first->convertToWorldSpace(Vec2{0, 100});
    EXPECT_FLOAT_EQ(top.y, kListOrigin.y + kVerticalSize.height);
    EXPECT_EQ(list->getListIcons()[0]->getParent(), first);
    // The icon's origin, around which its pictures lie, is on the cell's centre.
    ListIconMediator* icon = list->getListIcons()[0];
    EXPECT_EQ(icon->getPosition() - icon->getAnchorPointInPoints(),
              (Vec2{kVerticalSize.width / 2, 50}));

    ListMediator* row = showList(icons(2), false);
    EXPECT_EQ(row->getTableView()->getDirection(), engine::ScrollDirection::Horizontal);
    EXPECT_FALSE(row->getTableView()->getUserFlag());
}

TEST_F(ListMediatorTest, ALiveCellIsReturnedAsItIsAndARebuiltCellMovesItsIcon) {
    // Ten 100-high cells in a 300-high view: cells 0..2 are live at the start.
    ListMediator* list = showList(icons(10), true);
    engine::TableView* table = list->getTableView();
    ListIconMediator* icon = list->getListIcons()[0];
    TableViewCell* cell = table->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(list->tableCellAtIndex(table, 0), cell);
    EXPECT_EQ(icon->getParent(), cell);

    // Scrolling to the end recycles cell 0; scrolling back builds a new one for the same icon.
    table->setContentOffset(list->getListMaxContentOffset());
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    table->setContentOffset(list->getListMinContentOffset());
    TableViewCell* rebuilt = table->cellAtIndex(0);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(icon->getParent(), rebuilt);
    EXPECT_EQ(list->getListIcons()[0], icon);
    int shown = 0;
    for (engine::Node* child : table->getContainer()->getChildren())
        for (engine::Node* inner : child->getChildren()) shown += inner == icon;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(icon->isRunning());
}

// Vertical list: taps and moves along it scroll; moves across it take the item out.
TEST_F(ListMediatorTest, PerCellTouchReportsReachTheIconOfTheirCellInOrder) {
    struct Case {
        const char* what;
        Vec2 moveBy;  // from cell 1's centre, in 4 steps; (0, 0): a tap
        bool cancel;
        const char* expected;
    };
    const Case cases[] = {
        {"tap", {0, 0}, false, "began1 click1 "},
        // The first 15-point step passes the threshold: the drag out begins with that move.
        {"drag across", {60, 0}, false, "began1 begin1 move1 move1 move1 move1 end1 "},
        {"drag across, cancelled", {-60, 5}, true, "began1 begin1 move1 move1 move1 move1 end1 "},
        {"scroll along", {0, 60}, false, "began1 "},
        {"small wobble is still a tap", {4, 3}, false, "began1 click1 "},
    };
    for (const Case& c : cases) {
        record_.clear();
        ListMediator* list = showList(icons(6), true);
        Vec2 from = cellCentre(list, 1);
        Vec2 to = from + c.moveBy;
        if (c.moveBy == Vec2{0, 0})
            press(from);
        else
            drag(from, to, 4);
        if (c.cancel)
            cancel(to);
        else
            lift(to);
        EXPECT_EQ(record_, c.expected) << c.what;
        list->removeFromParent();
        frames(30);  // any throw of the scroll ends with its list
    }
}

// A room under its list, claiming every touch the way the wardrobe claims its list area.
class ClaimingLayer : public GameMediator {
public:
    static ClaimingLayer* create() { return engine::createAutoreleased<ClaimingLayer>(); }
    std::string* record = nullptr;
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        return *record += "room-began ", true;
    }
    void onTouchMoved(engine::Touch*, engine::Event*) override { *record += "room-move "; }
    void onTouchEnded(engine::Touch*, engine::Event*) override { *record += "room-end "; }
};

TEST_F(ListMediatorTest, TheRoomBelowHearsTheTouchesOfTheList) {
    ClaimingLayer* room = ClaimingLayer::create();
    room->record = &record_;
    scene()->addChild(room);
    ListMediator* list = showList(icons(3), true);
    Vec2 from = cellCentre(list, 0);
    drag(from, from + Vec2{30, 0}, 2);
    lift(from + Vec2{30, 0});
    EXPECT_EQ(record_, "began0 room-began begin0 move0 room-move move0 room-move end0 room-end ");
}

TEST_F(ListMediatorTest, ATapHandsTheClickFlagAndCellReportsCanBeSwitchedOff) {
    ListMediator* list = showList(icons(3), false, true);
    press(cellCentre(list, 2));
    lift(cellCentre(list, 2));
    EXPECT_EQ(record_, "began2 click!2 ");

    // Without cell reports a tap is only a click, and a drag is never reported.
    record_.clear();
    list->getTableView()->setCellTouchReporting(false);
    press(cellCentre(list, 0));
    lift(cellCentre(list, 0));
    for (Vec2 by : {Vec2{0, 60}, Vec2{40, 0}}) {
        Vec2 from = cellCentre(list, 0);
        drag(from, from + by, 4);
        lift(from + by);
    }
    // Across the row the finger never starts a scroll, so lifting it on the cell is a tap;
    // along the row it scrolls and taps nothing.
    EXPECT_EQ(record_, "click!0 click!0 ");
}

TEST_F(ListMediatorTest, ReportsForACellOfNoIconAreIgnored) {
    ListMediator* list = showList(icons(2), true);
    engine::TableView* table = list->getTableView();
    TableViewCell* stray = TableViewCell::create();  // index -1: shows nothing
    list->tableCellTouchBegan(table, stray, nullptr);
    list->scrollOnTouchBegin(table, stray, nullptr);
    list->scrollOnTouchMoved(table, stray, nullptr);
    list->scrollOnTouchEnd(table, stray, nullptr);
    list->tableCellTouched(table, stray);
    stray->setIdx(7);  // past the last icon
    list->tableCellTouched(table, stray);
    EXPECT_EQ(record_, "");
}

TEST_F(ListMediatorTest, SlidesJumpToOneEndAndGlideToTheOther) {
    enum class Slide { EndToStart, StartToEnd };
    struct Case {
        bool vertical;
        Slide slide;
    };
    for (const Case& c : {Case{true, Slide::EndToStart}, Case{true, Slide::StartToEnd},
                          Case{false, Slide::EndToStart}, Case{false, Slide::StartToEnd}}) {
        ListMediator* list = showList(icons(8, {120, 120}), c.vertical);
        Vec2 min = list->getListMinContentOffset(), max = list->getListMaxContentOffset();
        ASSERT_NE(min, max);
        Vec2 from = c.slide == Slide::EndToStart ? max : min;
        Vec2 to = c.slide == Slide::EndToStart ? min : max;
        if (c.slide == Slide::EndToStart)
            list->runEndSlideStart();
        else
            list->runStartSlideEnd();
        engine::TableView* table = list->getTableView();
        EXPECT_EQ(table->getContentOffset(), from);
        frames(15);
        Vec2 half = table->getContentOffset();
        EXPECT_NE(half, from);
        EXPECT_NE(half, to);
        frames(16);
        EXPECT_EQ(table->getContentOffset(), to);
        EXPECT_FALSE(table->isGliding());
        list->removeFromParent();
    }
}

TEST_F(ListMediatorTest, SlideEndShowsTheEndAtOnce) {
    // Vertical: from the offset given, straight on to the maximum (the list's far end).
    ListMediator* column = showList(icons(8, {120, 120}), true);
    column->runSlideEnd(Vec2{0, kVerticalSize.height});
    EXPECT_EQ(column->getTableView()->getContentOffset(), column->getListMaxContentOffset());
    EXPECT_FALSE(column->getTableView()->isGliding());
    // Horizontal: the offset given does not matter; the minimum is the far end.
    ListMediator* row = showList(icons(8, {120, 120}), false);
    row->runSlideEnd(Vec2{kHorizontalSize.width, 0});
    EXPECT_EQ(row->getTableView()->getContentOffset(), row->getListMinContentOffset());
    EXPECT_TRUE(row->getTableView()->cellAtIndex(7) != nullptr);
}

TEST_F(ListMediatorTest, TheListGivesUpItsIconsWhenItLeavesOrDiesUnseen) {
    std::vector<ListIconMediator*> built = icons(12);
    std::vector<RefPtr<ListIconMediator>> watched(built.begin(), built.end());
    ListMediator* list = showList(built, true);
    frames(1);
    list->removeFromParent();
    frames(1);
    for (const auto& icon : watched) EXPECT_EQ(icon->getReferenceCount(), 1u);

    // A list that never enters the scene still gives up the references it took.
    std::vector<ListIconMediator*> unseen = icons(2);
    std::vector<RefPtr<ListIconMediator>> kept(unseen.begin(), unseen.end());
    {
        RefPtr<ListMediator> offstage(ListMediator::create());
        offstage->setListView(unseen, false, kHorizontalSize, false);
    }
    frames(1);
    for (const auto& icon : kept) EXPECT_EQ(icon->getReferenceCount(), 1u);
}

}  // namespace
