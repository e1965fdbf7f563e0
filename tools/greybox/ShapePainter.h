// Fills a picture with one greybox shape. Edges are antialiased (8 x 8 samples where a
// pixel straddles the edge); pixels outside the shape stay fully transparent (0, 0, 0, 0).
//   rect      the whole picture
//   roundrect corner radius a fifth of the shorter side
//   ellipse   inscribed in the picture
//   frame     an outline along the border, clamp(shorter side / 16, 2, 6) pixels wide
//   blank     nothing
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
    // Draws each part in its box over what the image shows (source-over, straight alpha).
    static void paintParts(engine::Image& image, const std::vector<GreyboxPart>& parts);
    // Width of a frame's outline for a picture of this size.
    static int frameWidth(int width, int height);
};

}  // namespace greybox
