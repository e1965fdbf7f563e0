// A picture placed in its bone's space: centred at (x, y), turned counter-clockwise by
// `rotation` degrees, `width` x `height` before its own scale. `region` is the atlas
// region drawn; null when the atlas lacks it (the attachment keeps its size and bounds
// and draws nothing).
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/skeleton/Atlas.h"

namespace engine {

struct RegionAttachment {
    std::string name;        // key within its skin (per slot)
    std::string regionName;  // atlas region
    float x = 0.f, y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f, scaleY = 1.f;
    float width = 0.f, height = 0.f;
    Color4B color{255, 255, 255, 255};
    const AtlasRegion* region = nullptr;
};

}  // namespace engine
