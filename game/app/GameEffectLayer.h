// Particle effects keyed by the node they belong to, so a room can start, move and stop
// "the sparkle of this tool" without holding the particle system itself.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Layer.h"

struct EFFECTPARTICLE {
    engine::Node* keyNode = nullptr;  // only compared, never dereferenced
    // Held as well as owned by its parent node: a system whose parent went away early
    // (a removed tool) must still be safe to move or stop.
    engine::RefPtr<engine::ParticleSystem> particle;
};

class GameEffectLayer : public engine::Layer {
public:
    static GameEffectLayer* _s_instance;
    static GameEffectLayer* getInstance();

    static GameEffectLayer* create();
    bool init() override;
    ~GameEffectLayer() override;

    void addParticleSystemQuad(const std::string& file, engine::Node* key,
                               const engine::Vec2& position, engine::Node* parent, bool flipX,
                               float angle);
    void moveParticleSystemQuad(engine::Node* key, const engine::Vec2& position);
    void removeParticleSystemQuad(engine::Node* key);

    const std::vector<EFFECTPARTICLE>& getEffects() const { return effects_; }

private:
    std::vector<EFFECTPARTICLE> effects_;
};
