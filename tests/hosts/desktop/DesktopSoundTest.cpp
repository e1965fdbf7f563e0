// The greybox sounds as the desktop host plays them: every music and effect name in the
// game's code has a file in the built content root, and every sound file there decodes
// through SDL2_mixer (on SDL's dummy audio driver) into something audible.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class DesktopSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

// Sound names as the game's code writes them, "%d" patterns included.
std::set<std::string> soundNamesInTheCode() {
    std::set<std::string> names;
    const std::regex literal(R"re("([A-Za-z0-9_%]+\.(mp3|wav))")re");
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(MAKEOVER_SOURCE_DIR) / "game")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it)
            names.insert((*it)[1]);
    }
    return names;
}

TEST_F(DesktopSoundTest, EverySoundTheGameNamesIsInTheContentRoot) {
    std::set<std::string> names = soundNamesInTheCode();
    ASSERT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        size_t percent = name.find("%d");
        if (percent == std::string::npos) {
            EXPECT_TRUE(fs::exists(fs::path(MAKEOVER_CONTENT_DIR) / name)) << name;
            continue;
        }
        // A pattern: at least its first number has a file.
        std::string first = name.substr(0, percent) + "1" + name.substr(percent + 2);
        EXPECT_TRUE(fs::exists(fs::path(MAKEOVER_CONTENT_DIR) / first)) << name;
    }
}

TEST_F(DesktopSoundTest, EverySoundFileDecodesToSomethingAudible) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(MAKEOVER_CONTENT_DIR)) {
        std::string extension = entry.path().extension().string();
        if (extension != ".mp3" && extension != ".wav") continue;
        ++files;
        Mix_Chunk* chunk = Mix_LoadWAV(entry.path().c_str());
        ASSERT_NE(chunk, nullptr) << entry.path() << ": " << Mix_GetError();
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        size_t count = chunk->alen / 2;
        double sum = 0;
        for (size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
        double rms = std::sqrt(sum / std::max<size_t>(1, count));
        EXPECT_GT(count, 44100u / 20 * 2) << entry.path() << " is shorter than 50 ms";
        EXPECT_GT(rms, 1000.0) << entry.path() << " is too quiet";
        Mix_FreeChunk(chunk);
    }
    EXPECT_GE(files, 20);
}

// LAME's info frame tells the decoder to drop the encoder's delay and padding, so a tune or
// a loop decodes to exactly its length and repeats without a gap.
TEST_F(DesktopSoundTest, LoopsDecodeToExactlyTheirLength) {
    struct Case {
        const char* name;
        double seconds;
    };
    const Case cases[] = {{"start.mp3", 8.0},
                          {"dress.mp3", 9.6},
                          {"shower.mp3", 2.0},
                          {"mianmo.mp3", 1.2},
                          {"fenpu.wav", 0.8}};
    for (const Case& c : cases) {
        Mix_Chunk* chunk = Mix_LoadWAV((fs::path(MAKEOVER_CONTENT_DIR) / c.name).c_str());
        ASSERT_NE(chunk, nullptr) << c.name << ": " << Mix_GetError();
        EXPECT_EQ(chunk->alen / 4, static_cast<Uint32>(std::lround(c.seconds * 44100))) << c.name;
        Mix_FreeChunk(chunk);
    }
}

}  // namespace
