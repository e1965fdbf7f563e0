/*
 * Records whether the carriage is running and at what wheel speed, and publishes the layer that
 * entered last through a static pointer; touches are declined and the remaining hooks do nothing.
 */
#include "game/street/MacheLayer.h"

MacheLayer* MacheLayer::macheLayer = nullptr;
std::function<void()> MacheLayer::onLastGiftDelivered;

MacheLayer* MacheLayer::create() { return engine::createAutoreleased<MacheLayer>(); }

MacheLayer::~MacheLayer() {
    // A newer layer may have taken the pointer already, so it is cleared only by its current
    // holder.
    if (macheLayer == this) macheLayer = nullptr;
}

void MacheLayer::onEnter() {
    Layer::onEnter();
    onRun();
}

void MacheLayer::onExit() { Layer::onExit(); }

bool MacheLayer::onTouchBegan(engine::Touch*) { return false; }
void MacheLayer::onTouchMoved(engine::Touch*) {}
void MacheLayer::onTouchEnded(engine::Touch*) {}

void MacheLayer::onRun() { macheLayer = this; }

void MacheLayer::macheRun(bool run, int speed) {
    _isRunning = run;
    _wheelSpeed = run ? speed : 0;
}

void MacheLayer::changeThing(engine::Sprite*, const engine::Vec2&, int) {}

void MacheLayer::updateBiyan(float) {}

void MacheLayer::updateMouth(float) {}

int MacheLayer::drawLevel(int) { return 0; }
