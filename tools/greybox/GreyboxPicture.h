// One picture as a manifest describes it, after pattern expansion: its name and size, where
// its drawing comes from, and the old drawing keys kept as its placeholder until it has art.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace greybox {

enum class Shape { Rect, RoundRect, Ellipse, Frame, Blank, Stripes, Dots, Gradient };

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// A rectangle of a picture in pixels, origin top-left.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Area&) const = default;
};

// A shape drawn over the sketch's own one, in the box (x, y, width, height) counted from the
// picture's top-left corner.
struct GreyboxPart {
    Shape shape = Shape::Rect;
    int x = 0, y = 0, width = 0, height = 0;
    Rgba color;
};

// The manifest's old drawing keys ("color", "shape", "area", "stops", "parts"): coloured
// shapes that stand in for a picture with no art yet, so that what the game reads from its
// pixels (alpha of masks and hit areas, colours of palettes) stays as it was.
struct Sketch {
    Rgba color;
    Shape shape = Shape::Rect;
    Area area;                       // empty (zero size): the whole picture
    std::vector<Rgba> stops;         // a gradient from the area's top to its bottom, evenly spaced
    std::vector<GreyboxPart> parts;  // drawn in order over the shape
};

struct GreyboxPicture {
    std::string name;  // the file name written, e.g. "brow3.png"
    int width = 0;
    int height = 0;
    int index = 0;    // the member's range number; 0 for a name without a pattern
    std::string art;  // a family template under the art folder ("girl/hair.svg"), or empty
    std::map<std::string, std::string> params;  // this member's template values
    std::optional<Sketch> sketch;
    std::string source;  // where it was declared, e.g. "face.json: pictures[2]"

    // The name without its extension: what its own art file is called.
    std::string stem() const {
        size_t dot = name.rfind('.');
        return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    }
};

}  // namespace greybox
