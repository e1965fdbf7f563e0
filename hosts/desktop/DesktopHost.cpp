#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/base/AtomicFile.h"
#include "engine/render/Image.h"
#include "hosts/desktop/BannerStrip.h"
#include "hosts/desktop/InputRecorder.h"
#include "hosts/desktop/LeaveAlert.h"
#include "hosts/desktop/MouseFingers.h"
#include "hosts/desktop/OverlayPainter.h"
#include "hosts/desktop/SyntheticInput.h"
#include "hosts/desktop/Toast.h"
#include "hosts/desktop/WindowFit.h"
#include "makeover/makeover.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

// SDL with the window, its renderer and the frame's texture: whichever of them exist are
// torn down here, in reverse order, however the host ends.
struct SdlWindow {
    bool started = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    ~SdlWindow() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (started) SDL_Quit();
    }
};

// The game, ended before SDL is (its sound plays through SDL2_mixer).
struct GameHandle {
    makeover_game id = 0;
    ~GameHandle() {
        if (id) makeover_destroy(id);
    }
};

// The window texture's format that the window shows without converting, and the byte
// order the game then draws in.
struct TextureFormat {
    Uint32 sdl = SDL_PIXELFORMAT_ARGB8888;
    makeover_pixel_format pixels = MAKEOVER_PIXELS_BGRA8;
    ByteOrder order = ByteOrder::Bgra;
};

TextureFormat formatFor(Uint32 windowFormat) {
    switch (windowFormat) {
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_XBGR8888:
            return {windowFormat, MAKEOVER_PIXELS_RGBA8, ByteOrder::Rgba};
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_XRGB8888:
            return {windowFormat, MAKEOVER_PIXELS_BGRA8, ByteOrder::Bgra};
        default:
            return {};  // SDL converts; B, G, R, A is what most windows are
    }
}

std::string stateJson(makeover_game game) {
    const char* json = nullptr;
    size_t length = 0;
    if (makeover_dump_state(game, &json, &length) != MAKEOVER_OK) return "{}";
    return std::string(json, length);
}

class Desktop {
public:
    explicit Desktop(const DesktopOptions& options) : options_(options) {}
    int run();

private:
    bool createGame();
    bool openWindow();
    void handle(const SDL_Event& event);
    void handleAlert(const SDL_Event& event);
    void pushSynthetic();
    bool syntheticPending() const { return nextSynthetic_ < synthetic_.events.size(); }
    void pace(uint64_t& nextFrameAt, uint64_t ticksPerFrame) const;
    // Draws and presents the frame when the game's picture or the host's overlays changed.
    void present();
    void paintOverlays(uint8_t* pixels, int stride);
    void screenshot(const uint8_t* pixels, int stride);
    void emitTouch(engine::TouchPhase phase, int finger, const Vec2& point);
    // A window point (mouse coordinates, in window points) as a game point, y up, and as a
    // pixel of the game's picture, y down.
    Vec2 toGame(int windowX, int windowY) const;
    void toPicture(int windowX, int windowY, int* x, int* y) const;
    void photoKept(makeover_photo_target target, const std::string& path);
    void photoFailed(makeover_photo_target target, const std::string& why);
    void multiTouch(bool enabled);
    int pictureWidth() const { return static_cast<int>(options_.size.width); }
    int pictureHeight() const { return static_cast<int>(options_.size.height); }
    makeover_callbacks callbacks();

    DesktopOptions options_;
    SdlWindow sdl_;    // declared before the game, so it goes after it
    GameHandle game_;  // the game, through the embedding API
    std::unique_ptr<InputRecorder> recorder_;
    SyntheticInput synthetic_;
    size_t nextSynthetic_ = 0;
    MouseFingers fingers_{
        [this](engine::TouchPhase p, int f, const Vec2& at) { emitTouch(p, f, at); }};
    TextureFormat format_;
    WindowFit fit_;
    uint64_t frame_ = 0;
    bool quit_ = false;
    bool background_ = false;  // the game's loop is stopped: nothing to tick or draw
    bool screenshotAsked_ = false;
    bool bannerVisible_ = false;
    bool bannerCallbackDue_ = false;
    bool multiTouchHinted_ = false;
    // Something of the host's own (an overlay, the window) changed since the last present.
    bool overlaysChanged_ = true;
    int screenshots_ = 0;
    uint64_t framesPresented_ = 0;
    LeaveAlert alert_;
    Toast toast_;
    BannerStrip banner_;
    std::vector<uint8_t> composed_;  // only when the texture cannot be locked
};

void Desktop::emitTouch(engine::TouchPhase phase, int finger, const Vec2& point) {
    // The mirrored finger may leave the picture: it stops at the edge.
    Vec2 at{std::clamp(point.x, 0.f, options_.size.width),
            std::clamp(point.y, 0.f, options_.size.height)};
    static const makeover_touch_phase phases[] = {MAKEOVER_TOUCH_BEGAN, MAKEOVER_TOUCH_MOVED,
                                                  MAKEOVER_TOUCH_ENDED, MAKEOVER_TOUCH_CANCELLED};
    makeover_result result =
        makeover_touch(game_.id, phases[static_cast<int>(phase)], finger, at.x, at.y);
    if (result != MAKEOVER_OK) {
        std::fprintf(stderr, "makeover: a touch was refused: %s\n", makeover_last_error());
        return;
    }
    if (recorder_) recorder_->touch(phase, finger, at);
}

makeover_callbacks Desktop::callbacks() {
    makeover_callbacks c;
    makeover_callbacks_init(&c);
    c.user_data = this;
    c.log = [](void* user, makeover_log_level level, const char* line) {
        // The console gets warnings; the game's info lines only when asked for.
        if (static_cast<Desktop*>(user)->options_.verbose || level == MAKEOVER_LOG_WARNING)
            std::fprintf(stderr, "%s\n", line);
    };
    c.banner = [](void* user, int32_t visible) {
        Desktop* desktop = static_cast<Desktop*>(user);
        // Without the stand-in no banner is ever on screen, so the game is not told of one.
        if (!desktop->options_.banner) return;
        if (visible && !desktop->bannerVisible_) desktop->bannerCallbackDue_ = true;
        if (desktop->bannerVisible_ != (visible != 0)) desktop->overlaysChanged_ = true;
        desktop->bannerVisible_ = visible != 0;
    };
    c.interstitial = [](void*, makeover_interstitial kind) {
        std::fprintf(stderr, "makeover: interstitial ad (%s)\n",
                     kind == MAKEOVER_INTERSTITIAL_ADMOB ? "admob" : "chartboost");
    };
    c.leave_alert = [](void* user) {
        Desktop* desktop = static_cast<Desktop*>(user);
        desktop->fingers_.cancel();
        desktop->alert_.open(desktop->pictureWidth(), desktop->pictureHeight());
        desktop->overlaysChanged_ = true;
    };
    c.quit = [](void* user) {
        std::fprintf(stderr, "makeover: leaving the game\n");
        static_cast<Desktop*>(user)->quit_ = true;
    };
    c.multi_touch = [](void* user, int32_t enabled) {
        static_cast<Desktop*>(user)->multiTouch(enabled != 0);
    };
    c.photo_written = [](void* user, makeover_photo_target target, const char* path) {
        static_cast<Desktop*>(user)->photoKept(target, path);
    };
    c.photo_failed = [](void* user, makeover_photo_target target, const char* why) {
        static_cast<Desktop*>(user)->photoFailed(target, why);
    };
    return c;
}

bool Desktop::createGame() {
    makeover_callbacks hostCalls = callbacks();
    makeover_config config;
    makeover_config_init(&config);
    config.content_dir = options_.contentRoot.c_str();
    config.data_dir = options_.dataDir.c_str();
    config.width = pictureWidth();
    config.height = pictureHeight();
    config.seed = options_.seed;
    config.sound = MAKEOVER_SOUND_SDL_MIXER;
    config.callbacks = &hostCalls;
    makeover_result result = makeover_create(&config, &game_.id);
    if (result == MAKEOVER_ERROR_UNSUPPORTED) {
        // No audio device: the game plays on, silent.
        std::fprintf(stderr, "makeover: no sound: %s\n", makeover_last_error());
        config.sound = MAKEOVER_SOUND_COMMANDS;
        result = makeover_create(&config, &game_.id);
    }
    if (result != MAKEOVER_OK) {
        std::fprintf(stderr, "makeover: cannot start the game: %s\n", makeover_last_error());
        return false;
    }
    return true;
}

bool Desktop::openWindow() {
    int width = pictureWidth(), height = pictureHeight();
    SDL_DisplayMode mode;
    if (options_.windowWidth > 0) {
        width = options_.windowWidth;
        height = options_.windowHeight;
    } else if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        fitWindowToScreen(options_.size, mode.w, mode.h, &width, &height);
    }
    makeover_status status;
    makeover_status_init(&status);
    makeover_get_status(game_.id, &status);
    sdl_.window = SDL_CreateWindow(status.title ? status.title : "makeover", SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl_.window) {
        std::fprintf(stderr, "makeover: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    sdl_.renderer = SDL_CreateRenderer(sdl_.window, -1, 0);
    if (!sdl_.renderer) sdl_.renderer = SDL_CreateRenderer(sdl_.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_.renderer) {
        std::fprintf(stderr, "makeover: cannot draw into the window: %s\n", SDL_GetError());
        return false;
    }
    // The window's own format, so presenting copies the frame without converting it.
    format_ = formatFor(SDL_GetWindowPixelFormat(sdl_.window));
    sdl_.texture = SDL_CreateTexture(sdl_.renderer, format_.sdl, SDL_TEXTUREACCESS_STREAMING,
                                     pictureWidth(), pictureHeight());
    if (!sdl_.texture) {
        std::fprintf(stderr, "makeover: cannot make the window's picture: %s\n", SDL_GetError());
        return false;
    }
    // The picture is opaque: copied, never blended.
    SDL_SetTextureBlendMode(sdl_.texture, SDL_BLENDMODE_NONE);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(sdl_.renderer, &outW, &outH);
    fit_ = WindowFit::fit(options_.size, outW, outH);
    if (options_.banner) banner_.prepare(pictureWidth(), pictureHeight(), format_.order);
    return true;
}

// The picture is placed in output pixels, which differ from window points on high-DPI
// screens.
Vec2 Desktop::toGame(int windowX, int windowY) const {
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(sdl_.window, &winW, &winH);
    SDL_GetRendererOutputSize(sdl_.renderer, &outW, &outH);
    return fit_.toGame(windowX * static_cast<float>(outW) / winW,
                       windowY * static_cast<float>(outH) / winH);
}

// Goes through the game point and turns y round: with a height of 1024, game y 1000 is picture row
// 24. The alert is painted in these picture pixels, so it is hit-tested in them.
void Desktop::toPicture(int windowX, int windowY, int* x, int* y) const {
    Vec2 game = toGame(windowX, windowY);
    *x = static_cast<int>(game.x);
    *y = static_cast<int>(options_.size.height - game.y);
}

// While the alert is open it answers the mouse and the keys; the game gets neither.
void Desktop::handleAlert(const SDL_Event& event) {
    int x = 0, y = 0;
    LeaveAlert::Answer answer = LeaveAlert::Answer::None;
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        toPicture(event.button.x, event.button.y, &x, &y);
        alert_.press(x, y);
        overlaysChanged_ = true;
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
        toPicture(event.button.x, event.button.y, &x, &y);
        answer = alert_.release(x, y);
        overlaysChanged_ = true;
    } else if (event.type == SDL_KEYUP) {
        SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) answer = LeaveAlert::Answer::Leave;
        if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK)
            answer = LeaveAlert::Answer::Stay;
    }
    if (answer == LeaveAlert::Answer::None) return;
    // Leaving ends the game at the next step (the quit callback ends the loop).
    makeover_answer_leave_alert(game_.id, answer == LeaveAlert::Answer::Leave ? 1 : 0);
    alert_.close();
    overlaysChanged_ = true;
}

void Desktop::handle(const SDL_Event& event) {
    if (alert_.isOpen() && event.type != SDL_QUIT && event.type != SDL_WINDOWEVENT) {
        handleAlert(event);
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                fingers_.press(toGame(event.button.x, event.button.y),
                               (SDL_GetModState() & KMOD_CTRL) != 0);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.state & SDL_BUTTON_LMASK)
                fingers_.motion(toGame(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                fingers_.release(toGame(event.button.x, event.button.y));
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                event.key.keysym.sym == SDLK_AC_BACK) {
                makeover_back_key(game_.id);
                if (recorder_) recorder_->backKey();
            } else if (event.key.keysym.sym == SDLK_F12) {
                screenshotAsked_ = true;
                overlaysChanged_ = true;
            }
            break;
        case SDL_WINDOWEVENT:
            // Losing the focus or being minimised sends the app to the background; getting
            // the focus back or being restored brings it to the foreground.
            if ((event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                 event.window.event == SDL_WINDOWEVENT_MINIMIZED) &&
                !background_) {
                fingers_.cancel();
                background_ = true;
                makeover_enter_background(game_.id);
                if (recorder_) recorder_->background();
            } else if ((event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                        event.window.event == SDL_WINDOWEVENT_RESTORED) &&
                       background_) {
                background_ = false;
                makeover_enter_foreground(game_.id);
                if (recorder_) recorder_->foreground();
                overlaysChanged_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int outW = 0, outH = 0;
                SDL_GetRendererOutputSize(sdl_.renderer, &outW, &outH);
                fit_ = WindowFit::fit(options_.size, outW, outH);
                overlaysChanged_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                overlaysChanged_ = true;  // the window lost what it showed
            }
            break;
        default:
            break;
    }
}

// Synthetic events become real SDL events, so they take the player's path.
void Desktop::pushSynthetic() {
    // Runs what is due at this frame or earlier. The list must be in frame order, since an event
    // that is not due yet holds back those behind it.
    while (nextSynthetic_ < synthetic_.events.size() &&
           synthetic_.events[nextSynthetic_].frame <= frame_) {
        const SyntheticEvent& e = synthetic_.events[nextSynthetic_++];
        SDL_Event event{};
        int x = static_cast<int>(e.x), y = static_cast<int>(e.y);
        switch (e.kind) {
            case SyntheticEvent::Kind::Press:
            case SyntheticEvent::Kind::Release:
                // handle reads Ctrl from SDL's keyboard state and not from the event, so the state
                // is set here before the event goes in. Without a modifier it is cleared, so an
                // earlier Ctrl does not linger.
                SDL_SetModState(e.modifier ? KMOD_LCTRL : KMOD_NONE);
                event.type =
                    e.kind == SyntheticEvent::Kind::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                event.button.button = SDL_BUTTON_LEFT;
                // These are window points, like those of a real mouse, and are still converted by
                // toGame or toPicture.
                event.button.x = x;
                event.button.y = y;
                break;
            case SyntheticEvent::Kind::Motion:
                event.type = SDL_MOUSEMOTION;
                // Needed because handle ignores motion that does not report the left button as
                // held.
                event.motion.state = SDL_BUTTON_LMASK;
                event.motion.x = x;
                event.motion.y = y;
                break;
            case SyntheticEvent::Kind::Key:
                event.type = SDL_KEYUP;
                // A key name other than the three listed ends up as F12 and so asks for a
                // screenshot.
                event.key.keysym.sym = e.key == "escape"      ? SDLK_ESCAPE
                                       : e.key == "backspace" ? SDLK_BACKSPACE
                                       : e.key == "enter"     ? SDLK_RETURN
                                                              : SDLK_F12;
                break;
            case SyntheticEvent::Kind::FocusLost:
            case SyntheticEvent::Kind::FocusGained:
                event.type = SDL_WINDOWEVENT;
                event.window.event = e.kind == SyntheticEvent::Kind::FocusLost
                                         ? SDL_WINDOWEVENT_FOCUS_LOST
                                         : SDL_WINDOWEVENT_FOCUS_GAINED;
                break;
            case SyntheticEvent::Kind::Quit:
                event.type = SDL_QUIT;
                break;
        }
        // Handled directly and not put into SDL's queue, so scripted events come before the real
        // ones polled in the same pass.
        handle(event);
    }
}

void Desktop::present() {
    int32_t changed = 1;
    makeover_picture_changed(game_.id, &changed);
    // A toast fades frame by frame, and one more frame takes it away.
    const bool toastShowing = toast_.isShowing();
    if (!changed && !overlaysChanged_ && !toastShowing) return;
    overlaysChanged_ = toastShowing;

    // The game's picture is written into the window's texture in its byte order (one pass,
    // no conversion by SDL); the overlays are painted over it there.
    void* locked = nullptr;
    int pitch = 0;
    const bool direct = SDL_LockTexture(sdl_.texture, nullptr, &locked, &pitch) == 0;
    uint8_t* pixels = static_cast<uint8_t*>(locked);
    if (!direct) {
        pitch = pictureWidth() * 4;
        composed_.resize(static_cast<size_t>(pitch) * pictureHeight());
        pixels = composed_.data();
    }
    if (makeover_draw_into(game_.id, format_.pixels, pixels, pitch, nullptr) != MAKEOVER_OK)
        std::fprintf(stderr, "makeover: cannot draw: %s\n", makeover_last_error());
    paintOverlays(pixels, pitch);
    if (screenshotAsked_) screenshot(pixels, pitch);
    if (direct)
        SDL_UnlockTexture(sdl_.texture);
    else
        SDL_UpdateTexture(sdl_.texture, nullptr, pixels, pitch);

    // Only bars around the picture need a colour; a picture that fills the window covers it.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(sdl_.renderer, &outW, &outH);
    if (fit_.x > 0 || fit_.y > 0 || fit_.width < outW || fit_.height < outH) {
        SDL_SetRenderDrawColor(sdl_.renderer, 24, 24, 24, 255);
        SDL_RenderClear(sdl_.renderer);
    }
    SDL_Rect at{fit_.x, fit_.y, fit_.width, fit_.height};
    SDL_RenderCopy(sdl_.renderer, sdl_.texture, nullptr, &at);
    SDL_RenderPresent(sdl_.renderer);
    ++framesPresented_;
}

void Desktop::paintOverlays(uint8_t* pixels, int stride) {
    if (bannerVisible_) banner_.blit(pixels, stride);
    if (!toast_.isShowing() && !alert_.isOpen()) return;
    OverlayPainter painter(pixels, pictureWidth(), pictureHeight(), format_.order, stride);
    toast_.paint(painter);
    alert_.paint(painter);
}

void Desktop::screenshot(const uint8_t* pixels, int stride) {
    screenshotAsked_ = false;
    fs::path folder = fs::path(options_.dataDir) / "Screenshots";
    std::error_code error;
    fs::create_directories(folder, error);
    std::string path =
        (folder / ("screenshot-" + std::to_string(++screenshots_) + ".png")).string();
    engine::Image* image = engine::Image::create(pictureWidth(), pictureHeight());
    std::string why = "cannot encode the picture";
    if (image) {
        // What the window shows, overlays included, as straight RGBA.
        uint8_t* to = image->getData();
        for (int y = 0; y < pictureHeight(); ++y) {
            const uint8_t* from = pixels + static_cast<size_t>(y) * stride;
            for (int x = 0; x < pictureWidth(); ++x, from += 4, to += 4) {
                const bool bgra = format_.order == ByteOrder::Bgra;
                to[0] = from[bgra ? 2 : 0];
                to[1] = from[1];
                to[2] = from[bgra ? 0 : 2];
                to[3] = from[3];
            }
        }
        std::vector<uint8_t> png = image->encodePng();
        if (!png.empty() && engine::writeFileAtomically(path, png.data(), png.size(), &why))
            why.clear();
    }
    if (why.empty())
        std::fprintf(stderr, "makeover: screenshot %s\n", path.c_str());
    else
        std::fprintf(stderr, "makeover: screenshot not saved: %s\n", why.c_str());
}

void Desktop::photoKept(makeover_photo_target target, const std::string& path) {
    bool mail = target == MAKEOVER_PHOTO_OUTBOX;
    const char* headline = mail ? "E-mail draft written to the outbox" : "Photo saved to the album";
    toast_.show(headline, path, false, pictureWidth());
    std::fprintf(stderr, "makeover: %s: %s\n", mail ? "e-mail draft written" : "photo saved",
                 path.c_str());
}

// The console line is the library's own warning; the toast says it in the window.
void Desktop::photoFailed(makeover_photo_target target, const std::string& why) {
    bool mail = target == MAKEOVER_PHOTO_OUTBOX;
    toast_.show(mail ? "The e-mail was not written" : "The photo was not saved", why, true,
                pictureWidth());
}

// A mouse has one finger; the first time the game takes two, the window says how.
void Desktop::multiTouch(bool enabled) {
    if (!enabled || multiTouchHinted_) return;
    multiTouchHinted_ = true;
    toast_.show("Two fingers: hold Ctrl as you press",
                "the second finger mirrors the mouse about where you pressed", false,
                pictureWidth());
}

// Sleeps until the next frame is due; a long stall (debugger, suspend) is not caught up.
void Desktop::pace(uint64_t& nextFrameAt, uint64_t ticksPerFrame) const {
    // Unpaced runs go as fast as they can; frames are still counted the same way, so scripted
    // input falls on the same frame numbers.
    if (!options_.paced) return;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    // The due time moves on by a fixed step and not from the moment of waking, so oversleeping in
    // one frame is made up in the next.
    nextFrameAt += ticksPerFrame;
    uint64_t now = SDL_GetPerformanceCounter();
    if (now < nextFrameAt) {
        // Whole milliseconds, rounded up: waking early would only run the frame early.
        uint64_t ms = ((nextFrameAt - now) * 1000 + frequency - 1) / frequency;
        // With a frequency of 1,000,000 and 15,200 ticks left, the sleep is 16 ms, not 15.
        SDL_Delay(static_cast<uint32_t>(ms));
    } else if (now - nextFrameAt > ticksPerFrame * 10) {
        // Up to ten frames behind, the loop runs without sleeping until it has caught up. Beyond
        // that the schedule starts again from now, so the game does not race after a long pause.
        nextFrameAt = now;
    }
}

int Desktop::run() {
    if (!options_.inputFile.empty()) {
        synthetic_ = SyntheticInput::load(options_.inputFile);
        if (!synthetic_.error.empty()) {
            std::fprintf(stderr, "makeover: %s\n", synthetic_.error.c_str());
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "makeover: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    sdl_.started = true;
    if (!createGame()) return 1;
    if (!options_.recordFile.empty()) {
        recorder_ =
            std::make_unique<InputRecorder>(options_.recordFile, options_.seed, options_.size);
        recorder_->setStateSource([this] { return nlohmann::json::parse(stateJson(game_.id)); });
        if (!recorder_->isOpen()) {
            std::fprintf(stderr, "makeover: cannot write %s\n", options_.recordFile.c_str());
            return 1;
        }
        recorder_->launch();
    }
    if (!openWindow()) return 1;

    const uint64_t ticksPerFrame = SDL_GetPerformanceFrequency() / 60;
    uint64_t nextFrameAt = SDL_GetPerformanceCounter();
    while (!quit_) {
        if (recorder_) recorder_->setFrame(frame_);
        if (bannerCallbackDue_) {
            bannerCallbackDue_ = false;
            makeover_banner_shown(game_.id);
            if (recorder_) recorder_->banner();
        }
        pushSynthetic();
        SDL_Event event;
        // In the background the game's loop is stopped: nothing changes until an event
        // comes, so the host sleeps in the event queue. Synthetic input still counts
        // frames, since its events are due at frame numbers.
        if (background_ && !syntheticPending() && !quit_) {
            if (SDL_WaitEvent(&event)) handle(event);
            nextFrameAt = SDL_GetPerformanceCounter();
        }
        while (SDL_PollEvent(&event)) handle(event);
        if (quit_) break;

        if (!background_) {
            if (makeover_step(game_.id, 1) != MAKEOVER_OK)
                std::fprintf(stderr, "makeover: %s\n", makeover_last_error());
            present();
            toast_.tick();
        }
        ++frame_;
        if (options_.frameLimit && frame_ >= options_.frameLimit) break;
        pace(nextFrameAt, ticksPerFrame);
    }
    if (options_.verbose)
        std::fprintf(stderr, "makeover: %llu frames, %llu presented\n",
                     static_cast<unsigned long long>(frame_),
                     static_cast<unsigned long long>(framesPresented_));
    nlohmann::json finalState = nlohmann::json::parse(stateJson(game_.id));
    // Outputs are checked: a recording or state dump that did not reach its file is an error.
    int exitCode = 0;
    if (recorder_ && !recorder_->finish(frame_, finalState)) {
        std::fprintf(stderr, "makeover: the recording %s is not written: %s\n",
                     options_.recordFile.c_str(), recorder_->error().c_str());
        exitCode = 1;
    }
    std::string error;
    if (!options_.dumpStateFile.empty() &&
        !engine::writeFileAtomically(options_.dumpStateFile, finalState.dump(2) + "\n", &error)) {
        std::fprintf(stderr, "makeover: the state dump is not written: %s\n", error.c_str());
        exitCode = 1;
    }
    return exitCode;
}

}  // namespace

int runDesktopHost(const DesktopOptions& options) { return Desktop(options).run(); }
