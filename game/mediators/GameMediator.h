// The base of every touch-handling layer: while it is in the running scene it owns one
// single-touch listener whose four events go to four overridable handlers. It also holds
// the references a room shares with the objects it works with (callback node, girl node,
// pressed item, loaded UI root) and two small animation kits: the pointing hint hand and
// the show/hide animations of the layer's UI.
//
// Virtual operations keep their declared order; callers always go through the virtual
// accessors so that a room may override them.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/input/EventListener.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class GameMediator : public engine::Layer {
public:
    static GameMediator* create() { return engine::createAutoreleased<GameMediator>(); }
    GameMediator() = default;
    ~GameMediator() override;

    // Installs the touch listener, then runs the layer's own entering handler.
    void onEnter() override;
    void onExit() override;

    // Touch began returns true to claim the touch. The base claims nothing.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    virtual engine::Node* getCallBackNode();
    virtual void setCallBackNode(engine::Node* node);
    virtual engine::Node* getPlayerNode();
    virtual void setPlayerNode(engine::Node* node);
    virtual engine::Node* getClickTargetNode();
    virtual void setClickTargetNode(engine::Node* node);
    virtual engine::Sprite* getHead();
    virtual void setHead(engine::Sprite* sprite);
    virtual bool getSwallowTouches();
    virtual void setSwallowTouches(bool swallow);

    // Runs when an exit animation of onEndAction has finished.
    virtual void onVirtualEndAction();

    engine::Node* getReaderUINode() { return readerUINode; }
    void setReaderUINode(engine::Node* node) { readerUINode = node; }
    engine::Node* getReaderUIBgNode() { return readerUIBgNode; }
    void setReaderUIBgNode(engine::Node* node) { readerUIBgNode = node; }

    // Hint hand ("head.png", pointing with its left edge). Only one at a time.
    void addHead(engine::Node* parent, const engine::Vec2& pos);
    void addMoveHead(engine::Node* parent, const engine::Vec2& from, const engine::Vec2& to);
    void addOneMoveHead(engine::Node* parent, const engine::Vec2& from, const engine::Vec2& to);
    void changeOneMoveHead(engine::Node* node);
    void removeHead();

    // Show and hide. Of onEnd and onEndAction only the first call of either runs.
    void onAction();
    void onEnd();
    void onStartAction(int mode);
    void onEndAction(int mode);
    void onStartActionCallBack();
    void onEndActionCallBack();
    void decodeNodeVisibleTrue(engine::Node* node);
    void decodeNodeVisibleFalse(engine::Node* node);

    bool isEnding() const { return _isEnding; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener_.get(); }

protected:
    engine::Vec2 _headStartPos{0.f, 0.f};
    bool _isEnding = false;
    engine::Node* readerUIBgNode = nullptr;
    engine::Node* readerUINode = nullptr;
    engine::Node* callBackNode = nullptr;
    engine::Node* playerNode = nullptr;
    engine::Node* clickTargetNode = nullptr;
    // Held (not only looked at): the hand's parent may go away with a room switch while
    // this layer still wants to remove it.
    engine::RefPtr<engine::Sprite> head;
    bool swallowTouches = true;

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
};
