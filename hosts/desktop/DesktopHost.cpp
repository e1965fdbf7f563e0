/*
 * Plays the game in an SDL window, with the mouse as fingers and a few keys for back and
 * screenshots. One loop drives it all: it takes scripted input, then SDL events, runs a game
 * frame, paints the scene into an off-screen picture, adds the banner, toast and alert, and shows
 * the result scaled into the window. Game input goes to the session and, when recording, to the
 * recorder too, stamped with the loop's frame number. Host calls from the game come back as
 * callbacks that set flags or open overlays, which the loop picks up later. At the end the state
 * is dumped before the session is destroyed.
 */
#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/GameStateTable.h"
#include "hosts/desktop/InputRecorder.h"
#include "hosts/desktop/LeaveAlert.h"
#include "hosts/desktop/MouseFingers.h"
#include "hosts/desktop/OverlayPainter.h"
#include "hosts/desktop/PhotoToast.h"
#include "hosts/desktop/SyntheticInput.h"
#include "hosts/desktop/TextPicture.h"
#include "hosts/desktop/WindowFit.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

// One run of the host. The SDL handles are plain pointers that run destroys by hand, and callbacks
// given to the session and to fingers_ capture this, so the object must stay in place while run is
// going.
class Desktop {
public:
    explicit Desktop(const DesktopOptions& options) : options_(options) {}
    int run();

private:
    bool openWindow();
    void handle(const SDL_Event& event);
    void handleAlert(const SDL_Event& event);
    void pushSynthetic();
    // Keeps the loop counting frames in the background while scripted events are still to come.
    bool syntheticPending() const { return nextSynthetic_ < synthetic_.events.size(); }
    void pace(uint64_t& nextFrameAt, uint64_t ticksPerFrame) const;
    void draw();
    void paintOverlays(uint8_t* pixels);
    void screenshot(const uint8_t* pixels);
    void emitTouch(engine::TouchPhase phase, int finger, const Vec2& point);
    // A window point (mouse coordinates, in window points) as a game point, y up, and as a
    // pixel of the game's picture, y down.
    Vec2 toGame(int windowX, int windowY) const;
    void toPicture(int windowX, int windowY, int* x, int* y) const;
    void photoKept(const std::string& path, const std::string& by);
    void photoFailed(const std::string& by, const std::string& why);
    int pictureWidth() const { return static_cast<int>(options_.size.width); }
    int pictureHeight() const { return static_cast<int>(options_.size.height); }

    DesktopOptions options_;
    // Holds the game, and the SDL audio backend once that has been opened. It must be destroyed
    // before SDL_Quit.
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<InputRecorder> recorder_;
    // The scene is drawn here at the game's own size, whatever size the window has.
    std::unique_ptr<engine::Renderer> picture_;
    SyntheticInput synthetic_;
    // Index of the first scripted event not yet handled; it only moves forward.
    size_t nextSynthetic_ = 0;
    MouseFingers fingers_{
        [this](engine::TouchPhase p, int f, const Vec2& at) { emitTouch(p, f, at); }};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frameTexture_ = nullptr;
    // Where the picture lies in the window's output pixels. Drawing and mouse mapping both use it,
    // so it must be worked out again when the window's size changes.
    WindowFit fit_;
    // Counts passes of the loop, including those in the background, where the game itself does not
    // advance.
    uint64_t frame_ = 0;
    bool quit_ = false;
    bool background_ = false;  // the game's loop is stopped: nothing to tick or draw
    // Set by the key and served by the next draw, when a finished picture is at hand.
    bool screenshotAsked_ = false;
    bool bannerVisible_ = false;
    // Puts the banner report off to the next pass of the loop, so the game is not called back from
    // inside its own show call.
    bool bannerCallbackDue_ = false;
    int screenshots_ = 0;
    // The host's overlays, and the picture they are painted into when the window's texture
    // cannot be written directly (the game's, copied).
    LeaveAlert alert_;
    PhotoToast toast_;
    TextPicture bannerText_;
    std::vector<uint8_t> composed_;
};

// The session and the recorder get the same game point, so a recording does not depend on the
// window's size.
void Desktop::emitTouch(engine::TouchPhase phase, int finger, const Vec2& point) {
    session_->queueTouch(phase, finger, point);
    if (recorder_) recorder_->touch(phase, finger, point);
}

bool Desktop::openWindow() {
    int width = static_cast<int>(options_.size.width),
        height = static_cast<int>(options_.size.height);
    SDL_DisplayMode mode;
    // A width from the options wins, and the height is then taken with it. Otherwise the window is
    // fitted to the first display, and if that cannot be queried it keeps the game's size.
    if (options_.windowWidth > 0) {
        width = options_.windowWidth;
        height = options_.windowHeight;
    } else if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        fitWindowToScreen(options_.size, mode.w, mode.h, &width, &height);
    }
    // The title comes from the Director's view, which is why run launches the session before
    // opening the window.
    const std::string& title = engine::Director::getInstance().getView().title;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::fprintf(stderr, "makeover: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    // Lets SDL choose a driver first and asks for the software one only when that fails.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::fprintf(stderr, "makeover: cannot draw into the window: %s\n", SDL_GetError());
        return false;
    }
    // On a little-endian machine ABGR8888 lies in memory as the bytes R, G, B, A, the order of the
    // picture's pixels. The texture has the game's size; the scaling happens when it is copied to
    // the window.
    frameTexture_ = SDL_CreateTexture(
        renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
        static_cast<int>(options_.size.width), static_cast<int>(options_.size.height));
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    fit_ = WindowFit::fit(options_.size, outW, outH);
    // Rendered once here and reused for each frame that shows the banner.
    bannerText_ = TextPicture::render("banner", 20);
    return frameTexture_ != nullptr;
}

// The picture is placed in output pixels, which differ from window points on high-DPI
// screens.
Vec2 Desktop::toGame(int windowX, int windowY) const {
    // Window points are first scaled to output pixels: with a window 768 points wide and 1536
    // pixels of output, x = 100 becomes 200. Only then can fit_, which is in output pixels, turn
    // it into a game point.
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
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
        // The press alone gives no answer; the answer to a click comes from the release.
        alert_.press(x, y);
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
        toPicture(event.button.x, event.button.y, &x, &y);
        answer = alert_.release(x, y);
    } else if (event.type == SDL_KEYUP) {
        // Keys answer on release, as in handle. Enter leaves the game, while the keys that
        // otherwise mean back keep the player in it.
        SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) answer = LeaveAlert::Answer::Leave;
        if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK)
            answer = LeaveAlert::Answer::Stay;
    }
    if (answer == LeaveAlert::Answer::Leave) {
        std::fprintf(stderr, "makeover: leaving the game\n");
        quit_ = true;
    }
    // Any answer closes the alert; without one it stays open and goes on taking the input.
    if (answer != LeaveAlert::Answer::None) alert_.close();
}

void Desktop::handle(const SDL_Event& event) {
    // Quit and window events pass even while the alert is open, so closing, resizing and focus
    // changes still work under it.
    if (alert_.isOpen() && event.type != SDL_QUIT && event.type != SDL_WINDOWEVENT) {
        handleAlert(event);
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Ctrl is read at the press only; its state during motion or release makes no
            // difference here.
            if (event.button.button == SDL_BUTTON_LEFT)
                fingers_.press(toGame(event.button.x, event.button.y),
                               (SDL_GetModState() & KMOD_CTRL) != 0);
            break;
        case SDL_MOUSEMOTION:
            // Motion without the left button held is not a touch and is dropped.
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
                // Back is sent on key release, so holding the key down with auto-repeat gives one
                // back, not many.
                session_->queueBackKey();
                if (recorder_) recorder_->backKey();
            } else if (event.key.keysym.sym == SDLK_F12) {
                screenshotAsked_ = true;
            }
            break;
        case SDL_WINDOWEVENT:
            // Losing the focus or being minimised sends the app to the background; getting
            // the focus back or being restored brings it to the foreground.
            if ((event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                 event.window.event == SDL_WINDOWEVENT_MINIMIZED) &&
                !background_) {
                // The fingers are cancelled while the session is still in the foreground, so
                // touches that this ends are queued and recorded ahead of the switch.
                fingers_.cancel();
                // Minimising can bring both a minimise and a focus-lost event. The flag lets the
                // first one through and drops the second, so the session enters the background
                // once.
                background_ = true;
                session_->enterBackground();
                if (recorder_) recorder_->background();
            } else if ((event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                        event.window.event == SDL_WINDOWEVENT_RESTORED) &&
                       background_) {
                // The same guard the other way round: of a restore and a focus gain that come
                // together, only the first wakes the session.
                background_ = false;
                session_->enterForeground();
                if (recorder_) recorder_->foreground();
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Asks the renderer for its size instead of using the event's numbers, which are
                // window points and not output pixels.
                int outW = 0, outH = 0;
                SDL_GetRendererOutputSize(renderer_, &outW, &outH);
                fit_ = WindowFit::fit(options_.size, outW, outH);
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

void Desktop::draw() {
    // Clearing to opaque black is what makes the finished picture opaque where the scene draws
    // nothing.
    picture_->clear(engine::Color4B{0, 0, 0, 255});
    if (engine::Scene* scene = session_->scene()) picture_->drawTree(*scene);
    // The picture is opaque, so its premultiplied pixels are straight RGBA as they are. It
    // is copied once, into the window's texture when that is laid out like the picture,
    // and the overlays are painted on the copy.
    const int rowBytes = picture_->getWidth() * 4;
    const size_t bytes = static_cast<size_t>(rowBytes) * picture_->getHeight();
    void* locked = nullptr;
    int pitch = 0;
    bool direct = SDL_LockTexture(frameTexture_, nullptr, &locked, &pitch) == 0;
    // The picture is copied in one block, so its rows must lie as close as the texture's: 768
    // pixels make 3072 bytes. With any other pitch the rows would come out shifted, so the frame
    // is put together in composed_ instead.
    if (direct && pitch != rowBytes) {
        SDL_UnlockTexture(frameTexture_);
        direct = false;
    }
    uint8_t* composed = static_cast<uint8_t*>(locked);
    if (!direct) {
        // Kept between frames, so the memory is allocated only on the first fallback.
        composed_.resize(bytes);
        composed = composed_.data();
    }
    // Overwrites the whole buffer, which matters because a locked texture need not still hold the
    // previous frame.
    std::memcpy(composed, picture_->getPixels(), bytes);
    paintOverlays(composed);
    // Ticked after painting and only here, so a toast's time counts drawn frames and stands still
    // in the background.
    toast_.tick();
    // Taken before the unlock, since `composed` may point into the locked texture and is not valid
    // afterwards. The banner, toast and alert are therefore in the screenshot.
    if (screenshotAsked_) screenshot(composed);
    if (direct)
        SDL_UnlockTexture(frameTexture_);
    else
        SDL_UpdateTexture(frameTexture_, nullptr, composed, rowBytes);

    // The dark grey shows as bars wherever the fitted picture does not cover the window.
    SDL_SetRenderDrawColor(renderer_, 24, 24, 24, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect at{fit_.x, fit_.y, fit_.width, fit_.height};
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, &at);
    SDL_RenderPresent(renderer_);
}

void Desktop::paintOverlays(uint8_t* pixels) {
    OverlayPainter painter(pixels, pictureWidth(), pictureHeight());
    if (bannerVisible_) {
        // The height keeps the proportion 120 to 1024: 120 rows for a picture 1024 high, 240 for
        // 2048. Multiplying first matters, as 120 / 1024 in whole numbers is 0.
        OverlayRect strip{0, 0, pictureWidth(), pictureHeight() * 120 / 1024};
        painter.fill(strip, {60, 60, 60, 230});
        painter.text(bannerText_, strip, {255, 255, 255, 255});
    }
    toast_.paint(painter);
    // Painted last so that it lies over the banner and the toast, as it also takes the input.
    alert_.paint(painter);
}

void Desktop::screenshot(const uint8_t* pixels) {
    // Cleared first, so a failed save is reported once and not tried again with each frame.
    screenshotAsked_ = false;
    fs::path folder = fs::path(options_.dataDir) / "Screenshots";
    std::error_code error;
    fs::create_directories(folder, error);
    // Numbers start at 1 in each run, and a failed save uses its number up too.
    std::string path =
        (folder / ("screenshot-" + std::to_string(++screenshots_) + ".png")).string();
    engine::Image* image = engine::Image::create(pictureWidth(), pictureHeight());
    // Starts as the message for a missing image or an empty PNG; a failed write puts its own
    // reason here. Empty means success.
    std::string why = "cannot encode the picture";
    if (image) {
        // Relies on the image having the picture's size and four bytes per pixel, so both buffers
        // are equally long.
        std::memcpy(image->getData(), pixels, image->getDataLen());
        std::vector<uint8_t> png = image->encodePng();
        if (!png.empty() && engine::writeFileAtomically(path, png.data(), png.size(), &why))
            why.clear();
    }
    if (why.empty())
        std::fprintf(stderr, "makeover: screenshot %s\n", path.c_str());
    else
        std::fprintf(stderr, "makeover: screenshot not saved: %s\n", why.c_str());
}

// Called when the photo or draft is already on disk. `by` is the host method's name and only
// chooses the wording.
void Desktop::photoKept(const std::string& path, const std::string& by) {
    bool mail = by == "sendEmailPrintScreen";
    const char* headline = mail ? "E-mail draft written to the outbox" : "Photo saved to the album";
    toast_.show(headline, path, false, pictureWidth());
    std::fprintf(stderr, "makeover: %s: %s\n", mail ? "e-mail draft written" : "photo saved",
                 path.c_str());
}

// The console line is the host's own warning; the toast says it in the window.
void Desktop::photoFailed(const std::string& by, const std::string& why) {
    bool mail = by == "sendEmailPrintScreen";
    toast_.show(mail ? "The e-mail was not written" : "The photo was not saved", why, true,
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

// Returns 2 for an input script that cannot be loaded, 1 when something cannot be started or an
// output not written, and 0 otherwise.
int Desktop::run() {
    if (!options_.inputFile.empty()) {
        // Loaded before SDL starts, so a bad script ends the run with nothing to shut down.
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

    GameSessionOptions session;
    session.contentRoot = options_.contentRoot;
    session.outDir = options_.dataDir;
    session.window = options_.size;
    session.seed = options_.seed;
    // The console gets warnings; the game's info lines only when asked for.
    session.logToStderr = false;
    session.keepRecords = false;
    // Takes the sink off again on each return from run, including the early ones.
    struct ConsoleLog {
        int sink;
        ~ConsoleLog() { engine::removeLogSink(sink); }
    } console{engine::addLogSink(
        [verbose = options_.verbose](engine::LogLevel level, const std::string& line) {
            if (verbose || level == engine::LogLevel::Warning)
                std::fprintf(stderr, "%s\n", line.c_str());
        })};
    auto audio = std::make_unique<engine::SdlAudioBackend>();
    // Handed over only when the device opens. Without sound the run goes on and session.audio
    // stays unset.
    if (audio->open()) session.audio = std::move(audio);
    session.callbacks.showAlert = [this] {
        // From here on the alert takes the mouse, so the game would not see the release of a
        // finger still held; it is cancelled before the alert opens.
        fingers_.cancel();
        alert_.open(pictureWidth(), pictureHeight());
    };
    session.callbacks.fileWritten = [this](const std::string& path, const std::string& by) {
        photoKept(path, by);
    };
    session.callbacks.fileFailed = [this](const std::string& by, const std::string& why) {
        photoFailed(by, why);
    };
    session.callbacks.bannerVisible = [this](bool visible) {
        // The banner manager reports the banner once it has been shown on screen.
        if (visible && !bannerVisible_) bannerCallbackDue_ = true;
        // Updated last because the test above needs the old value: a second show call while the
        // banner is up makes no second report.
        bannerVisible_ = visible;
    };
    session.callbacks.interstitial = [](const std::string& kind) {
        std::fprintf(stderr, "makeover: interstitial ad (%s)\n", kind.c_str());
    };
    session_ = std::make_unique<GameSession>(std::move(session));
    // The session itself looks for the folder, so this can be asked only after it is built.
    if (!session_->contentFound()) {
        std::fprintf(stderr, "makeover: content folder not found: looked in %s\n",
                     options_.contentRoot.c_str());
        SDL_Quit();
        return 1;
    }
    if (!options_.recordFile.empty()) {
        // Opened before launch, so a file that cannot be written stops the run before the game has
        // started.
        recorder_ =
            std::make_unique<InputRecorder>(options_.recordFile, options_.seed, options_.size);
        recorder_->setStateSource([] { return gamestate::dump(); });
        if (!recorder_->isOpen()) {
            std::fprintf(stderr, "makeover: cannot write %s\n", options_.recordFile.c_str());
            SDL_Quit();
            return 1;
        }
    }

    session_->launch();
    if (recorder_) recorder_->launch();
    picture_ = std::make_unique<engine::Renderer>(static_cast<int>(options_.size.width),
                                                  static_cast<int>(options_.size.height));
    if (!openWindow()) {
        // The session may hold the SDL audio backend, so it goes before SDL is shut down.
        session_.reset();
        SDL_Quit();
        return 1;
    }

    // At a counter frequency of 1,000,000,000 this is 16,666,666 ticks a frame.
    const uint64_t ticksPerFrame = SDL_GetPerformanceFrequency() / 60;
    uint64_t nextFrameAt = SDL_GetPerformanceCounter();
    while (!quit_) {
        // Comes first in the pass, so whatever is recorded below carries this frame's number.
        if (recorder_) recorder_->setFrame(frame_);
        if (bannerCallbackDue_) {
            // Cleared before the call, so a banner request made during it would still be seen on
            // the next pass.
            bannerCallbackDue_ = false;
            session_->bannerShown();
            if (recorder_) recorder_->banner();
        }
        pushSynthetic();
        SDL_Event event;
        // In the background the game's loop is stopped: nothing changes until an event
        // comes, so the host sleeps in the event queue. Synthetic input still counts
        // frames, since its events are due at frame numbers.
        if (background_ && !syntheticPending() && !quit_) {
            // The quit_ test above matters here: a scripted quit just handled would otherwise
            // leave the loop waiting for an event that may not come.
            if (SDL_WaitEvent(&event)) handle(event);
            // The time slept does not count as delay, so pacing starts afresh after the wait.
            nextFrameAt = SDL_GetPerformanceCounter();
        }
        while (SDL_PollEvent(&event)) handle(event);
        // Leaves before the game runs another frame, so frame_ counts only completed passes.
        if (quit_) break;

        if (!background_) {
            session_->frame();
            draw();
        }
        ++frame_;
        // A limit of 0 means none. With a limit of 3, frames 0, 1 and 2 run and the loop ends with
        // frame_ at 3, without a last sleep.
        if (options_.frameLimit && frame_ >= options_.frameLimit) break;
        pace(nextFrameAt, ticksPerFrame);
    }
    // Taken while the session still exists, and used for both the recording and the dump file, so
    // the two agree.
    nlohmann::json finalState = gamestate::dump();
    // Outputs are checked: a recording or state dump that did not reach its file is an error.
    int exitCode = 0;
    // A failure here does not skip the state dump below; either one failing makes the exit code 1.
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

    // Destroyed before SDL_Quit because of the audio backend it may hold. The texture, renderer
    // and window follow, each before the one it was made from.
    session_.reset();
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    return exitCode;
}

}  // namespace

int runDesktopHost(const DesktopOptions& options) { return Desktop(options).run(); }
