// The request card over the dress-up room: in view mode it shows the princess's request
// again (the mission button) and goes at the next touch; in check mode (the menu's left
// button during a mission) it marks the four items of the answer right or wrong, one a
// second, and then leaves for the street, where the reward is decided.
#pragma once

#include "engine/scene/Layer.h"
#include "game/mission/MessionPortrait.h"

namespace engine {
class ClippingRectangleNode;
class Event;
class EventListener;
class Sprite;
class Touch;
}  // namespace engine
class SpineNode;

class ShowMession : public engine::Layer {
public:
    // The card built last.
    static ShowMession* messionLayer;

    static ShowMession* createScene(bool check);
    ~ShowMession() override;
    bool init(bool check);
    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    void setAnimationShow();
    void showGirl();
    // The check: the four marks, then off to the street.
    void isFinshMession();
    void showAnimation(engine::Node* node, bool right);
    void updateHair(float dt);

    bool isCheck() const { return _isCheck; }
    engine::Node* getPanel() const { return _panel; }
    SpineNode* getGirl() const { return _portrait.girl; }
    SpineNode* getHairLayer() const { return _portrait.hairLayer; }

private:
    engine::Node* findInFrame(const char* name) const;
    // Slides the card up, fades the dimmer, then shows the menu buttons and runs `then`.
    void leave(std::function<void()> then);

    engine::Sprite* _background = nullptr;
    engine::Node* _panel = nullptr;
    float _faceRotationBase = 8.4f;
    engine::ClippingRectangleNode* _portraitClip = nullptr;
    bool _isCheck = false;
    bool _isTouchEnabled = false;
    engine::EventListener* _touchListener = nullptr;
    MessionPortrait _portrait;
};
