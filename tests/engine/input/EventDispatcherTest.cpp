/*
 * Checks the order in which EventDispatcher asks its listeners and what claiming or swallowing a
 * touch does to the ones asked later. Most tests hang listeners on nodes of the running scene,
 * send touches and compare a short text log of the callbacks. Some go through the Director's
 * queue, where input waits for the next frame. The rest covers changes to listeners and nodes
 * during or between dispatches.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

using testing::EngineTest;

class DispatcherTest : public EngineTest {
protected:
    EventDispatcher& dispatcher() { return Director::getInstance().getEventDispatcher(); }

    // A node with a one-by-one listener that records "<name><phase>" into log_.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim,
                                       bool swallow) {
        // The phase letters are b, m, e and c for began, moved, ended and cancelled. A node named
        // T that gets a whole touch logs "Tb Tm Te ".
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Name and claim are captured by copy because the callback outlives this call. The log is
        // reached through this.
        l->onTouchBegan = [=, this](Touch*, Event*) {
            log_ += name + "b ";
            // Returning true claims the touch, and later phases of that finger go to its
            // claimants.
            return claim;
        };
        l->onTouchMoved = [=, this](Touch*, Event*) { log_ += name + "m "; };
        l->onTouchEnded = [=, this](Touch*, Event*) { log_ += name + "e "; };
        l->onTouchCancelled = [=, this](Touch*, Event*) { log_ += name + "c "; };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // The scene holds the node, so tests can use the pointer until they remove it.
    Node* child(int z) {
        Node* n = Node::create();
        scene()->addChild(n, z);
        return n;
    }
    // The defaults suit tests where position does not matter. A test that begins a second touch
    // without ending the first passes another id.
    void touch(TouchPhase phase, int id = 0, Vec2 p = {1, 1}) {
        dispatcher().dispatchTouches(phase, {{id, p}});
    }

    std::string log_;
};

// One row of the claim table: what both listeners answer and the exact log one full touch must
// leave.
struct ClaimCase {
    const char* what;
    bool topClaims, topSwallows, bottomClaims;
    const char* expected;
};

TEST_F(DispatcherTest, ClaimAndSwallowRules) {
    const ClaimCase cases[] = {
        {"top claims and swallows", true, true, true, "Tb Tm Te "},
        {"top claims, passes on", true, false, true, "Tb Bb Tm Bm Te Be "},
        {"top declines", false, true, true, "Tb Bb Bm Be "},
        {"nobody claims", false, false, false, "Tb Bb "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is shared by all rows, so each row starts from an empty one.
        log_.clear();
        Node* bottom = child(0);
        Node* top = child(1);  // drawn last, asked first
        listen(top, "T", c.topClaims, c.topSwallows);
        // The bottom listener never swallows, since nothing is asked after it.
        listen(bottom, "B", c.bottomClaims, false);
        touch(TouchPhase::Began);
        touch(TouchPhase::Moved);
        touch(TouchPhase::Ended);
        // In the third row the top listener is set to swallow but declines, so the touch still
        // reaches the bottom one: "Tb Bb Bm Be ".
        EXPECT_EQ(log_, c.expected);
        // Both nodes leave the scene so their listeners stay silent in the next row.
        top->removeFromParent();
        bottom->removeFromParent();
    }
}

TEST_F(DispatcherTest, PriorityFollowsDrawOrderIncludingNegativeZ) {
    Node* parent = child(0);
    Node* behind = Node::create();
    parent->addChild(behind, -1);  // drawn before its parent
    Node* front = Node::create();
    parent->addChild(front, 1);
    // All four decline, so each one gets asked and the log shows the full order.
    listen(behind, "N", false, false);
    listen(parent, "P", false, false);
    listen(front, "F", false, false);
    Node* later = child(0);  // same z as parent, added later: drawn after it
    listen(later, "L", false, false);
    touch(TouchPhase::Began);
    // Drawing goes behind, parent, front, later, and asking goes the other way round: L, F, P, N.
    // What lies on top gets the first chance at a touch.
    EXPECT_EQ(log_, "Lb Fb Pb Nb ");
}

TEST_F(DispatcherTest, FixedPrioritiesBracketTheSceneGraph) {
    listen(child(0), "S", false, false);
    auto* first = EventListenerTouchOneByOne::create();
    first->onTouchBegan = [this](Touch*, Event*) {
        log_ += "-1 ";
        return false;
    };
    // A negative fixed priority comes before all scene graph listeners and a positive one after
    // them, whatever the order of registration.
    dispatcher().addEventListenerWithFixedPriority(first, -1);
    auto* last = EventListenerTouchOneByOne::create();
    last->onTouchBegan = [this](Touch*, Event*) {
        log_ += "+1 ";
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(last, 1);
    touch(TouchPhase::Began);
    EXPECT_EQ(log_, "-1 Sb +1 ");
}

TEST_F(DispatcherTest, OnlyNodesInTheRunningSceneListen) {
    Node* off = Node::create();
    // No parent holds this node, so the extra reference keeps it alive before it is added and
    // after it is removed.
    off->retain();
    listen(off, "O", true, false);
    touch(TouchPhase::Began);
    // The listener is registered, but its node is not in the scene, so it hears nothing.
    EXPECT_EQ(log_, "");
    scene()->addChild(off);
    // A new finger id, because finger 0 is still down from the first dispatch.
    touch(TouchPhase::Began, 1);
    EXPECT_EQ(log_, "Ob ");
    off->removeFromParent();
    // The node had claimed finger 1, but a node outside the scene gets no further phases, so the
    // log does not grow.
    touch(TouchPhase::Ended, 1);  // its claimant left the scene
    EXPECT_EQ(log_, "Ob ");
    off->release();
}

TEST_F(DispatcherTest, AllAtOnceGetsUnswallowedTouchesAsOneBatch) {
    Node* n = child(0);
    // Records how many touches arrived with each callback, which shows the grouping.
    std::vector<size_t> batches;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) {
        batches.push_back(t.size());
    };
    all->onTouchesMoved = [&](const std::vector<Touch*>& t, Event*) {
        batches.push_back(t.size());
    };
    dispatcher().addEventListenerWithSceneGraphPriority(all, n);
    // A one-by-one listener above it swallows finger 2 only.
    auto* one = EventListenerTouchOneByOne::create();
    one->setSwallowTouches(true);
    one->onTouchBegan = [](Touch* t, Event*) { return t->getId() == 2; };
    dispatcher().addEventListenerWithSceneGraphPriority(one, child(1));

    // Three fingers begin and finger 2 is swallowed, so the batch listener gets 0 and 1 together.
    // The move of those two makes the second batch of 2.
    dispatcher().dispatchTouches(TouchPhase::Began, {{0, {1, 1}}, {1, {2, 2}}, {2, {3, 3}}});
    dispatcher().dispatchTouches(TouchPhase::Moved, {{0, {5, 5}}, {1, {6, 6}}});
    EXPECT_EQ(batches, (std::vector<size_t>{2, 2}));
}

TEST_F(DispatcherTest, QueuedMovesOfDifferentFingersArriveTogether) {
    Node* n = child(0);
    std::vector<size_t> moves;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesMoved = [&](const std::vector<Touch*>& t, Event*) { moves.push_back(t.size()); };
    dispatcher().addEventListenerWithSceneGraphPriority(all, n);
    auto& d = Director::getInstance();
    d.queueTouch(TouchPhase::Began, 0, {1, 1});
    d.queueTouch(TouchPhase::Began, 1, {2, 2});
    d.queueTouch(TouchPhase::Moved, 0, {3, 3});
    d.queueTouch(TouchPhase::Moved, 1, {4, 4});
    // Two moves of one finger cannot share a batch without losing a step, so the sizes are 2 for
    // fingers 0 and 1, then 1 for finger 0.
    d.queueTouch(TouchPhase::Moved, 0, {5, 5});  // same finger again: a new batch
    frames(1);
    // The queue is delivered within a single frame, yet both positions of finger 0 arrive.
    EXPECT_EQ(moves, (std::vector<size_t>{2, 1}));
}

TEST_F(DispatcherTest, TouchKeepsStartPreviousAndCurrent) {
    Node* n = child(0);
    // Each move overwrites these, so the checks below see the values from the last one.
    Vec2 start, prev, cur;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        prev = t->getPreviousLocation();
        cur = t->getLocation();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, n);
    touch(TouchPhase::Began, 0, {1, 1});
    touch(TouchPhase::Moved, 0, {2, 2});
    // The first move went from (1, 1) to (2, 2). This one makes (2, 2) the previous point, while
    // the start stays at (1, 1).
    touch(TouchPhase::Moved, 0, {4, 5});
    EXPECT_EQ(start, Vec2(1, 1));
    EXPECT_EQ(prev, Vec2(2, 2));
    EXPECT_EQ(cur, Vec2(4, 5));
}

TEST_F(DispatcherTest, ListenersChangedDuringADispatchAreSafe) {
    Node* a = child(1);
    Node* b = child(0);
    EventListenerTouchOneByOne* lb = listen(b, "B", false, false);
    auto* la = EventListenerTouchOneByOne::create();
    la->onTouchBegan = [&](Touch*, Event*) {
        log_ += "Ab ";
        // B lies below A and would be asked next in this same dispatch, so the removal has to take
        // effect at once.
        dispatcher().removeEventListener(lb);  // B is never called again
        // The new node lies above A, but the dispatch has already begun, so N must not show up in
        // the first log.
        listen(child(2), "N", false, false);   // takes part from the next dispatch
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(la, a);
    touch(TouchPhase::Began, 0);
    EXPECT_EQ(log_, "Ab ");
    // Otherwise the second touch would run this callback again, removing lb a second time and
    // adding another N.
    dispatcher().removeEventListener(la);
    touch(TouchPhase::Began, 1);
    EXPECT_EQ(log_, "Ab Nb ");
}

TEST_F(DispatcherTest, DestroyedNodeTakesItsListenersAlong) {
    Node* n = child(0);
    listen(n, "X", true, false);
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
    n->removeFromParent();
    // Removal from the parent alone may leave the node alive in the autorelease pool until the
    // frame ends.
    frames(1);  // the pool drains: the node is gone
    // The listener must go with its node, or the dispatcher would keep one tied to a destroyed
    // object.
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
}

TEST_F(DispatcherTest, KeysReachKeyListeners) {
    Node* n = child(0);
    auto* k = EventListenerKeyboard::create();
    // Any key other than Back would leave a question mark, so the final text checks the key code
    // as well as the phase.
    k->onKeyPressed = [&](KeyCode c, Event*) { log_ += c == KeyCode::Back ? "P" : "?"; };
    k->onKeyReleased = [&](KeyCode c, Event*) { log_ += c == KeyCode::Back ? "R" : "?"; };
    dispatcher().addEventListenerWithSceneGraphPriority(k, n);
    // The flag is true for a press and false for a release. Both wait in the Director until the
    // next frame.
    Director::getInstance().queueKey(KeyCode::Back, true);
    Director::getInstance().queueKey(KeyCode::Back, false);
    frames(1);
    // Both events arrive in one frame and keep the order in which they were queued.
    EXPECT_EQ(log_, "PR");
}

}  // namespace
}  // namespace engine
