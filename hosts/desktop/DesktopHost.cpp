#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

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
#include "hosts/desktop/MouseFingers.h"
#include "hosts/desktop/SyntheticInput.h"
#include "hosts/desktop/TextPicture.h"
#include "hosts/desktop/WindowFit.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

constexpr int kAlertFrames = 150;

struct Overlay {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

Overlay makeOverlay(SDL_Renderer* renderer, const std::string& text, int pixelHeight) {
    TextPicture picture = TextPicture::render(text, pixelHeight);
    Overlay overlay;
    if (picture.width == 0) return overlay;
    overlay.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                        SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
    if (!overlay.texture) return overlay;
    SDL_UpdateTexture(overlay.texture, nullptr, picture.rgba.data(), picture.width * 4);
    SDL_SetTextureBlendMode(overlay.texture, SDL_BLENDMODE_BLEND);
    overlay.width = picture.width;
    overlay.height = picture.height;
    return overlay;
}

void drawStrip(SDL_Renderer* renderer, const SDL_Rect& strip, SDL_Color color,
               const Overlay& text) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer, &strip);
    if (!text.texture) return;
    SDL_Rect at{strip.x + (strip.w - text.width) / 2, strip.y + (strip.h - text.height) / 2,
                text.width, text.height};
    SDL_RenderCopy(renderer, text.texture, nullptr, &at);
}

class Desktop {
public:
    explicit Desktop(const DesktopOptions& options) : options_(options) {}
    int run();

private:
    bool openWindow();
    void handle(const SDL_Event& event);
    void pushSynthetic();
    void draw();
    void screenshot();
    void emitTouch(engine::TouchPhase phase, int finger, const Vec2& point);

    DesktopOptions options_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<engine::Renderer> picture_;
    SyntheticInput synthetic_;
    size_t nextSynthetic_ = 0;
    MouseFingers fingers_{
        [this](engine::TouchPhase p, int f, const Vec2& at) { emitTouch(p, f, at); }};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frameTexture_ = nullptr;
    Overlay alertText_, bannerText_;
    WindowFit fit_;
    uint64_t frame_ = 0;
    bool quit_ = false;
    bool screenshotAsked_ = false;
    int alertFramesLeft_ = 0;
    bool bannerVisible_ = false;
    bool bannerCallbackDue_ = false;
    int screenshots_ = 0;
};

void Desktop::emitTouch(engine::TouchPhase phase, int finger, const Vec2& point) {
    session_->queueTouch(phase, finger, point);
    if (recorder_) recorder_->touch(phase, finger, point);
}

bool Desktop::openWindow() {
    int width = static_cast<int>(options_.size.width),
        height = static_cast<int>(options_.size.height);
    SDL_DisplayMode mode;
    if (options_.windowWidth > 0) {
        width = options_.windowWidth;
        height = options_.windowHeight;
    } else if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        fitWindowToScreen(options_.size, mode.w, mode.h, &width, &height);
    }
    const std::string& title = engine::Director::getInstance().getView().title;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::fprintf(stderr, "makeover: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::fprintf(stderr, "makeover: cannot draw into the window: %s\n", SDL_GetError());
        return false;
    }
    frameTexture_ = SDL_CreateTexture(
        renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
        static_cast<int>(options_.size.width), static_cast<int>(options_.size.height));
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    fit_ = WindowFit::fit(options_.size, outW, outH);
    alertText_ = makeOverlay(renderer_, "Leave the game? (the host app's alert)", 22);
    bannerText_ = makeOverlay(renderer_, "banner", 20);
    return frameTexture_ != nullptr;
}

void Desktop::handle(const SDL_Event& event) {
    // Mouse coordinates are in window points; the picture is placed in output pixels.
    auto toGame = [this](int x, int y) {
        int winW = 1, winH = 1, outW = 1, outH = 1;
        SDL_GetWindowSize(window_, &winW, &winH);
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        return fit_.toGame(x * static_cast<float>(outW) / winW,
                           y * static_cast<float>(outH) / winH);
    };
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
                session_->queueBackKey();
                if (recorder_) recorder_->backKey();
            } else if (event.key.keysym.sym == SDLK_F12) {
                screenshotAsked_ = true;
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                fingers_.cancel();
                session_->enterBackground();
                if (recorder_) recorder_->background();
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                session_->enterForeground();
                if (recorder_) recorder_->foreground();
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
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
    while (nextSynthetic_ < synthetic_.events.size() &&
           synthetic_.events[nextSynthetic_].frame <= frame_) {
        const SyntheticEvent& e = synthetic_.events[nextSynthetic_++];
        SDL_Event event{};
        int x = static_cast<int>(e.x), y = static_cast<int>(e.y);
        switch (e.kind) {
            case SyntheticEvent::Kind::Press:
            case SyntheticEvent::Kind::Release:
                SDL_SetModState(e.modifier ? KMOD_LCTRL : KMOD_NONE);
                event.type =
                    e.kind == SyntheticEvent::Kind::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                event.button.button = SDL_BUTTON_LEFT;
                event.button.x = x;
                event.button.y = y;
                break;
            case SyntheticEvent::Kind::Motion:
                event.type = SDL_MOUSEMOTION;
                event.motion.state = SDL_BUTTON_LMASK;
                event.motion.x = x;
                event.motion.y = y;
                break;
            case SyntheticEvent::Kind::Key:
                event.type = SDL_KEYUP;
                event.key.keysym.sym = e.key == "escape"      ? SDLK_ESCAPE
                                       : e.key == "backspace" ? SDLK_BACKSPACE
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
        handle(event);
    }
}

void Desktop::draw() {
    picture_->clear(engine::Color4B{0, 0, 0, 255});
    if (engine::Scene* scene = session_->scene()) picture_->drawTree(*scene);
    if (screenshotAsked_) screenshot();

    SDL_UpdateTexture(frameTexture_, nullptr, picture_->getPixels(), picture_->getWidth() * 4);
    SDL_SetRenderDrawColor(renderer_, 24, 24, 24, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect at{fit_.x, fit_.y, fit_.width, fit_.height};
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, &at);

    float toWindow = static_cast<float>(fit_.height) / options_.size.height;
    if (bannerVisible_) {
        SDL_Rect strip{fit_.x, fit_.y, fit_.width,
                       static_cast<int>(120 * options_.size.height / 1024 * toWindow)};
        drawStrip(renderer_, strip, SDL_Color{60, 60, 60, 230}, bannerText_);
    }
    if (alertFramesLeft_ > 0) {
        --alertFramesLeft_;
        SDL_Rect strip{fit_.x, fit_.y + fit_.height / 2 - 40, fit_.width, 80};
        drawStrip(renderer_, strip, SDL_Color{20, 20, 20, 220}, alertText_);
    }
    SDL_RenderPresent(renderer_);
}

void Desktop::screenshot() {
    screenshotAsked_ = false;
    fs::path folder = fs::path(options_.dataDir) / "Screenshots";
    std::error_code error;
    fs::create_directories(folder, error);
    std::string path =
        (folder / ("screenshot-" + std::to_string(++screenshots_) + ".png")).string();
    engine::Image* image = picture_->readPixels();
    if (image && image->saveToFile(path))
        std::fprintf(stderr, "makeover: screenshot %s\n", path.c_str());
    else
        std::fprintf(stderr, "makeover: cannot write %s\n", path.c_str());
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

    GameSessionOptions session;
    session.contentRoot = options_.contentRoot;
    session.outDir = options_.dataDir;
    session.window = options_.size;
    session.seed = options_.seed;
    session.logToStderr = true;
    session.keepRecords = false;
    auto audio = std::make_unique<engine::SdlAudioBackend>();
    if (audio->open()) session.audio = std::move(audio);
    session.callbacks.showAlert = [this] { alertFramesLeft_ = kAlertFrames; };
    session.callbacks.bannerVisible = [this](bool visible) {
        // The banner manager reports the banner once it has been shown on screen.
        if (visible && !bannerVisible_) bannerCallbackDue_ = true;
        bannerVisible_ = visible;
    };
    session.callbacks.interstitial = [](const std::string& kind) {
        std::fprintf(stderr, "makeover: interstitial ad (%s)\n", kind.c_str());
    };
    session_ = std::make_unique<GameSession>(std::move(session));
    if (!session_->contentFound()) {
        std::fprintf(stderr, "makeover: content folder not found: looked in %s\n",
                     options_.contentRoot.c_str());
        SDL_Quit();
        return 1;
    }
    if (!options_.recordFile.empty()) {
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
        session_.reset();
        SDL_Quit();
        return 1;
    }

    const uint64_t ticksPerFrame = SDL_GetPerformanceFrequency() / 60;
    uint64_t nextFrameAt = SDL_GetPerformanceCounter();
    while (!quit_) {
        if (recorder_) recorder_->setFrame(frame_);
        if (bannerCallbackDue_) {
            bannerCallbackDue_ = false;
            session_->bannerShown();
            if (recorder_) recorder_->banner();
        }
        pushSynthetic();
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        if (quit_) break;

        session_->frame();
        ++frame_;
        draw();
        if (options_.frameLimit && frame_ >= options_.frameLimit) break;

        if (options_.paced) {
            nextFrameAt += ticksPerFrame;
            uint64_t now = SDL_GetPerformanceCounter();
            if (now < nextFrameAt)
                SDL_Delay(static_cast<uint32_t>((nextFrameAt - now) * 1000 /
                                                SDL_GetPerformanceFrequency()));
            else if (now - nextFrameAt > ticksPerFrame * 10)
                nextFrameAt = now;  // a long stall (debugger, suspend) is not caught up
        }
    }
    nlohmann::json finalState = gamestate::dump();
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

    session_.reset();
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    for (Overlay* overlay : {&alertText_, &bannerText_})
        if (overlay->texture) SDL_DestroyTexture(overlay->texture);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    return exitCode;
}

}  // namespace

int runDesktopHost(const DesktopOptions& options) { return Desktop(options).run(); }
