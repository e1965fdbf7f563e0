// One greybox picture as a manifest describes it, after pattern expansion.
#pragma once

#include <cstdint>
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

// A shape drawn over the picture's own one, in the box (x, y, width, height) counted
// from the picture's top-left corner.
struct GreyboxPart {
    Shape shape = Shape::Rect;
    int x = 0, y = 0, width = 0, height = 0;
    Rgba color;
};

struct GreyboxPicture {
    std::string name;  // the file name written, e.g. "brow3.png"
    int width = 0;
    int height = 0;
    Rgba color;
    Shape shape = Shape::Rect;
    // Where the shape is drawn; empty (zero size) means the whole picture.
    Area area;
    // Colours of a gradient from the top of the area to its bottom, evenly spaced.
    std::vector<Rgba> stops;
    bool label = true;
    std::vector<GreyboxPart> parts;  // drawn in order over the shape, source-over
    std::string source;              // where it was declared, e.g. "face.json: pictures[2]"
};

}  // namespace greybox
