// Feeds arbitrary keys and values to the state table's `set`, as a script's `set` line
// would: the first line is the key, the rest a JSON value (or a plain string when it is not
// JSON). The dump is read after each, and the statics are put back so runs stay independent.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Log.h"
#include "game/app/GameReset.h"
#include "hosts/common/GameStateTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogToStderr(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t newline = text.find('\n');
    const std::string key = text.substr(0, newline);
    const std::string rest = newline == std::string::npos ? "" : text.substr(newline + 1);
    nlohmann::json value = nlohmann::json::parse(rest, nullptr, false);
    if (value.is_discarded()) value = rest;
    std::string error;
    (void)gamestate::set(key, value, &error);
    (void)gamestate::dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    resetGameStatics();
    return 0;
}
