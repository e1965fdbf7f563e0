/*
 * Checks the audio engine through a backend that records calls, so no sound is needed. Calls go
 * into the engine, which normalises arguments, keeps its own view of music, volumes and live
 * effects, and passes the call on; the backend then sends an event to its listeners. The tests
 * compare three things: the recorded events, the engine's getters and the backend's own state. The
 * engine is a singleton, so it is destroyed before and after each test to keep state from leaking
 * between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"

namespace engine {
namespace {

// A fresh engine per test with its default recording backend and a listener that keeps
// "kind call file" for every event.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying first makes the getInstance call on the next line build a new engine with its
        // default backend, whatever ran before.
        AudioEngine::destroyInstance();
        backend_ = dynamic_cast<RecordingAudioBackend*>(&audio().getBackend());
        ASSERT_NE(backend_, nullptr);
        // The listener writes into this fixture, so it must not outlive it. TearDown destroys the
        // engine, and its backend with it, while the fixture still exists.
        backend_->addListener([this](const AudioEvent& e) {
            events_.push_back(e);
            lines_.push_back(e.kind + " " + e.call + (e.file.empty() ? "" : " " + e.file));
        });
    }
    void TearDown() override { AudioEngine::destroyInstance(); }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }

    // Not owned: the engine holds the backend. The pointer is dead as soon as the backend is
    // replaced, so a test that does so has to clear it.
    RecordingAudioBackend* backend_ = nullptr;
    std::vector<AudioEvent> events_;
    std::vector<std::string> lines_;
};

// Reads an event field as a double whichever type it was stored in; a bool becomes 1 or 0. A
// missing field gives -999, outside the ranges used here, so the comparison fails without a crash.
// A value of another type makes std::get throw.
double number(const AudioEvent& e, const std::string& name) {
    const AudioEvent::Value* v = e.field(name);
    if (!v) return -999;
    if (auto* d = std::get_if<double>(v)) return *d;
    if (auto* i = std::get_if<long long>(v)) return double(*i);
    return std::get<bool>(*v) ? 1 : 0;
}

TEST_F(AudioEngineTest, EveryCallIsReportedWithKindCallAndFile) {
    audio().playBackgroundMusic("start.mp3", true);
    audio().preloadEffect("click.wav");
    // It has to loop: a one-shot is finished at once, and the pause, resume and stop events below
    // could then no longer name its file.
    unsigned id = audio().playEffect("shower.mp3", true);
    audio().pauseEffect(id);
    audio().resumeEffect(id);
    audio().stopEffect(id);
    audio().setBackgroundMusicVolume(0.f);
    audio().setEffectsVolume(0.f);
    // The two combined calls have no event of their own. Each is reported as a music event
    // followed by an effects event, which is why 13 calls give 15 lines.
    audio().pauseAll();
    audio().resumeAll();
    audio().unloadEffect("click.wav");
    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    std::vector<std::string> expected = {
        "music playBackgroundMusic start.mp3",   "sound preloadEffect click.wav",
        "sound playEffect shower.mp3",           "sound pauseEffect shower.mp3",
        "sound resumeEffect shower.mp3",         "sound stopEffect shower.mp3",
        "music setBackgroundMusicVolume",        "sound setEffectsVolume",
        "music pauseBackgroundMusic start.mp3",  "sound pauseAllEffects",
        "music resumeBackgroundMusic start.mp3", "sound resumeAllEffects",
        "sound unloadEffect click.wav",          "sound stopAllEffects",
        "music stopBackgroundMusic start.mp3",
    };
    EXPECT_EQ(lines_, expected);
    EXPECT_EQ(std::get<bool>(*events_[0].field("loop")), true);
}

TEST_F(AudioEngineTest, EffectArgumentsAreNormalisedBeforeTheBackendSeesThem) {
    struct Case {
        float pitch, pan, gain;
        double wantPitch, wantPan, wantGain;
    };
    // Pitch has a floor of 0.01, pan is held to [-1, 1] and gain to [0, 1]. In the third row 0, -3
    // and 2 become 0.01, -1 and 1; the fourth pushes pan and gain past their other limits.
    const Case cases[] = {
        {1.f, 0.f, 1.f, 1.0, 0.0, 1.0},
        {1.5f, -0.5f, 0.25f, 1.5, -0.5, 0.25},
        {0.f, -3.f, 2.f, 0.01, -1.0, 1.0},
        {-1.f, 3.f, -1.f, 0.01, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        // Cleared for each row so that index 0 is the event of this row's call.
        events_.clear();
        unsigned id = audio().playEffect("fenpu.wav", false, c.pitch, c.pan, c.gain);
        ASSERT_EQ(events_.size(), 1u);
        const AudioEvent& e = events_[0];
        EXPECT_EQ(number(e, "id"), id);
        EXPECT_EQ(number(e, "loop"), 0);
        EXPECT_NEAR(number(e, "pitch"), c.wantPitch, 1e-6);
        EXPECT_NEAR(number(e, "pan"), c.wantPan, 1e-6);
        EXPECT_NEAR(number(e, "gain"), c.wantGain, 1e-6);
    }
}

TEST_F(AudioEngineTest, MusicStateFollowsTheCalls) {
    EXPECT_EQ(audio().getBackgroundMusic(), "");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Pausing with no music changes nothing but is still reported.
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPaused());
    EXPECT_EQ(lines_.back(), "music pauseBackgroundMusic");

    audio().playBackgroundMusic("start.mp3", true);
    audio().pauseBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPaused());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The engine and the backend each keep a paused state, and both are checked so that they
    // cannot drift apart.
    EXPECT_TRUE(backend_->isMusicPaused());
    // New music replaces the paused one and plays.
    audio().playBackgroundMusic("street.mp3", false);
    EXPECT_EQ(audio().getBackgroundMusic(), "street.mp3");
    EXPECT_FALSE(audio().isBackgroundMusicLooping());
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(backend_->getMusic(), "street.mp3");
    EXPECT_FALSE(backend_->isMusicPaused());
    audio().stopBackgroundMusic();
    EXPECT_EQ(audio().getBackgroundMusic(), "");
    EXPECT_EQ(backend_->getMusic(), "");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, VolumesAreClampedAndKept) {
    audio().setBackgroundMusicVolume(1.5f);
    audio().setEffectsVolume(-0.5f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.f);
    EXPECT_EQ(audio().getEffectsVolume(), 0.f);
    EXPECT_EQ(backend_->getMusicVolume(), 1.f);
    EXPECT_EQ(backend_->getEffectsVolume(), 0.f);
    // The second event belongs to the effects volume and carries the clamped 0, not the -0.5
    // passed in.
    EXPECT_EQ(number(events_[1], "volume"), 0.0);
    // Muted effects still start and get an id.
    EXPECT_NE(audio().playEffect("mianmo.mp3", true), 0u);
    EXPECT_EQ(audio().getLiveEffectCount(), 1u);
}

TEST_F(AudioEngineTest, LoopsStayLiveUntilStoppedAndOneShotsFinishAtOnce) {
    // A one-shot still gets its own id, but with this backend it is no longer live when the call
    // returns. Only the two loops count below.
    unsigned once = audio().playEffect("click.wav");
    unsigned a = audio().playEffect("shower.mp3", true);
    unsigned b = audio().playEffect("mabu.mp3", true);
    EXPECT_NE(once, 0u);
    EXPECT_NE(a, once);
    EXPECT_NE(b, a);
    EXPECT_FALSE(audio().isEffectPlaying(once));
    EXPECT_TRUE(audio().isEffectPlaying(a));
    EXPECT_EQ(audio().getEffectFile(b), "mabu.mp3");
    EXPECT_EQ(audio().getLiveEffectCount(), 2u);

    audio().pauseEffect(a);
    EXPECT_TRUE(audio().isEffectPaused(a));
    EXPECT_FALSE(audio().isEffectPlaying(a));
    EXPECT_TRUE(audio().isEffectPlaying(b));
    audio().pauseAllEffects();
    EXPECT_TRUE(audio().isEffectPaused(b));
    // Resuming one effect by its id works even after all were paused together.
    audio().resumeEffect(a);
    EXPECT_TRUE(audio().isEffectPlaying(a));
    audio().resumeAllEffects();
    EXPECT_TRUE(audio().isEffectPlaying(b));

    audio().stopEffect(a);
    EXPECT_FALSE(audio().isEffectPlaying(a));
    // The backend's list of loops has to shrink along with the engine's count.
    EXPECT_EQ(backend_->getLoops().size(), 1u);
    // Stopping an id that is not live is reported and harmless.
    audio().stopEffect(a);
    EXPECT_EQ(lines_.back(), "sound stopEffect");
    EXPECT_TRUE(audio().isEffectPlaying(b));
    audio().stopAllEffects();
    EXPECT_EQ(audio().getLiveEffectCount(), 0u);
    EXPECT_TRUE(backend_->getLoops().empty());
}

TEST_F(AudioEngineTest, EmptyNamesDoNothing) {
    // An empty name is dropped before the backend is reached, so there is no event at all, unlike
    // a stop for an unknown id. For effects the returned 0 means that nothing was started.
    EXPECT_EQ(audio().playEffect(""), 0u);
    audio().playBackgroundMusic("", true);
    audio().preloadEffect("");
    audio().unloadEffect("");
    audio().preloadBackgroundMusic("");
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(audio().getBackgroundMusic(), "");
}

TEST_F(AudioEngineTest, ReplacingTheBackendKeepsTheStateAndMovesTheEvents) {
    audio().playBackgroundMusic("start.mp3", true);
    audio().setEffectsVolume(0.5f);
    auto second = std::make_unique<RecordingAudioBackend>();
    std::vector<std::string> seen;
    // The listener is added before the move, while the test still holds the backend.
    second->addListener([&](const AudioEvent& e) { seen.push_back(e.call); });
    audio().setBackend(std::move(second));
    backend_ = nullptr;  // destroyed with its listener
    EXPECT_EQ(audio().getBackgroundMusic(), "start.mp3");
    EXPECT_EQ(audio().getEffectsVolume(), 0.5f);
    audio().pauseAll();
    EXPECT_EQ(seen, (std::vector<std::string>{"pauseBackgroundMusic", "pauseAllEffects"}));
    // Only the two calls made before the swap are here. Handing the state over sends nothing
    // through the old backend, and the later pause goes to the new one alone.
    EXPECT_EQ(lines_.size(), 2u);
    // Null does not leave the engine without a backend: a recording one takes its place.
    audio().setBackend(nullptr);
    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(&audio().getBackend()), nullptr);
}

TEST_F(AudioEngineTest, RemovedListenersHearNothing) {
    int heard = 0;
    int id = backend_->addListener([&](const AudioEvent&) { ++heard; });
    audio().playEffect("a.wav");
    backend_->removeListener(id);
    audio().playEffect("b.wav");
    EXPECT_EQ(heard, 1);
    // The fixture's own listener heard both effects, so removing by id takes out just that one
    // listener.
    EXPECT_EQ(lines_.size(), 2u);
}

}  // namespace
}  // namespace engine
