// The embedding API from a host's side: the lifecycle, one game at a time, refused
// arguments, input from another thread, and every callback reached by playing the game to
// it. Points on screen are found through the script language's node paths, so the tests
// follow the content's layout.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "hosts/script/NodePath.h"
#include "makeover/makeover.h"

namespace fs = std::filesystem;

namespace {

// What the callbacks heard.
struct Heard {
    // Text is copied into strings, so the tests can read it after the callback has returned,
    // whatever becomes of the library's pointers.
    std::vector<std::string> log;
    std::vector<int> banner;
    std::vector<makeover_interstitial> interstitials;
    int alerts = 0;
    int quits = 0;
    std::vector<int> multiTouch;
    std::vector<std::string> photoPaths;
    std::vector<std::pair<makeover_photo_target, std::string>> written;
    std::vector<std::pair<makeover_photo_target, std::string>> failed;
    // The struct is copied but its name and path are still the library's pointers. Read the text
    // from soundNames and soundPaths instead, which share this vector's indexes.
    std::vector<makeover_sound_command> sounds;
    std::vector<std::string> soundNames, soundPaths;
    std::function<void()> onAlert;  // runs inside the alert callback
    // Matches a whole line, not a part of one.
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

// The lambdas capture nothing, so they convert to plain C function pointers, and Heard travels as
// user_data. It must therefore outlive every game made with these callbacks.
makeover_callbacks callbacksFor(Heard* heard) {
    makeover_callbacks c;
    makeover_callbacks_init(&c);
    c.user_data = heard;
    c.log = [](void* user, makeover_log_level, const char* line) {
        static_cast<Heard*>(user)->log.push_back(line);
    };
    c.banner = [](void* user, int32_t visible) {
        static_cast<Heard*>(user)->banner.push_back(visible);
    };
    c.interstitial = [](void* user, makeover_interstitial kind) {
        static_cast<Heard*>(user)->interstitials.push_back(kind);
    };
    c.leave_alert = [](void* user) {
        Heard* heard = static_cast<Heard*>(user);
        ++heard->alerts;
        // Most tests leave onAlert empty, and calling an empty std::function would throw.
        if (heard->onAlert) heard->onAlert();
    };
    c.quit = [](void* user) { ++static_cast<Heard*>(user)->quits; };
    c.multi_touch = [](void* user, int32_t on) {
        static_cast<Heard*>(user)->multiTouch.push_back(on);
    };
    c.photo_path = [](void* user, const char* path) {
        static_cast<Heard*>(user)->photoPaths.push_back(path);
    };
    c.photo_written = [](void* user, makeover_photo_target target, const char* path) {
        static_cast<Heard*>(user)->written.push_back({target, path});
    };
    c.photo_failed = [](void* user, makeover_photo_target target, const char* reason) {
        static_cast<Heard*>(user)->failed.push_back({target, reason});
    };
    c.sound = [](void* user, const makeover_sound_command* command) {
        Heard* heard = static_cast<Heard*>(user);
        heard->sounds.push_back(*command);
        heard->soundNames.push_back(command->name);
        heard->soundPaths.push_back(command->path);
    };
    return c;
}

// Holds one game and everything its config points to. SetUp only prepares the config; a test calls
// create() when it is ready, so it can change the config or the data folder first. The helpers
// then play the game by stepping frames and tapping nodes found in the running scene.
class ApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        data =
            fs::path(::testing::TempDir()) /
            (std::string("api-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data);
        fs::create_directories(data);
        callbacks = callbacksFor(&heard);
        makeover_config_init(&config);
        config.content_dir = MAKEOVER_CONTENT_DIR;
        // The config keeps a bare pointer, so the text is stored in a member; the temporary from
        // data.string() would be gone after this statement.
        config.data_dir = dataDir.assign(data.string()).c_str();
        config.seed = 7;
        config.callbacks = &callbacks;
    }
    void TearDown() override {
        // A game of 0 means none was created or the test destroyed it itself. Otherwise it goes
        // here, while heard can still receive callbacks.
        if (game) {
            EXPECT_EQ(makeover_destroy(game), MAKEOVER_OK) << makeover_last_error();
        }
    }

    // A failed ASSERT leaves only this helper, not the test that called it; the same holds for the
    // other helpers that use ASSERT.
    void create() {
        ASSERT_EQ(makeover_create(&config, &game), MAKEOVER_OK) << makeover_last_error();
    }
    void step(uint32_t frames) {
        ASSERT_EQ(makeover_step(game, frames), MAKEOVER_OK) << makeover_last_error();
    }
    // Counts 60 frames to a second, so 0.7 s is 42 frames. Rounding keeps a float product just
    // below a whole number from losing a frame.
    void seconds(float s) { step(static_cast<uint32_t>(std::lround(s * 60.f))); }
    // The centre of the node a script path names, in game coordinates.
    engine::Vec2 at(const std::string& path) {
        std::string error;
        auto parsed = script::NodePath::parse(path, error);
        EXPECT_TRUE(parsed) << error;
        // Looks in the scene running at this moment, so the game must be stepped until the node is
        // on screen. A bad path or an absent node fails the test and gives the origin instead of a
        // crash.
        engine::Node* node =
            parsed ? parsed->resolve(engine::Director::getInstance().getRunningScene()) : nullptr;
        EXPECT_NE(node, nullptr) << path << " is not on screen";
        return node ? script::NodePath::pointOf(*node, {}) : engine::Vec2{};
    }
    void tap(const std::string& path) {
        // The point is found once, before the press, so the release lands on the same spot even if
        // the node moves or disappears in between.
        engine::Vec2 p = at(path);
        ASSERT_EQ(makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 0, p.x, p.y), MAKEOVER_OK)
            << makeover_last_error();
        // Touches are queued until a step, so this frame lets the game see the press before the
        // release.
        step(1);
        ASSERT_EQ(makeover_touch(game, MAKEOVER_TOUCH_ENDED, 0, p.x, p.y), MAKEOVER_OK)
            << makeover_last_error();
        step(1);
    }
    // Reads one value from the JSON dump by plain text search. Strings keep their quotes, so a
    // room compares as "\"SelectScene\"", and a value that itself holds a comma or a closing brace
    // would be cut short there.
    std::string state(const std::string& key) {
        const char* json = nullptr;
        EXPECT_EQ(makeover_dump_state(game, &json, nullptr), MAKEOVER_OK);
        std::string dump = json ? json : "";
        size_t at = dump.find("\"" + key + "\":");
        if (at == std::string::npos) return "missing";
        // Skips the key, its two quotes and the colon: 4 + 3 = 7 characters for "room".
        at += key.size() + 3;
        return dump.substr(at, dump.find_first_of(",}", at) - at);
    }
    // The value is JSON text, such as "false" or "3", and not a bare word.
    void setState(const char* key, const char* value) {
        ASSERT_EQ(makeover_set_state(game, key, value), MAKEOVER_OK) << makeover_last_error();
    }
    makeover_status status() {
        makeover_status s;
        makeover_status_init(&s);
        EXPECT_EQ(makeover_get_status(game, &s), MAKEOVER_OK) << makeover_last_error();
        return s;
    }
    // From launch through the title into the street.
    void toStreet() {
        // Lets the title's opening play until the start button can be found.
        seconds(7);
        tap("@//%button1_2_start.png");
        seconds(0.7f);
        // Stops here if the street was not reached, so a later missing node isn't mistaken for the
        // cause.
        ASSERT_EQ(state("room"), "\"SelectScene\"");
    }
    // Into the spa room through the street's menu, skipping the story and the visit.
    void toSpa() {
        setState("GameOther.isplayChahua", "false");
        // Both flags are set before the street is entered, so they already hold when its menu is
        // used.
        setState("GameOther.isMession", "true");
        toStreet();
        // This index makes the menu's next button lead to the room checked below.
        setState("GameScene._houseIndex", "3");
        tap("@//%anniu3.png");
        seconds(1);
        tap("@//%anniu7.png");
        seconds(0.3f);
        ASSERT_EQ(state("room"), "\"MaskMediator\"");
    }
    // The photo layer open over the room.
    void openPhotoLayer() {
        // The same button image opens the menu in the street and in the room; the second of
        // stepping gives the menu time to come up before its photo button is looked for.
        tap("@//%anniu3.png");
        seconds(1);
        tap("@//#1113//%anniu8.png");
        seconds(0.2f);
    }

    fs::path data;
    std::string dataDir;
    Heard heard;
    // config points to callbacks and to dataDir, and callbacks to heard, so these have to live as
    // long as the game.
    makeover_callbacks callbacks{};
    makeover_config config{};
    makeover_game game = 0;
};

TEST_F(ApiTest, CreatesStepsDrawsDestroysAndCreatesAgain) {
    EXPECT_EQ(makeover_version() >> 16, static_cast<uint32_t>(MAKEOVER_VERSION_MAJOR));
    create();
    // Kept to show later that a dead handle stays dead.
    const makeover_game first = game;
    EXPECT_NE(first, 0u);
    step(60);
    makeover_frame frame;
    makeover_frame_init(&frame);
    ASSERT_EQ(makeover_draw(game, MAKEOVER_PIXELS_RGBA8, &frame), MAKEOVER_OK);
    EXPECT_EQ(frame.width, 768);
    EXPECT_EQ(frame.height, 1024);
    EXPECT_EQ(frame.stride, 768 * 4);
    EXPECT_EQ(frame.changed, 1);
    ASSERT_NE(frame.pixels, nullptr);
    // Checks the alpha byte of the first pixel in every 97th row: rows 0, 97, up to 970, eleven in
    // all.
    for (int i = 0; i < frame.height; i += 97) EXPECT_EQ(frame.pixels[i * frame.stride + 3], 255);
    makeover_status s = status();
    // Only stepped frames count; the draw in between adds none.
    EXPECT_EQ(s.frames, 60u);
    EXPECT_STRNE(s.title, "");

    ASSERT_EQ(makeover_destroy(game), MAKEOVER_OK);
    // Keeps TearDown from destroying the same game again.
    game = 0;
    // The old handle is refused by every kind of call, and the next game gets a new one.
    EXPECT_EQ(makeover_step(first, 1), MAKEOVER_ERROR_NO_GAME);
    // The finger and the point are valid, so the handle is the only reason to refuse.
    EXPECT_EQ(makeover_touch(first, MAKEOVER_TOUCH_BEGAN, 0, 1.f, 1.f), MAKEOVER_ERROR_NO_GAME);
    EXPECT_EQ(makeover_draw(first, MAKEOVER_PIXELS_RGBA8, &frame), MAKEOVER_ERROR_NO_GAME);
    EXPECT_EQ(makeover_destroy(first), MAKEOVER_ERROR_NO_GAME);
    // The message names the call that failed.
    EXPECT_NE(std::string(makeover_last_error()).find("makeover_destroy"), std::string::npos);
    create();
    EXPECT_NE(game, first);
    // Asked again with a new game live: the old handle must not be taken for the new one.
    EXPECT_EQ(makeover_step(first, 1), MAKEOVER_ERROR_NO_GAME);
    toStreet();
}

TEST_F(ApiTest, RefusesASecondGameWhileOneIsLive) {
    create();
    // Starts at a value that is no answer, so the check for 0 proves that a refused create clears
    // the handle.
    makeover_game second = 99;
    EXPECT_EQ(makeover_create(&config, &second), MAKEOVER_ERROR_BUSY);
    EXPECT_EQ(second, 0u);
    EXPECT_NE(std::string(makeover_last_error()).find("one game at a time"), std::string::npos);
    toStreet();  // the first plays on
}

TEST_F(ApiTest, RefusesBadCreateArguments) {
    makeover_game made = 0;
    // The null pointers are tried apart from the table, whose rows can only spoil a config that
    // exists.
    EXPECT_EQ(makeover_create(nullptr, &made), MAKEOVER_ERROR_ARGUMENT);
    EXPECT_EQ(makeover_create(&config, nullptr), MAKEOVER_ERROR_ARGUMENT);
    struct Case {
        const char* what;
        std::function<void(makeover_config&, makeover_callbacks&)> spoil;
        makeover_result expected;
    };
    // Lives outside the table because the lambda hands out its c_str(), which must still be valid
    // when create reads it.
    const std::string missing = (data / "no-such-content").string();
    // Each row spoils one thing in a config that is otherwise good, so the expected result can
    // only come from that change. A width without a height is refused, as are sizes of 8 and
    // 10000.
    const Case cases[] = {
        {"struct_size 0", [](auto& c, auto&) { c.struct_size = 0; }, MAKEOVER_ERROR_STRUCT_SIZE},
        {"struct_size from a newer header",
         [](auto& c, auto&) { c.struct_size = sizeof(makeover_config) + 8; },
         MAKEOVER_ERROR_STRUCT_SIZE},
        {"callbacks struct_size", [](auto&, auto& b) { b.struct_size = 4; },
         MAKEOVER_ERROR_STRUCT_SIZE},
        {"no content", [](auto& c, auto&) { c.content_dir = nullptr; }, MAKEOVER_ERROR_ARGUMENT},
        {"missing content", [&missing](auto& c, auto&) { c.content_dir = missing.c_str(); },
         MAKEOVER_ERROR_CONTENT},
        {"width only", [](auto& c, auto&) { c.width = 100; }, MAKEOVER_ERROR_ARGUMENT},
        {"too small", [](auto& c, auto&) { c.width = c.height = 8; }, MAKEOVER_ERROR_ARGUMENT},
        {"too large", [](auto& c, auto&) { c.width = c.height = 10000; }, MAKEOVER_ERROR_ARGUMENT},
        {"sound backend", [](auto& c, auto&) { c.sound = static_cast<makeover_sound_backend>(5); },
         MAKEOVER_ERROR_ARGUMENT},
        {"flags", [](auto& c, auto&) { c.flags = 0x80; }, MAKEOVER_ERROR_ARGUMENT},
    };
    for (const Case& test : cases) {
        makeover_config spoilt = config;
        makeover_callbacks spoiltCallbacks = callbacks;
        // The copied config still points to the fixture's callbacks; without this line a row would
        // spoil a struct that create never reads.
        spoilt.callbacks = &spoiltCallbacks;
        test.spoil(spoilt, spoiltCallbacks);
        // Reset for each row, so a 0 left by the row before cannot pass for this one's.
        made = 42;
        EXPECT_EQ(makeover_create(&spoilt, &made), test.expected) << test.what;
        EXPECT_EQ(made, 0u) << test.what;
        EXPECT_NE(std::string(makeover_last_error()).find("makeover_create"), std::string::npos)
            << test.what << ": " << makeover_last_error();
    }
    // None of them left a game behind.
    create();
}

TEST_F(ApiTest, RefusesBadCallsOnALiveGame) {
    create();
    step(1);
    makeover_frame frame;
    makeover_frame_init(&frame);
    makeover_frame shortFrame = frame;
    // Only the size is wrong; the rest is a copy of a properly initialised frame.
    shortFrame.struct_size = 8;
    makeover_status shortStatus;
    makeover_status_init(&shortStatus);
    shortStatus.struct_size = 0;
    int32_t changed = 0;
    // Exactly one picture at 4 bytes a pixel, 3145728 bytes.
    std::vector<uint8_t> pixels(768 * 1024 * 4);
    const char* json = nullptr;
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        std::function<makeover_result()> call;
        makeover_result expected;
    };
    // Each row bends one argument of a call on a live game and runs in this order. The row for a
    // PNG before any draw relies on the draws above it all being refused, so a successful draw
    // must not be put ahead of it. Answer 2 gives an argument error though no alert is open, while
    // answer 0 gives a state error: arguments are checked before state.
    const Case cases[] = {
        {"handle 0", [] { return makeover_step(0, 1); }, MAKEOVER_ERROR_NO_GAME},
        {"unknown handle", [this] { return makeover_back_key(game + 100); },
         MAKEOVER_ERROR_NO_GAME},
        {"x NaN", [&] { return makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 0, nan, 5.f); },
         MAKEOVER_ERROR_ARGUMENT},
        {"y infinite", [&] { return makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 0, 5.f, INFINITY); },
         MAKEOVER_ERROR_ARGUMENT},
        {"x left of the picture",
         [&] { return makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 0, -0.5f, 5.f); },
         MAKEOVER_ERROR_ARGUMENT},
        {"y above the picture",
         [&] { return makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 0, 5.f, 1024.5f); },
         MAKEOVER_ERROR_ARGUMENT},
        {"finger -1", [&] { return makeover_touch(game, MAKEOVER_TOUCH_BEGAN, -1, 5.f, 5.f); },
         MAKEOVER_ERROR_ARGUMENT},
        {"finger 16", [&] { return makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 16, 5.f, 5.f); },
         MAKEOVER_ERROR_ARGUMENT},
        {"phase",
         [&] { return makeover_touch(game, static_cast<makeover_touch_phase>(9), 0, 5.f, 5.f); },
         MAKEOVER_ERROR_ARGUMENT},
        {"move of a finger not down",
         [&] { return makeover_touch(game, MAKEOVER_TOUCH_MOVED, 3, 5.f, 5.f); },
         MAKEOVER_ERROR_FINGER},
        {"end of a finger not down",
         [&] { return makeover_touch(game, MAKEOVER_TOUCH_ENDED, 3, 5.f, 5.f); },
         MAKEOVER_ERROR_FINGER},
        {"cancel of a finger not down",
         [&] { return makeover_touch(game, MAKEOVER_TOUCH_CANCELLED, 3, 5.f, 5.f); },
         MAKEOVER_ERROR_FINGER},
        {"too many frames", [&] { return makeover_step(game, 3601); }, MAKEOVER_ERROR_ARGUMENT},
        {"tick of 0 s", [&] { return makeover_tick(game, 0.f); }, MAKEOVER_ERROR_ARGUMENT},
        {"tick of NaN", [&] { return makeover_tick(game, nan); }, MAKEOVER_ERROR_ARGUMENT},
        {"tick of 2 s", [&] { return makeover_tick(game, 2.f); }, MAKEOVER_ERROR_ARGUMENT},
        {"frame null", [&] { return makeover_draw(game, MAKEOVER_PIXELS_RGBA8, nullptr); },
         MAKEOVER_ERROR_ARGUMENT},
        {"frame struct_size",
         [&] { return makeover_draw(game, MAKEOVER_PIXELS_RGBA8, &shortFrame); },
         MAKEOVER_ERROR_STRUCT_SIZE},
        {"pixel format",
         [&] { return makeover_draw(game, static_cast<makeover_pixel_format>(7), &frame); },
         MAKEOVER_ERROR_ARGUMENT},
        {"png before any draw", [&] { return makeover_write_png(game, "x.png"); },
         MAKEOVER_ERROR_STATE},
        {"short stride",
         [&] {
             // 767 * 4 = 3068 bytes, one pixel short of the 3072 a row needs.
             return makeover_draw_into(game, MAKEOVER_PIXELS_BGRA8, pixels.data(), 767 * 4,
                                       &changed);
         },
         MAKEOVER_ERROR_ARGUMENT},
        {"no pixels",
         [&] {
             // The stride is right here, so the null buffer alone is refused.
             return makeover_draw_into(game, MAKEOVER_PIXELS_BGRA8, nullptr, 768 * 4, &changed);
         },
         MAKEOVER_ERROR_ARGUMENT},
        {"no alert to answer", [&] { return makeover_answer_leave_alert(game, 0); },
         MAKEOVER_ERROR_STATE},
        {"answer 2", [&] { return makeover_answer_leave_alert(game, 2); }, MAKEOVER_ERROR_ARGUMENT},
        {"status null", [&] { return makeover_get_status(game, nullptr); },
         MAKEOVER_ERROR_ARGUMENT},
        {"status struct_size", [&] { return makeover_get_status(game, &shortStatus); },
         MAKEOVER_ERROR_STRUCT_SIZE},
        {"dump null", [&] { return makeover_dump_state(game, nullptr, nullptr); },
         MAKEOVER_ERROR_ARGUMENT},
        {"unknown state key", [&] { return makeover_set_state(game, "GameData.nothing", "1"); },
         MAKEOVER_ERROR_ARGUMENT},
        {"state value not JSON",
         [&] { return makeover_set_state(game, "GameOther.isMession", "yes please"); },
         MAKEOVER_ERROR_ARGUMENT},
        {"changed null", [&] { return makeover_picture_changed(game, nullptr); },
         MAKEOVER_ERROR_ARGUMENT},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.call(), test.expected) << test.what << ": " << makeover_last_error();
        // A refusal must also leave a message, not just a code.
        EXPECT_STRNE(makeover_last_error(), "") << test.what;
    }
    // A finger down twice is refused; once up again it may go down anew.
    ASSERT_EQ(makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 2, 10.f, 10.f), MAKEOVER_OK);
    EXPECT_EQ(makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 2, 10.f, 10.f), MAKEOVER_ERROR_FINGER);
    EXPECT_NE(std::string(makeover_last_error()).find("finger 2 is already down"),
              std::string::npos);
    // Cancelling frees the finger as ending does.
    EXPECT_EQ(makeover_touch(game, MAKEOVER_TOUCH_CANCELLED, 2, 10.f, 10.f), MAKEOVER_OK);
    // The far corner is accepted, so the edges belong to the picture, while the table's -0.5 and
    // 1024.5 lie outside. The finger is still down when TearDown destroys the game, which has to
    // succeed all the same.
    EXPECT_EQ(makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 2, 768.f, 1024.f), MAKEOVER_OK);
    // Wrapped in std::string so that the text is compared and not the pointers.
    EXPECT_EQ(makeover_result_text(MAKEOVER_ERROR_FINGER), std::string("MAKEOVER_ERROR_FINGER"));
    // The game is none the worse.
    step(1);
    EXPECT_EQ(makeover_dump_state(game, &json, nullptr), MAKEOVER_OK);
}

TEST_F(ApiTest, TakesInputFromAnotherThreadWhileStepping) {
    create();
    seconds(7);
    // Found before the thread starts, because the lookup walks the scene that stepping changes.
    const engine::Vec2 start = at("@//%button1_2_start.png");
    // Cleared by the input thread as its last act, which ends the stepping loop below.
    std::atomic<bool> stepping{true};
    std::atomic<int> refused{0};
    // A second finger rubs the corner while the first taps the start button, all from a
    // thread of their own, while this one steps.
    std::thread input([&] {
        // 200 rounds of four calls put 800 inputs against the steps and draws of the main thread.
        for (int i = 0; i < 200; ++i) {
            if (makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 1, 5.f, 5.f) != MAKEOVER_OK) ++refused;
            if (makeover_touch(game, MAKEOVER_TOUCH_MOVED, 1, 6.f, 6.f) != MAKEOVER_OK) ++refused;
            if (makeover_touch(game, MAKEOVER_TOUCH_ENDED, 1, 6.f, 6.f) != MAKEOVER_OK) ++refused;
            if (makeover_banner_shown(game) != MAKEOVER_OK) ++refused;
        }
        if (makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 0, start.x, start.y) != MAKEOVER_OK)
            ++refused;
        // Only offers the other thread a turn; the press and the release may still be taken by the
        // same step, and the tap must work either way.
        std::this_thread::yield();
        if (makeover_touch(game, MAKEOVER_TOUCH_ENDED, 0, start.x, start.y) != MAKEOVER_OK)
            ++refused;
        stepping = false;
    });
    makeover_frame frame;
    makeover_frame_init(&frame);
    while (stepping) {
        step(1);
        ASSERT_EQ(makeover_draw(game, MAKEOVER_PIXELS_RGBA8, &frame), MAKEOVER_OK);
    }
    input.join();
    // Finger 1 goes down again right after its end, often with no step between, so whether a
    // finger is down is settled when the call is made and not when the game handles it.
    EXPECT_EQ(refused, 0);
    // The last touches may still be queued when the loop ends; these 42 frames handle them and
    // change the scene.
    seconds(0.7f);
    EXPECT_EQ(state("room"), "\"SelectScene\"");
}

TEST_F(ApiTest, BannerAndInterstitialReachTheHostAndTheBannerCallbackMovesTheMenu) {
    create();
    toStreet();
    // The street needs this extra time before its banner and interstitial are asked for.
    seconds(1.1f);
    // At least two, so that the first and the last below are different calls.
    ASSERT_GE(heard.banner.size(), 2u);
    EXPECT_EQ(heard.banner.front(), 0) << "hidden from the logo on";
    EXPECT_EQ(heard.banner.back(), 1) << "shown in the street";
    ASSERT_EQ(heard.interstitials.size(), 1u);
    EXPECT_EQ(heard.interstitials[0], MAKEOVER_INTERSTITIAL_CHARTBOOST);
    EXPECT_EQ(status().banner_visible, 1);
    EXPECT_TRUE(heard.logged("banner:26"));
    // The host reports that its banner is up; the game hears of it only in the next step.
    ASSERT_EQ(makeover_banner_shown(game), MAKEOVER_OK);
    EXPECT_FALSE(heard.logged("callback if")) << "queued until the next step";
    step(1);
    EXPECT_TRUE(heard.logged("callback if"));
}

TEST_F(ApiTest, LeaveAlertIsAnsweredStayThenLeave) {
    create();
    // 96 frames, enough for the back key to bring up the alert.
    seconds(1.6f);
    ASSERT_EQ(makeover_back_key(game), MAKEOVER_OK);
    step(2);
    ASSERT_EQ(heard.alerts, 1);
    EXPECT_EQ(status().alert_open, 1);
    ASSERT_EQ(makeover_answer_leave_alert(game, 0), MAKEOVER_OK);
    // Refused although no step has run since the first answer: the alert counts as answered at
    // once, while its effect waits for the step.
    EXPECT_EQ(makeover_answer_leave_alert(game, 0), MAKEOVER_ERROR_STATE) << "answered once";
    step(1);
    EXPECT_EQ(status().alert_open, 0);
    EXPECT_EQ(status().finished, 0);
    EXPECT_EQ(heard.quits, 0);

    // Asking again shows that staying left the game able to open the alert once more.
    ASSERT_EQ(makeover_back_key(game), MAKEOVER_OK);
    step(2);
    ASSERT_EQ(heard.alerts, 2);
    // An answer of 1 leaves, 0 stays.
    ASSERT_EQ(makeover_answer_leave_alert(game, 1), MAKEOVER_OK);
    // The quit callback comes from this step, not from the answer itself.
    step(1);
    EXPECT_EQ(heard.quits, 1);
    makeover_status s = status();
    EXPECT_EQ(s.finished, 1);
    EXPECT_EQ(s.background, 1) << "the game's loop and its sound stop";
}

TEST_F(ApiTest, CallbacksMayQueueInputButNotStepOrDestroy) {
    create();
    seconds(1.6f);
    // Each starts as the opposite of what is expected, so a callback that never ran cannot pass.
    makeover_result stepped = MAKEOVER_OK, destroyed = MAKEOVER_OK, answered = MAKEOVER_ERROR_STATE;
    // Runs inside makeover_step, where another step or a destroy would pull the game from under
    // the running frame.
    heard.onAlert = [&] {
        stepped = makeover_step(game, 1);
        destroyed = makeover_destroy(game);
        answered = makeover_answer_leave_alert(game, 0);
    };
    ASSERT_EQ(makeover_back_key(game), MAKEOVER_OK);
    step(2);
    ASSERT_EQ(heard.alerts, 1);
    EXPECT_EQ(stepped, MAKEOVER_ERROR_STATE);
    EXPECT_EQ(destroyed, MAKEOVER_ERROR_STATE);
    // Answering is only queued, which is why it is allowed here; the step below carries it out.
    EXPECT_EQ(answered, MAKEOVER_OK);
    step(1);
    EXPECT_EQ(status().alert_open, 0);
}

TEST_F(ApiTest, PhotoSavedMailedAndMultiTouchReachTheHost) {
    create();
    toSpa();
    ASSERT_FALSE(heard.multiTouch.empty());
    EXPECT_EQ(heard.multiTouch.back(), 1) << "the spa room asks for two fingers";
    EXPECT_EQ(status().multi_touch, 1);
    openPhotoLayer();
    tap("@//%print_photos.png");
    seconds(0.2f);
    // One save asks for one path, which is also where the game writes the original picture.
    ASSERT_EQ(heard.photoPaths.size(), 1u);
    EXPECT_EQ(fs::path(heard.photoPaths[0]).parent_path(), data / "Pictures");
    // The album copy is a second file beside the original in Pictures, and it is the one reported
    // as written.
    ASSERT_EQ(heard.written.size(), 1u);
    EXPECT_EQ(heard.written[0].first, MAKEOVER_PHOTO_ALBUM);
    EXPECT_EQ(fs::path(heard.written[0].second).parent_path(), data / "Album");
    EXPECT_GT(fs::file_size(heard.written[0].second), 100u);

    // The photo layer is still open after the save, so the mail button can be tapped directly.
    tap("@//%print_email.png");
    seconds(0.2f);
    ASSERT_EQ(heard.written.size(), 2u);
    // Reports arrive in the order of the taps, the album first and the outbox second.
    EXPECT_EQ(heard.written[1].first, MAKEOVER_PHOTO_OUTBOX);
    EXPECT_EQ(fs::path(heard.written[1].second).parent_path(), data / "Outbox");
    EXPECT_TRUE(heard.failed.empty());

    // The layer has to be closed first, so that the next tap reaches the menu below it.
    tap("@//%print_close.png");
    seconds(0.2f);
    tap("@//%anniu3.png");  // the menu's back button leaves the spa for the street
    seconds(1);
}

TEST_F(ApiTest, AFailedSaveReachesTheHostAsAFailure) {
    // A file where the album folder should be.
    std::ofstream(data / "Album") << "not a folder";
    // The blocking file is already in the data folder by now, since SetUp made that folder before
    // the test began.
    create();
    toSpa();
    openPhotoLayer();
    tap("@//%print_photos.png");
    seconds(0.2f);
    // A failure must come alone; reporting the same photo as written too would mislead the host.
    EXPECT_TRUE(heard.written.empty());
    ASSERT_EQ(heard.failed.size(), 1u);
    EXPECT_EQ(heard.failed[0].first, MAKEOVER_PHOTO_ALBUM);
    EXPECT_NE(heard.failed[0].second.find("album"), std::string::npos) << heard.failed[0].second;
}

TEST_F(ApiTest, SoundArrivesAsCommandsWithTheFilesPlace) {
    create();
    seconds(2);
    bool titleMusic = false;
    // Walks both vectors by one index, as the callback pushes to them together.
    for (size_t i = 0; i < heard.sounds.size(); ++i)
        if (heard.sounds[i].op == MAKEOVER_SOUND_PLAY_MUSIC && heard.soundNames[i] == "start.mp3") {
            titleMusic = true;
            EXPECT_TRUE(fs::is_regular_file(heard.soundPaths[i])) << heard.soundPaths[i];
            EXPECT_EQ(heard.sounds[i].struct_size, sizeof(makeover_sound_command));
        }
    EXPECT_TRUE(titleMusic);
    // The background pauses the music (and the effects); the foreground resumes it.
    auto sentSince = [this](size_t from, makeover_sound_op op) {
        for (size_t i = from; i < heard.sounds.size(); ++i)
            if (heard.sounds[i].op == op) return true;
        return false;
    };
    size_t before = heard.sounds.size();
    ASSERT_EQ(makeover_enter_background(game), MAKEOVER_OK);
    // No step lies between, so the pause has to be sent during the call itself.
    EXPECT_TRUE(sentSince(before, MAKEOVER_SOUND_PAUSE_MUSIC));
    before = heard.sounds.size();
    ASSERT_EQ(makeover_enter_foreground(game), MAKEOVER_OK);
    EXPECT_TRUE(sentSince(before, MAKEOVER_SOUND_RESUME_MUSIC));
}

TEST_F(ApiTest, BothPixelFormatsAndBothDrawsGiveTheSamePicture) {
    create();
    seconds(7);
    makeover_frame rgba, bgra;
    makeover_frame_init(&rgba);
    makeover_frame_init(&bgra);
    ASSERT_EQ(makeover_draw(game, MAKEOVER_PIXELS_RGBA8, &rgba), MAKEOVER_OK);
    // Copied because the frame's pixels belong to the library, and the next draw may reuse their
    // memory.
    std::vector<uint8_t> first(rgba.pixels, rgba.pixels + rgba.stride * rgba.height);
    ASSERT_EQ(makeover_draw(game, MAKEOVER_PIXELS_BGRA8, &bgra), MAKEOVER_OK);
    EXPECT_EQ(bgra.format, MAKEOVER_PIXELS_BGRA8);
    // Into a buffer with a wider stride, as a locked texture may have.
    const int stride = 768 * 4 + 64;
    std::vector<uint8_t> into(static_cast<size_t>(stride) * 1024, 0);
    // A value the call never gives, so the check below proves that it was written.
    int32_t changed = -1;
    ASSERT_EQ(makeover_draw_into(game, MAKEOVER_PIXELS_BGRA8, into.data(), stride, &changed),
              MAKEOVER_OK);
    // Nothing was stepped since the last draw, but the buffer is a new one; this test accepts
    // either answer and compares the pixels instead.
    EXPECT_TRUE(changed == 0 || changed == 1);
    int differing = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 768; ++x) {
            const uint8_t* a = &first[y * rgba.stride + x * 4];
            const uint8_t* b = &bgra.pixels[y * bgra.stride + x * 4];
            const uint8_t* c = &into[y * stride + x * 4];
            // The formats differ by swapping bytes 0 and 2: a red pixel is 255, 0, 0, 255 in the
            // first and 0, 0, 255, 255 in the second. The two BGRA pictures must match byte for
            // byte. Counting the differences gives one result instead of up to 786432 failures.
            if (a[0] != b[2] || a[1] != b[1] || a[2] != b[0] || a[3] != b[3] ||
                std::memcmp(b, c, 4) != 0)
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    const fs::path png = data / "title.png";
    // Writes the picture already drawn; without an earlier draw it would be refused.
    ASSERT_EQ(makeover_write_png(game, png.c_str()), MAKEOVER_OK);
    EXPECT_GT(fs::file_size(png), 1000u);
    EXPECT_EQ(makeover_write_png(game, (data / "no-such-folder" / "x.png").c_str()),
              MAKEOVER_ERROR_IO);
    // The failed write must not create the folder either.
    EXPECT_FALSE(fs::exists(data / "no-such-folder"));
}

TEST_F(ApiTest, APictureThatCannotHaveChangedIsNotDrawnAgain) {
    create();
    seconds(2);
    makeover_frame frame;
    makeover_frame_init(&frame);
    ASSERT_EQ(makeover_draw(game, MAKEOVER_PIXELS_RGBA8, &frame), MAKEOVER_OK);
    EXPECT_EQ(frame.changed, 1);
    // A copy, as the second draw may write into the same memory.
    std::vector<uint8_t> drawn(frame.pixels, frame.pixels + frame.stride * frame.height);
    // Nothing was stepped: the same picture, and the host may skip presenting it.
    int32_t changed = -1;
    ASSERT_EQ(makeover_picture_changed(game, &changed), MAKEOVER_OK);
    EXPECT_EQ(changed, 0);
    // Drawn in the same format as before, so the earlier picture can serve again.
    ASSERT_EQ(makeover_draw(game, MAKEOVER_PIXELS_RGBA8, &frame), MAKEOVER_OK);
    EXPECT_EQ(frame.changed, 0);
    // An unchanged frame still carries the whole picture, so a host that presents it anyway shows
    // the right thing.
    EXPECT_EQ(std::memcmp(drawn.data(), frame.pixels, drawn.size()), 0);
    // A frame of the title's opening moves something.
    step(1);
    // Answered before any new draw, so a host can ask first and save the work of drawing.
    ASSERT_EQ(makeover_picture_changed(game, &changed), MAKEOVER_OK);
    EXPECT_EQ(changed, 1);
}

}  // namespace
