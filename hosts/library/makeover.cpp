// The C entry points: each checks its arguments and the game's handle, runs the call with
// every exception caught, and turns a failure into a result code and a last-error text.
// One game lives at a time; handles count up and are never reused, so a stale handle is
// refused rather than taken for the next game.
#include "makeover/makeover.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "hosts/library/EmbeddedGame.h"

namespace {

// The sizes of each struct's first published version: a host's struct is at least this.
constexpr uint32_t kConfigSizeV1 = sizeof(makeover_config);
// These are the lower bounds handed to sizeOk, whose upper bound is the present sizeof. While both
// are the same number, only a struct of exactly that size passes. If a struct grows, its V1
// constant has to stay at the old size, or hosts built with the shorter struct would be refused.
constexpr uint32_t kCallbacksSizeV1 = sizeof(makeover_callbacks);
constexpr uint32_t kFrameSizeV1 = sizeof(makeover_frame);
constexpr uint32_t kStatusSizeV1 = sizeof(makeover_status);

// Each thread has its own text, so a failure on a thread that queues touches does not overwrite
// the one the game's thread is about to read. A successful call does not clear it, so it has
// meaning only right after a call that failed.
thread_local std::string lastError;

// Guards the four variables below. liveGame and liveHandle are set together and cleared together
// under this lock, so a reader holding it sees either a game with its handle or null with 0.
std::mutex registryMutex;
std::unique_ptr<EmbeddedGame> liveGame;
makeover_game liveHandle = 0;
// Not reset by makeover_destroy: after game 1 is destroyed the next one gets 2, and a host still
// holding 1 is told that no live game has it.
makeover_game lastHandle = 0;
bool creating = false;  // a create between its check and its registration

// Returns the code it was given, so a check can store the text and leave in one statement.
makeover_result fail(makeover_result result, std::string text) {
    lastError = std::move(text);
    return result;
}

bool sizeOk(uint32_t size, uint32_t first, uint32_t current, const char* call, const char* type,
            makeover_result* result) {
    // Accepts first <= size <= current. If both bounds were 24, a size of 16 would be reported as
    // smaller than any version and 32 as larger than the library knows, each with the bound it
    // missed. Callers run this before they read or write another field, since a shorter struct may
    // not have that field at all.
    if (size >= first && size <= current) return true;
    *result = fail(MAKEOVER_ERROR_STRUCT_SIZE,
                   std::string(call) + ": " + type + ".struct_size is " + std::to_string(size) +
                       (size < first ? ", smaller than any version of it ("
                                     : ", larger than this library knows (") +
                       std::to_string(size < first ? first : current) + " bytes)");
    return false;
}

// Runs `body` with every exception caught.
template <typename Body>
makeover_result guarded(const char* call, Body&& body) {
    // C callers cannot handle a C++ exception, so none may leave an entry point. Anything thrown
    // by the game or by a failed allocation in `body` becomes MAKEOVER_ERROR_INTERNAL here, and
    // destructors in `body` have already run by then, which releases its locks.
    try {
        return body();
    } catch (const std::exception& e) {
        return fail(MAKEOVER_ERROR_INTERNAL, std::string(call) + ": " + e.what());
    } catch (...) {
        return fail(MAKEOVER_ERROR_INTERNAL, std::string(call) + ": an unknown fault");
    }
}

// Takes no lock itself, because withLiveGame calls it with registryMutex already held.
makeover_result noGame(const char* call, makeover_game game) {
    return fail(MAKEOVER_ERROR_NO_GAME, std::string(call) + ": no live game has the handle " +
                                            std::to_string(game) +
                                            " (it was destroyed, or never created)");
}

// The live game of that handle, or null with the error set. Calls from the game's thread
// may keep the pointer: only that thread destroys the game.
EmbeddedGame* find(const char* call, makeover_game game, makeover_result* result) {
    // The lock covers only the lookup and is released on return. The game then runs unlocked, so
    // another thread can queue input during a long step, and a callback can call back into the
    // library without blocking on its own thread.
    std::lock_guard<std::mutex> lock(registryMutex);
    // Zero is tested by itself because liveHandle is also 0 while no game lives, and the two would
    // otherwise match.
    if (game == 0 || game != liveHandle || !liveGame) {
        *result = noGame(call, game);
        return nullptr;
    }
    return liveGame.get();
}

// The same for a call that runs the game: refused from inside one of its callbacks.
EmbeddedGame* findIdle(const char* call, makeover_game game, makeover_result* result) {
    EmbeddedGame* live = find(call, game, result);
    // A callback runs in the middle of the game's own work, so stepping, drawing or destroying
    // from there would re-enter or free a game still in use further up the stack. Calls that only
    // read use find instead and are allowed there.
    if (live && live->running()) {
        *result = fail(MAKEOVER_ERROR_STATE,
                       std::string(call) + ": called from inside one of the game's callbacks");
        return nullptr;
    }
    return live;
}

// An enum's value as the host passed it: a C host may pass any int, which C++ may not load
// as the enum.
template <typename Enum>
int raw(const Enum& value) {
    // The copy below reads exactly one int. A compiler set to use shorter enums stops here at
    // build time instead of reading past the value.
    static_assert(sizeof(Enum) == sizeof(int));
    int number = 0;
    std::memcpy(&number, &value, sizeof number);
    return number;
}

// Compares the raw numbers, so that a value outside the enum is refused before it is passed on as
// a makeover_pixel_format.
bool validFormat(const makeover_pixel_format& format) {
    return raw(format) == MAKEOVER_PIXELS_RGBA8 || raw(format) == MAKEOVER_PIXELS_BGRA8;
}

// Copies `value` into the host's struct up to the host's struct_size.
template <typename T>
void fillOut(T* out, T value) {
    // `value` arrives with its own struct_size. Putting the host's number in first keeps the copy
    // from changing the field the host filled in. The caller must have passed sizeOk, or the copy
    // could run past the end of `value`.
    value.struct_size = out->struct_size;
    std::memcpy(out, &value, out->struct_size);
}

// Queued calls from any thread: the registry stays locked while they queue, so the game
// cannot be destroyed under them.
template <typename Body>
makeover_result withLiveGame(const char* call, makeover_game game, Body&& body) {
    // `body` runs with registryMutex held, so it should be short and must not call find or another
    // entry point that locks: std::mutex is not recursive. There is no running() check, so these
    // calls may also come from inside a callback.
    return guarded(call, [&] {
        std::lock_guard<std::mutex> lock(registryMutex);
        if (game == 0 || game != liveHandle || !liveGame) return noGame(call, game);
        return body(*liveGame);
    });
}

}  // namespace

extern "C" {

uint32_t makeover_version(void) { return MAKEOVER_VERSION; }

// The pointer goes straight into this thread's string. The next failure on the same thread may
// move or overwrite the text, so a host that wants to keep it has to copy it. Before any failure
// it is an empty string, not null.
const char* makeover_last_error(void) { return lastError.c_str(); }

// Returns string literals, which live as long as the library and are not to be freed.
const char* makeover_result_text(makeover_result result) {
    switch (result) {
        case MAKEOVER_OK:
            return "MAKEOVER_OK";
        case MAKEOVER_ERROR_ARGUMENT:
            return "MAKEOVER_ERROR_ARGUMENT";
        case MAKEOVER_ERROR_STRUCT_SIZE:
            return "MAKEOVER_ERROR_STRUCT_SIZE";
        case MAKEOVER_ERROR_NO_GAME:
            return "MAKEOVER_ERROR_NO_GAME";
        case MAKEOVER_ERROR_BUSY:
            return "MAKEOVER_ERROR_BUSY";
        case MAKEOVER_ERROR_FINGER:
            return "MAKEOVER_ERROR_FINGER";
        case MAKEOVER_ERROR_STATE:
            return "MAKEOVER_ERROR_STATE";
        case MAKEOVER_ERROR_CONTENT:
            return "MAKEOVER_ERROR_CONTENT";
        case MAKEOVER_ERROR_UNSUPPORTED:
            return "MAKEOVER_ERROR_UNSUPPORTED";
        case MAKEOVER_ERROR_IO:
            return "MAKEOVER_ERROR_IO";
        case MAKEOVER_ERROR_INTERNAL:
            return "MAKEOVER_ERROR_INTERNAL";
    }
    // Reached when a host passes a number that is none of the codes. Keeping this outside the
    // switch, with no default label, lets compilers warn when a new code has no case.
    return "an unknown result";
}

makeover_result makeover_create(const makeover_config* config, makeover_game* game) {
    const char* call = "makeover_create";
    return guarded(call, [&]() -> makeover_result {
        // The handle is set to 0 before any other check, so every later failure leaves the host
        // with a value that find refuses, not with whatever the variable held before.
        if (!game) return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_create: game is null");
        *game = 0;
        if (!config) return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_create: config is null");
        makeover_result result = MAKEOVER_OK;
        // The size comes first, because the checks below read fields that must be known to lie
        // inside the host's struct.
        if (!sizeOk(config->struct_size, kConfigSizeV1, sizeof(makeover_config), call,
                    "makeover_config", &result))
            return result;
        // Callbacks are optional: null skips the check, but a struct that is given must have an
        // accepted size.
        if (config->callbacks &&
            !sizeOk(config->callbacks->struct_size, kCallbacksSizeV1, sizeof(makeover_callbacks),
                    call, "makeover_callbacks", &result))
            return result;
        if (!config->content_dir || !*config->content_dir)
            return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_create: content_dir is not set");
        // Only both sides at zero ask for the default. A size of 0 x 600 is not the default and
        // fails the lower limit of 16, while 16 x 8192 is accepted.
        const bool defaultSize = config->width == 0 && config->height == 0;
        if (!defaultSize && (config->width < 16 || config->width > 8192 || config->height < 16 ||
                             config->height > 8192))
            return fail(MAKEOVER_ERROR_ARGUMENT,
                        "makeover_create: the size " + std::to_string(config->width) + "x" +
                            std::to_string(config->height) +
                            " is outside 16 .. 8192 pixels a side (0 x 0 is the default)");
        // Read through raw, as the host may have stored any number in the enum field.
        const int sound = raw(config->sound);
        if (sound != MAKEOVER_SOUND_COMMANDS && sound != MAKEOVER_SOUND_SDL_MIXER)
            return fail(MAKEOVER_ERROR_ARGUMENT,
                        "makeover_create: unknown sound backend " + std::to_string(sound));
        // Any bit besides the known flag is refused, so a host learns that this library does not
        // support it instead of having it ignored.
        if (config->flags & ~MAKEOVER_FLAG_LOG_TO_STDERR)
            return fail(MAKEOVER_ERROR_ARGUMENT,
                        "makeover_create: unknown flags " + std::to_string(config->flags));
        {
            // Test and claim happen under one lock, so of two threads creating at once just one
            // gets through. The lock is then dropped while the game is built. Calls made meanwhile
            // find no live game and return at once instead of waiting.
            std::lock_guard<std::mutex> lock(registryMutex);
            if (liveGame || creating)
                return fail(MAKEOVER_ERROR_BUSY,
                            liveGame ? "makeover_create: the game " + std::to_string(liveHandle) +
                                           " is still live; the library runs one game at a time"
                                     : std::string("makeover_create: another game is being "
                                                   "created; the library runs one game at a time"));
            creating = true;
        }
        // Gives the claim back on every way out: success, a failed create, or an exception on its
        // way to guarded. Without it one failed create would leave `creating` set and each later
        // one would answer busy.
        struct Created {
            ~Created() {
                std::lock_guard<std::mutex> lock(registryMutex);
                creating = false;
            }
        } created;
        std::string error;
        std::unique_ptr<EmbeddedGame> made = EmbeddedGame::create(*config, &result, &error);
        // Code and text both come from EmbeddedGame::create through its out parameters.
        if (!made) return fail(result, error);
        // Declared after `created`, and so destroyed before it: this lock is released before
        // ~Created takes the same mutex. In the other order the thread would wait for itself.
        std::lock_guard<std::mutex> lock(registryMutex);
        liveGame = std::move(made);
        // Counting up before use makes the first handle 1 and keeps 0 free to mean no game. A
        // failed create does not use up a number.
        liveHandle = ++lastHandle;
        *game = liveHandle;
        return MAKEOVER_OK;
    });
}

makeover_result makeover_destroy(makeover_game game) {
    const char* call = "makeover_destroy";
    return guarded(call, [&]() -> makeover_result {
        makeover_result result = MAKEOVER_OK;
        // Also refuses a destroy from inside a callback. The handle is not checked again under the
        // second lock below, which relies on destroy being called from the game's thread.
        if (!findIdle(call, game, &result)) return result;
        // Lives outside the locked block, so the game is unhooked under the lock but torn down
        // after it is released. Queued calls from other threads then get a no-game answer instead
        // of waiting for the teardown.
        std::unique_ptr<EmbeddedGame> ending;
        {
            std::lock_guard<std::mutex> lock(registryMutex);
            ending = std::move(liveGame);
            liveHandle = 0;
        }
        ending.reset();
        return MAKEOVER_OK;
    });
}

makeover_result makeover_touch(makeover_game game, makeover_touch_phase phase, int32_t finger,
                               float x, float y) {
    const char* call = "makeover_touch";
    return withLiveGame(call, game, [&](EmbeddedGame& live) -> makeover_result {
        // The range test relies on the phases being consecutive numbers from BEGAN to CANCELLED. A
        // phase added outside that span would be refused here.
        if (raw(phase) < MAKEOVER_TOUCH_BEGAN || raw(phase) > MAKEOVER_TOUCH_CANCELLED)
            return fail(MAKEOVER_ERROR_ARGUMENT,
                        "makeover_touch: unknown phase " + std::to_string(raw(phase)));
        if (finger < 0 || finger >= EmbeddedGame::kMaxFingers)
            return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_touch: finger " +
                                                     std::to_string(finger) + " is outside 0 .. " +
                                                     std::to_string(EmbeddedGame::kMaxFingers - 1));
        // Has to come before the bounds test: every comparison with NaN is false, so a NaN point
        // would pass all four of them.
        if (!std::isfinite(x) || !std::isfinite(y))
            return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_touch: the point is not a number");
        // The far edges count as inside. On a picture 768 wide, x = 768 is accepted and 768.5 is
        // not.
        if (x < 0.f || y < 0.f || x > live.width() || y > live.height())
            return fail(MAKEOVER_ERROR_ARGUMENT,
                        "makeover_touch: (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") is outside the picture (0, 0) .. (" + std::to_string(live.width()) +
                            ", " + std::to_string(live.height()) + ")");
        std::string error;
        // The point has passed every check by now, so a refusal here comes from the game's own
        // queue and is reported as a finger error with its text.
        if (!live.queueTouch(phase, finger, x, y, &error))
            return fail(MAKEOVER_ERROR_FINGER, "makeover_touch: " + error);
        return MAKEOVER_OK;
    });
}

makeover_result makeover_back_key(makeover_game game) {
    return withLiveGame("makeover_back_key", game, [](EmbeddedGame& live) {
        live.queueBackKey();
        return MAKEOVER_OK;
    });
}

makeover_result makeover_banner_shown(makeover_game game) {
    return withLiveGame("makeover_banner_shown", game, [](EmbeddedGame& live) {
        live.queueBannerShown();
        return MAKEOVER_OK;
    });
}

makeover_result makeover_answer_leave_alert(makeover_game game, int32_t leave) {
    const char* call = "makeover_answer_leave_alert";
    return withLiveGame(call, game, [&](EmbeddedGame& live) -> makeover_result {
        // Other non-zero numbers are refused rather than read as yes, so `leave == 1` below covers
        // all that is left.
        if (leave != 0 && leave != 1)
            return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_answer_leave_alert: leave is " +
                                                     std::to_string(leave) + ", not 0 or 1");
        std::string error;
        // The arguments are good at this point, so a refusal is reported as a wrong state, not a
        // wrong argument.
        if (!live.queueAlertAnswer(leave == 1, &error))
            return fail(MAKEOVER_ERROR_STATE, "makeover_answer_leave_alert: " + error);
        return MAKEOVER_OK;
    });
}

makeover_result makeover_enter_background(makeover_game game) {
    const char* call = "makeover_enter_background";
    return guarded(call, [&] {
        makeover_result result = MAKEOVER_OK;
        EmbeddedGame* live = findIdle(call, game, &result);
        // When findIdle gives null it has already put the error in `result`. Otherwise `result` is
        // still MAKEOVER_OK, so one return serves both cases.
        if (live) live->enterBackground();
        return result;
    });
}

makeover_result makeover_enter_foreground(makeover_game game) {
    const char* call = "makeover_enter_foreground";
    return guarded(call, [&] {
        makeover_result result = MAKEOVER_OK;
        EmbeddedGame* live = findIdle(call, game, &result);
        if (live) live->enterForeground();
        return result;
    });
}

makeover_result makeover_step(makeover_game game, uint32_t frames) {
    const char* call = "makeover_step";
    return guarded(call, [&]() -> makeover_result {
        makeover_result result = MAKEOVER_OK;
        EmbeddedGame* live = findIdle(call, game, &result);
        if (!live) return result;
        // The handle is checked first, so a stale one is reported whatever the count. 3600 frames
        // pass and 3601 do not; 0 is handed on to step.
        if (frames > 3600)
            return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_step: " + std::to_string(frames) +
                                                     " frames is more than a minute (3600)");
        live->step(frames);
        return MAKEOVER_OK;
    });
}

makeover_result makeover_tick(makeover_game game, float seconds) {
    const char* call = "makeover_tick";
    return guarded(call, [&]() -> makeover_result {
        makeover_result result = MAKEOVER_OK;
        EmbeddedGame* live = findIdle(call, game, &result);
        if (!live) return result;
        // The finite test is needed for NaN, which both comparisons would let through. Zero and
        // negative times are refused, and exactly 1 second is accepted.
        if (!std::isfinite(seconds) || seconds <= 0.f || seconds > 1.f)
            return fail(
                MAKEOVER_ERROR_ARGUMENT,
                "makeover_tick: a frame of " + std::to_string(seconds) + " s is outside (0, 1]");
        live->tick(seconds);
        return MAKEOVER_OK;
    });
}

makeover_result makeover_picture_changed(makeover_game game, int32_t* changed) {
    const char* call = "makeover_picture_changed";
    return guarded(call, [&]() -> makeover_result {
        makeover_result result = MAKEOVER_OK;
        // Uses find, not findIdle, so a callback may ask this too.
        EmbeddedGame* live = find(call, game, &result);
        if (!live) return result;
        if (!changed)
            return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_picture_changed: changed is null");
        *changed = live->pictureMayHaveChanged() ? 1 : 0;
        return MAKEOVER_OK;
    });
}

makeover_result makeover_draw(makeover_game game, makeover_pixel_format format,
                              makeover_frame* frame) {
    const char* call = "makeover_draw";
    return guarded(call, [&]() -> makeover_result {
        makeover_result result = MAKEOVER_OK;
        EmbeddedGame* live = findIdle(call, game, &result);
        if (!live) return result;
        if (!frame) return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_draw: frame is null");
        // Struct and format are checked before drawing, so a bad call costs no draw and leaves the
        // host's frame untouched.
        if (!sizeOk(frame->struct_size, kFrameSizeV1, sizeof(makeover_frame), call,
                    "makeover_frame", &result))
            return result;
        if (!validFormat(format))
            return fail(MAKEOVER_ERROR_ARGUMENT,
                        "makeover_draw: unknown pixel format " + std::to_string(raw(format)));
        fillOut(frame, live->draw(format));
        return MAKEOVER_OK;
    });
}

makeover_result makeover_draw_into(makeover_game game, makeover_pixel_format format, void* pixels,
                                   int32_t stride, int32_t* changed) {
    const char* call = "makeover_draw_into";
    return guarded(call, [&]() -> makeover_result {
        makeover_result result = MAKEOVER_OK;
        EmbeddedGame* live = findIdle(call, game, &result);
        if (!live) return result;
        if (!pixels) return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_draw_into: pixels is null");
        if (!validFormat(format))
            return fail(MAKEOVER_ERROR_ARGUMENT,
                        "makeover_draw_into: unknown pixel format " + std::to_string(raw(format)));
        // Both formats take 4 bytes a pixel, so a picture 768 wide needs a stride of at least
        // 3072. The buffer's length is not passed in, so only the stride can be checked here and
        // the host must provide enough rows.
        if (stride < live->width() * 4)
            return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_draw_into: a stride of " +
                                                     std::to_string(stride) +
                                                     " bytes is less than a row of " +
                                                     std::to_string(live->width()) + " pixels");
        bool drawn = false;
        live->drawInto(format, static_cast<uint8_t*>(pixels), stride, &drawn);
        // Optional here, unlike in makeover_picture_changed, where the answer is the whole purpose
        // of the call and null is an error.
        if (changed) *changed = drawn ? 1 : 0;
        return MAKEOVER_OK;
    });
}

makeover_result makeover_write_png(makeover_game game, const char* path) {
    const char* call = "makeover_write_png";
    return guarded(call, [&]() -> makeover_result {
        makeover_result result = MAKEOVER_OK;
        EmbeddedGame* live = findIdle(call, game, &result);
        if (!live) return result;
        if (!path || !*path) return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_write_png: no path");
        std::string error;
        // writePng picks the code as well as the text, so both are passed on as they are.
        if (!live->writePng(path, &result, &error)) return fail(result, error);
        return MAKEOVER_OK;
    });
}

makeover_result makeover_get_status(makeover_game game, makeover_status* status) {
    const char* call = "makeover_get_status";
    return guarded(call, [&]() -> makeover_result {
        makeover_result result = MAKEOVER_OK;
        EmbeddedGame* live = find(call, game, &result);
        if (!live) return result;
        if (!status) return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_get_status: status is null");
        // fillOut below copies as many bytes as the host's struct_size says, so this check is what
        // bounds the write.
        if (!sizeOk(status->struct_size, kStatusSizeV1, sizeof(makeover_status), call,
                    "makeover_status", &result))
            return result;
        fillOut(status, live->status());
        return MAKEOVER_OK;
    });
}

makeover_result makeover_dump_state(makeover_game game, const char** json, size_t* length) {
    const char* call = "makeover_dump_state";
    return guarded(call, [&]() -> makeover_result {
        makeover_result result = MAKEOVER_OK;
        EmbeddedGame* live = find(call, game, &result);
        if (!live) return result;
        if (!json) return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_dump_state: json is null");
        // dumpState has to return a reference to a string that outlives this call. A temporary
        // bound here would die when the lambda returns and leave the host's pointer dangling. The
        // host does not own the text and must not free it.
        const std::string& state = live->dumpState();
        *json = state.c_str();
        // The length leaves out the closing zero byte, and a host that does not need it may pass
        // null.
        if (length) *length = state.size();
        return MAKEOVER_OK;
    });
}

makeover_result makeover_set_state(makeover_game game, const char* key, const char* json_value) {
    const char* call = "makeover_set_state";
    return guarded(call, [&]() -> makeover_result {
        makeover_result result = MAKEOVER_OK;
        EmbeddedGame* live = findIdle(call, game, &result);
        if (!live) return result;
        if (!key || !json_value)
            return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_set_state: key or value is null");
        std::string error;
        // Whatever reason the game has for refusing the key or value is reported as an argument
        // error, with the game's text added.
        if (!live->setState(key, json_value, &error))
            return fail(MAKEOVER_ERROR_ARGUMENT, "makeover_set_state: " + error);
        return MAKEOVER_OK;
    });
}

}  // extern "C"
