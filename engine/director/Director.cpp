/*
 * Keeps the single engine instance and drives each frame from tick(). Scene replacements,
 * functions from other threads and input are only stored when requested; the next tick() takes
 * them up in that order before it advances the scheduler, so game code sees them at fixed points
 * of a frame. Actions have no step of their own here, since the constructor registers the action
 * manager as a scheduler update. Teardown runs in destroyInstance(), which empties the subsystems
 * while the instance can still be found.
 */
#include "engine/director/Director.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"

namespace engine {
namespace {

Director*& instanceSlot() {
    static Director* instance = nullptr;
    return instance;
}

}  // namespace

Director& Director::getInstance() {
    Director*& slot = instanceSlot();
    if (!slot) slot = new Director();
    return *slot;
}

Director* Director::peekInstance() { return instanceSlot(); }

void Director::destroyInstance() {
    Director* director = instanceSlot();
    if (!director) return;
    // Take the scenes down while the director still exists: their nodes unschedule
    // and unregister themselves on the way out.
    RefPtr<Scene> running = std::move(director->runningScene_);
    // A pending scene has not been entered yet, so it is dropped without onExit().
    director->nextScene_ = nullptr;
    if (running) {
        if (running->isRunning()) running->onExit();
        running->cleanup();
    }
    running = nullptr;
    director->eventDispatcher_->removeAllEventListeners();
    director->actionManager_->removeAllActions();
    director->scheduler_->unscheduleAll();
    // Must come before the slot is cleared, so that objects released by the drain still find the
    // director through peekInstance().
    AutoreleasePool::current().drain();
    instanceSlot() = nullptr;
    delete director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
    // Actions step before every other scheduled update.
    scheduler_->scheduleUpdate(actionManager_.get(), std::numeric_limits<int>::min(),
                               [this](float dt) { actionManager_->update(dt); });
    notePictureChange();
}

Director::~Director() = default;

bool Director::setTimeScale(float scale) { return scheduler_->setTimeScale(scale); }
float Director::getTimeScale() const { return scheduler_->getTimeScale(); }

// The last call before a tick wins: an earlier pending scene is replaced without ever being
// entered. Null leaves any pending scene in place.
void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    nextScene_ = scene;
}

int Director::addSceneChangeObserver(std::function<void(Scene*)> observer) {
    int id = nextObserverId_++;
    sceneObservers_.emplace_back(id, std::move(observer));
    return id;
}

void Director::removeSceneChangeObserver(int id) {
    std::erase_if(sceneObservers_, [id](const auto& entry) { return entry.first == id; });
}

void Director::runOnEngineThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(engineThreadMutex_);
    engineThreadQueue_.push_back(std::move(function));
}

// Takes no lock, unlike runOnEngineThread(), so call it on the thread that runs tick().
void Director::queueTouch(TouchPhase phase, int id, const Vec2& location) {
    inputQueue_.push_back({false, phase, id, location, KeyCode::Other, false});
}

void Director::queueKey(KeyCode key, bool pressed) {
    inputQueue_.push_back({true, TouchPhase::Began, 0, {}, key, pressed});
}

bool Director::applyNextScene() {
    if (!nextScene_) return false;
    RefPtr<Scene> old = std::move(runningScene_);
    // From here getRunningScene() gives the new scene, even inside the old one's onExit() and
    // cleanup().
    runningScene_ = std::move(nextScene_);
    notePictureChange();
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    old = nullptr;
    runningScene_->onEnter();
    // Iterating over a copy lets an observer add or remove observers; such changes count from the
    // next scene change.
    auto observers = sceneObservers_;
    for (auto& [id, observer] : observers) observer(runningScene_.get());
    return true;
}

void Director::deliverQueuedInput() {
    std::vector<QueuedInput> queue;
    // Input queued by a listener during delivery lands in the emptied member and waits for the
    // next tick.
    queue.swap(inputQueue_);
    size_t i = 0;
    while (i < queue.size()) {
        const QueuedInput& first = queue[i];
        if (first.isKey) {
            eventDispatcher_->dispatchKey(first.key, first.pressed);
            ++i;
            continue;
        }
        // Gather a run of the same phase with distinct finger ids into one batch.
        std::vector<TouchPoint> batch{{first.id, first.location}};
        size_t j = i + 1;
        for (; j < queue.size(); ++j) {
            const QueuedInput& next = queue[j];
            if (next.isKey || next.phase != first.phase) break;
            // A batch holds one location per finger. Moves of ids 1, 2, 1 go out as {1, 2} and
            // then {1}, which keeps both steps of finger 1.
            bool repeated = false;
            for (auto& p : batch) repeated |= p.id == next.id;
            if (repeated) break;
            batch.push_back({next.id, next.location});
        }
        eventDispatcher_->dispatchTouches(first.phase, batch);
        i = j;
    }
}

void Director::tick(float dt) {
    // Queued functions, input and a pending scene stay stored while stopped, and are handled by
    // the first tick after startAnimation().
    if (!animating_) return;
    const bool replaced = applyNextScene();

    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(engineThreadMutex_);
        // Swapping under the lock and running outside it lets a function call runOnEngineThread()
        // without deadlock; what it adds runs next tick.
        functions.swap(engineThreadQueue_);
    }
    for (auto& function : functions) function();

    deliverQueuedInput();
    scheduler_->update(dt);
    // The scheduler gets the unscaled dt, so the scale is applied separately here: dt 0.5 at scale
    // 2 adds 1.0 second.
    totalTime_ += static_cast<double>(dt) * scheduler_->getTimeScale();
    ++totalFrames_;
    AutoreleasePool::current().drain();
#if defined(__GLIBC__)
    // The old scene is gone now: the heap's free memory goes back to the system, which the
    // allocator otherwise keeps (resident memory crept up over hours of rooms).
    if (replaced) malloc_trim(0);
#else
    (void)replaced;
#endif
    if (drawHandler_ && runningScene_) drawHandler_(*runningScene_);
}

}  // namespace engine
