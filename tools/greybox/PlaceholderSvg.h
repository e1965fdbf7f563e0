// The SVG of a picture with no art yet: a plain neutral card with a cross, plainly not finished
// art, at the picture's size. librsvg renders it like any other drawing.
#pragma once

#include <string>

namespace greybox {

class PlaceholderSvg {
public:
    static std::string build(int width, int height);
};

}  // namespace greybox
