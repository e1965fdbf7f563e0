// The first scene: the splash picture for 1.5 s, then the title.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class LogoMediator : public engine::Layer {
public:
    static engine::Scene* createScene();
    static LogoMediator* create();
    bool init() override;
};
