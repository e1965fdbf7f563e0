// Placeholder: the software renderer arrives with the pictures-and-drawing work.
#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;
    // Fills the rectangle (0, 0, size) of a node's space, mapped by nodeToWorld.
    virtual void fillRect(const AffineTransform& nodeToWorld, const Size& size, const Color4B& color) {
        (void)nodeToWorld; (void)size; (void)color;
    }
};

}  // namespace engine
