/*
 * Drives ParticleSystem through its settings, setters and clock, and checks counts, lifetimes,
 * positions and drawn pixels. Tests build settings, often with still(), put a system into the
 * scene, advance it with tick or frames, and then read its particles or draw the scene into a
 * small Renderer. A tick of 0 sets off a burst without any time passing, so that later ticks
 * measure from a known state. The random seed, the record of warnings given and the texture cache
 * outlast a single test, so the fixture sets or clears them around each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Particles that stay put and keep their look: only counts and lifetimes change.
ParticleSettings still(int total, float rate, float life, float duration) {
    ParticleSettings s;
    s.totalParticles = total;
    s.emissionRate = rate;
    s.life = life;
    s.duration = duration;
    // The colour would otherwise drift towards the default end colour over the particle's life;
    // making both ends equal keeps it constant whatever the defaults are.
    s.endColor = s.startColor;
    return s;
}

Texture* solidTexture(const char* key, int side, Color4B color) {
    Image* image = Image::create(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t* p = image->pixelAt(x, y);
            p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
        }
    }
    return TextureCache::getInstance().addImage(image, key);
}

// Premultiplied RGBA as the renderer stores it (r in the low byte).
uint32_t pixel(const Renderer& renderer, int x, int yFromTop) {
    // Rows follow one another from the top, and the row is widened to size_t before multiplying.
    // Opaque red reads as 0xff0000ff and opaque blue as 0xffff0000.
    return renderer.getPixels()[static_cast<size_t>(yFromTop) * renderer.getWidth() + x];
}

}  // namespace

class ParticleSystemTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Starting from the same seed makes the checks on random draws give the same result in
        // whatever order the tests run.
        seedRandom(1234);
        resetWarningsOnce();
        sink_ = addLogSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        removeLogSink(sink_);
        TextureCache::getInstance().removeAllTextures();
        EngineTest::TearDown();
    }
    ParticleSystem* addSystem(const ParticleSettings& settings) {
        ParticleSystem* system = ParticleSystem::createWithSettings(settings);
        scene()->addChild(system);
        return system;
    }
    int linesStartingWith(const std::string& prefix) const {
        int n = 0;
        for (const auto& line : lines_) n += line.rfind(prefix, 0) == 0;
        return n;
    }

    int sink_ = 0;
    std::vector<std::string> lines_;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToTheTotal) {
    // At 10 a second, a tick of 0.1 s makes one particle, and with a life of 10 s none dies during
    // the count.
    ParticleSystem* system = addSystem(still(100, 10.f, 10.f, -1.f));
    for (int i = 1; i <= 10; ++i) {
        tick(0.1f);
        EXPECT_EQ(system->getParticleCount(), i) << "after " << i << " ticks";
    }
    // The rate is kept over frames of any length, fractions carried over.
    ParticleSystem* fine = addSystem(still(100, 10.f, 10.f, -1.f));
    // Each frame of 1/60 s owes only a sixth of a particle, so rounding down frame by frame would
    // give none at all.
    frames(60);
    EXPECT_EQ(fine->getParticleCount(), 10);

    // A full system emits no more, and refills as particles die.
    ParticleSystem* capped = addSystem(still(5, 100.f, 0.5f, -1.f));
    std::vector<int> counts;
    for (int i = 0; i < 30; ++i) {
        tick(0.05f);
        counts.push_back(capped->getParticleCount());
    }
    EXPECT_EQ(counts.front(), 5);
    EXPECT_LE(*std::max_element(counts.begin(), counts.end()), 5);
    EXPECT_LT(*std::min_element(counts.begin(), counts.end()), 5);  // the first ones died
    // Index 15 is the state after 0.8 s, past the 0.5 s life of the first five, so a count of 5
    // from here on must come from new particles.
    EXPECT_EQ(*std::max_element(counts.begin() + 15, counts.end()), 5);
}

TEST_F(ParticleSystemTest, ParticlesLiveTheirLifeThenDie) {
    // A zero duration is a burst: the whole total on the first update.
    ParticleSystem* burst = addSystem(still(20, 0.f, 0.5f, 0.f));
    // The burst is born at the start of the update and ages through it: a life of 0.5 less 0.25
    // leaves the 0.25 checked below.
    tick(0.25f);
    EXPECT_EQ(burst->getParticleCount(), 20);
    // Active means still emitting, not still visible: the burst is over while its 20 particles
    // live on.
    EXPECT_FALSE(burst->isActive());
    for (const auto& p : burst->getParticles()) EXPECT_EQ(p.timeToLive, 0.25f);
    tick(0.125f);
    EXPECT_EQ(burst->getParticleCount(), 20);
    // A time to live of exactly 0 counts as dead. The steps are binary fractions, so the sum
    // reaches 0 without a rounding error.
    tick(0.125f);
    EXPECT_EQ(burst->getParticleCount(), 0);

    // A steady stream holds rate x life particles.
    ParticleSystem* stream = addSystem(still(100, 16.f, 1.f, -1.f));
    // Each tick adds 2 particles, and the 5 s covered are well past the life of 1 s, so the count
    // has settled at 16 x 1.
    for (int i = 0; i < 40; ++i) tick(0.125f);
    EXPECT_EQ(stream->getParticleCount(), 16);
}

TEST_F(ParticleSystemTest, LifeVarianceSpreadsLifetimesWithinTheRange) {
    ParticleSettings s = still(200, 0.f, 2.f, 0.f);
    s.lifeVariance = 0.5f;
    ParticleSystem* system = addSystem(s);
    // Sets off the burst without ageing it, so timeToLive still holds the life as it was drawn.
    tick(0.f);
    ASSERT_EQ(system->getParticleCount(), 200);
    float lo = 10.f, hi = 0.f;
    for (const auto& p : system->getParticles()) {
        lo = std::min(lo, p.timeToLive);
        hi = std::max(hi, p.timeToLive);
    }
    EXPECT_GE(lo, 1.5f);
    EXPECT_LE(hi, 2.5f);
    EXPECT_GT(hi - lo, 0.8f);  // 200 draws cover most of the range
    // Particles drawn with less than 2 s die here, about half of the 200; the bounds of 50 and 150
    // leave wide room around 100.
    tick(2.f);
    EXPECT_LT(system->getParticleCount(), 150);
    EXPECT_GT(system->getParticleCount(), 50);
    tick(0.5f);
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, DurationEndsEmissionAndEndlessNeverDoes) {
    ParticleSystem* timed = addSystem(still(100, 8.f, 5.f, 1.f));
    ParticleSystem* endless = addSystem(still(100, 8.f, 0.5f, -1.f));
    // Seven ticks make 0.875 s, just short of the 1 s duration; the eighth reaches it exactly,
    // having added one particle per tick.
    for (int i = 0; i < 7; ++i) tick(0.125f);
    EXPECT_TRUE(timed->isActive());
    tick(0.125f);
    EXPECT_FALSE(timed->isActive());
    EXPECT_EQ(timed->getParticleCount(), 8);
    // A frame that crosses the end emits only for the part before it.
    ParticleSystem* crossing = addSystem(still(100, 10.f, 5.f, 0.25f));
    tick(1.f);
    // 10 x 0.25 = 2.5 gives two whole particles; emitting for the full second of the frame would
    // have given 10.
    EXPECT_EQ(crossing->getParticleCount(), 2);

    // These 5 s bring the total to 7 s. The last particle of timed is due at 1 s and lives for 5,
    // so it is gone by then, while endless holds 8 x 0.5 = 4.
    for (int i = 0; i < 40; ++i) tick(0.125f);
    EXPECT_EQ(timed->getParticleCount(), 0);
    EXPECT_TRUE(endless->isActive());
    EXPECT_EQ(endless->getParticleCount(), 4);
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinishAndResetStartsAfresh) {
    ParticleSystem* system = addSystem(still(100, 8.f, 1.f, -1.f));
    // One particle comes due on each tick, at 0.125 s, 0.25 s and so on up to 0.625 s.
    for (int i = 0; i < 5; ++i) tick(0.125f);
    ASSERT_EQ(system->getParticleCount(), 5);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    tick(0.125f);
    EXPECT_EQ(system->getParticleCount(), 5);  // no new ones, none died yet
    tick(0.75f);
    // 1.5 s have passed, so the particles due up to 0.5 s have lived their 1 s; the one from 0.625
    // s lasts until 1.625 s.
    EXPECT_EQ(system->getParticleCount(), 1);  // the youngest is left
    tick(0.125f);
    EXPECT_EQ(system->getParticleCount(), 0);
    // Running dry does not detach a system by itself; that takes setAutoRemoveOnFinish.
    EXPECT_EQ(scene()->getChildrenCount(), 1u);  // stays in its parent

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getElapsed(), 0.f);
    tick(0.125f);
    EXPECT_EQ(system->getParticleCount(), 1);
    // A reset drops live particles too.
    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, AutoRemoveTakesAFinishedSystemOffItsParent) {
    ParticleSystem* kept = addSystem(still(10, 0.f, 0.3f, 0.f));
    ParticleSystem* removed = addSystem(still(10, 0.f, 0.3f, 0.f));
    removed->setAutoRemoveOnFinish(true);
    tick(0.1f);
    EXPECT_EQ(scene()->getChildrenCount(), 2u);  // inactive, but particles still alive
    tick(0.1f);
    // The ticks add up to 0.4 s, past the life of 0.3 s, so both bursts are over, but only the
    // flagged system leaves the scene.
    tick(0.2f);
    ASSERT_EQ(scene()->getChildrenCount(), 1u);
    EXPECT_EQ(scene()->getChildren()[0], kept);
    frames(2);  // the removed one is gone without fault
}

TEST_F(ParticleSystemTest, SameSeedReplaysTheSameParticles) {
    ParticleSettings s;
    s.totalParticles = 50;
    s.emissionRate = 40.f;
    s.life = 1.f, s.lifeVariance = 0.5f;
    s.angleVariance = 180.f;
    s.speed = 50.f, s.speedVariance = 20.f;
    s.sourcePositionVariance = Vec2{10.f, 5.f};
    s.startSizeVariance = 4.f;
    s.startColorVariance = Color4F{0.5f, 0.5f, 0.5f, 0.f};
    auto run = [&](uint64_t seed) {
        seedRandom(seed);
        ParticleSystem* system = addSystem(s);
        frames(30);
        // Takes a copy, because the particles are compared after the system has left the scene.
        std::vector<ParticleSystem::Particle> out = system->getParticles();
        // Each run must have the random numbers to itself: a system left in the scene would go on
        // drawing from the same sequence during the next run.
        system->removeFromParent();
        return out;
    };
    auto a = run(99), b = run(99), c = run(100);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pos, b[i].pos);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_EQ(a[i].timeToLive, b[i].timeToLive);
        EXPECT_EQ(a[i].color.r, b[i].color.r);
    }
    EXPECT_NE(a[0].pos, c[0].pos);
}

TEST_F(ParticleSystemTest, GravityModeFliesAndFalls) {
    ParticleSettings s = still(1, 0.f, 10.f, 0.f);
    s.angle = 0.f;
    s.speed = 100.f;
    s.gravity = Vec2{0.f, -20.f};
    ParticleSystem* system = addSystem(s);
    tick(0.f);
    for (int i = 0; i < 100; ++i) tick(0.01f);
    const auto& p = system->getParticles().at(0);
    EXPECT_NEAR(p.pos.x, 100.f, 0.01f);
    // Steps of 0.01 s miss the exact -10 by about 0.1: adding gravity before each move gives
    // -10.1, and after it -9.9. The tolerance accepts either order.
    EXPECT_NEAR(p.pos.y, -10.f, 0.15f);  // -g t^2 / 2, stepped
    EXPECT_NEAR(p.direction.y, -20.f, 0.01f);
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheEmitter) {
    ParticleSettings s = still(1, 0.f, 10.f, 0.f);
    s.emitterMode = ParticleEmitterMode::Radius;
    s.angle = 0.f;
    s.startRadius = 40.f;
    s.endRadius = 20.f;
    s.rotatePerSecond = 90.f;
    ParticleSystem* system = addSystem(s);
    tick(0.f);
    EXPECT_TRUE(system->getParticles().at(0).pos.fuzzyEquals(Vec2{40.f, 0.f}, 1e-4f));
    for (int i = 0; i < 10; ++i) tick(0.1f);
    // A quarter turn counter-clockwise, the radius a tenth of its way from 40 to 20.
    EXPECT_TRUE(system->getParticles().at(0).pos.fuzzyEquals(Vec2{0.f, 38.f}, 1e-3f));
}

TEST_F(ParticleSystemTest, PositionTypeSaysWhatParticlesFollow) {
    struct Case {
        ParticlePositionType type;
        Vec2 afterEmitterMove, afterParentMove;
    };
    // Born at world (10, 0); then the emitter moves by (5, 0), then its parent by (0, 7).
    const Case cases[] = {
        {ParticlePositionType::Free, {10.f, 0.f}, {10.f, 0.f}},
        {ParticlePositionType::Relative, {10.f, 0.f}, {10.f, 7.f}},
        {ParticlePositionType::Grouped, {15.f, 0.f}, {15.f, 7.f}},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        scene()->addChild(parent);
        ParticleSettings s = still(1, 0.f, 10.f, 0.f);
        s.positionType = c.type;
        ParticleSystem* system = ParticleSystem::createWithSettings(s);
        system->setPosition(Vec2{10.f, 0.f});
        parent->addChild(system);
        // The particle is born while the emitter is at (10, 0) and the parent at the origin, so
        // the three types agree at first and differ only once the nodes move.
        tick(0.f);
        ASSERT_EQ(system->getParticleCount(), 1);
        EXPECT_TRUE(system->getParticleWorldPosition(0).fuzzyEquals(Vec2{10.f, 0.f}, 1e-4f));
        system->setPosition(Vec2{15.f, 0.f});
        // No tick runs between the move and this check: the world position has to follow from
        // where the nodes are now, not from the last update.
        EXPECT_TRUE(system->getParticleWorldPosition(0).fuzzyEquals(c.afterEmitterMove, 1e-4f))
            << static_cast<int>(c.type);
        parent->setPosition(Vec2{0.f, 7.f});
        EXPECT_TRUE(system->getParticleWorldPosition(0).fuzzyEquals(c.afterParentMove, 1e-4f))
            << static_cast<int>(c.type);
        parent->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, NodeScaleRotationAndFlipApplyToParticleOffsets) {
    struct Case {
        float scaleX, scaleY, rotation;
        Vec2 expected;  // after flying 10 points along the node's +x
    };
    // With y pointing up, the first row doubles the 10 points to 20 and turns them down: 50 - 20 =
    // 30. The last turns them up and to the right by 45 degrees, which gives 10 x cos 45 = 7.07 on
    // each axis.
    const Case cases[] = {
        {2.f, 2.f, 90.f, {50.f, 30.f}},  // clockwise: +x of the node points down
        {-1.f, 1.f, 0.f, {40.f, 50.f}},  // a flipped emitter sends them the other way
        {1.f, 1.f, -45.f, {50.f + 7.0710678f, 50.f + 7.0710678f}},
    };
    for (const Case& c : cases) {
        ParticleSettings s = still(1, 0.f, 10.f, 0.f);
        s.angle = 0.f;
        s.speed = 10.f;
        ParticleSystem* system = addSystem(s);
        system->setPosition(Vec2{50.f, 50.f});
        system->setScale(c.scaleX, c.scaleY);
        system->setRotation(c.rotation);
        tick(0.f);
        tick(1.f);
        Vec2 at = system->getParticleWorldPosition(0);
        EXPECT_TRUE(at.fuzzyEquals(c.expected, 1e-3f))
            << c.scaleX << " " << c.rotation << ": " << at.x << ", " << at.y;
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, StartSizeIsReadableAndSettableForNewParticles) {
    ParticleSettings s = still(10, 10.f, 10.f, -1.f);
    s.startSize = 30.f;
    s.startSizeVariance = 6.f;
    ParticleSystem* system = addSystem(s);
    system->setScale(3.f);
    // Particles start at their authored size on screen whatever the node's scale.
    system->setStartSize(system->getStartSize() / 3.f);
    // 30 / 3 = 10 and 6 / 3 = 2, so particles are born with sizes from 8 to 12, which the scale of
    // 3 draws as 24 to 36. Both setters run before the first tick, as they count for new particles
    // only.
    system->setStartSizeVar(system->getStartSizeVar() / 3.f);
    EXPECT_FLOAT_EQ(system->getStartSize(), 10.f);
    EXPECT_FLOAT_EQ(system->getStartSizeVar(), 2.f);
    for (int i = 0; i < 10; ++i) tick(0.1f);
    ASSERT_EQ(system->getParticleCount(), 10);
    for (const auto& p : system->getParticles()) {
        EXPECT_GE(p.size, 8.f);
        EXPECT_LE(p.size, 12.f);
    }
}

TEST_F(ParticleSystemTest, SizeAndColourMoveFromStartToEnd) {
    ParticleSettings s = still(1, 0.f, 2.f, 0.f);
    s.startSize = 10.f;
    s.endSize = 30.f;
    s.startColor = Color4F{1.f, 0.f, 0.f, 1.f};
    s.endColor = Color4F{0.f, 0.f, 1.f, 0.f};
    ParticleSystem* system = addSystem(s);
    tick(0.f);
    // 1 s of a 2 s life is halfway: the size is 10 + (30 - 10) x 0.5 = 20, and each colour channel
    // moves by the same share.
    tick(1.f);
    const auto& p = system->getParticles().at(0);
    EXPECT_FLOAT_EQ(p.size, 20.f);
    EXPECT_FLOAT_EQ(p.color.r, 0.5f);
    EXPECT_FLOAT_EQ(p.color.b, 0.5f);
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);
}

TEST_F(ParticleSystemTest, TotalParticlesCanShrinkAndIsBounded) {
    ParticleSystem* system = addSystem(still(10, 0.f, 5.f, 0.f));
    tick(0.f);
    ASSERT_EQ(system->getParticleCount(), 10);
    system->setTotalParticles(4);
    EXPECT_EQ(system->getParticleCount(), 4);
    system->setTotalParticles(1 << 30);
    EXPECT_EQ(system->getTotalParticles(), ParticleSystem::kMaxTotalParticles);
    system->setTotalParticles(-3);
    EXPECT_EQ(system->getTotalParticles(), 0);
}

TEST_F(ParticleSystemTest, OddFrameTimesDoNotHurt) {
    ParticleSystem* system = addSystem(still(100, 1000.f, 1.f, -1.f));
    // update is called directly, not through tick, so that the odd times reach this system alone.
    // Negative, NaN and infinite times must each leave it as it was, without a single particle.
    system->update(-1.f);
    system->update(std::numeric_limits<float>::quiet_NaN());
    system->update(std::numeric_limits<float>::infinity());
    EXPECT_EQ(system->getParticleCount(), 0);
    // 1e6 s at 1000 a second would owe 1e9 particles; the total of 100 bounds the work, and none
    // outlives its 1 s.
    system->update(1e6f);  // a long stall fills the system once and they all die
    EXPECT_EQ(system->getParticleCount(), 0);
    // 0.05 x 1000 = 50 exactly, so neither the stall nor the odd times before it left particles
    // owing.
    system->update(0.05f);
    EXPECT_EQ(system->getParticleCount(), 50);
}

TEST_F(ParticleSystemTest, RunawayValuesFromCodeNeitherLiveForeverNorDraw) {
    solidTexture("spark.png", 2, Color4B{255, 255, 255, 255});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(ParticleSystem&)> spoil;
        // A life of 2 s keeps all 4 particles alive after one second, whatever their looks. A NaN
        // life must give 0: NaN compares false with every number, so a plain test for no time left
        // would not end such particles.
        int aliveAfterASecond;
    };
    const Case cases[] = {
        {"NaN life", [&](ParticleSystem& p) { p.setLife(nan); }, 0},
        {"size over a zero scale", [&](ParticleSystem& p) { p.setStartSize(8.f / 0.f); }, 4},
        {"NaN speed", [&](ParticleSystem& p) { p.setSpeed(nan); }, 4},
        {"endless growth", [&](ParticleSystem& p) { p.setEndSize(inf); }, 4},
        {"huge size", [&](ParticleSystem& p) { p.setStartSize(1e30f); }, 4},
        {"NaN colour",
         [&](ParticleSystem& p) {
             p.setStartColor(Color4F{nan, nan, nan, nan});
         },
         4},
        {"NaN spin", [&](ParticleSystem& p) { p.setStartSpin(nan); }, 4},
    };
    Renderer renderer(8, 8);
    for (const Case& c : cases) {
        ParticleSettings s = still(4, 0.f, 2.f, 0.f);
        s.texture = "spark.png";
        s.startSize = 4.f;
        ParticleSystem* system = addSystem(s);
        system->setPosition(Vec2{4.f, 4.f});
        c.spoil(*system);
        tick(0.5f);
        tick(0.5f);
        EXPECT_EQ(system->getParticleCount(), c.aliveAfterASecond) << c.what;
        renderer.drawTree(*scene());  // must not reach the renderer with runaway numbers
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, DrawsTintedQuadsOfItsTexture) {
    solidTexture("spark.png", 2, Color4B{255, 255, 255, 255});
    ParticleSettings s = still(1, 0.f, 10.f, 0.f);
    s.startSize = 4.f;
    s.startColor = s.endColor = Color4F{1.f, 0.f, 0.f, 1.f};
    s.texture = "spark.png";
    ParticleSystem* system = addSystem(s);
    system->setPosition(Vec2{4.f, 4.f});
    tick(0.f);
    Renderer renderer(8, 8);
    renderer.clear(Color4B{0, 0, 0, 0});
    renderer.drawTree(*scene());
    // A 4 x 4 quad centred on (4, 4): pixels 2..5 both ways.
    EXPECT_EQ(pixel(renderer, 2, 2), 0xff0000ffu);
    EXPECT_EQ(pixel(renderer, 5, 5), 0xff0000ffu);
    EXPECT_EQ(pixel(renderer, 1, 4), 0u);
    EXPECT_EQ(pixel(renderer, 6, 4), 0u);

    // Node opacity fades the particles; the node's scale grows their quads.
    system->setOpacity(0);
    // At opacity 0 the draw puts nothing over the old picture, so without this clear the red quad
    // from the first draw would still be there.
    renderer.clear(Color4B{0, 0, 0, 0});
    renderer.drawTree(*scene());
    EXPECT_EQ(pixel(renderer, 3, 3), 0u);
    system->setOpacity(255);
    system->setScale(2.f);
    renderer.clear(Color4B{0, 0, 0, 0});
    renderer.drawTree(*scene());
    // Scale 2 makes the quad 8 x 8, which fills the renderer from corner to corner.
    EXPECT_EQ(pixel(renderer, 0, 0), 0xff0000ffu);
    EXPECT_EQ(pixel(renderer, 7, 7), 0xff0000ffu);
}

TEST_F(ParticleSystemTest, SpinTurnsTheQuad) {
    // A 4 x 2 texture, left half green, right half blue: a half turn swaps the halves.
    Image* image = Image::create(4, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = image->pixelAt(x, y);
            p[0] = 0, p[1] = x < 2 ? 255 : 0, p[2] = x < 2 ? 0 : 255, p[3] = 255;
        }
    }
    Texture* texture = Texture::createWithImage(image);
    ParticleSettings s = still(1, 0.f, 10.f, 0.f);
    s.startSize = 8.f;  // the longer side; the quad is 8 x 4
    // Equal start and end spin hold the quad at a half turn for its whole life, so the picture
    // does not depend on the particle's age.
    s.startSpin = s.endSpin = 180.f;
    ParticleSystem* system = addSystem(s);
    system->setTexture(texture);
    system->setPosition(Vec2{4.f, 4.f});
    tick(0.f);
    Renderer renderer(8, 8);
    renderer.clear(Color4B{0, 0, 0, 0});
    renderer.drawTree(*scene());
    EXPECT_EQ(pixel(renderer, 1, 4), 0xffff0000u);  // blue on the left
    EXPECT_EQ(pixel(renderer, 6, 4), 0xff00ff00u);  // green on the right
    EXPECT_EQ(pixel(renderer, 4, 1), 0u);           // only 4 high
}

TEST_F(ParticleSystemTest, TextureCanBeReplacedWhileRunning) {
    solidTexture("red.png", 2, Color4B{255, 0, 0, 255});
    Texture* green = solidTexture("green.png", 2, Color4B{0, 255, 0, 255});
    ParticleSettings s = still(1, 0.f, 10.f, 0.f);
    s.startSize = 8.f;
    s.texture = "red.png";
    ParticleSystem* system = addSystem(s);
    system->setPosition(Vec2{4.f, 4.f});
    tick(0.f);
    Renderer renderer(8, 8);
    renderer.drawTree(*scene());
    EXPECT_EQ(pixel(renderer, 4, 4), 0xff0000ffu);
    system->setTexture(green);
    EXPECT_EQ(system->getPictureName(), "green.png");
    // Nothing is cleared between the draws, as the opaque 8 x 8 quad covers the whole renderer. No
    // tick runs either: the particle already alive shows the new texture.
    renderer.drawTree(*scene());
    EXPECT_EQ(pixel(renderer, 4, 4), 0xff00ff00u);
    system->setTexture("red.png");
    renderer.drawTree(*scene());
    EXPECT_EQ(pixel(renderer, 4, 4), 0xff0000ffu);
}

TEST_F(ParticleSystemTest, MissingTextureDrawsNothingAndLogsOnce) {
    ParticleSettings s = still(5, 0.f, 10.f, 0.f);
    s.startSize = 8.f;
    s.texture = "no_such_spark.png";
    ParticleSystem* system = addSystem(s);
    ParticleSystem* again = addSystem(s);
    system->setPosition(Vec2{4.f, 4.f});
    tick(0.f);
    EXPECT_EQ(system->getTexture(), nullptr);
    EXPECT_EQ(system->getParticleCount(), 5);  // they still live, unseen
    Renderer renderer(8, 8);
    renderer.clear(Color4B{0, 0, 0, 0});
    renderer.drawTree(*scene());
    for (int i = 0; i < 64; ++i) EXPECT_EQ(renderer.getPixels()[i], 0u);
    // The missing name is now asked for a third time, after the two systems created with it, and
    // still only one line may be logged.
    again->setTexture("no_such_spark.png");
    EXPECT_EQ(linesStartingWith("IMAGE: missing picture 'no_such_spark.png'"), 1);
    EXPECT_EQ(lines_.size(), 1u);
}
