#include "engine/render/SpriteCapture.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

Image* captureSpriteImage(Sprite* sprite) {
    if (!sprite) return nullptr;
    const int width = static_cast<int>(sprite->getContentSize().width);
    const int height = static_cast<int>(sprite->getContentSize().height);
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        logWarning("RENDER", "cannot capture sprite '%s' of %d x %d",
                   sprite->getPictureName().c_str(), width, height);
        return nullptr;
    }
    Renderer renderer(width, height);
    // Content space is the target's space: the frame lands at (0, 0).
    sprite->draw(renderer, AffineTransform::identity(), sprite->getOpacity());
    return renderer.readPixels();
}

}  // namespace engine
