#include "game/street/Mession.h"

#include "engine/base/Object.h"
#include "game/mediators/SpineNode.h"

Mession* Mession::create() { return engine::createAutoreleased<Mession>(); }

Mession::Mession() = default;
Mession::~Mession() = default;

bool Mession::init() { return Layer::init(); }
void Mession::onEnter() { Layer::onEnter(); }
void Mession::onExit() { Layer::onExit(); }
bool Mession::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
void Mession::onTouchMoved(engine::Touch*, engine::Event*) {}
void Mession::onTouchEnded(engine::Touch*, engine::Event*) {}
void Mession::setAnimationShow() {}
void Mession::playEffect() {}
void Mession::showMache() {}
void Mession::showMession() {}
void Mession::showGirl() {}
void Mession::setAnimation() {}
void Mession::updateBiyan(float) {}
void Mession::updateHair(float) {}
void Mession::drawRequest() {}
engine::Node* Mession::findInFrame(const char*) const { return nullptr; }
