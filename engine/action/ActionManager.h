// Runs the actions of all targets, once per scheduler update. Actions of a paused target
// wait. Actions added or removed from inside an action's step are applied safely: a
// removed action is never stepped again, an added one first steps on the next update.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the target while it has actions; starts the action at once. An action that
    // still runs on another node is refused with a warning (run a clone there).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry {
        RefPtr<Node> target;
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    void removeAt(Entry& entry, size_t index);
    // Outside update(): erase cleared slots and forget a target left without actions.
    void tidy(const Node* target);

    // Insertion order of targets, so actions of different nodes step in a fixed order.
    std::vector<Node*> order_;
    std::unordered_map<const Node*, Entry> entries_;
    Action* currentAction_ = nullptr;
    bool currentActionRemoved_ = false;
    bool updating_ = false;
};

}  // namespace engine
