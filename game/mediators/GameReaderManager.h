// Loads the screens made in the UI editor, scales and aligns them to the window, and finds
// their named children.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class GameReader {
public:
    // The root of the UI file `name`, or null when it is missing or broken (logged).
    static engine::Node* getNodeFile(const std::string& name);
};

class GameReaderManager {
public:
    // Scale types: 0 small scale, 1 big scale, 2 uniform W/768, 3 uniform H/1024,
    // 4 W/768 by H/1024; any other leaves the scale alone. Alignments: "center",
    // "bottom", "bottom_left", "bottom_right", "right_center", "left_center"; any other
    // name keeps the editor position.
    static engine::Node* getNodeReaderFile(const std::string& file, const std::string& align,
                                           int scaleType);
    // Direct child by exact name; null when node is null or has none.
    static engine::Node* getNodeFromParent(engine::Node* node, const std::string& name);
    static engine::Sprite* getSpriteFromParent(engine::Node* node, const std::string& name);
};
