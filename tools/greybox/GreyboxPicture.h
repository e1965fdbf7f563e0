// One greybox picture as a manifest describes it, after pattern expansion.
#pragma once

#include <cstdint>
#include <string>

namespace greybox {

enum class Shape { Rect, RoundRect, Ellipse, Frame, Blank };

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

struct GreyboxPicture {
    std::string name;  // the file name written, e.g. "brow3.png"
    int width = 0;
    int height = 0;
    Rgba color;
    Shape shape = Shape::Rect;
    bool label = true;
    std::string source;  // where it was declared, e.g. "face.json: pictures[2]"
};

}  // namespace greybox
