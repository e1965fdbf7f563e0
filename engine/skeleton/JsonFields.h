// Typed reads from parsed JSON for the skeleton and atlas loaders. Each read leaves the
// fallback when the key is absent and reports a wrong type, so a loader can name the
// field in its one log line instead of throwing.
#pragma once

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace engine::json_fields {

using Json = nlohmann::json;

// Numbers beyond this are refused: they only come from broken files and would turn
// into infinities or huge loops further on.
inline constexpr double kMaxMagnitude = 1e7;

// False when the key exists with a value that is not a finite, sane number.
inline bool readNumber(const Json& object, const char* key, float& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number()) return false;
    const double value = it->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude) return false;
    out = static_cast<float>(value);
    return true;
}

inline bool readString(const Json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

inline bool readBool(const Json& object, const char* key, bool& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

// An array of exactly `count` sane numbers.
inline bool readNumbers(const Json& object, const char* key, float* out, size_t count) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_array() || it->size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        const Json& v = (*it)[i];
        if (!v.is_number()) return false;
        const double value = v.get<double>();
        if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude) return false;
        out[i] = static_cast<float>(value);
    }
    return true;
}

}  // namespace engine::json_fields
