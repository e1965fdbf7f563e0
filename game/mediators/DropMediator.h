// Dragging on top of the mediator base. The room names a tray item the drop target; the
// mediator hides it, floats a copy (the drop icon) under the finger with the grab offset
// and tilt the room gives for the tool (dragLook), reports the drag through three hooks, and at the
// end flies the icon back onto the item or, when the room asks, snaps it onto a spot and runs the
// room's callback. Also: two particle bursts. All positions given and taken are world (screen)
// points.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "game/mediators/GameMediator.h"

class DropMediator : public GameMediator {
public:
    // How a tool looks while it is dragged. The default is a copy of the item, held by its
    // middle's corner (half its width right, half its height down), not tilted, flying home.
    struct DragLook {
        // A picture of its own instead of a copy of the item.
        const char* picture = nullptr;
        // The tray item stays shown while its icon is dragged (and its shadow too).
        bool itemStays = false;
        bool shadowStays = false;
        // A copy of the item's frame rather than of the sprite (items cut from a sheet).
        bool copiesFrame = false;
        // False: the icon goes at once when let go, without the return flight.
        bool fliesHome = true;
        // The grab offset in fractions of the icon's width (x) and height (y); the flags take
        // the other side for that axis.
        engine::Vec2 grab{0.5f, -0.5f};
        bool grabXOfHeight = false;
        bool grabYOfWidth = false;
        float tilt = 0.f;
    };

    static DropMediator* create() { return engine::createAutoreleased<DropMediator>(); }
    ~DropMediator() override;

    // The look of the tool named `name` while dragged: the room's own table; the default
    // look for every tool here.
    virtual DragLook dragLook(const std::string& name);

    void onEnter() override;
    void onExit() override;

    // The return flight of the icon onto the hidden item.
    virtual void onDropEndBegin();
    virtual engine::Sprite* getDropIcon();
    virtual void setDropIcon(engine::Sprite* sprite);
    virtual engine::Node* getDropTargetNode();
    virtual void setDropTargetNode(engine::Node* node);
    virtual engine::Node* getUserDataNode();
    virtual void setUserDataNode(engine::Node* node);
    // Room hooks; the base does nothing.
    virtual void onVirtualDropBegin(engine::Touch* touch);
    virtual void onVirtualDropMove(engine::Touch* touch);
    virtual void onVirtualDropEnd(engine::Touch* touch);

    // Starts a drag of the current drop target (set it first).
    void onDropBegin(engine::Touch* touch);
    void onDropMove(engine::Touch* touch);
    // End of the finger's drag: room hook, then the return flight. Ignored while snapping.
    void onDropEnd(engine::Touch* touch);
    // Clear-down after the return flight: the item is shown again.
    void onDropEndCallBack();
    // Clear-down for a drop whose item the room used up: the item's visibility is kept.
    void onEndCallBackManural();
    void addDropIcon(engine::Node* node, const engine::Vec2& touchPos);
    // Makes a sprite-frame copy of `sprite` (a picture the room made, not a tray item) the
    // drop icon, replacing any previous one: on the room host's effect layer (this layer when
    // there is none) at the touch point, its scale times the window's big scale. No grab
    // offset, tilt or lift: the room moves it. Returns the icon (null for a null sprite).
    engine::Sprite* addDropIconSprite(engine::Sprite* sprite, const engine::Vec2& touchPos);
    // Snaps the icon onto node, runs callback, then clears down.
    void adsorbDropIcon(engine::Node* node, std::function<void()> callback, bool moveOnly);
    void yanhuaParticleEffect(engine::Node* parent, const engine::Vec2& pos);
    void circleParticleEffect(engine::Node* parent, const engine::Vec2& pos, float scale);

    const engine::Vec2& getDropOffset() const { return _dropOffset; }
    bool isIconFollowing() const { return _isIconFollowing; }
    bool isDropOver() const { return _isDropOver; }

    // The item list the dress-up and workshop rooms show; only stored here.
    static int _curListType;

    // Action tag of the icon's lift move, which a finger move cancels.
    static constexpr int kLiftMoveTag = 20;

protected:
    bool _isIconFollowing = false;
    bool _isDropOver = true;
    // Held: a room that clears this layer's children must not leave it dangling.
    engine::RefPtr<engine::Sprite> dropIcon;
    engine::Node* dropTargetNode = nullptr;
    engine::Node* userDataNode = nullptr;
    engine::Vec2 _dropOffset{0.f, 0.f};
};
