/*
 * Looks up a key in a JSON object, checks the value's type and range, then converts it. The typed
 * reads share one path: find() yields a pointer or null, null returns nothing without a log, and a
 * failed check goes through wrongType() to warn(). The checks come before the conversion because
 * nlohmann::json throws on a type mismatch and get<>() does not check ranges.
 */
#include "engine/ui/SceneFieldReader.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace engine {
namespace {

bool finiteNumber(const nlohmann::json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

// Floats keep the scene's numbers; values beyond float range are refused, not turned to inf.
bool fitsFloat(const nlohmann::json& v) {
    // Compares as double, before any narrowing: 1e39 is finite as a double but exceeds the float
    // maximum of about 3.4e38, so it is refused.
    return finiteNumber(v) && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
}

}  // namespace

// The description and the file name are held by reference and must outlive the reader; the node
// name is copied.
SceneFieldReader::SceneFieldReader(const nlohmann::json& description, const std::string& file,
                                   const std::string& node)
    : description_(description), file_(file), node_(node.empty() ? "(unnamed)" : node) {}

// The pointer refers into the description itself, so it is valid only while that is alive and
// unchanged. A description that is not an object acts as if it had no fields.
const nlohmann::json* SceneFieldReader::find(const char* key) const {
    if (!description_.is_object()) return nullptr;
    auto it = description_.find(key);
    return it == description_.end() ? nullptr : &*it;
}

// True for a field of any type, an explicit null included, so the caller still has to check the
// type.
bool SceneFieldReader::has(const char* key) const { return find(key) != nullptr; }

void SceneFieldReader::warn(const std::string& message) const {
    logMissing("UI", "scene %s, node %s: %s", file_.c_str(), node_.c_str(), message.c_str());
}

void SceneFieldReader::wrongType(const char* key, const char* expected) const {
    warn(std::string("field '") + key + "' is not " + expected + "; ignored");
}

std::optional<std::string> SceneFieldReader::string(const char* key) const {
    const nlohmann::json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_string()) return wrongType(key, "a string"), std::nullopt;
    return v->get<std::string>();
}

std::optional<bool> SceneFieldReader::boolean(const char* key) const {
    const nlohmann::json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) return wrongType(key, "true or false"), std::nullopt;
    return v->get<bool>();
}

std::optional<int> SceneFieldReader::integer(const char* key) const {
    const nlohmann::json* v = find(key);
    if (!v) return std::nullopt;
    bool ok = false;
    // Unsigned comes first because is_number_integer() is true for unsigned values too, and
    // 18446744073709551615 read as int64_t would turn into -1 and pass the range test. A value
    // written as 3.0 is stored as a float and is refused.
    if (v->is_number_unsigned())
        ok = v->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    else if (v->is_number_integer())
        ok = v->get<int64_t>() >= std::numeric_limits<int>::min() &&
             v->get<int64_t>() <= std::numeric_limits<int>::max();
    if (!ok) return wrongType(key, "a whole number in int range"), std::nullopt;
    return static_cast<int>(v->get<int64_t>());
}

std::optional<float> SceneFieldReader::number(const char* key) const {
    const nlohmann::json* v = find(key);
    if (!v) return std::nullopt;
    if (!fitsFloat(*v)) return wrongType(key, "a finite number"), std::nullopt;
    return static_cast<float>(v->get<double>());
}

std::optional<Vec2> SceneFieldReader::vec2(const char* key) const {
    const nlohmann::json* v = find(key);
    if (!v) return std::nullopt;
    // The size test must precede the indexing, since operator[] on a const array does not check
    // bounds.
    if (!v->is_array() || v->size() != 2 || !fitsFloat((*v)[0]) || !fitsFloat((*v)[1]))
        return wrongType(key, "a pair of numbers [x, y]"), std::nullopt;
    return Vec2{static_cast<float>((*v)[0].get<double>()),
                static_cast<float>((*v)[1].get<double>())};
}

std::optional<Size> SceneFieldReader::size(const char* key) const {
    const nlohmann::json* v = find(key);
    if (!v) return std::nullopt;
    // Zero is allowed: [0, 50] passes while [-1, 50] is refused as a whole.
    if (!v->is_array() || v->size() != 2 || !fitsFloat((*v)[0]) || !fitsFloat((*v)[1]) ||
        (*v)[0].get<double>() < 0.0 || (*v)[1].get<double>() < 0.0)
        return wrongType(key, "a pair of numbers [width, height], not negative"), std::nullopt;
    return Size{static_cast<float>((*v)[0].get<double>()),
                static_cast<float>((*v)[1].get<double>())};
}

std::optional<Color3B> SceneFieldReader::color(const char* key) const {
    const nlohmann::json* v = find(key);
    if (!v) return std::nullopt;
    // Tests the range before the cast to uint8_t, which would otherwise wrap 256 to 0. Floats such
    // as 255.0 do not count as integers.
    auto byte = [](const nlohmann::json& c) {
        return c.is_number_integer() && c.get<int64_t>() >= 0 && c.get<int64_t>() <= 255;
    };
    if (!v->is_array() || v->size() != 3 || !byte((*v)[0]) || !byte((*v)[1]) || !byte((*v)[2]))
        return wrongType(key, "[r, g, b] with each 0-255"), std::nullopt;
    return Color3B{static_cast<uint8_t>((*v)[0].get<int>()),
                   static_cast<uint8_t>((*v)[1].get<int>()),
                   static_cast<uint8_t>((*v)[2].get<int>())};
}

}  // namespace engine
