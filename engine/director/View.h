// The drawing surface the game runs in. The library asks for one when it launches; the
// host reads the title and the surface attributes when it opens its window (a headless
// host only records them).
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

struct ContextAttributes {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

struct View {
    std::string title;
    Size frameSize;
};

}  // namespace engine
