/*
 * Starts particle systems from files and records each with a key node, by which it is later moved
 * or stopped. Both lookups go through the list in the order of adding and act on one entry, so a
 * key used twice is served oldest first. GameScene clears the instance for each room it builds, so
 * effects of different rooms do not share a list.
 */
#include "game/app/GameEffectLayer.h"

#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "game/mediators/GameOther.h"
#include "game/state/GameStatic.h"

using namespace engine;

GameEffectLayer* GameEffectLayer::_s_instance = nullptr;
const StaticReset kReset{[] { GameEffectLayer::_s_instance = nullptr; }};

GameEffectLayer* GameEffectLayer::getInstance() {
    if (!_s_instance) _s_instance = create();
    return _s_instance;
}

GameEffectLayer* GameEffectLayer::create() { return createAutoreleased<GameEffectLayer>(); }

bool GameEffectLayer::init() { return Layer::init(); }

GameEffectLayer::~GameEffectLayer() {
    if (_s_instance == this) _s_instance = nullptr;
}

void GameEffectLayer::addParticleSystemQuad(const std::string& file, Node* key,
                                            const Vec2& position, Node* parent, bool flipX,
                                            float angle) {
    log("22 add par");
    ParticleSystem* system = ParticleSystem::create(file);
    if (!system) return;
    if (parent)
        parent->addChild(system);
    else
        addChild(system, -1);

    float s = GameOther::getWindowSmallScale();
    system->setPosition(position);
    system->setRotation(angle);
    system->setScale(s);
    // Mirroring comes after setScale, which would overwrite the sign: with s = 0.5 the scale ends
    // as -0.5 across and 0.5 up.
    if (flipX) system->setScaleX(-system->getScaleX());
    // Particles start at their authored size on screen; positions and speeds follow s.
    system->setStartSize(system->getStartSize() / s);
    system->setStartSizeVar(system->getStartSizeVar() / s);
    system->resetSystem();
    effects_.push_back({key, RefPtr<ParticleSystem>(system)});
}

void GameEffectLayer::moveParticleSystemQuad(Node* key, const Vec2& position) {
    for (auto& effect : effects_) {
        if (effect.keyNode == key) {
            effect.particle->setPosition(position);
            return;
        }
    }
}

void GameEffectLayer::removeParticleSystemQuad(Node* key) {
    for (auto it = effects_.begin(); it != effects_.end(); ++it) {
        log("parSize: %d", static_cast<int>(effects_.size()));
        bool active = it->particle->isActive();
        log(active ? "60 true" : "63 false");
        if (it->keyNode == key && active) {
            log("59");
            it->particle->stopSystem();
            // Erasing invalidates the iterator, so the method has to return here. A system that is
            // no longer active does not match, and the search goes on to the next entry.
            effects_.erase(it);
            return;
        }
    }
}
