// The princess's request: a fairy slides a framed panel down, speaks, casts three spells
// that turn the princess's portrait into carriage pictures, then shows a girl in a random
// outfit (the request, kept in GameOther::messions). The go button enters the dress-up
// room in mission mode. Holding a finger anywhere fast-forwards the show.
#pragma once

#include "engine/scene/Layer.h"
#include "game/mission/MessionPortrait.h"

namespace engine {
class ClippingRectangleNode;
class Event;
class EventListener;
class Node;
class SkeletonAnimation;
class Sprite;
class Touch;
}  // namespace engine

class SpineNode;

class Mession : public engine::Layer {
public:
    static Mession* create();
    Mession();

    ~Mession() override;
    void onEnter() override;
    void onExit() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // Every frame once the girl is shown: runs updateHair.
    void update(float dt) override;

    // The stages, each started by the one before.
    void setAnimationShow();
    void playEffect();
    void showMache();
    void showMession();
    void showGirl();
    void setAnimation();

    // Blink timer (every 3 s) and the per-frame follower of the face bone.
    void updateBiyan(float dt);
    void updateHair(float dt);

    // Draws a fresh request into GameOther::messions: hair 2..10, the others 2..12.
    static void drawRequest();

    // Read access for the street and tests.
    engine::Node* getPanel() const { return _panel; }
    engine::SkeletonAnimation* getFairy() const { return _fairy; }
    SpineNode* getGirl() const { return _girl; }
    SpineNode* getHairLayer() const { return _hairLayer; }
    int getMacheStage() const { return _macheStage; }

private:
    engine::Node* findInFrame(const char* name) const;

    engine::Sprite* _background = nullptr;
    engine::Node* _panel = nullptr;
    engine::SkeletonAnimation* _fairy = nullptr;
    int _macheStage = 1;
    SpineNode* _girl = nullptr;
    SpineNode* _hairLayer = nullptr;
    float _faceRotationBase = 8.4f;
    engine::ClippingRectangleNode* _portraitClip = nullptr;
    engine::EventListener* _touchListener = nullptr;
    MessionPortrait _portrait;
};
