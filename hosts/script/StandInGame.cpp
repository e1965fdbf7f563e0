/*
 * Builds a small playable game from coloured boxes: a title whose start box opens a street, and
 * three houses to enter from there. Impl holds the scene-building code and a JSON state that the
 * callbacks update and stateDump hands out. Touch and key listeners drive the moves between
 * screens, while sounds and music are recorded as events and host calls go to ScriptHostCalls.
 * hostLayer links the steps: showStreet sets it before setRoom uses it, and showTitle clears it,
 * which bannerCallback checks for.
 */
#include "hosts/script/StandInGame.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "hosts/script/EventLog.h"
#include "hosts/script/ScriptHostCalls.h"

namespace script {

// The stand-in's layers live here; their class names show in dumps and scene events.
namespace {

// The two tags must differ: setRoom removes the old room by its tag while the menu, a sibling
// under the same layer, has to stay.
constexpr int kRoomTag = 1111;
constexpr int kMenuTag = 1113;

// With the anchor in the middle, x and y name the centre of the box, not its corner. The parent
// owns the returned node, so callers may hold the pointer just as long as the parent keeps it.
engine::Node* box(engine::Node* parent, const std::string& name, float x, float y, float w, float h,
                  engine::Color4B color) {
    engine::LayerColor* node = engine::LayerColor::create(color, w, h);
    node->setName(name);
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(x, y);
    parent->addChild(node);
    return node;
}

// Testing in the node's own space takes in its position and those of its parents. The far edges
// are excluded: in a box 240 wide, local x 0 hits and 240 misses.
bool hits(const engine::Node* node, const engine::Vec2& world) {
    engine::Vec2 local = node->convertToNodeSpace(world);
    const engine::Size& size = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
}

class StandInTitle : public engine::Layer {};
class StandInHost : public engine::Layer {};
class StandInStreet : public engine::Layer {};
class StandInHouse : public engine::Layer {};
class StandInMenu : public engine::Layer {};

}  // namespace

struct StandInGame::Impl {
    EventLog& events;
    ScriptHostCalls& host;
    nlohmann::json state;
    StandInHost* hostLayer = nullptr;  // owned by the running scene

    Impl(EventLog& e, ScriptHostCalls& h) : events(e), host(h) {
        // These keys and the kinds of their values also decide what set() accepts: an unlisted key
        // is refused, and so is a value of another kind. A key that should be settable from a
        // script needs a boolean or number here, or an array of them.
        state = {
            {"GameScene.menuOffY", 0.0},      {"GameScene.streetHouseSlot", -1},
            {"GameScene.savedBags", 0},       {"StartScene.isSound", true},
            {"StartScene._isNoStart", false}, {"GameSoundManager.loops", nlohmann::json::array()},
            {"GameOther.visits", {0, 0, 0}},  {"audio.music", nullptr},
            {"audio.musicVolume", 1.0},       {"audio.effectsVolume", 1.0},
            {"audio.musicPaused", false}};
    }

    engine::Size win() const { return engine::Director::getInstance().getWinSize(); }

    // The sound switch is read at the moment of the call, so changing it through set() affects the
    // next effect. Music events do not pass through this switch.
    void sound(const std::string& file) {
        if (state["StartScene.isSound"].get<bool>())
            events.record("sound", {{"call", "playEffect"}, {"file", file}, {"loop", false}});
    }

    void music(const std::string& call, const std::string& file) {
        events.record("music", {{"call", call}, {"file", file}});
    }

    // hostLayer is cleared because replacing the scene lets go of the layer it points to. From
    // then on bannerCallback finds no menu and just stores the offset.
    void showTitle() {
        hostLayer = nullptr;
        engine::Scene* scene = engine::Scene::create();
        auto* title = engine::createAutoreleased<StandInTitle>();
        scene->addChild(title);
        engine::Size w = win();
        box(title, "background", w.width / 2, w.height / 2, w.width, w.height, {40, 40, 60, 255});
        engine::Node* start =
            box(title, "start", w.width / 2, w.height * 0.3f, 240, 96, {220, 120, 160, 255});
        start->setTag(1);

        auto* touch = engine::EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        // Claiming the touch only when it begins on the box means a press that starts elsewhere
        // cannot start the game. The second test on release lets the player slide off the box to
        // cancel.
        touch->onTouchBegan = [start](engine::Touch* t, engine::Event*) {
            return hits(start, t->getLocation());
        };
        touch->onTouchEnded = [this, start](engine::Touch* t, engine::Event*) {
            if (!hits(start, t->getLocation())) return;
            sound("click.mp3");
            showStreet();
        };
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
            if (key == engine::KeyCode::Back) host.call("helper", "showMessage", "()V");
        };
        auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
        dispatcher.addEventListenerWithSceneGraphPriority(touch, title);
        dispatcher.addEventListenerWithSceneGraphPriority(keys, title);
        engine::Director::getInstance().replaceScene(scene);
    }

    // Builds the host layer anew on each visit. The menu takes its height from the state, so an
    // offset stored by an earlier banner callback or by set() is kept across the rebuild.
    void showStreet() {
        engine::Scene* scene = engine::Scene::create();
        hostLayer = engine::createAutoreleased<StandInHost>();
        scene->addChild(hostLayer);
        auto* menu = engine::createAutoreleased<StandInMenu>();
        menu->setPositionY(static_cast<float>(state["GameScene.menuOffY"].get<double>()));
        // Order 10 keeps the menu above the room, which setRoom adds at order 0 and replaces while
        // the menu stays.
        hostLayer->addChild(menu, 10, kMenuTag);
        box(menu, "back", 60, win().height - 60, 80, 80, {200, 200, 200, 255});

        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
            if (key != engine::KeyCode::Back) return;
            // Back climbs one level at a time: from a house to the street, from the street to the
            // title.
            if (state["GameScene.streetHouseSlot"].get<int>() >= 0)
                setRoom(-1);
            else
                showTitle();
        };
        engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
            keys, hostLayer);
        // hostLayer must be in place by now, since setRoom adds the room to it without a null
        // check. The street is also built before the scene takes over.
        setRoom(-1);
        engine::Director::getInstance().replaceScene(scene);
    }

    // -1: the street; 0..2: a house.
    void setRoom(int slot) {
        // Swaps the room under hostLayer and leaves the menu and key listener alone. On a fresh
        // layer there is no old room to remove.
        hostLayer->removeChildByTag(kRoomTag);
        state["GameScene.streetHouseSlot"] = slot;
        engine::Size w = win();
        engine::Node* room = nullptr;
        if (slot < 0) {
            room = engine::createAutoreleased<StandInStreet>();
            for (int i = 0; i < 3; ++i) {
                // Centres lie at the quarters of the width: on a window 640 wide, at 160, 320 and
                // 480.
                engine::Node* house = box(room, "house" + std::to_string(i), w.width * (i + 1) / 4,
                                          w.height / 2, 160, 160, {90, 160, 90, 255});
                // Tags run from 1 to 3 while slots run from 0 to 2; the touch handler below
                // applies the same shift when it looks a house up.
                house->setTag(i + 1);
            }
            auto* touch = engine::EventListenerTouchOneByOne::create();
            touch->setSwallowTouches(true);
            // Every touch is claimed and the position is judged on release alone, so unlike on the
            // title, a drag that ends on a house opens it.
            touch->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
            touch->onTouchEnded = [this, room](engine::Touch* t, engine::Event*) {
                for (int i = 0; i < 3; ++i) {
                    engine::Node* house = room->getChildByTag(i + 1);
                    if (house && hits(house, t->getLocation())) {
                        sound("door.mp3");
                        // Replacing the room removes this listener's node: do it next frame.
                        engine::Director::getInstance().runOnEngineThread(
                            [this, i] { setRoom(i); });
                        return;
                    }
                }
            };
            engine::Director::getInstance()
                .getEventDispatcher()
                .addEventListenerWithSceneGraphPriority(touch, room);
        } else {
            room = engine::createAutoreleased<StandInHouse>();
            room->setUserString("house " + std::to_string(slot));
            box(room, "girl", w.width / 2, w.height / 2, 200, 400, {230, 190, 170, 255});
            // The slot indexes a three-element array, so it must stay within 0..2. Entering the
            // same house again counts again; going back to the street does not.
            state["GameOther.visits"][slot] = state["GameOther.visits"][slot].get<int>() + 1;
        }
        hostLayer->addChild(room, 0, kRoomTag);
        // The host shows the banner and an interstitial a second after every build.
        hostLayer->scheduleOnce(
            [this](float) {
                // Each log line comes just before its host call, so the log and the recorded calls
                // can be matched in order.
                engine::log("banner:26");
                host.call("helper", "showAdmobJNI", "()V");
                engine::log("banner:48");
                host.call("helper", "showChartBoostJNI", "()V");
            },
            1.f, "banner");
    }

    void bannerCallback() {
        // The offset scales with window height: -120 at 1024, -240 at 2048. It is stored below
        // even when no menu exists, and the next showStreet applies it.
        float y = -120.f * win().height / 1024.f;
        engine::Node* menu = hostLayer ? hostLayer->getChildByTag(kMenuTag) : nullptr;
        if (menu) {
            menu->setPositionY(y);
            engine::log("callback if");
        } else {
            engine::log("callback else");
        }
        state["GameScene.menuOffY"] = y;
    }
};

StandInGame::StandInGame(EventLog& events, ScriptHostCalls& host)
    : impl_(std::make_unique<Impl>(events, host)) {}

StandInGame::~StandInGame() = default;

// The music is recorded before the title is built, so its event precedes whatever the scene change
// brings about.
void StandInGame::launch(uint64_t seed) {
    impl_->state["audio.music"] = "bg.mp3";
    impl_->music("playBackgroundMusic", "bg.mp3");
    impl_->showTitle();
}

void StandInGame::background() {
    ScriptGame::background();
    impl_->state["audio.musicPaused"] = true;
    // audio.music is null until launch has run, and reading null as a string would throw, so an
    // empty name is recorded in that case.
    impl_->music("pauseBackgroundMusic", impl_->state["audio.music"].is_string()
                                             ? impl_->state["audio.music"].get<std::string>()
                                             : std::string());
}

// Mirrors background(): the track name stayed in the state during the pause, so the resume event
// names the same file.
void StandInGame::foreground() {
    ScriptGame::foreground();
    impl_->state["audio.musicPaused"] = false;
    impl_->music("resumeBackgroundMusic", impl_->state["audio.music"].is_string()
                                              ? impl_->state["audio.music"].get<std::string>()
                                              : std::string());
}

void StandInGame::banner() {
    // The host calls back on its own thread; the reaction runs on the engine's.
    engine::Director::getInstance().runOnEngineThread([this] { impl_->bannerCallback(); });
}

// Returns a copy, so later play does not alter a dump already taken, nor do a caller's edits reach
// the game.
nlohmann::json StandInGame::stateDump() const {
    return impl_->state;
}

// Accepts a plain key or one array element: "GameOther.visits[1]" splits into the base
// "GameOther.visits" and index 1. Integers and fractions count as one kind, so -120 may replace
// 0.0. Just the stored value changes here; a new menu offset shows when showStreet next runs.
bool StandInGame::set(const std::string& key, const nlohmann::json& value) {
    nlohmann::json* target = nullptr;
    size_t bracket = key.find('[');
    std::string base = key.substr(0, bracket);
    if (!impl_->state.contains(base)) return false;
    target = &impl_->state[base];
    if (bracket != std::string::npos) {
        if (key.back() != ']' || !target->is_array()) return false;
        std::string index = key.substr(bracket + 1, key.size() - bracket - 2);
        // Nine digits at most keep stoul within range, as 999999999 fits in 32 bits. The digit
        // check also refuses signs, spaces and a second bracket pair.
        if (index.empty() || index.size() > 9 ||
            index.find_first_not_of("0123456789") != std::string::npos)
            return false;
        size_t i = std::stoul(index);
        if (i >= target->size()) return false;
        target = &(*target)[i];
    }
    // Plain values only, and of the kind already there.
    if (target->is_boolean() != value.is_boolean() || target->is_number() != value.is_number() ||
        !(target->is_boolean() || target->is_number()))
        return false;
    *target = value;
    return true;
}

}  // namespace script
