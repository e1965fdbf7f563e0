// The base of every room. The room's screen is a UI file whose root is readerUINode; its
// tools are named nodes, most of them on the pages of a tray (the child "page"). This
// class turns the room's single touch into a gesture on an item: a hold or an upward
// pull-out starts a drag, a tap makes the item hop, a sideways slide scrolls the tray.
// Which items take part is decided by their names, in a fixed order (the content
// contract). It also shows and hides each item's shadow ("_" + its name) and gives the
// menu layer the first look at every touch. Every room derives from it and so implements
// RoomHooks, the interface through which the host, the menu and this base reach the room.
#pragma once

#include <functional>
#include <string>

#include "engine/input/Touch.h"
#include "game/mediators/DropMediator.h"
#include "game/mediators/Names.h"
#include "game/mediators/RoomHooks.h"

class ButtonMediator : public DropMediator, public RoomHooks {
public:
    // How a tray item takes part in the room's gestures. The room's own table says, by the
    // item's name; without an entry an item is an ordinary tool: a press picks it and arms
    // the hold timer, a hold or an upward pull drags it, a tap makes it hop, and its shadow
    // stays hidden until it is back.
    struct TrayRole {
        enum class Press {
            Pick,       // picked, with the hold timer
            Bottle,     // picked without the hold timer; a tap hops the nearest other item
            Box,        // turns white and is picked without the hold timer
            Flash,      // turns white and is not picked; a tap hops the nearest other item
            Refused,    // the press is not the room's
            Ignored,    // the press goes on to the items below it
            PicksOther  // picks `other`, a child of the item's group, with the hold timer
        };
        Press press = Press::Pick;
        const char* other = nullptr;
        // Never pulled out into a drag.
        bool staysInTray = false;
        // A slide that began on it does not scroll the tray.
        bool holdsTray = false;
        // Its shadow shows again (white) as soon as the press ends.
        bool shadowShows = false;
        // It has no shadow; its shadow is its own child rather than a sibling.
        bool noShadow = false;
        bool shadowIsChild = false;
        // A press while the room takes no drags picks it instead of only flashing it.
        bool flashPicks = false;
        // A tap also hops this sibling (and reports no tap to the room).
        const char* hopsWith = nullptr;
        // A group of the free layout that takes no presses.
        bool ignoredGroup = false;
    };
    // A room's table row: the role of the items named `name` (whole, or a part of it).
    struct TrayRow {
        const char* name;
        bool whole;
        TrayRole role;
    };
    // The role of the first row of `rows` that matches `name`; the ordinary tool's otherwise.
    template <class Rows>
    static TrayRole roleIn(const Rows& rows, const std::string& name);
    // The role of the item (or free-layout group) named `name`: the room's own table.
    virtual TrayRole trayRole(const std::string& name);
    // The desk under the tray that a press beside every item takes, or null.
    virtual const char* trayDeskName() { return nullptr; }

    static ButtonMediator* create() { return engine::createAutoreleased<ButtonMediator>(); }
    ~ButtonMediator() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Room start hook; rooms call it from their own entering handler.
    virtual void onRun();
    // Called by the list icons with the icon's picture and its index in the list.
    virtual void onBeginTouch(engine::Sprite* sprite, engine::Touch* touch, int index);
    virtual void onMoveTouch(engine::Touch* touch, engine::Sprite* sprite, int index);
    virtual void onEndTouch(engine::Touch* touch, engine::Sprite* sprite, int index);
    virtual void onTouchListBegan(engine::Sprite* sprite, engine::Touch* touch, int index);
    virtual void onListClick(engine::Sprite* sprite, int index);
    // A child touch mode no room turns on.
    virtual bool onTouchBeganChlid(engine::Touch* touch);
    virtual void onTouchMovedChlid(engine::Touch* touch);
    virtual void onTouchEndedChlid(engine::Touch* touch);
    // False sends a pressed tray item down the flash path instead of the drag.
    virtual bool onVirtualAutoDrop();
    // False keeps a pulled item in the tray.
    virtual bool onVirtualDrop();
    // A tap on the item `name` while no drag is under way.
    virtual void onVirtualEnd(engine::Touch* touch, const std::string& name);
    // The tray page changed.
    virtual void onVirtualPage();
    virtual bool getIsDropHeight();
    virtual void setIsDropHeight(bool value);
    virtual int getPageMaxNum();
    virtual void setPageMaxNum(int value);

    // Clears the moved mark and (re)arms the 0.3 s hold timer.
    void decodeTouch();
    void decodeTouchTimer(float dt);
    // Starts a drag of node on the room's behalf.
    void setTouchNode(engine::Touch* touch, engine::Node* node);
    // Shows or hides node's shadow; returns it, or null.
    engine::Node* decodeYingZi(engine::Node* node, bool visible);
    void onEndYingzi(engine::Node* node);
    // The common end of a touch (ended and cancelled).
    void touchEnd(engine::Touch* touch);
    // The item nearest the click target in its group, or null.
    engine::Node* decodeClickToJump();
    void onClickToJump(engine::Node* node);
    // The hop of a tray item on a tap (0.6 s, 10 high, with the jump sound while the press
    // may play it): its shadow hides, and `landed` runs on the item when it is down.
    void hop(engine::Node* node, std::function<void(engine::Node*)> landed);
    void onClickToJumpCallBack();

    // Tray pages.
    void decodePage(bool towardsRight);
    void decodePageFlag();
    void onInitPage();
    int getCurrentPage();

    bool isTouchMoved() const { return _isTouchMoved; }
    bool isPageChanged() const { return _isPageChanged; }
    bool canPlayJumpSound() const { return _canPlayJumpSound; }
    engine::Node* getPageFlagLayer() const { return _pageFlagLayer; }
    bool isHoldTimerArmed() const;

    static constexpr float kPageWidth = 768.f;
    static constexpr float kHoldTime = 0.3f;
    // Action tag of the strip's snap to a whole page; a press that takes an item stops it.
    static constexpr int kPageSnapTag = 31;

protected:
    // Makes `instance`, the game's static that names the room shown (makeBagMediatorInstance,
    // ...), this room; the base clears it when the room leaves the scene or is destroyed, so
    // it never outlives the room.
    template <class Room>
    void showAs(Room*& instance) {
        Room* self = static_cast<Room*>(this);
        instance = self;
        forgetInstance_ = [&instance, self] {
            if (instance == self) instance = nullptr;
        };
    }

    bool _isTouchMoved = false;
    bool _isPageChanged = false;
    bool _canPlayJumpSound = false;
    // Held: the hold timer reads it after the touch-began event has gone.
    engine::RefPtr<engine::Touch> _touch;
    // Valid only during the touch-began call that stored it.
    engine::Event* _event = nullptr;
    engine::Node* _pageFlagLayer = nullptr;
    int _curPage = 0;
    engine::Vec2 _beganPos{0.f, 0.f};
    engine::Vec2 _pageScrollPos{0.f, 0.f};
    engine::Vec2 _movedPos{0.f, 0.f};
    bool isDropHeight = true;
    int pageMaxNum = 0;

private:
    std::function<void()> forgetInstance_;
    bool freeLayoutSearch(engine::Touch* touch);
    bool pageSearch(engine::Node* page, engine::Touch* touch);
    engine::Node* pageNode();
};

template <class Rows>
ButtonMediator::TrayRole ButtonMediator::roleIn(const Rows& rows, const std::string& name) {
    for (const TrayRow& row : rows)
        if (nameMatches(name, row.name, row.whole)) return row.role;
    return {};
}
