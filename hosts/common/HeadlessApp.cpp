#include "hosts/common/HeadlessApp.h"

#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/ContentResolver.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/BannerCallback.h"
#include "game/app/GameReset.h"
#include "game/app/HostClasses.h"
#include "game/mediators/GameOther.h"

using namespace engine;

// Defined here because the header only forward-declares AudioEvent.
struct HeadlessApp::Records {
    std::vector<AudioEvent> audio;
};

namespace {
// The bridge instance goes too, and with it the listener and handlers that point into a
// HeadlessApp.
void tearDownEngine() {
    Director::destroyInstance();
    AudioEngine::destroyInstance();
    HostBridge::destroyInstance();
    TextureCache::getInstance().removeAllTextures();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    AutoreleasePool::current().drain();
}
}  // namespace

HeadlessApp::HeadlessApp(HeadlessOptions options) : options_(std::move(options)), records_(new Records) {
    setLogToStderr(options_.logToStderr);
    tearDownEngine();
    // Reset after the engine is gone, so the next run starts from fresh game statics as well as a
    // fresh engine.
    resetGameStatics();
    resetWarningsOnce();

    // Added after the clean-up, so its log lines stay out of logLines_, but before the folder
    // check, whose message tests can then look for.
    logSink_ = addLogSink([this](LogLevel, const std::string& line) { logLines_.push_back(line); });

    std::error_code error;
    contentFound_ = std::filesystem::is_directory(options_.contentRoot, error);
    if (!contentFound_) log("content folder not found: %s", options_.contentRoot.c_str());
    ContentResolver::getInstance().setContentRoot(options_.contentRoot);

    auto backend = std::make_unique<RecordingAudioBackend>();
    backend->addListener([this](const AudioEvent& event) { records_->audio.push_back(event); });
    AudioEngine::getInstance().setBackend(std::move(backend));

    Director::getInstance().setWinSize(options_.window);
    registerHostMethods();
}

HeadlessApp::~HeadlessApp() {
    // The sink captures this and goes first, so lines logged during the tear-down are not
    // recorded.
    removeLogSink(logSink_);
    tearDownEngine();
    resetGameStatics();
    // The drain in tearDownEngine ran before the statics were reset; this one takes what the reset
    // put into the pool.
    AutoreleasePool::current().drain();
    setLogToStderr(true);
}

void HeadlessApp::registerHostMethods() {
    auto& bridge = HostBridge::getInstance();
    // Events with a callback set are left out, so wasCalled does not find them.
    hostListener_ = bridge.addListener([this](const HostCallEvent& event) {
        if (!event.callback) hostCalls_.push_back({event.className, event.method, event.handled});
    });
    auto nothing = [](const std::vector<HostValue>&) { return HostValue{}; };
    for (const char* method : {"showAdmobJNI", "hideAdmobJNI", "showChartBoostJNI", "showAdmobInterstitialAdJNI",
                               "showMessage", "savePrintScreen", "sendEmailPrintScreen"})
        bridge.registerMethod(hostclasses::kHelper, method, "()V", nothing);

    bridge.registerMethod(hostclasses::kHelper, "getSDPictures", "()Ljava/lang/String;",
                          [this](const std::vector<HostValue>&) {
                              std::filesystem::path folder = std::filesystem::path(options_.outDir) / "Pictures";
                              std::error_code error;
                              std::filesystem::create_directories(folder, error);
                              // Numbered by paths handed out, not by files on disk: the first call
                              // gives photo1.png, the second photo2.png. clearRecords keeps
                              // photoPaths_, so the numbers go on after it.
                              std::string path =
                                  (folder / ("photo" + std::to_string(photoPaths_.size() + 1) + ".png")).string();
                              photoPaths_.push_back(path);
                              return HostValue{path};
                          });
    bridge.registerMethod(hostclasses::kActivity, "setPointMuti", "()V", [](const std::vector<HostValue>&) {
        Director::getInstance().getEventDispatcher().setMultipleTouchEnabled(true);
        return HostValue{};
    });
    bridge.registerMethod(hostclasses::kActivity, "setPointSingle", "()V", [](const std::vector<HostValue>&) {
        Director::getInstance().getEventDispatcher().setMultipleTouchEnabled(false);
        return HostValue{};
    });
}

void HeadlessApp::launch() {
    app_ = std::make_unique<AppDelegate>();
    app_->initGLContextAttrs();
    Director::getInstance().setView(View{"makeover (headless)", options_.window});
    app_->applicationDidFinishLaunching();
    // Seeded after the app's own start-up, so random numbers drawn there do not shift the sequence
    // that begins with the first tick.
    seedRandom(options_.seed);
    tick(0.f);  // the logo scene becomes the running scene
}

void HeadlessApp::tick(float dt) { Director::getInstance().tick(dt); }

void HeadlessApp::advance(float seconds) {
    // Rounds to the nearest frame: 1 second gives 60 frames, 0.02 gives 1 (1.2 + 0.5, cut down)
    // and 0.005 gives none.
    int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) frame();
}

void HeadlessApp::touchDown(int id, const Vec2& p) {
    Director::getInstance().queueTouch(TouchPhase::Began, id, p);
    frame();
}

void HeadlessApp::touchMove(int id, const Vec2& p) {
    Director::getInstance().queueTouch(TouchPhase::Moved, id, p);
    frame();
}

void HeadlessApp::touchUp(int id, const Vec2& p) {
    Director::getInstance().queueTouch(TouchPhase::Ended, id, p);
    frame();
}

void HeadlessApp::tap(const Vec2& p) {
    touchDown(0, p);
    touchUp(0, p);
}

void HeadlessApp::backKey() {
    // Press and release are both queued before the one frame, unlike a tap, which takes two.
    Director::getInstance().queueKey(KeyCode::Back, true);
    Director::getInstance().queueKey(KeyCode::Back, false);
    frame();
}

void HeadlessApp::bannerShown() { makeover_banner_did_show(); }

void HeadlessApp::enterBackground() {
    // Does nothing before launch, when there is no app yet.
    if (app_) app_->applicationDidEnterBackground();
}

void HeadlessApp::enterForeground() {
    if (app_) app_->applicationWillEnterForeground();
}

Scene* HeadlessApp::scene() const { return Director::getInstance().getRunningScene(); }

Node* HeadlessApp::find(const std::string& name) const { return GameOther::seekNodeByName(scene(), name); }

// Compares the method name alone: the class is ignored, and unhandled calls count too.
bool HeadlessApp::wasCalled(const std::string& method) const {
    for (const auto& call : hostCalls_)
        if (call.method == method) return true;
    return false;
}

bool HeadlessApp::logged(const std::string& line) const {
    for (const auto& l : logLines_)
        if (l == line) return true;
    return false;
}

const std::vector<AudioEvent>& HeadlessApp::audioEvents() const { return records_->audio; }

void HeadlessApp::clearRecords() {
    hostCalls_.clear();
    logLines_.clear();
    records_->audio.clear();
}

bool HeadlessApp::multiTouch() const { return Director::getInstance().getEventDispatcher().isMultipleTouchEnabled(); }
