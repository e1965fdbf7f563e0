#include "engine/render/SpriteCapture.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

Image* captureSpriteImage(Sprite* sprite) {
    if (!sprite) return nullptr;
    // Checked as floats: converting a huge or non-finite size to int is undefined.
    const Size size = sprite->getContentSize();
    const auto fits = [](float side) { return side >= 1.f && side <= Image::kMaxSide; };
    if (!fits(size.width) || !fits(size.height)) {
        logWarning("RENDER", "cannot capture sprite '%s' of %g x %g",
                   sprite->getPictureName().c_str(), size.width, size.height);
        return nullptr;
    }
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    Renderer renderer(width, height);
    // Content space is the target's space: the frame lands at (0, 0).
    sprite->draw(renderer, AffineTransform::identity(), sprite->getOpacity());
    return renderer.readPixels();
}

}  // namespace engine
