/*
 * Runs one game session for a host that speaks C: create() copies the callbacks, hooks up the log,
 * picks the sound backend, launches the session and then makes the renderer. Touches, keys and
 * alert answers collect in a queue guarded by a mutex, and step() or tick() drains it before the
 * game advances. Drawing is lazy: draw() and drawInto() both go through render(), which redraws
 * only when the director reports a change, and convert the pixels if the host wants another byte
 * order. Once the player has chosen to leave, the session stays in the background for good.
 */
#include "hosts/library/EmbeddedGame.h"

#include <bit>
#include <cstring>
#include <filesystem>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "hosts/common/GameStateTable.h"
#include "hosts/library/CommandAudioBackend.h"
#ifdef MAKEOVER_WITH_SDL_MIXER
#include "engine/audio/sdl/SdlAudioBackend.h"
#endif

namespace {

constexpr int kDefaultWidth = 768;
constexpr int kDefaultHeight = 1024;

// A null pointer must not reach the std::string constructor, so optional C strings pass through
// here.
std::string orEmpty(const char* text) { return text ? text : ""; }

// Only this one sender name maps to the outbox; every other writer counts as the album.
makeover_photo_target photoTarget(const std::string& by) {
    return by == "sendEmailPrintScreen" ? MAKEOVER_PHOTO_OUTBOX : MAKEOVER_PHOTO_ALBUM;
}

// One row of the renderer's pixels (R in the low byte: bytes R, G, B, A) in the asked order.
void copyRow(const uint32_t* from, uint8_t* to, int width, makeover_pixel_format format) {
    // The masks in the swap and the byte order of the renderer's words match only on a
    // little-endian machine.
    static_assert(std::endian::native == std::endian::little,
                  "pixels are laid out for little endian");
    if (format == MAKEOVER_PIXELS_RGBA8) {
        std::memcpy(to, from, static_cast<size_t>(width) * 4);
        return;
    }
    // Exchanges the lowest and third bytes and keeps green and alpha. The bytes 11 22 33 ff are
    // the word 0xff332211; the swap gives 0xff112233, stored as 33 22 11 ff.
    auto swap = [](uint32_t p) {
        return (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
    };
    // The target may be the host's own buffer with any stride, so a row can start at an address
    // unfit for 32-bit writes. Such rows take the memcpy loop below.
    if (reinterpret_cast<uintptr_t>(to) % alignof(uint32_t) == 0) {
        // Word by word, which the compiler turns into vector shuffles.
        uint32_t* words = reinterpret_cast<uint32_t*>(to);
        for (int x = 0; x < width; ++x) words[x] = swap(from[x]);
        return;
    }
    for (int x = 0; x < width; ++x) {
        const uint32_t swapped = swap(from[x]);
        std::memcpy(to + static_cast<size_t>(x) * 4, &swapped, 4);
    }
}

}  // namespace

// Copies only as many bytes of the callback table as both sides know. A host with a shorter struct
// leaves the remaining callbacks null, and a longer one is cut off. struct_size is then set to
// this library's own size, since the copy overwrote it. A width or height of 0 selects the
// default.
EmbeddedGame::EmbeddedGame(const makeover_config& config) {
    if (config.callbacks)
        std::memcpy(&callbacks_, config.callbacks,
                    std::min<size_t>(config.callbacks->struct_size, sizeof callbacks_));
    callbacks_.struct_size = sizeof callbacks_;
    width_ = config.width ? config.width : kDefaultWidth;
    height_ = config.height ? config.height : kDefaultHeight;
}

std::unique_ptr<EmbeddedGame> EmbeddedGame::create(const makeover_config& config,
                                                   makeover_result* result, std::string* error) {
    std::unique_ptr<EmbeddedGame> game(new EmbeddedGame(config));
    // Set before the session exists, because callbacks can already arrive while the game is being
    // made. It is declared after `game`, so on a failed return the flag is restored before the
    // object is destroyed.
    Running running(*game);
    // The host hears every line, the ones the session writes while it starts included.
    if (game->callbacks_.log) {
        EmbeddedGame* self = game.get();
        // The sink holds a bare pointer to the game, so the destructor has to remove it. That
        // covers the failed returns below too, as `game` is destroyed there.
        game->logSink_ =
            engine::addLogSink([self](engine::LogLevel level, const std::string& line) {
                self->callbacks_.log(
                    self->callbacks_.user_data,
                    level == engine::LogLevel::Warning ? MAKEOVER_LOG_WARNING : MAKEOVER_LOG_INFO,
                    line.c_str());
            });
    }

    GameSessionOptions options;
    options.contentRoot = config.content_dir;
    options.outDir = config.data_dir ? config.data_dir : ".";
    options.folders = {orEmpty(config.pictures_dir), orEmpty(config.album_dir),
                       orEmpty(config.outbox_dir)};
    options.callbacks = game->hostCallbacks();
    options.window =
        engine::Size{static_cast<float>(game->width_), static_cast<float>(game->height_)};
    options.seed = config.seed;
    options.logToStderr = (config.flags & MAKEOVER_FLAG_LOG_TO_STDERR) != 0;
    options.keepRecords = false;
    if (config.sound == MAKEOVER_SOUND_SDL_MIXER) {
#ifdef MAKEOVER_WITH_SDL_MIXER
        auto mixer = std::make_unique<engine::SdlAudioBackend>();
        // The device is tried before any session is built, so this failure leaves session_ null,
        // which the destructor tolerates.
        if (!mixer->open()) {
            *result = MAKEOVER_ERROR_UNSUPPORTED;
            *error = "makeover_create: no audio device opens for SDL2_mixer";
            return nullptr;
        }
        options.audio = std::move(mixer);
#else
        *result = MAKEOVER_ERROR_UNSUPPORTED;
        *error = "makeover_create: this build of the library has no SDL2_mixer sound";
        return nullptr;
#endif
    } else {
        options.audio = std::make_unique<CommandAudioBackend>(game->callbacks_.sound,
                                                              game->callbacks_.user_data);
    }

    game->session_ = std::make_unique<GameSession>(std::move(options));
    // Checked before launch(), so the game never starts without its content.
    if (!game->session_->contentFound()) {
        *result = MAKEOVER_ERROR_CONTENT;
        *error =
            std::string("makeover_create: the content folder is missing: ") + config.content_dir;
        return nullptr;
    }
    game->session_->launch();
    // The title is read after launch() and copied, so status() can hand out a pointer that stays
    // valid as long as the game does.
    game->title_ = engine::Director::getInstance().getView().title;
    game->renderer_ = std::make_unique<engine::Renderer>(game->width_, game->height_);
    return game;
}

// The session goes first, while the callbacks and the log sink still work, so lines it writes
// while closing reach the host. An id of 0 means no sink was added.
EmbeddedGame::~EmbeddedGame() {
    Running running(*this);
    session_.reset();
    if (logSink_) engine::removeLogSink(logSink_);
}

// The lambdas refer to this object and its callbacks_ member rather than to copies. The destructor
// ends the session explicitly, while both still exist. Each callback is optional and tested before
// its call.
HostCallbacks EmbeddedGame::hostCallbacks() {
    HostCallbacks host;
    const makeover_callbacks& c = callbacks_;
    host.showAlert = [this] {
        {
            // The alert is marked open before the host is told, and the lock is released first.
            // The host may thus answer from inside leave_alert: queueAlertAnswer() takes the same
            // non-recursive mutex and needs alertOpen_ to be set.
            std::lock_guard<std::mutex> lock(inputMutex_);
            alertOpen_ = true;
        }
        if (callbacks_.leave_alert) callbacks_.leave_alert(callbacks_.user_data);
    };
    host.bannerVisible = [&c](bool visible) {
        if (c.banner) c.banner(c.user_data, visible ? 1 : 0);
    };
    host.interstitial = [&c](const std::string& kind) {
        if (c.interstitial)
            c.interstitial(c.user_data, kind == "admob" ? MAKEOVER_INTERSTITIAL_ADMOB
                                                        : MAKEOVER_INTERSTITIAL_CHARTBOOST);
    };
    host.fileWritten = [&c](const std::string& path, const std::string& by) {
        if (c.photo_written) c.photo_written(c.user_data, photoTarget(by), path.c_str());
    };
    host.fileFailed = [&c](const std::string& by, const std::string& reason) {
        if (c.photo_failed) c.photo_failed(c.user_data, photoTarget(by), reason.c_str());
    };
    host.photoPath = [&c](const std::string& path) {
        if (c.photo_path) c.photo_path(c.user_data, path.c_str());
    };
    host.multiTouch = [&c](bool enabled) {
        if (c.multi_touch) c.multi_touch(c.user_data, enabled ? 1 : 0);
    };
    return host;
}

// Checks the touch against the fingers the host has reported so far, not against what the game has
// processed, so a press and its release may be queued before the same step. The finger number must
// be valid already, as it is used as a shift count.
bool EmbeddedGame::queueTouch(makeover_touch_phase phase, int finger, float x, float y,
                              std::string* error) {
    std::lock_guard<std::mutex> lock(inputMutex_);
    // Finger 2 has bit 4: its Began turns fingersDown_ from 0 to 4, a second Began is refused, and
    // Ended or Cancelled clears the bit again. Moved needs the bit but leaves it as it is.
    const uint32_t bit = 1u << finger;
    const bool down = (fingersDown_ & bit) != 0;
    if (phase == MAKEOVER_TOUCH_BEGAN && down) {
        *error = "finger " + std::to_string(finger) + " is already down";
        return false;
    }
    if (phase != MAKEOVER_TOUCH_BEGAN && !down) {
        *error = "finger " + std::to_string(finger) + " is not down";
        return false;
    }
    if (phase == MAKEOVER_TOUCH_BEGAN)
        fingersDown_ |= bit;
    else if (phase != MAKEOVER_TOUCH_MOVED)
        fingersDown_ &= ~bit;
    Input input{Input::Kind::Touch};
    input.phase = phase;
    input.finger = finger;
    input.x = x;
    input.y = y;
    input_.push_back(input);
    return true;
}

void EmbeddedGame::queueBackKey() {
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.push_back(Input{Input::Kind::BackKey});
}

void EmbeddedGame::queueBannerShown() {
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.push_back(Input{Input::Kind::BannerShown});
}

// Accepts one answer per alert. The flag is cleared when the answer is queued, not when it is
// applied, so a second answer fails even before the next step.
bool EmbeddedGame::queueAlertAnswer(bool leave, std::string* error) {
    std::lock_guard<std::mutex> lock(inputMutex_);
    if (!alertOpen_) {
        *error = "no leave alert is open";
        return false;
    }
    alertOpen_ = false;
    Input input{Input::Kind::AlertAnswer};
    input.leave = leave;
    input_.push_back(input);
    return true;
}

void EmbeddedGame::applyQueuedInput() {
    // The queue is swapped out and the lock released before the session is called. Callbacks from
    // the session can then queue new input without a deadlock or a change to the list being
    // walked; that input waits for the next step or tick.
    std::vector<Input> queued;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        queued.swap(input_);
    }
    // Indexed by the C phase value, so the order must match makeover_touch_phase.
    static const engine::TouchPhase phases[] = {
        engine::TouchPhase::Began, engine::TouchPhase::Moved, engine::TouchPhase::Ended,
        engine::TouchPhase::Cancelled};
    for (const Input& input : queued) {
        switch (input.kind) {
            case Input::Kind::Touch:
                session_->queueTouch(phases[input.phase], input.finger,
                                     engine::Vec2{input.x, input.y});
                break;
            case Input::Kind::BackKey:
                session_->queueBackKey();
                break;
            case Input::Kind::BannerShown:
                session_->bannerShown();
                break;
            case Input::Kind::AlertAnswer:
                // An answer to stay needs no work here, as alertOpen_ was cleared when it was
                // queued. The finished_ test keeps quit from being called twice.
                if (input.leave && !finished_) {
                    // Leaving stops the game's loop and its sound until the host ends it.
                    enterBackground();
                    finished_ = true;
                    if (callbacks_.quit) callbacks_.quit(callbacks_.user_data);
                }
                break;
        }
    }
}

// Repeated calls do nothing, so the session sees one notice per change even if the host had
// already sent the game to the background when the player leaves.
void EmbeddedGame::enterBackground() {
    if (background_) return;
    background_ = true;
    session_->enterBackground();
}

void EmbeddedGame::enterForeground() {
    // After the player has left, the game cannot be brought back to the foreground.
    if (!background_ || finished_) return;
    background_ = false;
    session_->enterForeground();
}

// Queued input is applied once, before the first frame: step(3) hands over everything waiting and
// then runs three frames. step(0) still applies the input.
void EmbeddedGame::step(uint32_t frames) {
    Running running(*this);
    applyQueuedInput();
    for (uint32_t i = 0; i < frames; ++i) session_->frame();
}

// Unlike step(), this makes a single call to the session and passes the elapsed time on.
void EmbeddedGame::tick(float seconds) {
    Running running(*this);
    applyQueuedInput();
    session_->tick(seconds);
}

// The director knows whether anything drawn changed since the last markPictureDrawn().
bool EmbeddedGame::pictureMayHaveChanged() const {
    return engine::Director::getInstance().isPictureChanged();
}

bool EmbeddedGame::render() {
    // The first picture is always drawn, whatever the director reports, because the renderer holds
    // nothing of the game yet.
    if (drawn_ && !pictureMayHaveChanged()) return false;
    Running running(*this);
    // Starts from opaque black, which is also the whole picture when there is no scene.
    renderer_->clear(engine::Color4B{0, 0, 0, 255});
    if (engine::Scene* scene = session_->scene()) renderer_->drawTree(*scene);
    engine::Director::getInstance().markPictureDrawn();
    drawn_ = true;
    // The converted copy belongs to the old picture; emptying it makes the next draw() in the
    // other byte order build it again.
    converted_.clear();
    return true;
}

// The returned pixels are borrowed: they point into the renderer, or into converted_ for the other
// byte order. A later redraw can change them, so a host that keeps a picture must copy it.
makeover_frame EmbeddedGame::draw(makeover_pixel_format format) {
    makeover_frame frame{};
    frame.changed = render() ? 1 : 0;
    frame.width = width_;
    frame.height = height_;
    frame.stride = width_ * 4;
    frame.format = format;
    const uint32_t* pixels = renderer_->getPixels();
    if (format == MAKEOVER_PIXELS_RGBA8) {
        frame.pixels = reinterpret_cast<const uint8_t*>(pixels);
        return frame;
    }
    // An unchanged picture is converted once and reused. At 768x1024 the stride is 3072 bytes and
    // the copy takes 3,145,728 bytes.
    if (converted_.empty()) {
        converted_.resize(static_cast<size_t>(frame.stride) * height_);
        for (int y = 0; y < height_; ++y)
            copyRow(pixels + static_cast<size_t>(y) * width_,
                    converted_.data() + static_cast<size_t>(y) * frame.stride, width_, format);
    }
    frame.pixels = converted_.data();
    return frame;
}

// Writes every row even when *changed is false, since the target may be a different buffer each
// time. Rows start `stride` bytes apart, and bytes beyond width * 4 are left untouched. converted_
// is not used.
void EmbeddedGame::drawInto(makeover_pixel_format format, uint8_t* target, int stride,
                            bool* changed) {
    *changed = render();
    const uint32_t* pixels = renderer_->getPixels();
    for (int y = 0; y < height_; ++y)
        copyRow(pixels + static_cast<size_t>(y) * width_, target + static_cast<size_t>(y) * stride,
                width_, format);
}

// Saves the picture as last drawn and does not redraw, so changes made since the last draw are not
// in the file.
bool EmbeddedGame::writePng(const std::string& path, makeover_result* result, std::string* error) {
    if (!drawn_) {
        *result = MAKEOVER_ERROR_STATE;
        *error = "makeover_write_png: nothing was drawn yet";
        return false;
    }
    engine::RefPtr<engine::Image> image(renderer_->readPixels());
    std::vector<uint8_t> png = image ? image->encodePng() : std::vector<uint8_t>();
    // This text stands when there is no image or the encoding is empty; a failed write has `why`
    // passed in for its own reason.
    std::string why = "cannot encode the picture";
    if (!png.empty() && engine::writeFileAtomically(path, png.data(), png.size(), &why))
        return true;
    *result = MAKEOVER_ERROR_IO;
    *error = "makeover_write_png: " + why;
    return false;
}

makeover_status EmbeddedGame::status() const {
    makeover_status status{};
    status.width = width_;
    status.height = height_;
    status.frames = session_->framesTicked();
    status.background = background_ ? 1 : 0;
    status.multi_touch = session_->multiTouch() ? 1 : 0;
    status.banner_visible = session_->host().bannerShown() ? 1 : 0;
    {
        // alertOpen_ can be changed by other threads through queueAlertAnswer(), so it alone is
        // read under the lock; the rest belongs to the game's thread.
        std::lock_guard<std::mutex> lock(inputMutex_);
        status.alert_open = alertOpen_ ? 1 : 0;
    }
    status.finished = finished_ ? 1 : 0;
    status.title = title_.c_str();
    return status;
}

// The text is kept in state_ so that the reference outlives the call; the next dumpState()
// replaces it.
const std::string& EmbeddedGame::dumpState() {
    state_ = gamestate::dump().dump();
    return state_;
}

bool EmbeddedGame::setState(const std::string& key, const std::string& jsonValue,
                            std::string* error) {
    // With exceptions turned off, bad input gives a discarded value instead of a throw. A string
    // needs its JSON quotes: "abc" with them parses, bare abc does not.
    nlohmann::json value = nlohmann::json::parse(jsonValue, nullptr, false);
    if (value.is_discarded()) {
        *error = "the value " + jsonValue + " is not JSON";
        return false;
    }
    return gamestate::set(key, value, error);
}
