// Node paths of the script language: "@" is the running scene, then steps "/STEP" (a
// direct child) or "//STEP" (the first descendant, depth-first, in draw order), where
// STEP is a name, "#N" (tag N) or "%FILE" (a node showing the picture FILE). A trailing
// "+DX,DY" adds an offset in window pixels to the point the path stands for. A path that
// does not start with "@" starts with a step looked for anywhere below the running scene:
// "%FILE", "#N/x" and "NAME" mean "@//%FILE", "@//#N/x" and "@//NAME".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace script {

struct PathStep {
    enum class Match { Name, Tag, Picture };
    bool anyDepth = false;  // "//": the first descendant instead of a direct child
    Match match = Match::Name;
    std::string text;  // name or picture
    int tag = 0;
};

struct NodePath {
    std::string text;  // as written, for messages
    std::vector<PathStep> steps;
    engine::Vec2 offset;

    // Parses `text`; nothing and a reason in `error` when malformed.
    static std::optional<NodePath> parse(const std::string& text, std::string& error);

    // The node the path names under `root` (the running scene), or null.
    engine::Node* resolve(engine::Node* root) const;
    // The world centre of the node's content rectangle plus the offset.
    static engine::Vec2 pointOf(const engine::Node& node, const engine::Vec2& offset);
};

}  // namespace script
