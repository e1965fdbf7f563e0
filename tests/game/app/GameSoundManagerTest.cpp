/*
 * Checks how GameSoundManager keeps track of looping effects, using an AudioEngine whose backend
 * records calls instead of needing real sound. Every test gets a fresh engine; a listener on the
 * backend copies the file of each playEffect into plays. The tests compare that list with the
 * manager's loop names and ids, and ask the engine whether a given id is playing or paused. The
 * fixture does not recreate the manager, so it empties it with stopAllEffect before and after each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "game/app/GameSoundManager.h"

using engine::AudioEngine;

namespace {

class GameSoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dropping the old engine first keeps volumes and running effects of an earlier test out
        // of this one.
        AudioEngine::destroyInstance();
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        backend->addListener([this](const engine::AudioEvent& event) {
            if (event.call == "playEffect") plays.push_back(event.file);
        });
        AudioEngine::getInstance().setBackend(std::move(backend));
        sound()->stopAllEffect();
        // Cleared last, so nothing recorded during the set-up counts as a start in the test.
        plays.clear();
    }
    void TearDown() override {
        // Stopped while the engine still exists, because the manager's ids belong to this engine
        // instance.
        sound()->stopAllEffect();
        AudioEngine::destroyInstance();
    }
    GameSoundManager* sound() { return GameSoundManager::getInstance(); }

    std::vector<std::string> plays;
};

TEST_F(GameSoundManagerTest, ALoopStartsOnceAndStopsByName) {
    sound()->playLoopEffect("shower.mp3");
    sound()->playLoopEffect("mabu.mp3");
    sound()->playLoopEffect("shower.mp3");
    EXPECT_EQ(plays, (std::vector<std::string>{"shower.mp3", "mabu.mp3"}));
    ASSERT_EQ(sound()->getLoopNames().size(), 2u);
    // Names and ids share positions: mabu.mp3 was registered second, so its id is at index 1. Once
    // shower.mp3 is removed, the same id must be at index 0.
    unsigned mabuId = sound()->getLoopIds()[1];

    sound()->stopLoopEffect("shower.mp3");
    EXPECT_EQ(sound()->getLoopNames(), (std::vector<std::string>{"mabu.mp3"}));
    EXPECT_EQ(sound()->getLoopIds(), (std::vector<unsigned>{mabuId}));
    EXPECT_TRUE(AudioEngine::getInstance().isEffectPlaying(mabuId));
}

TEST_F(GameSoundManagerTest, StoppingAnUnknownLoopChangesNothing) {
    sound()->playLoopEffect("mianmo.mp3");
    unsigned id = sound()->getLoopIds()[0];
    sound()->stopLoopEffect("fenpu.wav");
    EXPECT_EQ(sound()->getLoopNames().size(), 1u);
    EXPECT_TRUE(AudioEngine::getInstance().isEffectPlaying(id));
}

TEST_F(GameSoundManagerTest, StopAllEmptiesTheRegistrySoTheSameLoopCanStartAgain) {
    sound()->playLoopEffect("shower.mp3");
    sound()->stopAllEffect();
    EXPECT_TRUE(sound()->getLoopNames().empty());
    sound()->playLoopEffect("shower.mp3");
    EXPECT_EQ(plays.size(), 2u);
}

TEST_F(GameSoundManagerTest, MutedLoopsAreStillStartedAndRegistered) {
    AudioEngine::getInstance().setEffectsVolume(0.f);
    sound()->playLoopEffect("shower.mp3");
    EXPECT_EQ(plays.size(), 1u);
    EXPECT_EQ(sound()->getLoopNames().size(), 1u);
    AudioEngine::getInstance().setEffectsVolume(1.f);
}

TEST_F(GameSoundManagerTest, BackgroundPausesAndForegroundResumesMusicAndEffects) {
    sound()->playBgSound("select.mp3");
    EXPECT_TRUE(AudioEngine::getInstance().isBackgroundMusicLooping());
    sound()->playLoopEffect("shower.mp3");
    unsigned id = sound()->getLoopIds()[0];
    sound()->DidEnterBackground();
    EXPECT_TRUE(AudioEngine::getInstance().isBackgroundMusicPaused());
    EXPECT_TRUE(AudioEngine::getInstance().isEffectPaused(id));
    sound()->WillEnterForeground();
    EXPECT_FALSE(AudioEngine::getInstance().isBackgroundMusicPaused());
    EXPECT_FALSE(AudioEngine::getInstance().isEffectPaused(id));
}

}  // namespace
