// Loads UI scene files (our JSON format, see docs/content-format.md "UI scene files")
// into node trees. Every load builds a new, independent tree. Bad input never crashes:
// unreadable files and malformed JSON fail the load; a wrong field type, an unknown node
// type or a child that is not an object is skipped, and each fault logs one "UI" line
// naming the file, the node and the fault.
#pragma once

#include <string>

namespace engine {

class Node;

class SceneReader {
public:
    // Files nest no deeper than this; deeper children are dropped (logged).
    static constexpr int kMaxDepth = 64;

    // The root node of the scene file `file` (through the content resolver), autoreleased;
    // null when the file is missing, unreadable or malformed.
    static Node* load(const std::string& file);
    // The same from text already read; `file` names it in log lines.
    static Node* loadFromText(const std::string& text, const std::string& file);
};

}  // namespace engine
