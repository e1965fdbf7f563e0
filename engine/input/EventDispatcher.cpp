/*
 * Delivers touch and key events to the listeners that are live at that moment. A dispatch sorts
 * them into a list of plain pointers, holds references to them and to the running scene, and then
 * calls them one after another. Callbacks may add or remove listeners or start another dispatch:
 * while dispatching_ is above zero, removals only clear registered_ and additions wait in
 * pendingAdd_, and the outermost dispatch applies both at its end. Touches pass the one-by-one
 * listeners first, and what those leave unswallowed goes to the all-at-once listeners.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return createAutoreleased<EventListenerTouchAllAtOnce>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return createAutoreleased<EventListenerKeyboard>();
}

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

// Priority 0 marks a scene-graph listener for isLive and the sort. During a dispatch the listener
// goes to pendingAdd_, which listenersInOrder does not read.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    (dispatching_ ? pendingAdd_ : listeners_).emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->registered_) return;
    listener->node_ = nullptr;
    // Zero would make isLive look for a node, which this listener does not have.
    listener->fixedPriority_ = priority == 0 ? 1 : priority;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    (dispatching_ ? pendingAdd_ : listeners_).emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    // Outside a dispatch this drops the dispatcher's reference, which may be the last, so the
    // listener must not be used afterwards.
    if (!dispatching_) flushPending();
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    if (!node) return;
    for (auto* list : {&listeners_, &pendingAdd_})
        for (auto& l : *list)
            if (l->node_ == node) {
                l->registered_ = false;
                l->node_ = nullptr;  // the node may be going away: never touch it again
            }
    if (!dispatching_) flushPending();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto* list : {&listeners_, &pendingAdd_})
        for (auto& l : *list) {
            l->registered_ = false;
            l->node_ = nullptr;
        }
    if (!dispatching_) flushPending();
}

size_t EventDispatcher::getListenerCount() const {
    size_t n = 0;
    for (auto* list : {&listeners_, &pendingAdd_})
        for (auto& l : *list)
            if (l->registered_) ++n;
    return n;
}

// Runs only when no dispatch is active. A listener both added and removed within one dispatch is
// dropped here without reaching listeners_.
void EventDispatcher::flushPending() {
    std::erase_if(listeners_, [](const RefPtr<EventListener>& l) { return !l->registered_; });
    for (auto& l : pendingAdd_)
        if (l->registered_) listeners_.push_back(l);
    pendingAdd_.clear();
}

bool EventDispatcher::isLive(const EventListener* listener, const Scene* running) const {
    if (!listener->registered_ || !listener->enabled_) return false;
    if (listener->fixedPriority_ != 0) return true;
    const Node* node = listener->node_;
    if (!node || !node->isRunning() || !running) return false;
    const Node* root = node;
    while (root->getParent()) root = root->getParent();
    return root == running;
}

namespace {

// Index of every node of the tree in draw order (the order visit() walks it).
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, size_t>& order) {
    const auto& children = node->getChildren();
    size_t i = 0;
    // Children with a negative z order are drawn before their parent. The loop stops at the first
    // other child, so it relies on the list being sorted by z. With children at -1 and 0, the
    // first child gets 0, the parent 1 and the second child 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i], order);
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order);
}

}  // namespace

std::vector<EventListener*> EventDispatcher::listenersInOrder(EventListener::Kind kind) const {
    const Scene* running = Director::getInstance().getRunningScene();
    std::unordered_map<const Node*, size_t> drawOrder;
    if (running) numberInDrawOrder(running, drawOrder);

    std::vector<EventListener*> result;
    for (auto& l : listeners_)
        if (l->kind_ == kind && isLive(l.get(), running)) result.push_back(l.get());

    // Priorities -5, 0 and 3 fall into bands 0, 1 and 2.
    auto band = [](const EventListener* l) {
        return l->fixedPriority_ < 0 ? 0 : (l->fixedPriority_ == 0 ? 1 : 2);
    };
    std::stable_sort(result.begin(), result.end(), [&](EventListener* a, EventListener* b) {
        if (band(a) != band(b)) return band(a) < band(b);
        if (band(a) != 1) {
            if (a->fixedPriority_ != b->fixedPriority_)
                return a->fixedPriority_ < b->fixedPriority_;
            return a->order_ < b->order_;
        }
        // Both nodes have a number here, because isLive let through only nodes in the running
        // scene's tree.
        size_t da = drawOrder[a->node_], db = drawOrder[b->node_];
        if (da != db) return da > db;  // drawn last, asked first
        return a->order_ < b->order_;
    });
    return result;
}

// Offers each touch to the listeners in order and erases swallowed touches from the list, which is
// how dispatchAllAtOnce comes to miss them. With touches 1 and 2 and a swallowing listener that
// claims 1, only 2 is left.
void EventDispatcher::dispatchOneByOne(TouchPhase phase, std::vector<Touch*>& touches,
                                       const std::vector<EventListener*>& listeners) {
    for (auto it = touches.begin(); it != touches.end();) {
        Touch* touch = *it;
        bool swallowed = false;
        for (EventListener* base : listeners) {
            if (!base->registered_) continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            Event event;
            event.currentTarget_ = l->node_;
            auto claim = std::find_if(l->claimed_.begin(), l->claimed_.end(),
                                      [&](const RefPtr<Touch>& t) { return t.get() == touch; });
            bool claimedHere = false;
            if (phase == TouchPhase::Began) {
                if (l->onTouchBegan && l->onTouchBegan(touch, &event)) {
                    // The callback may have removed its own listener; then no claim is kept, yet
                    // the touch still counts as claimed for swallowing below.
                    if (l->registered_) l->claimed_.emplace_back(touch);
                    claimedHere = true;
                }
            } else if (claim != l->claimed_.end()) {
                claimedHere = true;
                // Ends the claim before the callback runs, so the iterator is not needed after
                // code that may change claimed_.
                if (phase != TouchPhase::Moved) l->claimed_.erase(claim);
                if (phase == TouchPhase::Moved && l->onTouchMoved) l->onTouchMoved(touch, &event);
                if (phase == TouchPhase::Ended && l->onTouchEnded) l->onTouchEnded(touch, &event);
                if (phase == TouchPhase::Cancelled && l->onTouchCancelled)
                    l->onTouchCancelled(touch, &event);
            }
            if (claimedHere && l->swallowTouches_) {
                swallowed = true;
                break;
            }
            // Stopping ends the round for this touch but does not swallow it, so all-at-once
            // listeners still get it.
            if (event.isStopped()) break;
        }
        it = swallowed ? touches.erase(it) : it + 1;
    }
}

void EventDispatcher::dispatchAllAtOnce(TouchPhase phase, const std::vector<Touch*>& touches,
                                        const std::vector<EventListener*>& listeners) {
    if (touches.empty()) return;
    for (EventListener* base : listeners) {
        if (!base->registered_) continue;
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
        Event event;
        event.currentTarget_ = l->node_;
        auto& callback = phase == TouchPhase::Began   ? l->onTouchesBegan
                         : phase == TouchPhase::Moved ? l->onTouchesMoved
                         : phase == TouchPhase::Ended ? l->onTouchesEnded
                                                      : l->onTouchesCancelled;
        if (callback) callback(touches, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    std::vector<RefPtr<Touch>> batch;  // keeps the touches alive through the dispatch
    for (const TouchPoint& p : points) {
        auto found = active_.find(p.id);
        if (phase == TouchPhase::Began) {
            // The nested call erases the old touch from active_, so found is not valid after it.
            // With multiple touch off, a second began for the only finger down therefore passes
            // the next check, while a began for another id is skipped and its later moves and ends
            // find no entry.
            if (found != active_.end()) dispatchTouches(TouchPhase::Cancelled, {p});
            if (!multipleTouch_ && !active_.empty()) continue;
            RefPtr<Touch> touch(new Touch(p.id, p.location));
            touch->release();  // RefPtr holds the only reference
            active_[p.id] = touch;
            batch.push_back(touch);
        } else {
            if (found == active_.end()) continue;
            RefPtr<Touch> touch = found->second;
            // Updated before delivery: going from (10, 10) to (15, 10) gives the callbacks a delta
            // of (5, 0).
            touch->moveTo(p.location);
            batch.push_back(touch);
            // Gone from active_ before the callbacks run, so getActiveTouchCount no longer counts
            // it; batch keeps the touch alive.
            if (phase != TouchPhase::Moved) active_.erase(found);
        }
    }
    if (batch.empty()) return;

    std::vector<Touch*> touches;
    for (auto& t : batch) touches.push_back(t.get());

    RefPtr<Node> keepScene(Director::getInstance().getRunningScene());
    ++dispatching_;
    auto oneByOne = listenersInOrder(EventListener::Kind::TouchOneByOne);
    std::vector<RefPtr<EventListener>> keep(oneByOne.begin(), oneByOne.end());
    dispatchOneByOne(phase, touches, oneByOne);
    // Built only now, so listeners that a one-by-one callback disabled or took out of the scene
    // are left out.
    auto allAtOnce = listenersInOrder(EventListener::Kind::TouchAllAtOnce);
    keep.insert(keep.end(), allAtOnce.begin(), allAtOnce.end());
    dispatchAllAtOnce(phase, touches, allAtOnce);
    --dispatching_;

    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // A claimant that was not live when the touch ended must not keep it.
        for (auto& l : listeners_)
            if (l->kind_ == EventListener::Kind::TouchOneByOne) {
                auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
                std::erase_if(one->claimed_, [&](const RefPtr<Touch>& t) {
                    // Swallowed touches have already left touches, so batch is searched as well.
                    return std::find(touches.begin(), touches.end(), t.get()) != touches.end() ||
                           std::any_of(batch.begin(), batch.end(),
                                       [&](auto& b) { return b.get() == t.get(); });
                });
            }
    }
    if (!dispatching_) flushPending();
}

// Follows the same steps as dispatchTouches without claims or swallowing; a key goes down the list
// until a callback stops the event.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    RefPtr<Node> keepScene(Director::getInstance().getRunningScene());
    ++dispatching_;
    auto listeners = listenersInOrder(EventListener::Kind::Keyboard);
    std::vector<RefPtr<EventListener>> keep(listeners.begin(), listeners.end());
    for (EventListener* base : listeners) {
        if (!base->registered_) continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        Event event;
        event.currentTarget_ = l->node_;
        auto& callback = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (callback) callback(key, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    if (!dispatching_) flushPending();
}

}  // namespace engine
