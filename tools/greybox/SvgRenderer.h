// Renders SVG text with librsvg into a canvas of the picture's size, 1:1, on a transparent
// background. The SVG's own width and height must be the picture's size in pixels, so a
// drawing saved at another size is caught rather than stretched. Nothing outside the text
// is read: with no base file, references to other files do not load.
#pragma once

#include <string>

namespace greybox {

class CairoCanvas;

class SvgRenderer {
public:
    // Draws `svg` onto `canvas` (whose size is the picture's). False with `error` naming
    // `sourceName` when librsvg cannot read it, its size differs, or rendering fails.
    static bool render(const std::string& svg, const std::string& sourceName, CairoCanvas& canvas,
                       std::string* error);
};

}  // namespace greybox
