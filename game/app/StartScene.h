// The title: the looping opening animation and the start button that opens the street.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/state/GameStatic.h"

class SpineNode;
namespace engine {
class Sprite;
class Touch;
class Event;
}  // namespace engine

class StartScene : public engine::Layer {
public:
    // Sound is on (the menu's sound switch toggles it).
    static bool isSound;
    // The title was opened from inside the game rather than at launch.
    static bool _isNoStart;

    // The two statics above with their state-dump keys and resets.
    static const std::vector<GameStatic>& titleStatics();

    static engine::Scene* createScene(bool noStart);
    static StartScene* create();
    bool init() override;
    void onEnter() override;

    // For tests and the tree dump.
    engine::Node* getContainer() const { return container_; }
    SpineNode* getOpening() const { return opening_; }
    engine::Sprite* getButtonBase() const { return buttonBase_; }
    engine::Sprite* getButtonTop() const { return buttonTop_; }

private:
    void preload();
    void buildOpening();
    // Queues the clip that follows the one that ended on `track`.
    void onClipEnded(int track);
    void showStartButton();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    engine::Node* container_ = nullptr;
    SpineNode* opening_ = nullptr;
    engine::Sprite* buttonBase_ = nullptr;
    engine::Sprite* buttonTop_ = nullptr;
    bool touchStarted_ = false;
};
