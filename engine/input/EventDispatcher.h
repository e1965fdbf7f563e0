// Delivers touches and keys to listeners in priority order.
//
// Order: fixed priorities below zero (ascending), then node listeners from the node drawn
// last to the node drawn first (listeners of one node in the order they were added), then
// fixed priorities above zero. One-by-one listeners are served first; all-at-once
// listeners get the touches nobody swallowed. Listeners added or removed during a
// dispatch take part from the next dispatch on (a removed one is never called again).
#pragma once

#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;
class Scene;

struct TouchPoint {
    int id;
    Vec2 location;
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener. A null listener or node is ignored, as is a listener that is
    // already registered.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (that band belongs to the scene graph); 0 is treated as 1.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(Node* node);
    void removeAllEventListeners();
    size_t getListenerCount() const;

    // Immediate delivery. Touch ids not currently down are ignored for moves and ends;
    // a began for an id that is down cancels the old touch first.
    void dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void dispatchKey(KeyCode key, bool pressed);
    // Touches currently down.
    size_t getActiveTouchCount() const { return active_.size(); }
    // When off, only the first finger down is delivered (others are ignored until it
    // lifts). On by default.
    void setMultipleTouchEnabled(bool enabled) { multipleTouch_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouch_; }

private:
    std::vector<EventListener*> listenersInOrder(EventListener::Kind kind) const;
    bool isLive(const EventListener* listener, const Scene* running) const;
    void dispatchOneByOne(TouchPhase phase, std::vector<Touch*>& touches,
                          const std::vector<EventListener*>& listeners);
    void dispatchAllAtOnce(TouchPhase phase, const std::vector<Touch*>& touches,
                           const std::vector<EventListener*>& listeners);
    void flushPending();

    std::vector<RefPtr<EventListener>> listeners_;
    std::vector<RefPtr<EventListener>> pendingAdd_;
    std::map<int, RefPtr<Touch>> active_;
    uint64_t nextOrder_ = 1;
    int dispatching_ = 0;
    bool multipleTouch_ = true;
};

}  // namespace engine
