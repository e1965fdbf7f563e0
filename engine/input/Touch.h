// One finger on the screen: its id and its start, previous and current locations
// in window pixels (origin bottom-left).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

class Node;

class Touch : public Object {
public:
    Touch(int id, const Vec2& location)
        : id_(id), start_(location), previous_(location), location_(location) {}

    int getId() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 start_;
    Vec2 previous_;
    Vec2 location_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

enum class KeyCode { Back, Menu, Other };

// Handed to listener callbacks: which node the listener belongs to, and a way to stop
// lower listeners from hearing this event.
class Event {
public:
    Node* getCurrentTarget() const { return currentTarget_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    friend class EventDispatcher;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

}  // namespace engine
