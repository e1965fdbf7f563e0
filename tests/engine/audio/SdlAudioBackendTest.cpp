// The SDL2_mixer backend on SDL's dummy audio driver (set by CMake): files the content
// has are really played, missing ones stay silent with one line.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A silent 16-bit mono WAV, long enough to be still playing while a test looks at it.
void writeWav(const fs::path& path, int seconds) {
    // With 30 seconds this gives 661,500 samples and, at two bytes per 16-bit sample, 1,323,000
    // data bytes.
    const uint32_t rate = 22050, samples = rate * seconds, dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Copies the integer's bytes as they lie in memory. WAV fields are little-endian, so the
    // header comes out right on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out the first eight bytes of the file: 4 for WAVE, 24 for the fmt chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second: one channel of two-byte samples, so 44,100 here. The block size of 2 that
    // follows must agree with it.
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(dataBytes);
    std::vector<char> silence(dataBytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// Puts a real SdlAudioBackend behind the AudioEngine singleton, with a content root holding a
// single playable file, shower.wav. Log lines are collected in logLines_, so a test can check both
// what plays and what was reported. Engine, content root and log settings are shared by the whole
// process, so TearDown puts them back.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        // Some tests count log lines, so a warning already given earlier in this process must be
        // able to appear again.
        resetWarningsOnce();
        logSink_ =
            addLogSink([this](LogLevel, const std::string& line) { logLines_.push_back(line); });
        // One folder per test: ctest runs the cases as parallel processes.
        root_ = fs::path(::testing::TempDir()) /
                (std::string("sdl_audio_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_);
        writeWav(root_ / "shower.wav", 30);
        oldRoot_ = ContentResolver::getInstance().getContentRoot();
        ContentResolver::getInstance().setContentRoot(root_.string());
        // Drops any engine left from before, so that getInstance() below starts without old
        // effects or music.
        AudioEngine::destroyInstance();
        auto backend = std::make_unique<SdlAudioBackend>();
        // The engine takes ownership below, so this raw pointer is kept for direct questions to
        // the backend. It is valid until destroyInstance() in TearDown.
        backend_ = backend.get();
        // A failure here ends SetUp and skips the test body, but TearDown still runs. The last log
        // line is shown as the likely reason.
        ASSERT_TRUE(backend->open()) << (logLines_.empty() ? "" : logLines_.back());
        AudioEngine::getInstance().setBackend(std::move(backend));
    }
    void TearDown() override {
        // The engine goes first, so sounds a test left playing end before their folder is deleted.
        AudioEngine::destroyInstance();
        ContentResolver::getInstance().setContentRoot(oldRoot_);
        fs::remove_all(root_);
        // The sink's lambda captures this fixture, so it must be gone before the fixture is
        // destroyed.
        removeLogSink(logSink_);
        setLogToStderr(true);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }

    fs::path root_;
    std::string oldRoot_;
    SdlAudioBackend* backend_ = nullptr;
    int logSink_ = 0;
    std::vector<std::string> logLines_;
};

TEST_F(SdlAudioBackendTest, FilesTheContentHasArePlayedUntilStopped) {
    unsigned once = audio().playEffect("shower.wav");
    unsigned loop = audio().playEffect("shower.wav", true, 1.f, -1.f, 0.5f);
    EXPECT_TRUE(audio().isEffectPlaying(once));
    EXPECT_TRUE(audio().isEffectPlaying(loop));
    audio().pauseEffect(once);
    EXPECT_TRUE(audio().isEffectPaused(once));
    audio().resumeEffect(once);
    // Both effects play the same file, so the checks below show that stopping works by id and
    // leaves the other one running.
    audio().stopEffect(once);
    EXPECT_FALSE(audio().isEffectPlaying(once));
    EXPECT_TRUE(audio().isEffectPlaying(loop));
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isEffectPlaying(loop));

    // Music played once has not ended while the file still runs.
    audio().playBackgroundMusic("shower.wav");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // Asked of the backend itself. The file lasts 30 seconds, so the end cannot have been reached
    // yet.
    EXPECT_FALSE(backend_->hasBackgroundMusicEnded());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The message is built only when the check fails, which means the list has a front element.
    EXPECT_TRUE(logLines_.empty()) << logLines_.front();
}

TEST_F(SdlAudioBackendTest, MissingFilesStaySilentWithOneLineEach) {
    unsigned once = audio().playEffect("mianmo.mp3");
    unsigned loop = audio().playEffect("mianmo.mp3", true);
    audio().playBackgroundMusic("bg.mp3", true);
    audio().playBackgroundMusic("bg.mp3", true);
    // Like the recording backend: a silent one-shot is over at once, a loop lives on.
    EXPECT_FALSE(audio().isEffectPlaying(once));
    // The loop keeps its id live although nothing is heard, so game code that waits on it or stops
    // it behaves as with a real sound.
    EXPECT_TRUE(audio().isEffectPlaying(loop));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // Four requests for two names give two lines, in the order the names were first asked for.
    EXPECT_EQ(logLines_,
              (std::vector<std::string>{"AUDIO: no sound file 'mianmo.mp3'; it stays silent",
                                        "AUDIO: no sound file 'bg.mp3'; it stays silent"}));
    audio().stopEffect(loop);
    EXPECT_FALSE(audio().isEffectPlaying(loop));
}

TEST_F(SdlAudioBackendTest, UndecodableFilesStaySilent) {
    std::ofstream(root_ / "broken.wav") << "not a sound";
    std::ofstream(root_ / "broken.mp3") << "not music either";
    unsigned id = audio().playEffect("broken.wav", true);
    EXPECT_TRUE(audio().isEffectPlaying(id));  // a silent loop, live until stopped
    audio().playBackgroundMusic("broken.mp3");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // Must be fatal, since the lines below index both entries.
    ASSERT_EQ(logLines_.size(), 2u);
    // Finding the prefix at position 0 is a starts-with check. What follows the bracket is the
    // reason for the failure, so it is left out of the comparison.
    EXPECT_EQ(logLines_[0].rfind("AUDIO: cannot decode 'broken.wav' (", 0), 0u) << logLines_[0];
    EXPECT_EQ(logLines_[1].rfind("AUDIO: cannot decode 'broken.mp3' (", 0), 0u) << logLines_[1];
}

}  // namespace
}  // namespace engine
