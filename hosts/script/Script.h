// A parsed script: one command per line, checked as a whole before anything runs, so a
// typo on the last line never wastes a long run. Errors read "FILE:LINE: message".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"
#include "hosts/script/Compare.h"
#include "hosts/script/NodePath.h"
#include "hosts/script/ShotComparison.h"

namespace script {

// "X Y" in window pixels, or a node path that stands for its node's centre.
struct ScriptPoint {
    std::optional<NodePath> path;
    engine::Vec2 xy;

    std::string describe() const;
};

struct Command {
    enum class Kind {
        Seed,
        Launch,
        Wait,
        Frames,
        Draw,
        Down,
        Move,
        Up,
        Cancel,
        Tap,
        Hold,
        Drag,
        Key,
        Background,
        Foreground,
        Banner,
        Shot,
        DumpTree,
        DumpState,
        Mark,
        ExpectState,
        ExpectNode,
        ExpectEvents,
        ExpectShot,
        Set,
    };

    Kind kind = Kind::Launch;
    int line = 0;
    std::string source;  // the line as written, for messages

    uint64_t seed = 0;
    double seconds = 0.0;  // wait, hold, drag
    int64_t frames = 0;    // frames; draw: the interval in frames (0: none)
    int finger = 0;        // down, move, up, cancel
    std::vector<ScriptPoint> points;
    engine::KeyCode key = engine::KeyCode::Back;
    std::string file;                    // shot, dump: relative to the output folder
    std::string name;                    // mark; state key of expect state and set; event kind
    std::optional<std::string> subject;  // expect events ... TEXT
    std::optional<NodePath> path;        // expect node
    std::string property;                // expect node
    CompareOp op = CompareOp::Equal;
    std::string value;  // expected value, set value (as written, unquoted)
    bool valueQuoted = false;
    // expect shot: the golden picture, relative to the script's folder, and how far the
    // shot may be from it.
    std::string golden;
    int tolerance = kDefaultShotTolerance;
    double share = kDefaultShotShare;  // a fraction of the pixels, 0 to 1
};

struct Script {
    std::string file;
    std::vector<Command> commands;
};

struct ParseResult {
    Script script;
    std::vector<std::string> errors;  // "FILE:LINE: message", in line order
    bool ok() const { return errors.empty(); }
};

// `file` names the script in messages.
ParseResult parseScript(const std::string& text, const std::string& file);

// The node properties `expect node` knows.
const std::vector<std::string>& nodeProperties();
// The event kinds `expect events` knows.
const std::vector<std::string>& eventKinds();

}  // namespace script
