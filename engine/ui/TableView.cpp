/*
 * Builds the rows or columns of a scrolling list only while they are in view, and turns touches on
 * them into highlights, taps or drags out of the list. A layout pass asks the data source for
 * sizes and stores running start offsets, from which positions, index lookups and visibility tests
 * are derived. Each offset change recycles the live cells that left the visible stretch and asks
 * the data source for the missing ones. The layout must therefore be current before a refresh, so
 * the reload, insert and remove paths lay out first. Data source and delegate callbacks run in the
 * middle of these steps, so state is updated and references are taken before calling out.
 */
#include "engine/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

TableViewCell* TableViewCell::create() { return createAutoreleased<TableViewCell>(); }

bool TableViewCell::init() {
    // The position of a cell is then its bottom-left corner, which layout and hit testing rely on.
    setAnchorPoint(Vec2{0.f, 0.f});
    return true;
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    return createAutoreleased<TableView>(dataSource, viewSize);
}

bool TableView::init(TableViewDataSource* dataSource, const Size& viewSize) {
    if (!ScrollView::init(viewSize, nullptr)) return false;
    // Set before the first reload, because the layout measures cells along this axis.
    setDirection(ScrollDirection::Vertical);
    dataSource_ = dataSource;
    if (dataSource_) resetToStart();
    return true;
}

TableView::~TableView() = default;

void TableView::setTableDelegate(TableViewDelegate* delegate) {
    // The same object also receives the scroll callbacks, so this replaces any delegate set
    // through setDelegate.
    tableDelegate_ = delegate;
    setDelegate(delegate);
}

void TableView::setTableDirection(ScrollDirection direction) {
    setDirection(direction == ScrollDirection::Horizontal ? ScrollDirection::Horizontal
                                                          : ScrollDirection::Vertical);
    resetToStart();
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    fillOrder_ = order;
    resetToStart();
}

// Layout ----------------------------------------------------------------------------------

void TableView::relayout() {
    // Rebuilds the offsets as a running sum. Extents of 40, 0 and 60 give {0, 40, 40, 100}: cell i
    // spans entries i to i + 1, and the last entry is the total length. With no data source or no
    // cells the result is {0}, so back() stays valid.
    cellOffsets_.clear();
    int count = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    if (count < 0) {
        logWarning("UI", "table view: data source gave %d cells; shows none", count);
        count = 0;
    }
    cellOffsets_.reserve(static_cast<size_t>(count) + 1);
    float total = 0.f;
    for (int i = 0; i < count; ++i) {
        cellOffsets_.push_back(total);
        Size size = dataSource_->tableCellSizeForIndex(this, i);
        float extent = isVertical() ? size.height : size.width;
        // A negative or broken size would make offsets run backwards.
        if (!(extent > 0.f) || !std::isfinite(extent)) extent = 0.f;
        total += extent;
    }
    cellOffsets_.push_back(total);
    const Size& view = getViewSize();
    setContainerSize(isVertical() ? Size{view.width, total} : Size{total, view.height});
    // Live cells move too, since in a top-down table each position depends on the total length.
    // Their indices must already fit the new count, because positionForIndex does no range check.
    for (auto& [idx, cell] : liveCells_) placeCell(cell.get(), idx);
}

// Offsets run from the start of the list while y grows upwards, so top-down order mirrors them.
// With offsets {0, 40, 40, 100}, cell 0 sits at y = 100 - 40 = 60 and cell 2 at y = 100 - 100 = 0.
Vec2 TableView::positionForIndex(int idx) const {
    float start = cellOffsets_[static_cast<size_t>(idx)];
    if (!isVertical()) return {start, 0.f};
    if (fillOrder_ == VerticalFillOrder::BottomUp) return {0.f, start};
    return {0.f, cellOffsets_.back() - cellOffsets_[static_cast<size_t>(idx) + 1]};
}

float TableView::offsetFromIndex(int idx) const {
    if (idx < 0 || idx >= cellCount()) return 0.f;
    return cellOffsets_[static_cast<size_t>(idx)];
}

int TableView::indexFromOffset(float offset) const {
    int count = cellCount();
    // The end is exclusive: an offset equal to the total length belongs to no cell.
    if (count == 0 || offset < 0.f || offset >= cellOffsets_.back()) return -1;
    // The last start at or before offset (zero-sized cells are skipped over).
    auto it = std::upper_bound(cellOffsets_.begin(), cellOffsets_.end() - 1, offset);
    // The search leaves out the final total. With {0, 40, 40, 100}, offset 40 finds no later
    // start, so the result is 3 - 1 = 2, past the empty cell 1; offset 39 gives 0.
    return static_cast<int>(it - cellOffsets_.begin()) - 1;
}

void TableView::placeCell(TableViewCell* cell, int idx) {
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2{0.f, 0.f});
    cell->setPosition(positionForIndex(idx));
}

// Cells -----------------------------------------------------------------------------------

void TableView::refreshVisibleCells() {
    // Callbacks below may move the content and come back here through didScroll. The nested call
    // returns at once, so it can't change the maps under the running loops.
    if (refreshing_) return;
    refreshing_ = true;
    // Keeps the table alive if a callback drops the last outside reference to it.
    RefPtr<TableView> keep(this);
    // The visible stretch along the scroll direction, measured from the container's start.
    Vec2 offset = getContentOffset();
    const Size& view = getViewSize();
    float total = cellOffsets_.empty() ? 0.f : cellOffsets_.back();
    float from, to;
    if (!isVertical()) {
        from = -offset.x;
        to = from + view.width;
    } else if (fillOrder_ == VerticalFillOrder::BottomUp) {
        from = -offset.y;
        to = from + view.height;
    } else {
        // The top of the view is the near end here. With a total of 1000 and a view 300 high,
        // offset -700 gives the stretch 0 to 300 (cell 0 in view), and offset 0 gives 700 to 1000.
        to = total + offset.y;
        from = to - view.height;
    }
    auto inView = [&](int i) {
        float a = cellOffsets_[static_cast<size_t>(i)],
              b = cellOffsets_[static_cast<size_t>(i) + 1];
        // Strict comparisons leave out cells that only touch an edge, and empty cells are never in
        // view.
        return b > a && a < to && b > from;
    };

    for (auto it = liveCells_.begin(); it != liveCells_.end();) {
        if (it->first < cellCount() && inView(it->first)) {
            ++it;
            continue;
        }
        // The cell is held and its map entry erased before recycle calls the delegate, which then
        // no longer finds it through cellAtIndex.
        RefPtr<TableViewCell> cell = it->second;
        it = liveCells_.erase(it);
        recycle(cell.get());
    }

    // A bounce past the start makes from negative, which indexFromOffset would answer with -1;
    // clamping it to 0 keeps the first cells shown.
    int first = indexFromOffset(std::max(from, 0.f));
    if (first >= 0 && dataSource_) {
        for (int i = first; i < cellCount() && cellOffsets_[static_cast<size_t>(i)] < to; ++i) {
            if (!inView(i) || liveCells_.count(i)) continue;
            TableViewCell* cell = dataSource_->tableCellAtIndex(this, i);
            // Nothing records the gap, so the data source is asked for this index again on each
            // refresh while it is in view.
            if (!cell) continue;
            // A data source may hand back a cell that is still live elsewhere.
            for (auto it = liveCells_.begin(); it != liveCells_.end(); ++it)
                if (it->second.get() == cell) {
                    // One cell must not stand under two indices. The index it leaves can be filled
                    // again by a later step or refresh.
                    liveCells_.erase(it);
                    break;
                }
            // A cell on show must not stay in the free list, or dequeueCell could hand it out a
            // second time.
            std::erase_if(freeCells_,
                          [cell](const RefPtr<TableViewCell>& c) { return c.get() == cell; });
            // Stored before any change of parent, so the map's reference keeps the cell alive when
            // the old parent lets go of it.
            liveCells_[i] = cell;
            placeCell(cell, i);
            Node* container = getContainer();
            if (cell->getParent() != container) {
                if (cell->getParent()) cell->removeFromParentAndCleanup(false);
                container->addChild(cell);
            }
        }
    }
    refreshing_ = false;
}

// Callers take the cell out of liveCells_ first. The order here matters to the delegate: a pressed
// cell is unhighlighted, then announced as recycled while it still has its index and parent, and
// only then detached and reset.
void TableView::recycle(TableViewCell* cell) {
    RefPtr<TableViewCell> keep(cell);
    if (pressedCell_.get() == cell) letGoOfPressedCell();
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
    if (cell->getParent()) cell->removeFromParentAndCleanup(true);
    cell->reset();
    freeCells_.push_back(keep);
    // A data source that never dequeues would otherwise grow the free list with every scroll.
    while (freeCells_.size() > kMaxFreeCells) freeCells_.pop_front();
}

TableViewCell* TableView::dequeueCell() {
    if (freeCells_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = freeCells_.front();
    freeCells_.pop_front();
    // The local reference ends on return and the free list has given up its own, so the
    // autorelease keeps the cell alive for the caller. The table doesn't track the cell again
    // until the data source returns it from tableCellAtIndex.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(int idx) const {
    auto it = liveCells_.find(idx);
    return it == liveCells_.end() ? nullptr : it->second.get();
}

void TableView::reloadData() {
    // The flag is also up when a refresh recycles cells, so a reload from tableCellWillRecycle
    // during scrolling is ignored as well.
    if (refreshing_) {
        logWarning("UI", "table view: reloadData from inside the data source is ignored");
        return;
    }
    // Takes the first entry afresh each time instead of keeping an iterator across the delegate
    // call in recycle.
    while (!liveCells_.empty()) {
        RefPtr<TableViewCell> cell = liveCells_.begin()->second;
        liveCells_.erase(liveCells_.begin());
        recycle(cell.get());
    }
    relayout();
    Vec2 offset = getContentOffset();
    Vec2 inside = clampOffset(offset);
    if (inside != offset) applyOffset(inside);  // refreshes through didScroll
    // Needed when the offset was already inside the limits and nothing scrolled; otherwise the
    // cells already live are skipped.
    refreshVisibleCells();
}

void TableView::resetToStart() {
    // Otherwise a running glide or offset animation could carry the content away from the start
    // again.
    stopGliding();
    reloadData();
    // Read after the reload, since the limits depend on the new container size. For a view 300
    // high and a container of 1000, top-down starts at y = -700 and bottom-up at y = 0.
    Vec2 start{getMaxContainerOffset().x, 0.f};
    if (isVertical())
        start.y = fillOrder_ == VerticalFillOrder::TopDown ? getMinContainerOffset().y
                                                           : getMaxContainerOffset().y;
    applyOffset(start);
    refreshVisibleCells();
}

// Only the cell is renewed: the stored offsets stay, so a changed size needs reloadData. The data
// source may get the same cell back from dequeueCell.
void TableView::updateCellAtIndex(int idx) {
    if (idx < 0 || idx >= cellCount()) return;
    if (auto it = liveCells_.find(idx); it != liveCells_.end()) {
        RefPtr<TableViewCell> cell = it->second;
        liveCells_.erase(it);
        recycle(cell.get());
    }
    refreshVisibleCells();
}

void TableView::insertCellAtIndex(int idx) {
    // Later live cells move up one index; the layout comes from the data source again.
    std::map<int, RefPtr<TableViewCell>> shifted;
    // Inserting at 2 turns live indices 1, 2, 3 into 1, 3, 4, and the refresh fills 2 if it is in
    // view. A second map avoids overwriting a neighbour during the shift; relayout then gives the
    // cells their new indices.
    for (auto& [i, cell] : liveCells_) shifted[i >= idx ? i + 1 : i] = cell;
    liveCells_.swap(shifted);
    relayout();
    refreshVisibleCells();
}

void TableView::removeCellAtIndex(int idx) {
    // The removed cell goes first so that the shift can't collide: with 2 removed, live 1, 2, 3
    // become 1 and 2, the latter being the old 3.
    if (auto it = liveCells_.find(idx); it != liveCells_.end()) {
        RefPtr<TableViewCell> cell = it->second;
        liveCells_.erase(it);
        recycle(cell.get());
    }
    std::map<int, RefPtr<TableViewCell>> shifted;
    for (auto& [i, cell] : liveCells_) shifted[i > idx ? i - 1 : i] = cell;
    liveCells_.swap(shifted);
    relayout();
    refreshVisibleCells();
}

void TableView::didScroll() {
    // Refreshing before the base call lets the scroll delegate find the cells that belong to the
    // new offset. Before the first layout there is nothing to refresh from.
    if (!cellOffsets_.empty()) refreshVisibleCells();
    ScrollView::didScroll();
}

// Touches ---------------------------------------------------------------------------------

TableViewCell* TableView::cellAtPoint(const Vec2& world) const {
    Node* container = getContainer();
    if (!container) return nullptr;
    // Converting into the container's space accounts for the scroll offset, so cell positions can
    // be compared directly.
    Vec2 local = container->convertToNodeSpace(world);
    for (const auto& [idx, cell] : liveCells_) {
        const Size& size = cell->getContentSize();
        Rect r{cell->getPositionX(), cell->getPositionY(), size.width, size.height};
        // Cells are laid out by the table's sizes; a cell whose own size is unset still
        // covers its slot.
        if (size.width <= 0.f || size.height <= 0.f) {
            float extent =
                cellOffsets_[static_cast<size_t>(idx) + 1] - cellOffsets_[static_cast<size_t>(idx)];
            const Size& view = getViewSize();
            r.size = isVertical() ? Size{view.width, extent} : Size{extent, view.height};
        }
        if (r.containsPoint(local)) return cell.get();
    }
    return nullptr;
}

bool TableView::touchBegan(Touch* touch) {
    // A touch the scroll view doesn't claim starts no press.
    if (!ScrollView::touchBegan(touch)) return false;
    RefPtr<TableView> keep(this);
    pressTouch_ = touch;
    draggingOut_ = false;
    pressedCell_ = cellAtPoint(touch->getLocation());
    if (pressedCell_ && tableDelegate_) {
        // The local reference outlives pressedCell_, which a reload inside the highlight callback
        // would clear. The delegate is tested again because the callback may have replaced it with
        // null.
        RefPtr<TableViewCell> cell = pressedCell_;
        tableDelegate_->tableCellHighlight(this, cell.get());
        if (cellTouchReporting_ && tableDelegate_)
            tableDelegate_->tableCellTouchBegan(this, cell.get(), touch);
    }
    return true;
}

void TableView::touchMoved(Touch* touch) {
    if (touch != pressTouch_) {
        ScrollView::touchMoved(touch);
        return;
    }
    RefPtr<TableView> keep(this);
    // While a cell is being taken out, moves don't reach the scroll view, so the list stays still.
    if (draggingOut_) {
        if (tableDelegate_ && pressedCell_)
            tableDelegate_->scrollOnTouchMoved(this, pressedCell_.get(), touch);
        return;
    }
    // Decided before the base sees the move, as it could otherwise start scrolling; once the list
    // is dragging, a cell can't be taken out. In a vertical table a move of (9, 3) is about 9.5
    // long and more across than along, so it takes the cell; (3, 9) and the tie (6, 6) scroll.
    if (pressedCell_ && cellTouchReporting_ && !isDragging() && isTouchEnabled()) {
        Vec2 moved = touch->getLocation() - touch->getStartLocation();
        if (std::hypot(moved.x, moved.y) >= kDragThreshold) {
            float along = std::fabs(isVertical() ? moved.y : moved.x);
            float across = std::fabs(isVertical() ? moved.x : moved.y);
            if (across > along) {
                // The finger takes the cell's content out of the list instead of scrolling.
                draggingOut_ = true;
                RefPtr<TableViewCell> cell = pressedCell_;
                if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell.get());
                if (tableDelegate_) tableDelegate_->scrollOnTouchBegin(this, cell.get(), touch);
                if (tableDelegate_) tableDelegate_->scrollOnTouchMoved(this, cell.get(), touch);
                return;
            }
        }
    }
    ScrollView::touchMoved(touch);
    // With the pressed cell forgotten, the end of this touch can't count as a tap.
    if (isDragging() && pressedCell_) letGoOfPressedCell();
}

void TableView::touchEnded(Touch* touch) { endPress(touch, false); }

void TableView::touchCancelled(Touch* touch) { endPress(touch, true); }

void TableView::endPress(Touch* touch, bool cancelled) {
    auto endScroll = [this, touch, cancelled] {
        if (cancelled)
            ScrollView::touchCancelled(touch);
        else
            ScrollView::touchEnded(touch);
    };
    if (touch != pressTouch_) {
        endScroll();
        return;
    }
    RefPtr<TableView> keep(this);
    // The press is copied and cleared before anything is called, so callbacks meet a table that is
    // ready for a new touch.
    RefPtr<TableViewCell> cell = pressedCell_;
    bool out = draggingOut_;
    pressTouch_ = nullptr;
    draggingOut_ = false;
    pressedCell_ = nullptr;
    endScroll();
    // There is no cell when the touch began on empty space or when scrolling or recycling let the
    // cell go.
    if (!cell || !tableDelegate_) return;
    if (out) {
        tableDelegate_->scrollOnTouchEnd(this, cell.get(), touch);
        return;
    }
    // Comes before the tap. If this callback recycles the cell, the hit test below no longer finds
    // it among the live cells and no tap is sent.
    tableDelegate_->tableCellUnhighlight(this, cell.get());
    // A tap counts only while the finger is still on the cell it pressed.
    if (!cancelled && tableDelegate_ && cellAtPoint(touch->getLocation()) == cell.get())
        tableDelegate_->tableCellTouched(this, cell.get());
}

void TableView::letGoOfPressedCell() {
    RefPtr<TableViewCell> cell = pressedCell_;
    // Cleared before the callback, so a recycle from inside it doesn't unhighlight the cell twice.
    // pressTouch_ stays set, and the rest of the touch is still handled as this press.
    pressedCell_ = nullptr;
    draggingOut_ = false;
    if (cell && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell.get());
}

}  // namespace engine
