// Listener kinds. A listener belongs either to a node (scene-graph priority: the node
// drawn last hears first) or to a fixed priority (negative before the scene graph,
// positive after). A node's listener is live only while the node is in the running scene.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Object.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

class EventListener : public Object {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard };

    Kind getKind() const { return kind_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;  // weak: the node removes its listeners when it is destroyed
    int fixedPriority_ = 0;
    uint64_t order_ = 0;
};

// Claims touches one at a time: onTouchBegan returns whether this listener takes the
// touch; the claimant alone then hears its moves, end or cancel. With swallowing on, a
// claimed touch reaches no lower listener.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}

private:
    friend class EventDispatcher;
    bool swallowTouches_ = false;
    std::vector<RefPtr<Touch>> claimed_;
};

// Hears every touch no one-by-one listener swallowed, as batches: all touches that began
// (or moved, ended) in one delivery come in one call.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    bool init() { return true; }

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

    EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

}  // namespace engine
