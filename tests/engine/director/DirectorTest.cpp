/*
 * Checks what the director puts off until a frame runs: scene changes, queued calls and timers.
 * Each test asks for something, sees that nothing has happened yet, then steps frames and counts.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::kFrame;

class DirectorTest : public EngineTest {};

TEST_F(DirectorTest, ReplaceSceneTakesEffectNextFrame) {
    Scene* next = Scene::create();
    int changes = 0;
    // Counts only notices that name the new scene.
    Director::getInstance().addSceneChangeObserver([&](Scene* s) { changes += s == next; });
    Director::getInstance().replaceScene(next);
    EXPECT_EQ(Director::getInstance().getRunningScene(), scene());
    frames(1);
    EXPECT_EQ(Director::getInstance().getRunningScene(), next);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(next->isRunning());
}

TEST_F(DirectorTest, StoppedLoopDoesNothingAndTimeScaleSpeedsTimers) {
    int fired = 0;
    scene()->scheduleOnce([&](float) { ++fired; }, 0.5f, "k");
    Director::getInstance().stopAnimation();
    // Far longer than the timer's 0.5 s, yet none of it counts towards the timer after the
    // restart.
    frames(100);
    EXPECT_EQ(fired, 0);
    Director::getInstance().startAnimation();
    Director::getInstance().setTimeScale(2.f);
    // At double speed 0.5 s passes in 0.25 s, or 15 frames, so 14 are one too few.
    frames(14);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(DirectorTest, EngineThreadQueueRunsAtNextTick) {
    int ran = 0;
    Director::getInstance().runOnEngineThread([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    frames(1);
    EXPECT_EQ(ran, 1);
    frames(1);
    EXPECT_EQ(ran, 1);
}

TEST_F(DirectorTest, NodeTimersWaitWhileTheNodeIsOutsideTheScene) {
    Node* n = Node::create();
    // The test's own reference keeps the node alive while no parent holds it; the release at the
    // end balances it.
    n->retain();
    int fired = 0;
    n->schedule([&](float) { ++fired; }, "k");
    frames(3);
    EXPECT_EQ(fired, 0);
    scene()->addChild(n);
    frames(3);
    EXPECT_EQ(fired, 3);
    n->removeFromParentAndCleanup(false);
    frames(3);
    EXPECT_EQ(fired, 3);  // paused outside the scene, not unscheduled
    scene()->addChild(n);
    frames(1);
    EXPECT_EQ(fired, 4);
    n->removeFromParent();  // with cleanup: gone for good
    scene()->addChild(n);
    frames(3);
    EXPECT_EQ(fired, 4);
    n->release();
}

}  // namespace
}  // namespace engine
