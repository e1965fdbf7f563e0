/*
 * Exposes live game state as JSON under text keys, for dumping it whole, reading one value or
 * setting one. Each key is an Entry of functions that fetch or store the value when called, so
 * nothing is cached and a result reflects that moment. A request is split into a base name and an
 * optional index, then looked up among the fixed entries and after them among the keys the rooms
 * declare. Values pass through StateValue on their way to and from the listed statics and room
 * keys, while the other entries convert directly. State whose owner does not exist at the moment
 * reads as null.
 */
#include "hosts/common/GameStateTable.h"

#include <climits>
#include <functional>
#include <set>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "game/app/GameReset.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/RoomTable.h"
#include "game/app/StartScene.h"
#include "game/mediators/GameOther.h"
#include "game/state/GameData.h"

using nlohmann::json;

namespace gamestate {
namespace {

struct Entry {
    std::string key;
    std::function<json()> get;
    // Null for values that cannot be set. Arrays take (index, value).
    std::function<bool(const json&)> set;
    // Null when single elements cannot be set; set() then reports that the key is not an array.
    std::function<bool(size_t, const json&)> setElement;
};

json toJson(const StateValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            // The empty alternative, std::monostate, stands for "no value" and becomes JSON null.
            // The lambda's declared return type lets both branches yield json.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return nullptr;
            else
                return json(v);
        },
        value);
}

std::optional<StateValue> fromJson(const json& value) {
    if (value.is_boolean()) return StateValue{value.get<bool>()};
    if (value.is_number()) {
        // Whole numbers that fit an int stay exact; any other number is a float.
        const double number = value.get<double>();
        // So 3 becomes the int 3, but 3.0 is a floating-point number in JSON and becomes a float
        // although it is whole. 3000000000 does not fit an int and becomes a float too, which may
        // round it.
        if (value.is_number_integer() && number >= INT_MIN && number <= INT_MAX)
            return StateValue{static_cast<int>(number)};
        return StateValue{static_cast<float>(number)};
    }
    if (value.is_string()) return StateValue{value.get<std::string>()};
    // Null, arrays and objects have no StateValue here; the setters built on this function turn
    // that into a refusal.
    return std::nullopt;
}

// A listed game static as an entry of the table.
Entry staticEntry(const GameStatic& value) {
    // The functions keep a reference to the listed static, not a copy. These entries stay in the
    // table for the rest of the run, so the GameStatic objects must live that long.
    Entry entry{value.key, [&value] { return toJson(value.get()); }, nullptr, nullptr};
    // The setter is wrapped only if the static has one, so a null still marks the key as
    // read-only.
    if (value.set) {
        entry.set = [&value](const json& v) {
            std::optional<StateValue> converted = fromJson(v);
            return converted && value.set(*converted);
        };
    }
    if (value.setElement) {
        entry.setElement = [&value](size_t i, const json& v) {
            std::optional<StateValue> converted = fromJson(v);
            return converted && value.setElement(i, *converted);
        };
    }
    return entry;
}

using IntGetter = int (GameData::*)() const;
using IntSetter = void (GameData::*)(int);
Entry dataEntry(const std::string& member, IntGetter get, IntSetter set) {
    // The instance is fetched at each call rather than captured, so building the table does not
    // touch GameData.
    return {"GameData." + member, [get] { return json((GameData::getInstance()->*get)()); },
            [set](const json& v) {
                // Booleans and strings are refused, since JSON does not count them as numbers. A
                // fraction is cut towards zero: 2.9 is stored as 2.
                if (!v.is_number()) return false;
                (GameData::getInstance()->*set)(static_cast<int>(v.get<double>()));
                return true;
            },
            nullptr};
}

std::string firstChildClass(engine::Node* node) {
    // A missing node and a childless one both give an empty string, which orNull turns into null
    // for the caller.
    if (!node || node->getChildren().empty()) return {};
    return node->getChildren().front()->getTypeName();
}

engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }

json orNull(const std::string& s) { return s.empty() ? json(nullptr) : json(s); }

template <class T>
std::function<json()> hostField(T GameScene::*member) {
    // The member pointer is applied to whichever GameScene exists at the time of the read; without
    // one the field reads as null instead of failing.
    return [member]() -> json {
        if (!GameScene::gameScene) return nullptr;
        return GameScene::gameScene->*member;
    };
}

const std::vector<Entry>& entries() {
    // Built once, on the first call. Later calls share the table, which stays current because it
    // holds functions, not values.
    static const std::vector<Entry> table = [] {
        std::vector<Entry> t;
        t.push_back({"GameData.makeUpRender",
                     []() -> json {
                         engine::RenderTexture* face = GameData::getInstance()->getMakeUpRender();
                         if (!face) return nullptr;
                         // The texture is reported by its size in pixels, as [width, height], not
                         // by its contents.
                         return json::array({face->getPixelsWide(), face->getPixelsHigh()});
                     },
                     nullptr, nullptr});
        t.push_back(dataEntry("hairIndex", &GameData::getHairIndex, &GameData::setHairIndex));
        t.push_back(
            dataEntry("necklaceIndex", &GameData::getNecklaceIndex, &GameData::setNecklaceIndex));
        t.push_back(
            dataEntry("earringIndex", &GameData::getEarringIndex, &GameData::setEarringIndex));
        t.push_back(dataEntry("dressIndex", &GameData::getDressIndex, &GameData::setDressIndex));
        t.push_back(dataEntry("bagIndex", &GameData::getBagIndex, &GameData::setBagIndex));
        t.push_back(
            dataEntry("xiegengIndex", &GameData::getXiegengIndex, &GameData::setXiegengIndex));
        t.push_back(
            dataEntry("xiejianIndex", &GameData::getXiejianIndex, &GameData::setXiejianIndex));
        t.push_back(dataEntry("messionHairIndex", &GameData::getMessionHairIndex,
                              &GameData::setMessionHairIndex));
        t.push_back(dataEntry("messionNeckIndex", &GameData::getMessionNeckIndex,
                              &GameData::setMessionNeckIndex));
        t.push_back(dataEntry("messionEarringIndex", &GameData::getMessionEarringIndex,
                              &GameData::setMessionEarringIndex));
        t.push_back(dataEntry("messionDressIndex", &GameData::getMessionDressIndex,
                              &GameData::setMessionDressIndex));

        for (const GameStatic* value : gameStatics()) t.push_back(staticEntry(*value));

        t.push_back({"GameScene.streetHouseSlot", hostField(&GameScene::streetHouseSlot),
                     [](const json& v) {
                         // The checks come before the store: without a scene there is nowhere to
                         // write, and get<int> would throw on a string.
                         if (!GameScene::gameScene || !v.is_number()) return false;
                         GameScene::gameScene->streetHouseSlot = v.get<int>();
                         return true;
                     },
                     nullptr});
        t.push_back({"GameScene.menuFlag", hostField(&GameScene::menuFlag), nullptr, nullptr});
        t.push_back(
            {"GameScene.menuHasBack", hostField(&GameScene::menuHasBack), nullptr, nullptr});
        t.push_back({"GameScene.savedBags",
                     []() -> json {
                         if (!GameScene::gameScene) return nullptr;
                         // This is the number of saved bags, not the bags themselves.
                         return GameScene::gameScene->savedBags().size();
                     },
                     nullptr, nullptr});

        t.push_back({"GameSoundManager.loops",
                     [] { return json(GameSoundManager::getInstance()->getLoopNames()); }, nullptr,
                     nullptr});

        t.push_back(
            {"audio.music", [] { return orNull(audio().getBackgroundMusic()); }, nullptr, nullptr});
        t.push_back({"audio.musicVolume", [] { return json(audio().getBackgroundMusicVolume()); },
                     nullptr, nullptr});
        t.push_back({"audio.effectsVolume", [] { return json(audio().getEffectsVolume()); },
                     nullptr, nullptr});
        t.push_back({"audio.musicPaused", [] { return json(audio().isBackgroundMusicPaused()); },
                     nullptr, nullptr});

        t.push_back({"director.timeScale",
                     [] { return json(engine::Director::getInstance().getTimeScale()); },
                     [](const json& v) {
                         // The type test must come first, because get<float> throws on a value
                         // such as a string. After that setTimeScale's own result decides whether
                         // the set succeeded.
                         return v.is_number() &&
                                engine::Director::getInstance().setTimeScale(v.get<float>());
                     },
                     nullptr});
        t.push_back({"director.scene",
                     [] {
                         return orNull(
                             firstChildClass(engine::Director::getInstance().getRunningScene()));
                     },
                     nullptr, nullptr});
        t.push_back({"room",
                     []() -> json {
                         // Null means either that no GameScene exists or that it has no child
                         // tagged as the room at the moment.
                         if (!GameScene::gameScene) return nullptr;
                         engine::Node* room = GameScene::gameScene->getChildByTag(kTagRoom);
                         return room ? json(room->getTypeName()) : json(nullptr);
                     },
                     nullptr, nullptr});
        return t;
    }();
    return table;
}

// "Name[3]" -> ("Name", 3); "Name" -> ("Name", none).
bool splitIndex(const std::string& key, std::string* base, std::optional<size_t>* index) {
    // Both outputs are written only on success; a malformed key leaves them as they were.
    size_t open = key.find('[');
    if (open == std::string::npos) {
        *base = key;
        index->reset();
        return true;
    }
    // Requires the bracket to close at the very end with at least one character inside. "Name[]"
    // has open = 4 and size 6, so 6 > 5 rejects it; "Name[3]" has size 7, and 6 > 6 is false, so
    // it passes.
    if (key.back() != ']' || open + 2 > key.size() - 1) return false;
    // Takes everything between the first '[' and the final ']', so "Name[1][2]" yields "1][2" and
    // fails the digit test below.
    std::string digits = key.substr(open + 1, key.size() - open - 2);
    // Nine digits at most: every array is far shorter, and stoul must never overflow.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return false;
    *base = key.substr(0, open);
    *index = std::stoul(digits);
    return true;
}

// The keys the rooms add (RoomTable, with any test override), each once, in table order.
std::vector<const RoomStateKey*> roomKeys() {
    // Collected afresh at each call, so an override in force is seen. The pointers lead into the
    // room table's own lists and must be used before those change.
    std::vector<const RoomStateKey*> keys;
    std::set<std::string> seen;
    for (int house = 0; house < RoomTable::kRoomCount; ++house)
        for (const RoomStateKey& key : RoomTable::roomClass(house).stateKeys)
            if (seen.insert(key.key).second) keys.push_back(&key);
    return keys;
}

engine::Node* currentRoomNode() {
    return GameScene::gameScene ? GameScene::gameScene->getChildByTag(kTagRoom) : nullptr;
}

// A room key as an entry of the table: read from, and set on, the current room.
Entry roomEntry(const RoomStateKey& key) {
    // The accessor is handed whatever room is open, which may be of another class than the one
    // that declared the key, or null when there is none. A key's get and set have to cope with
    // both.
    Entry entry{key.key, [&key] { return toJson(key.get(currentRoomNode())); }, nullptr, nullptr};
    if (key.set) {
        entry.set = [&key](const json& v) {
            std::optional<StateValue> value = fromJson(v);
            return value && key.set(currentRoomNode(), *value);
        };
    }
    return entry;
}

// The fixed entries, then the rooms' keys.
std::vector<Entry> allEntries() {
    std::vector<Entry> all = entries();
    for (const RoomStateKey* key : roomKeys()) all.push_back(roomEntry(*key));
    return all;
}

std::optional<Entry> findEntry(const std::string& key) {
    // Fixed entries win over room keys. A room key must not reuse a fixed name: this lookup would
    // find the fixed entry, while dump would show the room's value, written later.
    for (const Entry& entry : entries())
        if (entry.key == key) return entry;
    for (const RoomStateKey* roomKey : roomKeys())
        if (roomKey->key == key) return roomEntry(*roomKey);
    return std::nullopt;
}

}  // namespace

json dump() {
    json out = json::object();
    // Keys without a value at the moment still appear, as null, so the set of names does not
    // depend on which room is open. An array is stored whole under its base name.
    for (const Entry& entry : allEntries()) out[entry.key] = entry.get();
    return out;
}

std::optional<json> read(const std::string& key) {
    std::string base;
    std::optional<size_t> index;
    if (!splitIndex(key, &base, &index)) return std::nullopt;
    std::optional<Entry> entry = findEntry(base);
    if (!entry) return std::nullopt;
    json value = entry->get();
    if (!index) return value;
    // No result means a malformed or unknown key, or an index that does not apply; a JSON null
    // means a known key without a value now. "GameData.makeUpRender[1]" gives the texture's
    // height, but has no result while there is no texture, since null is not an array.
    if (!value.is_array() || *index >= value.size()) return std::nullopt;
    return value[*index];
}

namespace {
// A value for an error message; a script's string may hold any bytes, so invalid UTF-8 is
// replaced rather than thrown.
std::string shown(const json& value) {
    // The indent of -1 keeps the value on one line, so the error message stays a single line.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}
}  // namespace

bool set(const std::string& key, const json& value, std::string* error) {
    std::string base;
    std::optional<size_t> index;
    // Returns false so that each refusal is one return statement. The message is optional and is
    // written only on failure, so a success leaves the caller's string untouched.
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!splitIndex(key, &base, &index)) return fail("malformed key " + key);
    std::optional<Entry> entry = findEntry(base);
    if (!entry) return fail("unknown state key " + base);
    // An indexed key never falls back to the whole-value setter: "GameData.hairIndex[0]" is
    // refused as not an array. Unlike read, this path does not check the index itself but leaves
    // that to setElement.
    if (index) {
        if (!entry->setElement) return fail(base + " is not an array");
        if (!entry->setElement(*index, value))
            return fail("cannot set " + key + " to " + shown(value));
        return true;
    }
    // A read-only key and a rejected value get different messages: "room cannot be set" whatever
    // the value, but "cannot set GameData.hairIndex to true" when the setter turns the value down.
    if (!entry->set) return fail(base + " cannot be set");
    if (!entry->set(value)) return fail("cannot set " + key + " to " + shown(value));
    return true;
}

}  // namespace gamestate
