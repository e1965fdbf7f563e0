// Typed reads of one node description of a UI scene file. A missing field gives nothing;
// a field of the wrong type (or out of range) gives nothing and logs one "UI" line naming
// the file, the node and the field, so a broken field degrades to the default.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class SceneFieldReader {
public:
    // `node` names the node in log lines (its path in the tree).
    SceneFieldReader(const nlohmann::json& description, const std::string& file,
                     const std::string& node);

    bool has(const char* key) const;
    std::optional<std::string> string(const char* key) const;
    std::optional<bool> boolean(const char* key) const;
    // A whole number that fits an int.
    std::optional<int> integer(const char* key) const;
    // A finite number.
    std::optional<float> number(const char* key) const;
    // [x, y] of finite numbers.
    std::optional<Vec2> vec2(const char* key) const;
    // [width, height], both finite and not negative.
    std::optional<Size> size(const char* key) const;
    // [r, g, b], each 0-255.
    std::optional<Color3B> color(const char* key) const;

    // Logs one line about this node: "scene FILE, node NODE: MESSAGE".
    void warn(const std::string& message) const;

private:
    const nlohmann::json* find(const char* key) const;
    void wrongType(const char* key, const char* expected) const;

    const nlohmann::json& description_;
    const std::string& file_;
    std::string node_;
};

}  // namespace engine
