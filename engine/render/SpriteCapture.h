// Pixel tools over the renderer for game helpers that read drawn pixels.
#pragma once

namespace engine {

class Image;
class Sprite;

// The sprite's displayed frame with its colour and own opacity, anchored at (0, 0), drawn
// into a transparent picture of its content size (whole pixels, truncated). Children,
// scale and rotation are not drawn. Autoreleased; null for a null sprite or an empty size.
Image* captureSpriteImage(Sprite* sprite);

}  // namespace engine
