// The reward card on the street after a mission answered right: it hands out the next
// piece of the princess's carriage or, once the carriage is whole, the next gift, which
// then flies onto the carriage. The balloons, the last gift, also bring the badge and end
// the princess's visits. The card blocks the screen while it is shown.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Event;
class EventListener;
class Sprite;
class Touch;
}  // namespace engine

class MessionFinish : public engine::Layer {
public:
    // The reward card built last.
    static MessionFinish* messionFinishLayer;
    // How long the piece shows on the card before it flies to the carriage.
    static constexpr float kShowTime = 3.f;

    static MessionFinish* create() { return engine::createAutoreleased<MessionFinish>(); }
    ~MessionFinish() override;
    bool init() override;
    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    void setAnimationShow();
    // Gives the next piece (its entry) or -1 when nothing is left to give.
    int showGift();

    engine::Node* getPanel() const { return _panel; }

private:
    engine::Node* inLingjian(const char* name) const;
    // Shows the menu buttons again and removes the card.
    void close();

    engine::Sprite* _background = nullptr;
    engine::Node* _panel = nullptr;
    engine::EventListener* _touchListener = nullptr;
};
