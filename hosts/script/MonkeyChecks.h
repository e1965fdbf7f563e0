// The invariants a monkey run checks after every frame: the room host has exactly one child
// under each of its tags 1110 to 1114, every event line is well-formed, and no log line says
// that a node or a file the game's own content provides was missing (a broken seam). Each check
// returns an empty string when it holds, else what went wrong.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Node;
}

namespace script {

// The host's tagged children, when the running scene holds the room host; "" otherwise.
std::string checkHostTags(const engine::Node* scene);

// One line of events.jsonl as recorded during `frame`.
std::string checkEventLine(const nlohmann::ordered_json& line, uint64_t frame);

// Whether an event line is a log line about content that was looked up and is not there
// (the log marks it; the game's own content provides everything the code looks up).
bool isBrokenSeam(const nlohmann::ordered_json& line);

}  // namespace script
