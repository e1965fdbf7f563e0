// The committed sample skeleton loads cleanly and plays.
#include <gtest/gtest.h>

#include "SkeletonTestData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/content/ContentResolver.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;
using engine::testing::LogCapture;

TEST(SampleSkeletonTest, LoadsWithoutFaultsAndPlays) {
    setLogToStderr(false);
    ContentResolver& resolver = ContentResolver::getInstance();
    // The content root is a setting of a shared singleton, so it is remembered here and put back
    // after the block.
    const std::string oldRoot = resolver.getContentRoot();
    resolver.setContentRoot(MAKEOVER_SAMPLE_DIR);
    {
        // The enclosing block ends the capture and drops the data, skeleton and state before the
        // pool is drained.
        LogCapture log;
        RefPtr<SkeletonData> data =
            SkeletonData::loadFile("sample_skeleton.json", "sample_skeleton.atlas");
        ASSERT_NE(data, nullptr);
        // The pictures come from the greybox build, not from the source folder.
        for (const std::string& line : log.lines)
            EXPECT_NE(line.find("page picture"), std::string::npos) << line;
        EXPECT_NE(data->findSkin("big"), nullptr);
        RefPtr<Skeleton> skeleton = Skeleton::create(data);
        AnimationState state(*data);
        ASSERT_NE(state.setAnimation(0, "swing", true), nullptr);
        ASSERT_NE(state.setAnimation(1, "hop", false), nullptr);
        state.update(1.f);
        // The order matters: update moves track time, apply writes the pose into the bones, and
        // updateWorldTransform derives the world values that the bounds are measured from.
        state.apply(*skeleton);
        skeleton->updateWorldTransform();
        EXPECT_NEAR(skeleton->findBone("arm")->rotation, -60.f, 1e-3f);  // swing at its far end
        EXPECT_GT(skeleton->getBounds().size.width, 80.f);
        // Files are named relative to the content root, so cached results must not outlive the
        // switch back to the old root.
        Atlas::purgeCache();
        SkeletonData::purgeCache();
    }
    resolver.setContentRoot(oldRoot);
    AutoreleasePool::current().drain();
    setLogToStderr(true);
}
