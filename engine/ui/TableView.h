// A one-direction list of cells on a scroll view, built on demand from a data source.
//
// Only cells that intersect the view are live (children of the container); a cell that
// scrolls out is recycled into a free list where dequeueCell() finds it again. Cell i of a
// horizontal table starts at the sum of the widths before it; in a vertical table cells
// fill from the top down (cell 0 at the top) or from the bottom up. Changing the
// direction or the fill order reloads and shows the start (left or top/bottom edge).
//
// Touches: a touch that begins on a cell highlights it; lifting it without dragging is a
// tap (tableCellTouched). With cell touch reporting on, the cell also hears the touch
// begin, and a drag that leaves across the scroll direction (more across than along when
// it passes the drag threshold) takes the cell out instead of scrolling: the delegate gets
// scrollOnTouchBegin, scrollOnTouchMoved for each move and scrollOnTouchEnd when the
// finger lifts or is cancelled; no tap follows such a drag.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    bool init() override;
    // The index the cell shows, or -1 while it is not in use.
    int getIdx() const { return idx_; }
    void setIdx(int idx) { idx_ = idx; }
    void reset() { idx_ = -1; }

private:
    int idx_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, int idx) = 0;
    // A cell for idx: a dequeued one, a new one or the live one. Null leaves a gap.
    virtual TableViewCell* tableCellAtIndex(TableView* table, int idx) = 0;
    virtual int numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A tap: the touch began and ended on the cell without a drag.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {
        (void)table, (void)cell;
    }
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {
        (void)table, (void)cell;
    }
    // The pressed cell is let go (tap, drag or cancel).
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {
        (void)table, (void)cell;
    }
    // Just before a cell leaves the container for the free list.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {
        (void)table, (void)cell;
    }
    // The per-cell reports, only while cell touch reporting is on (see above).
    virtual void tableCellTouchBegan(TableView* table, TableViewCell* cell, Touch* touch) {
        (void)table, (void)cell, (void)touch;
    }
    virtual void scrollOnTouchBegin(TableView* table, TableViewCell* cell, Touch* touch) {
        (void)table, (void)cell, (void)touch;
    }
    virtual void scrollOnTouchMoved(TableView* table, TableViewCell* cell, Touch* touch) {
        (void)table, (void)cell, (void)touch;
    }
    virtual void scrollOnTouchEnd(TableView* table, TableViewCell* cell, Touch* touch) {
        (void)table, (void)cell, (void)touch;
    }
};

enum class VerticalFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
public:
    // Recycled cells kept for dequeueCell(); the oldest go beyond this.
    static constexpr size_t kMaxFreeCells = 32;

    // Reloads at once when a data source is given.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool init(TableViewDataSource* dataSource, const Size& viewSize);
    ~TableView() override;

    // Both weak: the owner of the table (usually its parent) outlives it.
    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setTableDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getTableDelegate() const { return tableDelegate_; }

    // Horizontal or Vertical (anything else is taken as Vertical). Reloads.
    void setTableDirection(ScrollDirection direction);
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Recycles every live cell, asks the data source again and keeps the offset (clamped).
    void reloadData();
    // The live cell showing idx, or null.
    TableViewCell* cellAtIndex(int idx) const;
    // A recycled cell to fill again, or null when none is free. Autoreleased.
    TableViewCell* dequeueCell();
    // Asks the data source for idx again (if idx is in view).
    void updateCellAtIndex(int idx);
    // Call after the data source gained (lost) the cell at idx: later cells shift.
    void insertCellAtIndex(int idx);
    void removeCellAtIndex(int idx);
    // Cell i's offset from the start of the container along the scroll direction.
    float offsetFromIndex(int idx) const;
    // The index of the cell at `offset` from the start, or -1 past either end.
    int indexFromOffset(float offset) const;
    size_t getLiveCellCount() const { return liveCells_.size(); }
    size_t getFreeCellCount() const { return freeCells_.size(); }

    // Cell touch reporting (off by default) and a flag stored for the delegate's use.
    void setCellTouchReporting(bool on) { cellTouchReporting_ = on; }
    bool isCellTouchReporting() const { return cellTouchReporting_; }
    void setUserFlag(bool flag) { userFlag_ = flag; }
    bool getUserFlag() const { return userFlag_; }

protected:
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void didScroll() override;

private:
    bool isVertical() const { return getDirection() != ScrollDirection::Horizontal; }
    int cellCount() const {
        return static_cast<int>(cellOffsets_.empty() ? 0 : cellOffsets_.size() - 1);
    }
    // Sizes from the data source, the container's size, and every live cell's place.
    void relayout();
    // Recycles live cells out of view and fills the indices in view that have none.
    void refreshVisibleCells();
    Vec2 positionForIndex(int idx) const;
    void placeCell(TableViewCell* cell, int idx);
    void recycle(TableViewCell* cell);
    TableViewCell* cellAtPoint(const Vec2& world) const;
    void resetToStart();
    // The end of a touch, lifted or cancelled; only a lifted one can be a tap.
    void endPress(Touch* touch, bool cancelled);
    void letGoOfPressedCell();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BottomUp;
    std::vector<float> cellOffsets_;  // count + 1 entries: start of each cell, then the end
    std::map<int, RefPtr<TableViewCell>> liveCells_;
    std::deque<RefPtr<TableViewCell>> freeCells_;
    bool cellTouchReporting_ = false;
    bool userFlag_ = false;
    bool refreshing_ = false;

    RefPtr<TableViewCell> pressedCell_;  // the cell the current touch began on
    Touch* pressTouch_ = nullptr;        // weak, as the scroll view's tracked touch
    bool draggingOut_ = false;
};

}  // namespace engine
