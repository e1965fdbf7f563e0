/*
 * Checks which cells a table keeps live, where it puts them and what it tells its delegate. The
 * table asks the recorder for the count, sizes and cells, and reports touches back to it as short
 * words in one string; tests compare that string whole, so the order and number of calls matter
 * too. Cells that overlap the view are live, and those scrolled out go to a free list that
 * dequeueCell() draws from. With TopDown order index 0 sits at the top, while positions are still
 * measured from the container's bottom.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/TableView.h"

namespace engine {
namespace {

// Data source and delegate in one, as the game's item list is: cells of the given
// extents, and every delegate call written into `events`.
class Recorder : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<float> extents;
    bool vertical = true;
    float across = 100.f;
    int made = 0;
    std::string events;

    Size tableCellSizeForIndex(TableView*, int idx) override {
        float e = extents[static_cast<size_t>(idx)];
        return vertical ? Size{across, e} : Size{e, across};
    }
    TableViewCell* tableCellAtIndex(TableView* table, int idx) override {
        // A cell already live for this index is returned as it is; failing that, a recycled cell
        // is taken before a new one, so made counts real creations only.
        if (TableViewCell* live = table->cellAtIndex(idx)) return live;
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++made;
        }
        // A recycled cell may still have the size of the index it served before.
        cell->setContentSize(tableCellSizeForIndex(table, idx));
        return cell;
    }
    int numberOfCellsInTableView(TableView*) override { return static_cast<int>(extents.size()); }

    void tableCellTouched(TableView* t, TableViewCell* c) override {
        add("tap", c, t->getUserFlag());
    }
    void tableCellHighlight(TableView*, TableViewCell* c) override { add("hi", c); }
    void tableCellUnhighlight(TableView*, TableViewCell* c) override { add("unhi", c); }
    void tableCellTouchBegan(TableView*, TableViewCell* c, Touch*) override { add("began", c); }
    void scrollOnTouchBegin(TableView*, TableViewCell* c, Touch*) override { add("sbegin", c); }
    void scrollOnTouchMoved(TableView*, TableViewCell* c, Touch*) override { add("smove", c); }
    void scrollOnTouchEnd(TableView*, TableViewCell* c, Touch*) override { add("send", c); }

private:
    // One word per call: the name, the cell index, "!" if the flag is set, and a space. A tap on
    // cell 1 with the flag on gives "tap1! ".
    void add(const char* what, TableViewCell* c, bool flag = false) {
        events += std::string(what) + std::to_string(c->getIdx()) + (flag ? "!" : "") + " ";
    }
};

class TableViewTest : public testing::UiTest {
protected:
    // A 100 x 250 view at the origin.
    TableView* makeTable(std::vector<float> extents, bool vertical = true) {
        // Filled before the table is created, because the table takes its count and sizes from
        // here.
        data_.extents = std::move(extents);
        data_.vertical = vertical;
        TableView* table = TableView::create(&data_, vertical ? Size{100, 250} : Size{250, 100});
        table->setTableDelegate(&data_);
        table->setTableDirection(vertical ? ScrollDirection::Vertical
                                          : ScrollDirection::Horizontal);
        table->setVerticalFillOrder(VerticalFillOrder::TopDown);
        scene()->addChild(table);
        return table;
    }
    // cellAtIndex() gives null for a cell that is not live, so it can be asked about each index in
    // turn without making cells.
    std::vector<int> liveIndices(TableView* table, int upTo) {
        std::vector<int> out;
        for (int i = 0; i < upTo; ++i)
            if (table->cellAtIndex(i)) out.push_back(i);
        return out;
    }
    Recorder data_;
};

TEST_F(TableViewTest, VerticalFillsTopDownWithCellSizesFromTheDataSource) {
    TableView* table = makeTable({100, 50, 150, 100, 100});
    EXPECT_EQ(table->getContainerSize(), (Size{100, 500}));
    // Shows the top: the container's top edge at the view's top edge.
    EXPECT_EQ(table->getContentOffset(), (Vec2{0, -250}));
    // The view shows container heights 250 to 500. Cell 2 spans 200 to 350, so it is live though
    // only partly in view.
    EXPECT_EQ(liveIndices(table, 5), (std::vector<int>{0, 1, 2}));
    // A cell's y is the total height less all extents down to and including its own: 500 - 100 =
    // 400, then 350, then 200.
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), (Vec2{0, 400}));
    EXPECT_EQ(table->cellAtIndex(1)->getPosition(), (Vec2{0, 350}));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), (Vec2{0, 200}));

    // Offsets are counted from the top, and a cell owns its start but not its end: 100 belongs to
    // cell 1, and 500 is already past the last cell. Outside the list the answer is -1.
    struct Case {
        float offset;
        int index;
    } cases[] = {{-1, -1}, {0, 0}, {99.9f, 0}, {100, 1}, {149, 1}, {150, 2}, {499, 4}, {500, -1}};
    for (const auto& c : cases) EXPECT_EQ(table->indexFromOffset(c.offset), c.index) << c.offset;
    EXPECT_EQ(table->offsetFromIndex(3), 300.f);

    // Scrolled to the bottom, the last cells are live and the first ones recycled.
    table->setContentOffset(table->getMaxContainerOffset());
    // At offset 0 the view shows heights 0 to 250, which hold cells 4 and 3 and the lower 50 of
    // cell 2.
    EXPECT_EQ(liveIndices(table, 5), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(table->cellAtIndex(4)->getPosition(), (Vec2{0, 0}));
}

TEST_F(TableViewTest, HorizontalFillsLeftToRight) {
    TableView* table = makeTable({100, 120, 80, 200}, false);
    EXPECT_EQ(table->getContainerSize(), (Size{500, 100}));
    EXPECT_EQ(table->getContentOffset(), (Vec2{0, 0}));
    EXPECT_EQ(liveIndices(table, 4), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), (Vec2{220, 0}));
    table->setContentOffset(Vec2{-250, 0});
    // The view now shows x from 250 to 500: cell 2 spans 220 to 300 and cell 3 the rest.
    EXPECT_EQ(liveIndices(table, 4), (std::vector<int>{2, 3}));
}

TEST_F(TableViewTest, ScrollingReusesCellsInsteadOfMakingNewOnes) {
    TableView* table = makeTable(std::vector<float>(40, 50.f));
    int shown = data_.made;
    // 250 / 50 = 5 cells fill the view exactly while it rests at the top.
    EXPECT_EQ(shown, 5);
    for (int step = 0; step < 30; ++step)
        table->setContentOffset(table->getContentOffset() + Vec2{0, 55});
    // Steps of 55 put the view out of line with the 50 high cells, and it then touches 6 of them
    // instead of 5. One cell more than at the start is therefore the most that reuse should need.
    EXPECT_LE(data_.made, shown + 1);
    // A made cell is either live or free, so a lower sum would mean that one got lost.
    EXPECT_EQ(table->getLiveCellCount() + table->getFreeCellCount(),
              static_cast<size_t>(data_.made));
    for (int i = 0; i < 40; ++i) {
        if (TableViewCell* c = table->cellAtIndex(i)) {
            EXPECT_EQ(c->getIdx(), i);
        }
    }
}

// The game's list makes a new cell every time; the recycled ones must not pile up.
TEST_F(TableViewTest, FreeListStaysBoundedWhenCellsAreNeverDequeued) {
    struct Fresh : Recorder {
        TableViewCell* tableCellAtIndex(TableView* table, int idx) override {
            // dequeueCell() is never called here, so cells that scroll out only ever add to the
            // free list, and the table's own cap has to hold it down.
            if (TableViewCell* live = table->cellAtIndex(idx)) return live;
            return TableViewCell::create();
        }
    } fresh;
    fresh.extents.assign(500, 50.f);
    TableView* table = TableView::create(&fresh, Size{100, 250});
    scene()->addChild(table);
    for (int step = 0; step < 400; ++step)
        table->setContentOffset(table->getContentOffset() - Vec2{0, 60});
    // 400 steps of 60 move the content by 24000, which is 480 cells of 50, so the view ends on
    // cells 480 to 484.
    EXPECT_NE(table->cellAtIndex(482), nullptr);  // the walk reached the far end
    EXPECT_LE(table->getFreeCellCount(), TableView::kMaxFreeCells);
}

TEST_F(TableViewTest, ReloadTakesNewCountsAndKeepsTheOffsetInsideTheLimits) {
    TableView* table = makeTable(std::vector<float>(10, 50.f));
    table->setContentOffset(table->getMaxContainerOffset());  // bottom: cells 5-9
    data_.extents.resize(6);
    table->reloadData();
    EXPECT_EQ(table->getContainerSize().height, 300.f);
    // An offset that clamping leaves unchanged is inside the limits, here -50 to 0 for 300 of
    // content in a view of 250. The old bottom offset of 0 still fits, so cell 5, now the last, is
    // live.
    EXPECT_EQ(table->getContentOffset(), table->clampOffset(table->getContentOffset()));
    EXPECT_NE(table->cellAtIndex(5), nullptr);
    EXPECT_EQ(table->cellAtIndex(6), nullptr);
    data_.extents.clear();
    table->reloadData();
    EXPECT_EQ(table->getLiveCellCount(), 0u);
    EXPECT_EQ(table->indexFromOffset(0), -1);
}

TEST_F(TableViewTest, TapOnACellHighlightsAndReportsItWithTheFlag) {
    TableView* table = makeTable({100, 100, 100});
    table->setUserFlag(true);
    press({50, 120});  // cell 1 spans 50-150 from the bottom of the view
    // The finger moved by only 2 and 1, too little for a drag, so this still counts as a tap. The
    // highlight is taken back before the tap is reported.
    lift({52, 121});
    EXPECT_EQ(data_.events, "hi1 unhi1 tap1! ");
}

TEST_F(TableViewTest, DragAlongTheListScrollsAndIsNoTap) {
    TableView* table = makeTable(std::vector<float>(10, 50.f));
    table->setCellTouchReporting(true);
    Vec2 before = table->getContentOffset();
    // y 90 is 160 below the view's top edge, inside cell 3 (150 to 200). Once the table scrolls,
    // the cell loses its highlight and no tap follows the lift.
    drag({50, 90}, {52, 150}, 4);
    lift({52, 150});
    EXPECT_NE(table->getContentOffset(), before);
    EXPECT_EQ(data_.events, "hi3 began3 unhi3 ");
}

TEST_F(TableViewTest, DragAcrossTheListReportsTheCellInsteadOfScrolling) {
    for (bool reporting : {true, false}) {
        SCOPED_TRACE(reporting ? "reporting" : "not reporting");
        data_.events.clear();
        TableView* table = makeTable(std::vector<float>(10, 50.f), false);
        table->setCellTouchReporting(reporting);
        drag({70, 40}, {72, 90}, 3);  // up, across a horizontal list, on cell 1
        Vec2 held = table->getContentOffset();
        lift({72, 90});
        EXPECT_EQ(held, (Vec2{0, 0}));
        // With reporting on, the cross drag goes to the delegate: one sbegin, one smove for each
        // of the three steps, one send and no tap. With it off nothing has scrolled either, so the
        // lift still counts as a tap.
        EXPECT_EQ(data_.events, reporting ? "hi1 began1 unhi1 sbegin1 smove1 smove1 smove1 send1 "
                                          : "hi1 unhi1 tap1 ");
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, CancelledPressIsLetGoWithoutATap) {
    makeTable({100, 100, 100});
    // y 220 is 30 below the top edge, inside cell 0.
    press({50, 220});
    cancel({50, 220});
    EXPECT_EQ(data_.events, "hi0 unhi0 ");
}

}  // namespace
}  // namespace engine
