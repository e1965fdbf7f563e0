// The one way into the current room. The room host, the menu and the tool-room base call
// these on the host's tag-1111 child (RoomHost::currentRoom), so a room that has gone can
// no longer be reached and a misspelled override is a compile error (write `override`).
// Every operation defaults to doing nothing: a room overrides only what other parts of the
// game ask of it.
#pragma once

#include <optional>

namespace engine {
class Event;
class Touch;
}  // namespace engine

class RoomHooks {
public:
    virtual ~RoomHooks() = default;

    // --- The menu -------------------------------------------------------------------------
    // The menu opens (out) and closes: the workshop's button panel makes way.
    virtual void moveJiazi(bool /*out*/) {}
    // The menu closes and opens: the dress-up room shows and hides its wardrobe buttons.
    virtual void funcButtonShow() {}
    virtual void funcButtonHide() {}
    // The back button, before it leaves the workshop: the design is saved.
    virtual void saveBagInfo() {}
    // The back button in the dress-up room during a mission: the answer is checked.
    virtual void checkMession() {}
    // The back button, before it leaves the makeup room: the made-up face is stored.
    virtual void decodePrintScreenFace() {}

    // --- The tool-room base's touch steps -------------------------------------------------
    // The base offers every touch that begins to the menu once, itself; a room never does.
    // A touch begins, before the menu's turn (the base has already refused it while an item
    // is busy). A value is the whole answer, and the menu does not see the touch: the
    // wardrobe refuses touches while its card checks the answer, and in shoe repair the back
    // button is the room's done button.
    virtual std::optional<bool> roomTouchBeforeMenu(engine::Touch* /*touch*/) {
        return std::nullopt;
    }
    // After the menu's turn:
    // A touch begins. No value lets the base go on with its item search (the makeup room
    // moves its side panel here); a value is the whole answer and the base does nothing else
    // (the workshop handles its own touches).
    virtual std::optional<bool> roomTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
        return std::nullopt;
    }
    // A touch moves, before the base's own handling.
    virtual void roomTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}
    // A touch ends, before the base's own handling (not on a cancel).
    virtual void roomTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}
    // Whether a slide may scroll the tray yet (the spa room keeps it still until the mud is
    // gone).
    virtual bool allowsTrayScroll() { return true; }
};
