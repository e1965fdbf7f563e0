// A scrolling item list: a layer owning one table view, which it serves as data source
// and delegate with one cell per icon. Every per-cell touch report of the table view goes
// to the icon of that cell (see ListIconMediator), and the list can slide its content
// between both ends to show the player that there is more.
//
// Icons: each one comes with a reference taken by whoever built it
// (GameListIconMediator::initSprite); the list gives that reference up when it leaves the
// running scene, or when it is destroyed without ever having been shown.
#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/TableView.h"

class ListIconMediator;

class ListMediator : public engine::Layer,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate {
public:
    // Cells are at least this long along the list, however small their icon.
    static constexpr float kMinCellExtent = 100.f;
    static constexpr float kSlideDuration = 0.5f;

    static ListMediator* create() { return engine::createAutoreleased<ListMediator>(); }
    ~ListMediator() override;

    void onEnter() override;
    // Gives up the icons, then leaves as every layer does.
    void onExit() override;

    void tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollOnTouchBegin(engine::TableView* table, engine::TableViewCell* cell,
                            engine::Touch* touch) override;
    void scrollOnTouchMoved(engine::TableView* table, engine::TableViewCell* cell,
                            engine::Touch* touch) override;
    void scrollOnTouchEnd(engine::TableView* table, engine::TableViewCell* cell,
                          engine::Touch* touch) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;
    int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellTouchBegan(engine::TableView* table, engine::TableViewCell* cell,
                             engine::Touch* touch) override;
    virtual engine::Node* getCallBackNode();
    virtual void setCallBackNode(engine::Node* node);
    // The touched mark: a room sets it when an item taken out of the list begins its drag,
    // and reads it to tell a pick from the end of that drag. The list clears it whenever a
    // new touch begins on one of its cells, so a mark left set can never swallow a later tap.
    virtual bool getIsTouched();
    virtual void setIsTouched(bool touched);

    // Builds the table view of `size` over these icons (the list takes over their
    // builder's references). `clickFlag` is stored in the table view and handed to every
    // icon click; per-cell touch reporting is switched on and the table view lets its
    // touches go on to the listeners below it (the room). A list is set up once.
    void setListView(const std::vector<ListIconMediator*>& icons, bool vertical,
                     const engine::Size& size, bool clickFlag);
    engine::Vec2 getListMinContentOffset();
    engine::Vec2 getListMaxContentOffset();
    // Both reload, jump to one end and slide to the other in kSlideDuration.
    void runEndSlideStart();
    void runStartSlideEnd();
    // Reloads and shows the end of the list at once (a vertical list starts from `offset`).
    void runSlideEnd(const engine::Vec2& offset);
    // Runs after each per-cell touch report; the base does nothing.
    void changeSeleteStyle();

    // The rooms switch its touches and its cell reports off and on around the slides.
    engine::TableView* getTableView() const { return _tableView; }
    bool isVertical() const { return _isVertical; }
    const std::vector<ListIconMediator*>& getListIcons() const { return _listIcons; }

private:
    // The icon shown by cell, or null for a cell of no icon (a negative index).
    ListIconMediator* iconOf(engine::TableViewCell* cell) const;
    // Hands one report to the icon of `cell` (none: nothing), then restyles the list.
    template <class Report>
    void reportToIcon(engine::TableViewCell* cell, Report report);
    void releaseIcons();

    bool _isVertical = false;
    engine::TableView* _tableView = nullptr;
    std::vector<ListIconMediator*> _listIcons;
    engine::Node* callBackNode = nullptr;
    bool _isTouched = false;
};
