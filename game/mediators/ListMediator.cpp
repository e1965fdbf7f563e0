#include "game/mediators/ListMediator.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/mediators/ListIconMediator.h"

using namespace engine;

ListMediator::~ListMediator() {
    // A list destroyed without ever leaving the scene still owes its icons' references.
    releaseIcons();
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setTableDelegate(nullptr);
    }
}

void ListMediator::onEnter() { Layer::onEnter(); }

void ListMediator::onExit() {
    releaseIcons();
    Layer::onExit();
}

void ListMediator::releaseIcons() {
    // Cells that still show an icon keep it alive; the list only gives up its own claim.
    std::vector<ListIconMediator*> icons;
    icons.swap(_listIcons);
    for (ListIconMediator* icon : icons)
        if (icon) icon->release();
}

// Set-up and slides --------------------------------------------------------------------------

void ListMediator::setListView(const std::vector<ListIconMediator*>& icons, bool vertical,
                               const Size& size, bool clickFlag) {
    if (_tableView) {
        logWarning("LIST", "item list: set up a second time; the first set-up stays");
        for (ListIconMediator* icon : icons)
            if (icon) icon->release();
        return;
    }
    _listIcons = icons;
    _isVertical = vertical;
    setContentSize(size);
    _tableView = TableView::create(this, size);
    _tableView->setTableDirection(vertical ? ScrollDirection::Vertical
                                           : ScrollDirection::Horizontal);
    _tableView->setPosition(Vec2{0.f, 0.f});
    _tableView->setTableDelegate(this);
    _tableView->setVerticalFillOrder(VerticalFillOrder::TopDown);
    addChild(_tableView);
    _tableView->setUserFlag(clickFlag);
    _tableView->setCellTouchReporting(true);
    // The room below hears the same touch: it claims touches on its list area and drives
    // the drag of an item taken out of the list with its own move and end handlers.
    _tableView->setSwallowTouches(false);
}

Vec2 ListMediator::getListMinContentOffset() {
    return _tableView ? _tableView->getMinContainerOffset() : Vec2{};
}

Vec2 ListMediator::getListMaxContentOffset() {
    return _tableView ? _tableView->getMaxContainerOffset() : Vec2{};
}

void ListMediator::runEndSlideStart() {
    if (!_tableView) return;
    _tableView->reloadData();
    _tableView->setContentOffset(getListMaxContentOffset());
    _tableView->setContentOffsetInDuration(getListMinContentOffset(), kSlideDuration);
}

void ListMediator::runStartSlideEnd() {
    if (!_tableView) return;
    _tableView->reloadData();
    _tableView->setContentOffset(getListMinContentOffset());
    _tableView->setContentOffsetInDuration(getListMaxContentOffset(), kSlideDuration);
}

void ListMediator::runSlideEnd(const Vec2& offset) {
    if (!_tableView) return;
    _tableView->reloadData();
    if (_isVertical) {
        _tableView->setContentOffset(offset);
        _tableView->setContentOffsetInDuration(getListMaxContentOffset(), 0.f);
    } else {
        _tableView->setContentOffset(getListMinContentOffset());
        _tableView->setContentOffsetInDuration(getListMinContentOffset(), 0.f);
    }
}

void ListMediator::changeSeleteStyle() {}

Node* ListMediator::getCallBackNode() { return callBackNode; }
void ListMediator::setCallBackNode(Node* node) { callBackNode = node; }
bool ListMediator::getIsTouched() { return _isTouched; }
void ListMediator::setIsTouched(bool touched) { _isTouched = touched; }

// Data source --------------------------------------------------------------------------------

int ListMediator::numberOfCellsInTableView(TableView*) {
    return static_cast<int>(_listIcons.size());
}

Size ListMediator::tableCellSizeForIndex(TableView*, int idx) {
    if (idx < 0 || idx >= static_cast<int>(_listIcons.size()) ||
        !_listIcons[static_cast<size_t>(idx)])
        return Size{};
    const Size& icon = _listIcons[static_cast<size_t>(idx)]->getContentSize();
    const Size& list = getContentSize();
    if (_isVertical) return Size{list.width, std::max(kMinCellExtent, icon.height)};
    return Size{std::max(kMinCellExtent, icon.width), list.height};
}

TableViewCell* ListMediator::tableCellAtIndex(TableView* table, int idx) {
    if (TableViewCell* live = table->cellAtIndex(idx)) return live;
    TableViewCell* cell = TableViewCell::create();
    Size size = tableCellSizeForIndex(table, idx);
    cell->setContentSize(size);
    if (idx >= 0 && idx < static_cast<int>(_listIcons.size()))
        if (ListIconMediator* icon = _listIcons[static_cast<size_t>(idx)]) {
            // Moved, not copied: the icon keeps its state (and its running actions).
            if (icon->getParent()) icon->removeFromParentAndCleanup(false);
            // The icon's pictures are laid out around its origin, so the origin (not the
            // anchor, which our nodes place by) goes on the cell's centre.
            icon->setPosition(Vec2{size.width * 0.5f, size.height * 0.5f} +
                              icon->getAnchorPointInPoints());
            cell->addChild(icon);
        }
    return cell;
}

// Delegate -----------------------------------------------------------------------------------

ListIconMediator* ListMediator::iconOf(TableViewCell* cell) const {
    if (!cell) return nullptr;
    int idx = cell->getIdx();
    if (idx < 0 || idx >= static_cast<int>(_listIcons.size())) return nullptr;
    return _listIcons[static_cast<size_t>(idx)];
}

// Every press on a cell ends here, whether it was lifted, cancelled, or became a scroll
// or a drag out of the list: the icon takes back what the press did to it.
void ListMediator::tableCellUnhighlight(TableView*, TableViewCell* cell) {
    if (ListIconMediator* icon = iconOf(cell)) icon->onPressEnd();
}

template <class Report>
void ListMediator::reportToIcon(TableViewCell* cell, Report report) {
    RefPtr<ListIconMediator> icon = iconOf(cell);
    if (!icon) return;
    RefPtr<ListMediator> keep(this);  // the room may take the list down from its callback
    report(*icon);
    changeSeleteStyle();
}

void ListMediator::tableCellHighlight(TableView*, TableViewCell*) {
    // A new press on a cell (heard even while cell reports are off): whatever the last drag
    // left marked is over.
    setIsTouched(false);
}

void ListMediator::tableCellTouchBegan(TableView*, TableViewCell* cell, Touch* touch) {
    reportToIcon(cell, [touch](ListIconMediator& icon) { icon.onIconTouchBegan(touch); });
}

void ListMediator::scrollOnTouchBegin(TableView*, TableViewCell* cell, Touch* touch) {
    reportToIcon(cell, [touch](ListIconMediator& icon) { icon.onBeginTouch(touch); });
}

void ListMediator::scrollOnTouchMoved(TableView*, TableViewCell* cell, Touch* touch) {
    reportToIcon(cell, [touch](ListIconMediator& icon) { icon.onMoveTouch(touch); });
}

void ListMediator::scrollOnTouchEnd(TableView*, TableViewCell* cell, Touch* touch) {
    reportToIcon(cell, [touch](ListIconMediator& icon) { icon.onEndTouch(touch); });
}

void ListMediator::tableCellTouched(TableView* table, TableViewCell* cell) {
    reportToIcon(cell, [table](ListIconMediator& icon) { icon.onClick(table->getUserFlag()); });
}

void ListMediator::scrollViewDidScroll(ScrollView*) {}
void ListMediator::scrollViewDidZoom(ScrollView*) {}
