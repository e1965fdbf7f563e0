// The effect layer inside the running game: one per room build, above the room and the
// menu, and nothing of the room left behind carries over.
#include <gtest/gtest.h>

#include "game/app/GameEffectLayer.h"
#include "game/app/GameScene.h"
#include "support/GameAppTest.h"

using engine::Node;

namespace {

// Launches the game to the street, leaves an effect running in the effect layer, and switches to
// the spa to see what the new build holds. The layer is reached both by its tag on the host and
// through getInstance, and the two must agree before and after the switch. The host node itself is
// looked up once and used again for the second room.
class GameEffectLayerRoomTest : public game::testing::GameAppTest {};

TEST_F(GameEffectLayerRoomTest, EachBuildMakesTheLayerAnewAboveTheRoomAndTheMenu) {
    launchToStreet();
    GameScene* host = GameScene::gameScene;
    Node* layer = host->getChildByTag(1114);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(GameEffectLayer::getInstance(), layer);
    EXPECT_EQ(layer->getLocalZOrder(), 11);
    for (int tag : {1110, 1111, 1112, 1113}) {
        Node* below = host->getChildByTag(tag);
        ASSERT_NE(below, nullptr) << tag;
        EXPECT_LT(below->getLocalZOrder(), 11) << tag;
    }

    // The effect is keyed to a node inside the room but given no parent, so it hangs on the layer
    // itself. That makes the later child count of 0 a real check on the new layer.
    Node* key = Node::create();
    host->getChildByTag(1111)->addChild(key);
    GameEffectLayer::getInstance()->addParticleSystemQuad("sparkle.plist", key, {10, 10}, nullptr,
                                                          false, 0.f);
    ASSERT_EQ(GameEffectLayer::getInstance()->getEffects().size(), 1u);

    // The old layer pointer is not used past this switch; the layer is looked up again by tag.
    switchTo(HOUSE_SPA);
    Node* next = host->getChildByTag(1114);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(GameEffectLayer::getInstance(), next);
    EXPECT_TRUE(GameEffectLayer::getInstance()->getEffects().empty())
        << "the street's effect ended with it";
    EXPECT_EQ(next->getChildrenCount(), 0u);
}

}  // namespace
