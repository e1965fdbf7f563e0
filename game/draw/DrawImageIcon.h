// A picture loaded from `fileName`, which is also its key in the registry that owns it.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "engine/render/Image.h"

struct DrawImageIcon {
    std::string fileName;
    engine::RefPtr<engine::Image> image;
};
