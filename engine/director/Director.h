// The director: owns the scheduler, the action manager and the input dispatcher, holds
// the running scene and runs one frame per tick():
//   1. apply a pending scene replacement,
//   2. run functions queued for the engine thread (host callbacks),
//   3. deliver queued input,
//   4. advance the scheduler by dt * time scale (actions run inside it),
//   5. drain the autorelease pool,
//   6. draw, when a draw handler is attached.
// While the animation loop is stopped (app in the background) tick() does nothing.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/director/View.h"
#include "engine/input/Touch.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;
struct TouchPoint;

class Director {
public:
    static Director& getInstance();
    // Null when no director exists (during shutdown).
    static Director* peekInstance();
    // Tears everything down: the running scene, timers, actions, listeners. Tests call it
    // between cases; the next getInstance() makes a fresh director.
    static void destroyInstance();

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    EventDispatcher& getEventDispatcher() { return *eventDispatcher_; }

    // Window size in pixels (default 768 x 1024). Set by the host before launch.
    void setWinSize(const Size& size) {
        if (size != winSize_) notePictureChange();
        winSize_ = size;
    }
    const Size& getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return {}; }

    // The surface attributes the library asks for, set before the view exists.
    void setContextAttributes(const ContextAttributes& attributes) {
        contextAttributes_ = attributes;
    }
    const ContextAttributes& getContextAttributes() const { return contextAttributes_; }
    // The view is created by the library at launch when the host has not made one.
    bool hasView() const { return hasView_; }
    void setView(const View& view) {
        view_ = view;
        hasView_ = true;
    }
    const View& getView() const { return view_; }

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

    // Global time scale: every scheduled step and action runs faster by this factor.
    bool setTimeScale(float scale);  // see Scheduler::setTimeScale
    float getTimeScale() const;

    // Both take effect at the start of the next tick; the old scene exits and is
    // cleaned up then.
    void runWithScene(Scene* scene) { replaceScene(scene); }
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // The scene that the next tick will make current, or null.
    Scene* getNextScene() const { return nextScene_.get(); }

    // Observers of scene changes (hosts log them). Called after the new scene entered.
    int addSceneChangeObserver(std::function<void(Scene*)> observer);
    void removeSceneChangeObserver(int id);

    // Safe from any thread: runs at the next tick on the engine thread.
    void runOnEngineThread(std::function<void()> function);

    // Input queued by a host for the next tick. Consecutive moves are delivered as one
    // batch (so all-at-once listeners see a two-finger move together).
    void queueTouch(TouchPhase phase, int id, const Vec2& location);
    void queueKey(KeyCode key, bool pressed);

    void setDrawHandler(std::function<void(Scene&)> handler) { drawHandler_ = std::move(handler); }

    // Change tracking. Whatever changes what a scene draws says so through
    // notePictureChange(): a node's geometry, z-order, children, visibility, opacity or
    // colour, a sprite's picture or flips, a texture's texels, a clip, a skeleton's pose,
    // live particles, a scene replacement. Changes outside the running scene count too, so
    // the answer errs only towards "changed". A host that drew the running scene calls
    // markPictureDrawn(); while isPictureChanged() stays false the picture it drew is the
    // one a new draw would give, and it may skip both the draw and the present.
    static void notePictureChange() { pictureChanged_.store(true, std::memory_order_relaxed); }
    bool isPictureChanged() const { return pictureChanged_.load(std::memory_order_relaxed); }
    void markPictureDrawn() { pictureChanged_.store(false, std::memory_order_relaxed); }

    void tick(float dt);
    uint64_t getTotalFrames() const { return totalFrames_; }
    // Game time elapsed through tick() (scaled by the time scale), in seconds.
    double getTotalTime() const { return totalTime_; }

private:
    Director();
    ~Director();
    // Whether a scene was replaced.
    bool applyNextScene();
    void deliverQueuedInput();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    Size winSize_{768.f, 1024.f};
    ContextAttributes contextAttributes_;
    View view_;
    bool hasView_ = false;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool displayStats_ = false;
    uint64_t totalFrames_ = 0;
    double totalTime_ = 0.0;
    std::function<void(Scene&)> drawHandler_;
    // Static, so that nodes may note changes while no director exists (before the first,
    // during teardown); a fresh director starts from "changed".
    static inline std::atomic<bool> pictureChanged_{true};
    std::vector<std::pair<int, std::function<void(Scene*)>>> sceneObservers_;
    int nextObserverId_ = 1;

    struct QueuedInput {
        bool isKey;
        TouchPhase phase;
        int id;
        Vec2 location;
        KeyCode key;
        bool pressed;
    };
    std::vector<QueuedInput> inputQueue_;
    std::mutex engineThreadMutex_;
    std::vector<std::function<void()>> engineThreadQueue_;
};

}  // namespace engine
