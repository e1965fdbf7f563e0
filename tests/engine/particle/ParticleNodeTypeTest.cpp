/*
 * Loads one scene text before and after the particle node type is registered, to show that the
 * type name gives a plain node first and a particle system afterwards.
 */
#include <gtest/gtest.h>

#include "engine/particle/ParticleNodeType.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/ui/NodeFactory.h"
#include "engine/ui/SceneReader.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

class ParticleNodeTypeTest : public testing::EngineTest {
protected:
    void TearDown() override {
        // The registration goes into the NodeFactory singleton, which outlives the test, so
        // without this reset later tests in the process would still see the particle type.
        NodeFactory::getInstance().resetToBuiltIns();
        EngineTest::TearDown();
    }
};

TEST_F(ParticleNodeTypeTest, SceneFilesHoldParticleSystemsOnceTheTypeIsRegistered) {
    const std::string scene = R"({"version": 1, "root": {"children": [
        {"type": "particle", "name": "stars", "file": "stars.plist", "position": [10, 20]},
        {"type": "particle", "name": "nofile"}]}})";
    Node* before = SceneReader::loadFromText(scene, "scene.csb");
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(dynamic_cast<ParticleSystem*>(before->getChildByName("stars")), nullptr)
        << "unknown type: a node";

    registerParticleNodeType();
    // The second call checks that registering twice does no harm.
    registerParticleNodeType();
    Node* root = SceneReader::loadFromText(scene, "scene.csb");
    ASSERT_NE(root, nullptr);
    auto* stars = dynamic_cast<ParticleSystem*>(root->getChildByName("stars"));
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->getPosition(), (Vec2{10, 20}));
    ASSERT_NE(root->getChildByName("nofile"), nullptr)
        << "a particle node without a file is a plain node";
    EXPECT_EQ(dynamic_cast<ParticleSystem*>(root->getChildByName("nofile")), nullptr);
}

}  // namespace
}  // namespace engine
