// The street (HOUSE_STREET): a horizontally scrolling row of five shop houses over a
// parallax backdrop with drifting clouds and animated shop fronts, the princess's carriage
// driving along it, and the fairy who brings the princess's requests. A tap on a house
// enters its room; a drag of 30 pixels or more only scrolls. The street builds itself each
// time it is entered, from the progress data (the request button, the scroll position and
// the princess's visits survive room changes only through those statics).
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "game/mediators/ButtonMediator.h"

namespace engine {
class ScrollView;
class SkeletonAnimation;
class Sprite;
}  // namespace engine
class MacheLayer;

class SelectScene : public ButtonMediator {
public:
    // The street built last; the carriage schedules the final scroll on it.
    static SelectScene* selectScene;
    // Key of the final scroll's per-frame step (scheduled by the carriage).
    static constexpr const char* kMessionMoveKey = "updateMessionMove";
    static constexpr float kDragLimit = 30.f;
    static constexpr float kIdleDelay = 7.f;

    static SelectScene* create() { return engine::createAutoreleased<SelectScene>(); }
    // Whether a draw r in [0, 1) brings the princess's fairy: two draws in five do.
    static bool fairyComes(float r);
    ~SelectScene() override;

    // Builds the street, then enters as every tool room does.
    void onEnter() override;
    void onRun() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void scrollOnorOff(bool on);
    // The princess's request button, shown at the mirror of the menu button.
    void showMession();
    // The final scroll to the show stage, one step per frame.
    void updateMessionMove(float dt);
    // Schedules updateMessionMove every frame under kMessionMoveKey.
    void startMessionMove();

    // Horizontal position of the scrolled content (0 at the start, negative to the left).
    float getScrollX() const;
    float getInnerWidth() const;
    bool isIdleTimerPending() const;

    engine::Node* streetUINode = nullptr;
    engine::Node* streetBgNode = nullptr;
    engine::ScrollView* scrollView = nullptr;
    engine::Node* pageNode = nullptr;
    engine::SkeletonAnimation* fairy = nullptr;
    engine::Sprite* fadeBackground = nullptr;
    MacheLayer* carriageLayer = nullptr;
    bool streetTouchOn = true;
    bool autoScrollOn = false;
    bool waitInertiaEnd = false;
    engine::Vec2 touchStart{0.f, 0.f};
    engine::Vec2 touchPrev{0.f, 0.f};
    engine::Vec2 touchLast{0.f, 0.f};

private:
    void evaluatePrincessVisit();
    void checkMessionResult();
    void startMarkers();
    void addCarriage();
    void setupFacades(float dt);
    void setupClouds(float dt);
    void motionStep(float dt);
    void enterHouse(float dt);
    void idleTimer(float dt);
    void startFairyArrival();
    void fairyArrival(float dt);
    void castSpell();
    void fairyLeave();
    void fadeOutBackground();
    bool requestButtonHit(const engine::Vec2& p) const;
    void openRequest();
    void moveContentBy(float dx);
    // Drives (run true) or stops the carriage; direction 1 or -1.
    void driveCarriage(bool run, int direction);
    bool isCarriageRunning() const;
    // The point mirroring the menu button across the window (where the request button sits).
    engine::Vec2 requestButtonPoint() const;
};
