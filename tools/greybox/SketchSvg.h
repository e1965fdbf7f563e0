// The SVG of a picture with no art yet. With the manifest's old drawing keys it draws them
// (shapes filled with their colours, parts over them), so the pixels the game reads stay as
// they were until the picture is drawn; without any it is a plain neutral card. Either way
// librsvg renders it like any other drawing.
//   rect      the whole box
//   roundrect corner radius a fifth of the shorter side
//   ellipse   inscribed in the box
//   frame     an outline along the border, clamp(shorter side / 16, 2, 6) pixels wide
//   blank     nothing
//   stripes   diagonal bands, as wide as the gaps between them
//   dots      a staggered grid of round dots
//   gradient  the colour stops from the box's top to its bottom
#pragma once

#include <string>

#include "GreyboxPicture.h"

namespace greybox {

class SketchSvg {
public:
    static std::string build(const GreyboxPicture& picture);
    // Width of a frame's outline for a box of this size.
    static int frameWidth(int width, int height);
};

}  // namespace greybox
