// The princess's carriage on the street: fifteen part mounts drawn from the part levels of
// the run's progress, the drive (turning wheels and a bob), the princess blinking, talking
// and waving, and the flight of a newly won part or gift onto the carriage.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class MacheLayer : public engine::Layer {
public:
    static MacheLayer* create();
    bool init() override;
    ~MacheLayer() override;
    void onEnter() override;
    void onExit() override;
    // The carriage takes no touches: the street below handles them all.
    virtual bool onTouchBegan(engine::Touch* touch);
    virtual void onTouchMoved(engine::Touch* touch);
    virtual void onTouchEnded(engine::Touch* touch);

    // Builds the carriage from the part levels; runs each time the layer enters the scene.
    void onRun();
    // Drives (run true) with the wheels turning 7 * speed degrees per 0.2 s, or stops and
    // glides back home. Asking again for the same drive changes nothing.
    void macheRun(bool run, int speed);
    // Flies copies of `sprite` from `position` (carriage-node space) onto every mount the
    // type names, raising levels in gift mode; see docs/game.md "Carriage".
    void changeThing(engine::Sprite* sprite, const engine::Vec2& position, int type);
    void updateBiyan(float dt);
    void updateMouth(float dt);

    // The live carriage (set when it enters the scene, cleared when it goes away).
    static MacheLayer* macheLayer;
    // Called when the last gift (type 6) has landed: the street starts its final scroll.
    static std::function<void()> onLastGiftDelivered;

    // Level a mount draws with (mounts 0, 2, 4 and 8 show one level up once the part they
    // sit on is upgraded).
    static int drawLevel(int index);

    // The carriage loaded from "mache61.csb"; the scene graph owns it.
    engine::Node* _carriageNode = nullptr;
    // Speed the wheels turn at (7 degrees per 0.2 s per unit); 0 when stopped.
    int _wheelSpeed = 0;
    // Where the carriage node rests; a stop always glides back here.
    engine::Vec2 _homePos;
    // The last macheRun asked to drive.
    bool _isRunning = false;

private:
    void swingBalloons();
    void flyToTargets(engine::Sprite* sprite, const engine::Vec2& position, const std::string& text,
                      int type);
    void replacePicture(engine::Node* target, engine::Node* copy, int type);
    // Puts a picture into a mount in place of what it showed.
    void putPicture(const std::string& mountName, const std::string& picture);
    engine::Node* getMacheNode() const;
    // Anywhere under the carriage node (logged once when missing).
    engine::Node* findNode(const std::string& name) const;

    // The layer shrinks to 0.6 once, not again on every entry.
    bool scaledDown_ = false;
};
