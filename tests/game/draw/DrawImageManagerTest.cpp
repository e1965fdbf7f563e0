#include "game/draw/DrawImageManager.h"

#include <gtest/gtest.h>

#include "engine/support/EngineTest.h"

class DrawImageManagerTest : public engine::testing::EngineTest {};

TEST_F(DrawImageManagerTest, SingletonLivesInTheRunningScene) {
    DrawImageManager* manager = DrawImageManager::getInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getParent(), scene());
    EXPECT_EQ(DrawImageManager::getInstance(), manager);
}
