// Rendering and encoding the greybox sounds: lengths, loops that wrap, loudness, the
// containers' bytes, and the writer that never leaves a partial file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "ContentFiles.h"
#include "SoundAssembler.h"
#include "SoundEncoder.h"
#include "SoundManifest.h"
#include "Synthesizer.h"
#include "ToolTestSupport.h"

namespace soundsynth {
namespace {

// Wraps the keys in `json` in a manifest with one entry and parses it, so tests use the same path
// as real manifests. A function that returns a value cannot use ASSERT, so a parse fault is
// recorded as a failure and a default spec is returned.
SoundSpec sound(const std::string& name, const std::string& json) {
    auto result =
        SoundManifest::parse(R"({"sounds":[{"name":")" + name + "\"," + json + "}]}", "t.json");
    EXPECT_TRUE(result.ok()) << result.error;
    return result.ok() ? result.sounds[0] : SoundSpec{};
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0.f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// Root mean square over the half-open range from `from` to `to`. The divisor is at least 1, so an
// empty range gives 0 instead of dividing by zero.
float rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += samples[i] * samples[i];
    return static_cast<float>(std::sqrt(sum / std::max<size_t>(1, to - from)));
}

TEST(SynthesizerTest, ACueLastsItsStepsPlusTheReleaseAndReachesItsPeak) {
    auto samples = Synthesizer::render(
        sound("cue.mp3", R"("peak":0.6,"step":0.1,"parts":[{"wave":"sine","release":0.05,
                             "notes":"A4 - . C5"}])"));
    // Four steps of 0.1 s plus the 0.05 s release make 0.45 s, rounded up to a whole sample.
    EXPECT_EQ(samples.size(), static_cast<size_t>(std::ceil(0.45 * Synthesizer::kSampleRate)));
    EXPECT_NEAR(peakOf(samples), 0.6f, 1e-4f);
    // With r samples a second, r / 20 to r / 10 is 0.05 to 0.1 s, well inside the A4 that is held
    // until 0.2 s. Its release ends at 0.25 s and C5 starts at 0.3 s, so the silent window runs
    // from 0.26 to 0.3 s.
    const int r = Synthesizer::kSampleRate;
    EXPECT_GT(rms(samples, r / 20, r / 10), 0.2f);               // the held A4
    EXPECT_LT(rms(samples, r / 4 + r / 100, r * 3 / 10), 1e-4);  // the rest after its release
}

TEST(SynthesizerTest, ALoopIsExactlyItsRowsLongAndItsTailWrapsToTheStart) {
    SoundSpec loop = sound("loop.mp3", R"("loop":true,"step":0.1,"parts":[
        {"wave":"sine","release":0.3,"notes":". . . C5"}])");
    auto samples = Synthesizer::render(loop);
    // Four steps of 0.1 s and no more: unlike a cue, a loop gains no time for the release, which
    // would leave a gap at each repeat.
    ASSERT_EQ(samples.size(), static_cast<size_t>(0.4 * Synthesizer::kSampleRate));
    // The last note's release sounds again at the beginning instead of being cut off.
    EXPECT_GT(rms(samples, 0, Synthesizer::kSampleRate / 20), 0.05f);
}

// The two specs differ in nothing but the name, so the name must influence the noise. Equal
// samples for equal input keep the written file unchanged from build to build.
TEST(SynthesizerTest, NoiseIsTheSameEveryBuildAndDiffersBetweenSounds) {
    const char* spec = R"("parts":[{"wave":"noise","notes":"x -","lowpass":3000}])";
    auto a = Synthesizer::render(sound("a.mp3", spec));
    EXPECT_EQ(a, Synthesizer::render(sound("a.mp3", spec)));
    EXPECT_NE(a, Synthesizer::render(sound("b.mp3", spec)));
    // Two silent buffers would also compare equal, so the noise must be audible.
    EXPECT_GT(rms(a, 0, a.size()), 0.05f);
}

TEST(SynthesizerTest, WavIsSixteenBitPcmWithTheSamplesInOrder) {
    std::vector<float> samples = {0.f, 1.f, -1.f, 0.5f, 2.f};
    auto bytes = SoundEncoder::encodeWav(samples, 44100);
    // A 44 byte header, then five samples of 2 bytes each.
    ASSERT_EQ(bytes.size(), 44u + 10u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
    // Joins the low byte and the high byte of sample i, which WAV stores in that order, and the
    // cast restores the sign.
    auto at = [&](size_t i) {
        return static_cast<int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8);
    };
    EXPECT_EQ(at(0), 0);
    EXPECT_EQ(at(1), 32767);
    // Full scale is 32767 in both directions, so -1 does not reach -32768.
    EXPECT_EQ(at(2), -32767);
    // 0.5 * 32767 is 16383.5, which is rounded up and not cut off.
    EXPECT_EQ(at(3), 16384);
    EXPECT_EQ(at(4), 32767);  // clipped, not wrapped
}

TEST(SynthesizerTest, Mp3IsLameFramesStartingWithItsInfoFrame) {
    auto samples =
        Synthesizer::render(sound("c.mp3", R"("parts":[{"wave":"sine","notes":"A4 -"}])"));
    auto bytes = SoundEncoder::encodeMp3(samples, Synthesizer::kSampleRate);
    // This must stop the test on failure, because the code below reads the first 200 bytes.
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes[0], 0xFF);  // MPEG frame sync
    // The frame sync is eleven set bits: all of the first byte and the top three of the second.
    EXPECT_EQ(bytes[1] & 0xE0, 0xE0);
    // The info frame carries the length and LAME's delay and padding.
    std::string head(bytes.begin(), bytes.begin() + 200);
    EXPECT_NE(head.find("Info"), std::string::npos);
    EXPECT_NE(head.find("LAME"), std::string::npos);
    // The encoder must give the same bytes each time, or unchanged sounds would be rewritten on
    // every run.
    EXPECT_EQ(bytes, SoundEncoder::encodeMp3(samples, Synthesizer::kSampleRate));
}

class SoundAssemblerTest : public greybox::testing::ScratchFolderTest {};

TEST_F(SoundAssemblerTest, WritesEachSoundOnceAndPrunesWhatItWroteBefore) {
    SoundAssembler first;
    ASSERT_TRUE(first.add(sound("a.mp3", R"("parts":[{"wave":"sine","notes":"C5"}])"), nullptr));
    ASSERT_TRUE(first.add(sound("b.wav", R"("parts":[{"wave":"sine","notes":"C5"}])"), nullptr));
    std::string error;
    ASSERT_TRUE(first.write(path("root"), path("stamp"), &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(path("root/a.mp3")));
    EXPECT_TRUE(std::filesystem::exists(path("root/b.wav")));

    // This file is not in the stamp, so the second run must leave it alone.
    writeFile("root/other.png", "not ours");
    // The second run adds a.mp3 again but not b.wav. The stamp from the first run lists both,
    // which is how b.wav is known to be out of date.
    SoundAssembler second;
    ASSERT_TRUE(second.add(sound("a.mp3", R"("parts":[{"wave":"sine","notes":"C5"}])"), nullptr));
    // Taken before the second write, so a rewrite with the same bytes would still show as a newer
    // time.
    auto before = std::filesystem::last_write_time(path("root/a.mp3"));
    ASSERT_TRUE(second.write(path("root"), path("stamp"), &error)) << error;
    EXPECT_EQ(std::filesystem::last_write_time(path("root/a.mp3")), before);  // unchanged bytes
    EXPECT_FALSE(std::filesystem::exists(path("root/b.wav")));
    EXPECT_TRUE(std::filesystem::exists(path("root/other.png")));
    std::vector<std::string> names;  // no temporary file is left over
    for (const auto& entry : std::filesystem::directory_iterator(path("root")))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.mp3", "other.png"}));
}

TEST_F(SoundAssemblerTest, ANameWithTwoSourcesIsRefused) {
    SoundAssembler assembler;
    // Reserving a path claims its file name alone, so the clash is found although the folders
    // differ.
    assembler.reserve("/src/content/spa/shower.mp3");
    std::string error;
    EXPECT_FALSE(
        assembler.add(sound("shower.mp3", R"("parts":[{"wave":"sine","notes":"C5"}])"), &error));
    EXPECT_EQ(error,
              "two sources for 'shower.mp3': /src/content/spa/shower.mp3 and t.json: sounds[0]");
    // The same rule holds between two generated sounds: the first is accepted and the second
    // refused.
    ASSERT_TRUE(assembler.add(sound("x.mp3", R"("parts":[{"wave":"sine","notes":"C5"}])"), &error));
    EXPECT_FALSE(
        assembler.add(sound("x.mp3", R"("parts":[{"wave":"sine","notes":"D5"}])"), &error));
    EXPECT_NE(error.find("two sources for 'x.mp3'"), std::string::npos);
}

TEST_F(SoundAssemblerTest, AFailedWriteIsReportedAndLeavesNothingBehind) {
    writeFile("root/keep.mp3", "old");
    // A file cannot be renamed over a folder, so the write fails at its final step, when a
    // temporary file could be left behind.
    std::filesystem::create_directories(path("root/taken.mp3"));  // a folder stands in the way
    std::string error;
    EXPECT_FALSE(contentfiles::writeIfChanged(path("root/taken.mp3"), {1, 2, 3}, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("root")),
                            std::filesystem::directory_iterator()),
              2);  // keep.mp3 and the folder: nothing partial
    // The old and new contents are both three bytes long, so the change must be found by content
    // and not by size.
    EXPECT_TRUE(contentfiles::writeIfChanged(path("root/keep.mp3"), {'n', 'e', 'w'}, &error));
    EXPECT_EQ(greybox::testing::readFile(path("root/keep.mp3")),
              (std::vector<uint8_t>{'n', 'e', 'w'}));
}

}  // namespace
}  // namespace soundsynth
