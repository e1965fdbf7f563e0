// A small game on the engine for driver tests: a host layer with a panel, a picture node
// and a nested button, listeners that write what they hear into `heard`, and a state
// dump of plain values that `set` may change.
#pragma once

#include <string>

#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "hosts/script/ScriptGame.h"

namespace script::testing {

// Shows a picture by name without loading one, so %FILE steps can be tested.
class PictureNode : public engine::Node {
public:
    std::string picture;
    std::string getPictureName() const override { return picture; }
};

// Counts the times a renderer draws it.
class DrawCounter : public engine::Node {
public:
    // Points at a counter owned elsewhere, which must outlive each draw of this node. Left null,
    // the node is drawn without being counted.
    int* draws = nullptr;
    void draw(engine::Renderer&, const engine::AffineTransform&, float) override {
        if (draws) ++*draws;
    }
};

// The tests compare these class names as text: FakeHost in scene events and `director.scene`,
// FakeRoom in `room` and in a node's `type`. Renaming either class breaks those expectations.
class FakeHost : public engine::Layer {};
class FakeRoom : public engine::Layer {};

// launch() builds the tree and hangs the listeners on the host; after that the runner drives the
// game and the tests read the public fields. The listeners and the draw counter point back into
// this object, so it has to stay alive while they can still be called.
class FakeGame : public ScriptGame {
public:
    // Read by listen() during launch(), so a test has to set it before its script launches.
    bool batchListener = false;  // an all-at-once listener instead of the one-by-one one
    std::string heard;           // "b0@10,20 " per touch; "B2 " per batch of 2; "k " per key
    int banners = 0;
    int draws = 0;  // how often the scene was drawn
    uint64_t launchedWith = 0;
    float firstRandom = 0.f;
    // The dots are part of flat key names, not nesting. The values cover a number, an array, null
    // and a bool, so a test can meet both what set() takes and what it refuses.
    nlohmann::json state = {{"GameData.hairIndex", 2},
                            {"GameOther.messions", {0, 1, 0}},
                            {"GameData.face", nullptr},
                            {"StartScene.isSound", true}};

    bool needsContent() const override { return false; }

    void launch(uint64_t seed) override {
        launchedWith = seed;
        // Taken before anything is built, so it is the first number after seeding and a test that
        // seeds again with the same value can compare it.
        firstRandom = engine::random01();
        engine::Scene* scene = engine::Scene::create();
        auto* host = engine::createAutoreleased<FakeHost>();
        host->setName("host");
        scene->addChild(host);
        engine::Node* panel = engine::Node::create();
        panel->setName("panel");
        panel->setContentSize({100, 100});
        panel->setPosition(100, 100);
        host->addChild(panel);
        engine::Node* button = engine::Node::create();
        button->setName("button");
        button->setTag(7);
        button->setContentSize({20, 10});
        // Relative to the panel: the button's origin lands at 100 + 10 = 110 on both axes, and its
        // 20 by 10 size puts its middle at 120,115, where a tap on it is expected.
        button->setPosition(10, 10);
        panel->addChild(button);
        auto* picture = new PictureNode();
        picture->picture = "btn.png";
        picture->setName("pic");
        picture->setContentSize({40, 40});
        picture->setPosition(300, 300);
        picture->setScale(2.f);
        // Gives up the reference that came from new; addChild below takes its own, which keeps the
        // node alive.
        picture->autorelease();
        host->addChild(picture);
        auto* counter = new DrawCounter();
        counter->draws = &draws;
        counter->setContentSize({10, 10});
        counter->autorelease();
        host->addChild(counter);
        auto* room = engine::createAutoreleased<FakeRoom>();
        // The tag lets a script find the room as `@//#1111`.
        host->addChild(room, 0, 1111);
        listen(host);
        engine::Director::getInstance().replaceScene(scene);
    }

    void banner() override { ++banners; }
    nlohmann::json stateDump() const override { return state; }
    bool set(const std::string& key, const nlohmann::json& value) override {
        // The contains() test has to come first, because [] on a json object adds a null entry for
        // an unknown key, which would then show up in the dump.
        if (!state.contains(key) || !state[key].is_number()) return false;
        state[key] = value;
        return true;
    }

private:
    // int() drops the fraction, so touch 0 at 10.6,20.2 is written as "0@10,20 ". The closing
    // space keeps entries apart.
    static std::string at(const engine::Touch* t) {
        return std::to_string(t->getId()) + "@" + std::to_string(int(t->getLocation().x)) + "," +
               std::to_string(int(t->getLocation().y)) + " ";
    }

    void listen(engine::Node* node) {
        auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
        if (batchListener) {
            auto* l = engine::EventListenerTouchAllAtOnce::create();
            // Only moves are written in this mode; touches that begin or end leave no trace in
            // `heard`.
            l->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
                heard += "B" + std::to_string(t.size()) + " ";
            };
            dispatcher.addEventListenerWithSceneGraphPriority(l, node);
        } else {
            auto* l = engine::EventListenerTouchOneByOne::create();
            l->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
                heard += "b" + at(t);
                // Claims the touch. Without it the later moves, end or cancel of this touch would
                // not reach the listener.
                return true;
            };
            l->onTouchMoved = [this](engine::Touch* t, engine::Event*) { heard += "m" + at(t); };
            l->onTouchEnded = [this](engine::Touch* t, engine::Event*) { heard += "e" + at(t); };
            l->onTouchCancelled = [this](engine::Touch* t, engine::Event*) {
                heard += "c" + at(t);
            };
            dispatcher.addEventListenerWithSceneGraphPriority(l, node);
        }
        // Added in both touch modes, and it hears releases only, so one press and release leaves a
        // single mark.
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
            heard += key == engine::KeyCode::Back ? "k " : "K ";
        };
        dispatcher.addEventListenerWithSceneGraphPriority(keys, node);
    }
};

}  // namespace script::testing
