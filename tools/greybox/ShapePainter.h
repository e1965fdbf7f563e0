// Fills a picture with one greybox shape. Edges are antialiased (8 x 8 samples where a
// pixel straddles the edge); pixels outside the shape stay fully transparent (0, 0, 0, 0).
//   rect      the whole picture
//   roundrect corner radius a fifth of the shorter side
//   ellipse   inscribed in the picture
//   frame     an outline along the border, clamp(shorter side / 16, 2, 6) pixels wide
//   blank     nothing
//   stripes   diagonal bands, as wide as the gaps between them (a fabric pattern)
//   dots      a staggered grid of round dots
//   gradient  rows blended through the picture's colour stops, top to bottom (a colour
//             strip); without stops it is a plain rect of the colour
// A picture with an area draws its shape in that rectangle only; the rest stays clear.
// Parts add further shapes inside boxes of the picture (a face's eyes, a pair of cheeks).
#pragma once

#include <vector>

#include "GreyboxPicture.h"

namespace engine {
class Image;
}

namespace greybox {

class ShapePainter {
public:
    static void paint(engine::Image& image, Shape shape, Rgba color);
    // The picture's shape in its area, with its gradient stops.
    static void paint(engine::Image& image, const GreyboxPicture& picture);
    // Rows blended through two or more stops, top to bottom.
    static void paintGradient(engine::Image& image, const std::vector<Rgba>& stops);
    // Draws each part in its box over what the image shows (source-over, straight alpha).
    static void paintParts(engine::Image& image, const std::vector<GreyboxPart>& parts);
    // Width of a frame's outline for a picture of this size.
    static int frameWidth(int width, int height);
};

}  // namespace greybox
