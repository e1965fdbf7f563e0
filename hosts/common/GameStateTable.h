// The game's state as the hosts show it: one JSON object whose keys are `Class.member`
// (GameData, the progress statics of GameOther, GameScene and the current host, the
// title's switches, the sound registry, the audio engine and the director). Plain values
// can be set by key, arrays element by element ("GameOther.machedata[3]").
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace gamestate {

nlohmann::json dump();
// The value of KEY or KEY[i]; nothing when there is no such key or index.
std::optional<nlohmann::json> read(const std::string& key);
// Sets a bool or number (or one array element). On failure returns false and says why.
bool set(const std::string& key, const nlohmann::json& value, std::string* error);

}  // namespace gamestate
