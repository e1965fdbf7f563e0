/*
 * Keeps a list of running actions per target node and steps them from update(), walking the
 * targets in the order they were first added. Removal goes through removeAt(), which empties the
 * slot and stops the action, and then tidy(), which compacts the list and drops a target left with
 * nothing. While updating_ is set tidy() does nothing, so code run by a step can add or remove
 * actions without shifting the lists being walked; update() compacts once the walk is over. order_
 * and entries_ must hold the same targets, so they are changed together.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

// Null means the target has no entry. The pointer survives insertions, since unordered_map keeps
// its elements in place when it rehashes, but not the erasure of that entry.
ActionManager::Entry* ActionManager::find(const Node* target) {
    auto it = entries_.find(target);
    return it == entries_.end() ? nullptr : &it->second;
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = entries_.find(target);
    return it == entries_.end() ? nullptr : &it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // One action steps one target: running it on a second node would step it twice a
    // frame with the state of whichever node started it last. Clone it instead.
    Node* owner = action->getOriginalTarget();
    // The original target alone proves nothing, so the action is refused just when it still sits
    // in the other node's list.
    if (owner && owner != target) {
        const Entry* other = find(owner);
        if (other && std::any_of(other->actions.begin(), other->actions.end(),
                                 [&](const RefPtr<Action>& a) { return a.get() == action; })) {
            logWarning("ACTION", "runAction: the action already runs on another node; run a clone");
            return;
        }
    }
    Entry* entry = find(target);
    if (!entry) {
        entry = &entries_[target];
        entry->target = target;
        // The paused argument counts for a new entry; a target that already has actions keeps its
        // present state.
        entry->paused = paused;
        order_.push_back(target);
    }
    if (std::any_of(entry->actions.begin(), entry->actions.end(),
                    [&](const RefPtr<Action>& a) { return a.get() == action; }))
        return;  // already running on this target
    entry->actions.emplace_back(action);
    // Started after it is stored, so code run by the start can already find the action here.
    action->startWithTarget(target);
}

// Slots are cleared, not erased, so an update walking the list keeps its indices;
// update() compacts afterwards.
void ActionManager::removeAt(Entry& entry, size_t index) {
    RefPtr<Action> action = entry.actions[index];
    if (!action) return;
    // The slot is emptied before stop(), so a removal made from inside stop() finds nothing here
    // and cannot stop the action twice. The local reference keeps the action alive until stop()
    // returns.
    entry.actions[index] = nullptr;
    if (action.get() == currentAction_) currentActionRemoved_ = true;
    action->stop();
}

void ActionManager::tidy(const Node* target) {
    if (updating_) return;
    Entry* entry = find(target);
    if (!entry) return;
    std::erase_if(entry->actions, [](const RefPtr<Action>& a) { return !a; });
    if (!entry->actions.empty()) return;
    RefPtr<Node> keep = entry->target;  // released after the entry is gone
    entries_.erase(target);
    std::erase(order_, keep.get());
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getOriginalTarget()) return;
    Node* target = action->getOriginalTarget();
    Entry* entry = find(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->actions.size(); ++i)
        if (entry->actions[i].get() == action) {
            removeAt(*entry, i);
            break;
        }
    tidy(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->actions.size(); ++i) removeAt(*entry, i);
    tidy(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;
    Entry* entry = find(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->actions.size(); ++i)
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
            removeAt(*entry, i);
            break;
        }
    tidy(target);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;
    Entry* entry = find(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->actions.size(); ++i)
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) removeAt(*entry, i);
    tidy(target);
}

void ActionManager::removeAllActions() {
    // Works on a copy, because tidy() erases from order_ as targets empty.
    std::vector<Node*> targets = order_;
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    const Entry* entry = find(target);
    if (!entry) return nullptr;
    for (const auto& a : entry->actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    if (!entry) return 0;
    return static_cast<size_t>(
        std::count_if(entry->actions.begin(), entry->actions.end(), [](auto& a) { return a; }));
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    const Entry* entry = find(target);
    if (!entry) return 0;
    return static_cast<size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                             [&](auto& a) { return a && a->getTag() == tag; }));
}

// A target without actions has no entry, so pausing it leaves no trace and a later addAction()
// goes by its own paused argument.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
    // Snapshot: targets added during the walk start next update.
    const std::vector<Node*> targets = order_;
    updating_ = true;
    for (Node* target : targets) {
        Entry* entry = find(target);
        if (!entry || entry->paused) continue;
        // The count is taken before stepping, so actions appended by a step wait for the next
        // update.
        const size_t count = entry->actions.size();
        for (size_t i = 0; i < count; ++i) {
            RefPtr<Action> action = entry->actions[i];
            if (!action) continue;
            currentAction_ = action.get();
            currentActionRemoved_ = false;
            action->step(dt);
            currentAction_ = nullptr;
            // removeAt() has already stopped it. An action that removes and re-adds itself during
            // its step now sits in a new slot at the end, and going on to the isDone() test could
            // stop that fresh run.
            if (currentActionRemoved_) continue;
            // The entry may have been re-found: lookups are stable, slots are not erased.
            if (action->isDone()) {
                for (size_t j = 0; j < entry->actions.size(); ++j)
                    if (entry->actions[j] == action) {
                        removeAt(*entry, j);
                        break;
                    }
            }
        }
    }
    updating_ = false;
    // Compact and drop targets without actions; releasing a target may delete it.
    std::vector<RefPtr<Node>> released;
    for (auto it = order_.begin(); it != order_.end();) {
        Entry* entry = find(*it);
        std::erase_if(entry->actions, [](const RefPtr<Action>& a) { return !a; });
        if (entry->actions.empty()) {
            // The reference is parked here until the walk ends: a node destroyed on release could
            // call back into the manager, which must not happen while order_ is being iterated.
            released.push_back(entry->target);
            entries_.erase(*it);
            it = order_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
