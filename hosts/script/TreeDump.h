// The scene tree as JSON, one object per node with its children nested in draw order:
// name, type (most-derived class name), tag, z, visible, opacity, color [r, g, b],
// position [x, y], anchor [x, y], size [w, h], scale [x, y], rotation, worldBox
// [x, y, w, h] (axis-aligned, window pixels), picture, actions (how many run), userString
// and children. Numbers are rounded to 4 decimals.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {
class Node;
}

namespace script {

// Adds fields of its own to a node's object (skeletons add their skin, tracks and slots).
// Extras see every node and leave alone the ones they do not know.
using TreeDumpExtra = std::function<void(const engine::Node& node, nlohmann::ordered_json& out)>;

class TreeDump {
public:
    void addExtra(TreeDumpExtra extra) { extras_.push_back(std::move(extra)); }
    // Keys in the order above, children last, so a dump reads top-down.
    nlohmann::ordered_json dump(const engine::Node& root) const;

private:
    std::vector<TreeDumpExtra> extras_;
};

}  // namespace script
