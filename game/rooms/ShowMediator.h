// The show stage (HOUSE_SHOW). The girl stands on the stage in everything the other rooms
// gave her (or in the last mission outfit once every mission is done), dressed by the
// dress-up room's GirlOutfit; a boy can be called on and sent off, both can be dragged
// about and turned round with a tap, the stage lights cycle through three particle effects
// of the backdrop, and a photo can be taken. The stage records nothing.
#pragma once

#include <array>
#include <optional>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "game/mediators/ButtonMediator.h"
#include "game/rooms/GirlOutfit.h"

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine
class SpineNode;

class ShowMediator : public ButtonMediator {
public:
    // The stage while it exists (the game's name for it, shared with the dress-up room's).
    static ShowMediator* dressupMediatorInstance;

    // Action tag of the boy's walk on or off; the boy button waits for it.
    static constexpr int kBoyMoveTag = 30;
    // A touch that ends closer than this to where it began, on both axes, is a tap.
    static constexpr float kTapDistance = 20.f;
    // How far a turned boy is shifted so that he stays where he stood: the width of his box,
    // which starts at his origin.
    static constexpr float kBoyTurnShift = 394.f;

    static ShowMediator* create() { return engine::createAutoreleased<ShowMediator>(); }
    ShowMediator();
    ~ShowMediator() override;

    void onEnter() override;
    void onExit() override;
    std::optional<bool> roomTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onRun() override;

    void initAnimation();
    void initAnimationMan();
    void addJewel();
    void dressUp(engine::Sprite* sprite, const std::string& slot, int index, bool playSound);
    static engine::Sprite* getBagSprite(int i);
    void setBagSprite(int i);
    void addFace();

    // Read access for the host's state dump and the tests.
    bool isBoyShow() const { return _isBoyShow; }
    int getParticleState() const { return _particleState; }
    SpineNode* getGirlSkeleton() const { return _girlSkeleton; }
    SpineNode* getBoySkeleton() const { return _boySkeleton; }
    SpineNode* getHairSkeleton() const { return _hairSkeleton; }
    engine::Sprite* getPhotoButton() const { return _photoButton; }
    engine::Sprite* getBoyButton() const { return _boyButton; }
    engine::Sprite* getParticleButton() const { return _particleButton; }
    engine::Sprite* getBiyanSprite() const { return _biyanSprite; }
    engine::ParticleSystem* getParticle(int i) const { return _particles[i].get(); }
    // Where the boy waits off stage, in the girl node's space.
    static engine::Vec2 boyOffStagePosition();

private:
    void initButtons();
    void initParticles();
    void switchParticles();
    void callBoy();
    // The touch in the space of the node the characters stand on (the girl layer's girl
    // node), so that a dragged character keeps under the finger at any window scale.
    engine::Vec2 stagePoint(const engine::Vec2& world) const;
    void endTouch(engine::Touch* touch);
    void updateBag(float dt);
    void updateBiyan(float dt);
    void updateMusic(float dt);
    // One "xuanzeyemian" at the music marker's place, on the marker's parent.
    void addMusic(engine::Node* parent, const engine::Vec2& at);

    // "Particle_1" to "Particle_3" of the backdrop; held so a backdrop rebuilt first can
    // never leave them dangling.
    std::array<engine::RefPtr<engine::ParticleSystem>, 3> _particles;
    engine::Vec2 _girlOffset{0.f, 0.f};
    engine::Vec2 _boyOffset{0.f, 0.f};
    // The began, last and latest points of the current touch.
    std::array<engine::Vec2, 3> _touchPoints{};
    int _particleState = 0;
    SpineNode* _girlSkeleton = nullptr;
    SpineNode* _boySkeleton = nullptr;
    SpineNode* _hairSkeleton = nullptr;
    engine::Sprite* _photoButton = nullptr;
    engine::Sprite* _boyButton = nullptr;
    engine::Sprite* _particleButton = nullptr;
    bool _isBoyShow = false;
    float _faceRotationBase = GirlOutfit::kFaceRotationBase;
    engine::Sprite* _biyanSprite = nullptr;

    GirlOutfit _outfit;
};
