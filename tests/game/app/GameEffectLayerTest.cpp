// The effect layer: where effects go, how they are scaled, and which record a move or a
// stop of a shared key reaches, with the layer's fixed log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "game/app/GameEffectLayer.h"
#include "mediators/ShellTestContent.h"

using engine::Node;
using engine::ParticleSystem;
using engine::Size;
using engine::Vec2;

namespace {

// Drives an effect layer placed in a bare test scene, using a small particle file written into the
// test content. Each add appends a record that ties a particle system to a key node, and later
// moves and stops find the system through that key. The tests read the records, the systems
// themselves and the logged lines to see which record was reached. The file's duration of -1 means
// endless emission, so a system here goes inactive only when something stops it.
const char* kSparkle = R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
    <key>totalParticles</key><integer>40</integer>
    <key>duration</key><real>-1</real>
    <key>life</key><real>2</real>
    <key>angle</key><real>90</real>
    <key>startSize</key><real>12</real>
    <key>startSizeVariance</key><real>2</real>
    <key>endSize</key><real>3</real>
    <key>startColor</key><array><real>1</real><real>1</real><real>1</real><real>1</real></array>
    <key>endColor</key><array><real>1</real><real>1</real><real>1</real><real>0</real></array>
    <key>texture</key><string>spark.png</string>
    <key>speed</key><real>30</real>
</dict></plist>)";

class GameEffectLayerTest : public game::testing::ShellTestContent {
protected:
    // The base set-up comes first, because the scene and the content helpers belong to it. The
    // picture and the particle file must be in place before a test adds an effect, since the
    // effect is loaded by file name.
    void SetUp() override {
        ShellTestContent::SetUp();
        addPicture("spark.png", 4, 4);
        writeContent("sparkle.plist", kSparkle);
        // Clearing the static makes the next getInstance build a new layer for this test, whatever
        // an earlier test left in it.
        GameEffectLayer::_s_instance = nullptr;
        layer_ = GameEffectLayer::getInstance();
        scene()->addChild(layer_);
        key_ = Node::create();
        scene()->addChild(key_);
    }
    // Returns the system of the newest record, relying on the layer appending at the back. The
    // pointer is borrowed: the record or the parent node keeps the system alive, not the caller.
    ParticleSystem* add(Node* key, Node* parent = nullptr, Vec2 at = {}) {
        layer_->addParticleSystemQuad("sparkle.plist", key, at, parent, false, 0.f);
        return layer_->getEffects().back().particle.get();
    }
    // The log lines since the last call.
    std::vector<std::string> takeLines() {
        std::vector<std::string> out;
        // Swapping with an empty vector hands over the lines and clears the log in one step, so
        // the next call sees only newer lines.
        out.swap(lines_);
        return out;
    }

    GameEffectLayer* layer_ = nullptr;
    Node* key_ = nullptr;
};

TEST_F(GameEffectLayerTest, GetInstanceMakesOneLayerUntilItGoes) {
    EXPECT_EQ(GameEffectLayer::getInstance(), layer_);
    // The scene holds the layer, so leaving it and draining the pool destroys the layer, which
    // must clear the static pointer. Otherwise the next getInstance would return a dead layer.
    layer_->removeFromParent();
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(GameEffectLayer::_s_instance, nullptr) << "a destroyed layer is forgotten";
    GameEffectLayer* next = GameEffectLayer::getInstance();
    ASSERT_NE(next, nullptr);
    scene()->addChild(next);  // owned by the scene from here
}

TEST_F(GameEffectLayerTest, AnEffectIsPlacedTurnedAndSizedForTheScreen) {
    engine::Director::getInstance().setWinSize(Size{384, 512});  // s = 0.5
    Node* parent = Node::create();
    scene()->addChild(parent);
    // The flip argument is true, so at s = 0.5 the x scale becomes -0.5 while y stays 0.5. The
    // file's start size of 12 becomes 24 and its variance of 2 becomes 4, doubled while the node
    // scale is halved.
    layer_->addParticleSystemQuad("sparkle.plist", key_, {30, 40}, parent, true, 45.f);
    ParticleSystem* system = layer_->getEffects().back().particle.get();
    EXPECT_EQ(system->getParent(), parent);
    EXPECT_EQ(system->getPosition(), (Vec2{30, 40}));
    EXPECT_FLOAT_EQ(system->getRotation(), 45.f);
    EXPECT_FLOAT_EQ(system->getScaleX(), -0.5f);
    EXPECT_FLOAT_EQ(system->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(system->getStartSize(), 24.f);
    EXPECT_FLOAT_EQ(system->getStartSizeVar(), 4.f);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(countLogged("22 add par"), 1);

    frames(30);
    EXPECT_GT(system->getParticleCount(), 0) << "emission started at once";
}

TEST_F(GameEffectLayerTest, WithoutAParentTheEffectSitsBehindTheLayersOtherChildren) {
    Node* other = Node::create();
    layer_->addChild(other);
    ParticleSystem* system = add(key_);
    EXPECT_EQ(system->getParent(), layer_);
    // A z order of -1 puts the effect below a child added with the default order, even though that
    // child was added first.
    EXPECT_EQ(system->getLocalZOrder(), -1);
    EXPECT_LT(system->getLocalZOrder(), other->getLocalZOrder());
    EXPECT_FLOAT_EQ(system->getScaleX(), 1.f) << "no flip asked";
}

// Records sharing a key are served in the order they were added. A move reaches just the first,
// while each stop takes one record out of the list, so the second stop finds the second effect.
TEST_F(GameEffectLayerTest, OneKeyTwoEffectsMoveTheFirstAndStopInTurn) {
    ParticleSystem* first = add(key_, nullptr, {1, 1});
    ParticleSystem* second = add(key_, nullptr, {2, 2});
    Node* otherKey = Node::create();
    scene()->addChild(otherKey);
    ParticleSystem* other = add(otherKey, nullptr, {3, 3});

    layer_->moveParticleSystemQuad(key_, {50, 60});
    EXPECT_EQ(first->getPosition(), (Vec2{50, 60}));
    EXPECT_EQ(second->getPosition(), (Vec2{2, 2}));
    layer_->moveParticleSystemQuad(Node::create(), {9, 9});  // an unknown key moves nothing
    EXPECT_EQ(other->getPosition(), (Vec2{3, 3}));

    layer_->removeParticleSystemQuad(key_);
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(second->isActive());
    EXPECT_EQ(first->getParent(), layer_) << "a stopped system stays to let its particles finish";
    layer_->removeParticleSystemQuad(key_);
    EXPECT_FALSE(second->isActive());
    EXPECT_TRUE(other->isActive());
    ASSERT_EQ(layer_->getEffects().size(), 1u);
    // Of three records, two stops have removed both of key_'s, which leaves the other key's record
    // at the front.
    EXPECT_EQ(layer_->getEffects().front().keyNode, otherKey);

    // Both of key_'s effects stopped: a further stop changes nothing.
    takeLines();
    // The log was emptied just before, so a count of 0 for "59", the line logged when a record is
    // stopped, speaks for this call alone.
    layer_->removeParticleSystemQuad(key_);
    EXPECT_EQ(layer_->getEffects().size(), 1u);
    EXPECT_TRUE(other->isActive());
    EXPECT_EQ(countLogged("59"), 0);
}

// The number after "63" or "60" is the system's active state, not whether the key matched. A
// record whose system is inactive logs "63 false" and is passed over; an active one logs "60
// true", and "59" follows only if its key matches and it is stopped.
TEST_F(GameEffectLayerTest, StopSkipsARecordWhoseSystemEndedAndLogsEachRecordWalked) {
    ParticleSystem* ended = add(key_);
    Node* otherKey = Node::create();
    scene()->addChild(otherKey);
    add(otherKey);
    // Stopping the system directly leaves its record in the list, which a stop through the layer
    // would not.
    ended->stopSystem();  // as when an effect's duration runs out
    takeLines();

    // The first record has this key but is inactive, and the second is active but has another key.
    // Both are walked and neither is removed, so the size stays 2.
    layer_->removeParticleSystemQuad(key_);
    EXPECT_EQ(takeLines(),
              (std::vector<std::string>{"parSize: 2", "63 false", "parSize: 2", "60 true"}));
    EXPECT_EQ(layer_->getEffects().size(), 2u) << "the ended record is not the one stopped";

    // Now the second record matches as well as being active, so "59" ends the log. The list drops
    // from 2 to 1, and the ended effect's record is the one left.
    layer_->removeParticleSystemQuad(otherKey);
    EXPECT_EQ(takeLines(),
              (std::vector<std::string>{"parSize: 2", "63 false", "parSize: 2", "60 true", "59"}));
    ASSERT_EQ(layer_->getEffects().size(), 1u);
    EXPECT_EQ(layer_->getEffects().front().particle.get(), ended);
}

// The effect hangs on the tool node, but its record is in the layer and its key is a different
// node still in the scene. Once the tool is gone, a move and a stop must still find the record by
// key and erase it.
TEST_F(GameEffectLayerTest, AStoppedEffectWhoseParentWentAwayIsSafe) {
    Node* tool = Node::create();
    scene()->addChild(tool);
    add(key_, tool);
    tool->removeFromParent();
    // Draining makes the tool's release take effect now, before the calls below, instead of at
    // some later frame.
    engine::AutoreleasePool::current().drain();
    layer_->moveParticleSystemQuad(key_, {5, 5});
    layer_->removeParticleSystemQuad(key_);
    EXPECT_TRUE(layer_->getEffects().empty());
}

// A file that can't be found still gives a record with a system in it, so callers can move or stop
// the effect by key without checking whether loading worked.
TEST_F(GameEffectLayerTest, AMissingParticleFileGivesAQuietEffectThatStillStops) {
    layer_->addParticleSystemQuad("nothing.plist", key_, {}, nullptr, false, 0.f);
    EXPECT_TRUE(loggedContaining("nothing.plist"));
    ASSERT_EQ(layer_->getEffects().size(), 1u);
    ParticleSystem* quiet = layer_->getEffects().front().particle.get();
    frames(30);
    EXPECT_EQ(quiet->getParticleCount(), 0);
    layer_->removeParticleSystemQuad(key_);
    EXPECT_TRUE(layer_->getEffects().empty());
}

}  // namespace
