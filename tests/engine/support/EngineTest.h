// Fixture for engine tests: a fresh director per test, a running scene, and a virtual
// clock ticked in whole frames. Nothing here sleeps.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace engine::testing {

inline constexpr float kFrame = 1.f / 60.f;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        Director::destroyInstance();
        scene_ = Scene::create();
        Director::getInstance().runWithScene(scene_);
        Director::getInstance().tick(0.f);  // the scene becomes the running scene
    }
    void TearDown() override {
        Director::destroyInstance();
        AutoreleasePool::current().drain();
        setLogToStderr(true);
    }
    void tick(float dt) { Director::getInstance().tick(dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tick(kFrame);
    }
    Scene* scene() const { return scene_; }

    Scene* scene_ = nullptr;
};

}  // namespace engine::testing
