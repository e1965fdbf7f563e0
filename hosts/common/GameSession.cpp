/*
 * Runs the game on the engine's process-wide singletons, so just one session may exist at a time.
 * The constructor clears what an earlier session left, then connects log, content, audio, window
 * size and host calls; launch creates the app and seeds the random numbers. After that, input is
 * only queued on the Director, and tick makes the game act on it. The log, audio and host
 * listeners capture this session, which is why the destructor disconnects the log and tears the
 * engine down again.
 */
#include "hosts/common/GameSession.h"

#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/ContentResolver.h"
#include "engine/director/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/app/AppDelegate.h"
#include "game/app/BannerCallback.h"
#include "game/app/GameReset.h"
#include "game/mediators/GameOther.h"

using namespace engine;

// Defined here because a vector of AudioEvent needs the full type, which the header only declares.
struct GameSession::Records {
    std::vector<AudioEvent> audio;
};

namespace {
void tearDownEngine() {
    Director::destroyInstance();
    AudioEngine::destroyInstance();
    HostBridge::destroyInstance();
    TextureCache::getInstance().removeAllTextures();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    // A new session may read another content folder.
    SkeletonData::purgeCache();
    Atlas::purgeCache();
    // Drained last, so that objects the steps above left in the pool are released too.
    AutoreleasePool::current().drain();
}

// With outDir "out" and name "Album" an empty folder becomes out/Album; a given folder is used as
// it is, without outDir.
std::string orDefault(const std::string& folder, const std::string& outDir, const char* name) {
    return folder.empty() ? (std::filesystem::path(outDir) / name).string() : folder;
}
}  // namespace

GameSession::GameSession(GameSessionOptions options)
    : options_(std::move(options)), records_(new Records) {
    setLogToStderr(options_.logToStderr);
    tearDownEngine();
    resetGameStatics();
    resetWarningsOnce();

    // Added after the teardown, so an earlier session's last lines stay out, but before the
    // content check, so its message is recorded.
    if (options_.keepRecords)
        logSink_ =
            addLogSink([this](LogLevel, const std::string& line) { logLines_.push_back(line); });

    if (!options_.contentRoot.empty()) {
        std::error_code error;
        // The error_code form reports a bad path as false instead of throwing. A missing folder
        // does not stop construction; the caller has to ask contentFound.
        contentFound_ = std::filesystem::is_directory(options_.contentRoot, error);
        if (!contentFound_)
            log("content folder not found: looked in %s", options_.contentRoot.c_str());
        ContentResolver::getInstance().setContentRoot(options_.contentRoot);
    } else {
        contentFound_ = true;
    }

    if (options_.audio) {
        // With the host's own backend no listener is attached, so audioEvents stays empty.
        AudioEngine::getInstance().setBackend(std::move(options_.audio));
    } else {
        auto backend = std::make_unique<RecordingAudioBackend>();
        backend->addListener([this](const AudioEvent& event) {
            if (options_.keepRecords) records_->audio.push_back(event);
            if (options_.audioListener) options_.audioListener(event);
        });
        AudioEngine::getInstance().setBackend(std::move(backend));
    }

    Director::getInstance().setWinSize(options_.window);
    installHost();
}

GameSession::~GameSession() {
    // Goes first, so lines logged during the teardown no longer reach this object.
    if (logSink_) removeLogSink(logSink_);
    app_.reset();
    tearDownEngine();
    resetGameStatics();
    // The teardown drained the pool before the statics were reset; this releases what the reset
    // itself may have left there.
    AutoreleasePool::current().drain();
    setLogToStderr(true);
}

void GameSession::installHost() {
    HostBridge::getInstance().addListener([this](const HostCallEvent& event) {
        // Events marked as callbacks are left out of the record.
        if (options_.keepRecords && !event.callback)
            hostCalls_.push_back({event.className, event.method, event.handled});
    });
    HostFolders folders{orDefault(options_.folders.pictures, options_.outDir, "Pictures"),
                        orDefault(options_.folders.album, options_.outDir, "Album"),
                        orDefault(options_.folders.outbox, options_.outDir, "Outbox")};
    host_.install(std::move(folders), options_.callbacks);
}

void GameSession::launch(uint64_t seed) {
    // A second launch does nothing, and its seed is ignored.
    if (app_) return;
    app_ = std::make_unique<AppDelegate>();
    app_->initGLContextAttrs();
    app_->applicationDidFinishLaunching();
    // Seeding after the app's start-up keeps random draws made there from shifting the sequence
    // that the frames see.
    seedRandom(seed);
    Director::getInstance().tick(0.f);  // the logo scene becomes the running scene
}

void GameSession::tick(float dt) {
    // launch ticks the Director directly, so its zero-time frame is not in the count below.
    Director::getInstance().tick(dt);
    ++frames_;
}

void GameSession::advance(float seconds) {
    // Rounds to the nearest frame: 0.1 s gives 6 frames, 0.01 s gives 1, and 0.005 s gives none.
    // Negative times run no frame.
    int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) frame();
}

void GameSession::queueTouch(TouchPhase phase, int finger, const Vec2& p) {
    Director::getInstance().queueTouch(phase, finger, p);
}

void GameSession::queueBackKey() {
    // Press and release are queued together, so one frame receives both.
    Director::getInstance().queueKey(KeyCode::Back, true);
    Director::getInstance().queueKey(KeyCode::Back, false);
}

void GameSession::touchDown(int finger, const Vec2& p) {
    queueTouch(TouchPhase::Began, finger, p);
    frame();
}

void GameSession::touchMove(int finger, const Vec2& p) {
    queueTouch(TouchPhase::Moved, finger, p);
    frame();
}

void GameSession::touchUp(int finger, const Vec2& p) {
    queueTouch(TouchPhase::Ended, finger, p);
    frame();
}

void GameSession::tap(const Vec2& p) {
    touchDown(0, p);
    touchUp(0, p);
}

void GameSession::backKey() {
    queueBackKey();
    frame();
}

void GameSession::bannerShown() { makeover_banner_did_show(); }

void GameSession::enterBackground() {
    if (app_) app_->applicationDidEnterBackground();
}

void GameSession::enterForeground() {
    if (app_) app_->applicationWillEnterForeground();
}

Scene* GameSession::scene() const { return Director::getInstance().getRunningScene(); }

Node* GameSession::find(const std::string& name) const {
    return GameOther::seekNodeByName(scene(), name);
}

bool GameSession::wasCalled(const std::string& method) const {
    // Finds nothing when keepRecords is off, since no calls are stored then.
    for (const auto& call : hostCalls_)
        if (call.method == method) return true;
    return false;
}

bool GameSession::logged(const std::string& line) const {
    // Compares whole lines, not parts of them.
    for (const auto& l : logLines_)
        if (l == line) return true;
    return false;
}

const std::vector<AudioEvent>& GameSession::audioEvents() const { return records_->audio; }

void GameSession::clearRecords() {
    hostCalls_.clear();
    logLines_.clear();
    records_->audio.clear();
}

bool GameSession::multiTouch() const {
    return Director::getInstance().getEventDispatcher().isMultipleTouchEnabled();
}
