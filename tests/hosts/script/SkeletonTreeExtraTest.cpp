/*
 * Builds a small skeleton from text, gives it a skin attachment and an animation, and checks the
 * JSON fields that addSkeletonFields derives from that state.
 */
#include <gtest/gtest.h>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "hosts/script/SkeletonTreeExtra.h"
#include "tests/engine/skeleton/SkeletonTestData.h"

namespace script {
namespace {

TEST(SkeletonTreeExtraTest, SkeletonsGiveSkinTracksAndEachSlotsAttachmentWithItsSkin) {
    engine::RefPtr<engine::Atlas> atlas(
        engine::Atlas::createFromText(engine::testing::kArmAtlas, "arm.atlas"));
    engine::RefPtr<engine::SkeletonData> data(engine::SkeletonData::createFromText(
        engine::testing::kArmSkeleton, atlas.get(), 1.f, "arm.json"));
    ASSERT_TRUE(data);
    engine::RefPtr<engine::SkeletonAnimation> node(
        engine::SkeletonAnimation::createWithData(data.get()));
    // Only the body slot is switched to another skin, so slot 0 must report "pifu2" while slot 1
    // still reports "default".
    node->getSkeleton()->setAttachmentFromSkin("body", "pifu2", "box");
    // Track 2 is used with 0 and 1 left unset, which shows that the output carries the track's own
    // index and has no entries for the unused ones.
    node->setAnimation(2, "wave", true);

    nlohmann::ordered_json out;
    addSkeletonFields(*node, out);
    EXPECT_EQ(out["tracks"],
              nlohmann::ordered_json::parse(R"([{"track": 2, "animation": "wave"}])"));
    EXPECT_EQ(out["slots"][0]["slot"], "body");
    EXPECT_EQ(out["slots"][0]["skin"], "pifu2");
    EXPECT_EQ(out["slots"][1]["skin"], "default");

    nlohmann::ordered_json plain;
    addSkeletonFields(engine::Node(), plain);
    EXPECT_TRUE(plain.empty()) << "other nodes get nothing";
}

}  // namespace
}  // namespace script
