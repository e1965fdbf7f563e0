// Feeds arbitrary bytes to the PNG/JPEG decoder, and draws whatever decodes.
#include <cstddef>
#include <cstdint>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

// Decodes the input as an encoded picture and, when an image and then a texture come out of it,
// draws the texture turned by 30 degrees and part transparent onto an 8 by 8 renderer. The decoded
// image is then encoded again as PNG, even when no texture could be made.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogToStderr(false);
    if (engine::Image* image = engine::Image::createWithEncoded(data, size)) {
        if (engine::Texture* texture = engine::Texture::createWithImage(image)) {
            engine::Renderer renderer(8, 8);
            const engine::Size s = texture->getContentSize();
            renderer.drawTexture(*texture, engine::Rect{engine::Vec2{}, s}, false,
                                 engine::AffineTransform::rotationClockwise(30.f),
                                 engine::Size{5, 5}, engine::Color4B{255, 255, 255, 200});
        }
        image->encodePng();
    }
    // Objects left in the autorelease pool are let go here, so one input's pictures don't pile up
    // into the next run.
    engine::AutoreleasePool::current().drain();
    return 0;
}
