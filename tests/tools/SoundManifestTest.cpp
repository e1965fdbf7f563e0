// The sound manifest: rows of notes, the keys of an entry, and every fault named.
#include <gtest/gtest.h>

#include <cmath>

#include "SoundManifest.h"

namespace soundsynth {
namespace {

// Each semitone multiplies the frequency by 2^(1/12). C4 is 9 semitones below A4, 440 * 2^(-9/12)
// = 261.63, and F#5 is 9 above, 440 * 2^(9/12) = 739.99.
TEST(SoundManifestTest, NotesAreEqualTemperedFromA440) {
    EXPECT_FLOAT_EQ(*SoundManifest::noteFrequency("A4"), 440.f);
    EXPECT_NEAR(*SoundManifest::noteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(*SoundManifest::noteFrequency("F#5"), 739.99f, 0.01f);
    // A flat and the sharp below it name the same pitch.
    EXPECT_FLOAT_EQ(*SoundManifest::noteFrequency("Bb3"), *SoundManifest::noteFrequency("A#3"));
    // A note is a capital letter from A to G, an optional sharp or flat, and a one-digit octave.
    // The list breaks one of these at a time, and the result is then empty instead of a guess.
    for (const char* bad : {"", "H4", "C", "C10", "c4", "C#", "Cx4"})
        EXPECT_FALSE(SoundManifest::noteFrequency(bad)) << bad;
}

TEST(SoundManifestTest, ARowHoldsRestsAndGlides) {
    Part part;
    part.wave = Wave::Square;
    // An empty string means success. C5 starts at step 0 and the dash holds it through step 1, the
    // dot rests at step 2, the glide fills steps 3 to 5, and A4 takes step 6, which makes 7 steps.
    ASSERT_EQ(SoundManifest::parseRow("C5 - . | E5>G5 - - A4", part), "");
    EXPECT_EQ(part.totalSteps, 7);  // bar lines are not steps
    // Rests and holds take up steps but add no note of their own.
    ASSERT_EQ(part.notes.size(), 3u);
    EXPECT_EQ(part.notes[0].step, 0);
    EXPECT_EQ(part.notes[0].steps, 2);
    EXPECT_EQ(part.notes[1].step, 3);
    EXPECT_EQ(part.notes[1].steps, 3);
    // A glide is a single note with two frequencies, here from E5 to G5.
    EXPECT_NEAR(part.notes[1].fromHz, 659.26f, 0.01f);
    EXPECT_NEAR(part.notes[1].toHz, 783.99f, 0.01f);
    EXPECT_EQ(part.notes[2].step, 6);
}

TEST(SoundManifestTest, AnEntryReadsItsKeysAndDefaults) {
    auto result = SoundManifest::parse(R"({"sounds":[
        {"name":"tune.mp3", "loop":true, "peak":0.5, "step":0.2, "parts":[
            {"wave":"triangle", "notes":"C5 E5", "gain":0.4, "decay":3},
            {"wave":"noise", "notes":"x . x", "step":0.1, "highpass":5000}]},
        {"name":"puff.wav", "parts":[{"wave":"noise", "notes":"x"}], "colour":1}]})",
                                       "m.json");
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.sounds.size(), 2u);
    const SoundSpec& tune = result.sounds[0];
    // The container follows from the ending of the name; no key sets it.
    EXPECT_EQ(tune.container, Container::Mp3);
    EXPECT_TRUE(tune.loop);
    EXPECT_FLOAT_EQ(tune.peak, 0.5f);
    EXPECT_FLOAT_EQ(tune.parts[0].step, 0.2f);  // the sound's step unless the part has one
    EXPECT_FLOAT_EQ(tune.parts[1].step, 0.1f);
    EXPECT_FLOAT_EQ(tune.parts[0].gain, 0.4f);
    EXPECT_FLOAT_EQ(tune.parts[1].highpass, 5000.f);
    // The source names the manifest and the zero-based entry, and the messages for refused entries
    // start the same way.
    EXPECT_EQ(tune.source, "m.json: sounds[0]");
    EXPECT_EQ(result.sounds[1].container, Container::Wav);
    EXPECT_FALSE(result.sounds[1].loop);
    ASSERT_EQ(result.warnings.size(), 1u);  // a likely typo is pointed out, not fatal
    EXPECT_NE(result.warnings[0].find("'colour'"), std::string::npos);
}

// One bad entry refuses the whole manifest, and the message must name both the entry and the
// fault.
TEST(SoundManifestTest, EveryFaultIsNamedAndNothingIsHalfAccepted) {
    struct Case {
        const char* entry;
        const char* message;
    };
    // The last row holds 7 steps of 10 s each, 70 s in all, which is over the limit of 60.
    const Case cases[] = {
        {R"({"parts":[{"wave":"sine","notes":"C5"}]})", "needs a \"name\""},
        {R"({"name":"a.ogg","parts":[{"wave":"sine","notes":"C5"}]})", "must end in .mp3 or .wav"},
        {R"({"name":"../a.mp3","parts":[{"wave":"sine","notes":"C5"}]})", "plain file name"},
        {R"({"name":"a%d.mp3","parts":[{"wave":"sine","notes":"C5"}]})", "plain file name"},
        {R"({"name":"a.mp3"})", "needs \"parts\""},
        {R"({"name":"a.mp3","parts":[]})", "needs \"parts\""},
        {R"({"name":"a.mp3","parts":[{"wave":"organ","notes":"C5"}]})", "'organ' is not one of"},
        {R"({"name":"a.mp3","parts":[{"wave":"sine"}]})", "needs a \"notes\""},
        {R"({"name":"a.mp3","parts":[{"wave":"sine","notes":"C5 Q5"}]})", "'Q5' is not a note"},
        {R"({"name":"a.mp3","parts":[{"wave":"sine","notes":"- C5"}]})", "nothing sounds before"},
        {R"({"name":"a.mp3","parts":[{"wave":"sine","notes":". ."}]})", "nothing that sounds"},
        {R"({"name":"a.mp3","parts":[{"wave":"sine","notes":"x"}]})", "'x' is a noise hit"},
        {R"({"name":"a.mp3","parts":[{"wave":"noise","notes":"C5"}]})", "a noise part takes"},
        {R"({"name":"a.mp3","parts":[{"wave":"sine","notes":"C5","gain":2}]})", "\"gain\" 2"},
        {R"({"name":"a.mp3","parts":[{"wave":"sine","notes":"C5","step":"x"}]})",
         "\"step\" must be a number"},
        {R"({"name":"a.mp3","loop":1,"parts":[{"wave":"sine","notes":"C5"}]})", "\"loop\""},
        {R"({"name":"a.mp3","step":10,"parts":[{"wave":"sine","notes":"C5 - - - - - -"}]})",
         "lasts past 60 s"},
    };
    std::string many;
    // Seventeen parts, one more than may be mixed. The comma goes before each part but the first
    // to keep the JSON valid.
    for (int i = 0; i < 17; ++i)
        many += std::string(i ? "," : "") + R"({"wave":"sine","notes":"C5"})";
    // The case stores just the pointer from c_str(), so this string must stay alive and unchanged
    // until the loop below ends.
    const std::string tooMany = R"({"name":"a.mp3","parts":[)" + many + "]}";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({tooMany.c_str(), "at most 16 mix"});
    for (const Case& c : all) {
        // A valid sound comes first, so the faulty one is sounds[1]. This proves that the index is
        // right and that the good sound is dropped too.
        std::string text = std::string(R"({"sounds":[{"name":"ok.mp3","parts":[{"wave":"sine",)") +
                           R"("notes":"C5"}]}, )" + c.entry + "]}";
        auto result = SoundManifest::parse(text, "m.json");
        EXPECT_FALSE(result.ok()) << c.entry;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(result.error.rfind("m.json: sounds[1]", 0), 0u) << result.error;
        EXPECT_TRUE(result.sounds.empty());
    }
    // The first text is broken JSON; the second is valid JSON without the "sounds" list.
    EXPECT_FALSE(SoundManifest::parse("{", "m.json").ok());
    EXPECT_FALSE(SoundManifest::parse(R"({"pictures":[]})", "m.json").ok());
}

}  // namespace
}  // namespace soundsynth
