/*
 * Writes a picture's sketch as SVG text: the main shape first, then its parts over it, or a
 * neutral card when there is no sketch. Each shape becomes a self-contained fragment in picture
 * pixels, carrying its own pattern or gradient definition where it needs one. Fragments are joined
 * in drawing order, so later ones cover earlier ones, and the ids passed in keep their definitions
 * apart.
 */
#include "SketchSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace greybox {
namespace {

// Alpha is left out and must be written separately as an opacity. The buffer holds exactly the
// hash, six digits and the terminator.
std::string hex(Rgba c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// Trims the zeros of a three-decimal number, so 12.500 becomes 12.5 and 20.000 becomes 20.
std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Opacity is alpha as a fraction of 255, so 128 gives 0.502.
std::string paint(Rgba c) {
    return "fill=\"" + hex(c) + "\" fill-opacity=\"" + num(c.a / 255.0) + "\"";
}

// One shape in the box; `id` keeps the patterns and gradients of several shapes apart.
std::string shape(Shape kind, Area box, Rgba color, const std::vector<Rgba>& stops,
                  const std::string& id) {
    const double x = box.x, y = box.y, w = box.width, h = box.height;
    const std::string at = "x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) +
                           "\" height=\"" + num(h) + "\"";
    // Pattern size for stripes and dots: a fifth of the shorter side in whole pixels, but at least
    // 8. A 100 x 60 box gets 12; one whose shorter side is under 45 gets 8.
    const double step = std::max(8.0, std::floor(std::min(w, h) / 5));
    switch (kind) {
        case Shape::Blank:
            return {};
        case Shape::Rect:
            return "<rect " + at + " " + paint(color) + "/>";
        case Shape::RoundRect: {
            const std::string r = num(std::min(w, h) / 5);
            return "<rect " + at + " rx=\"" + r + "\" ry=\"" + r + "\" " + paint(color) + "/>";
        }
        case Shape::Ellipse:
            return "<ellipse cx=\"" + num(x + w / 2) + "\" cy=\"" + num(y + h / 2) + "\" rx=\"" +
                   num(w / 2) + "\" ry=\"" + num(h / 2) + "\" " + paint(color) + "/>";
        case Shape::Frame: {
            // Two outlines in one path; the even-odd rule makes the inner one a hole. A 100 x 64
            // box has t = 4, which leaves a 92 x 56 opening.
            const double t = SketchSvg::frameWidth(box.width, box.height);
            return "<path fill-rule=\"evenodd\" d=\"M" + num(x) + " " + num(y) + "h" + num(w) +
                   "v" + num(h) + "h" + num(-w) + "zM" + num(x + t) + " " + num(y + t) + "v" +
                   num(h - 2 * t) + "h" + num(w - 2 * t) + "v" + num(-(h - 2 * t)) + "z\" " +
                   paint(color) + "/>";
        }
        case Shape::Stripes: {
            // The tile is filled where x + y, modulo p, is below q: a corner triangle plus a band
            // from p to p + q. With p = 12 that is 0 to 6 and 12 to 18, so the bands run on across
            // tile borders.
            const double p = step, q = step / 2;
            return "<pattern id=\"" + id + "\" patternUnits=\"userSpaceOnUse\" x=\"" + num(x) +
                   "\" y=\"" + num(y) + "\" width=\"" + num(p) + "\" height=\"" + num(p) +
                   "\"><path d=\"M0 0H" + num(q) + "L0 " + num(q) + "zM" + num(p) + " 0V" + num(q) +
                   "L" + num(q) + " " + num(p) + "H0z\" " + paint(color) + "/></pattern><rect " +
                   at + " fill=\"url(#" + id + ")\"/>";
        }
        case Shape::Dots: {
            // The tile is two rows high. The second row's dots sit on the left and right borders,
            // where each tile shows half and its neighbour the other half, which gives the
            // stagger.
            const double s = step, r = step * 0.3;
            auto dot = [&](double cx, double cy) {
                return "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r) +
                       "\" " + paint(color) + "/>";
            };
            return "<pattern id=\"" + id + "\" patternUnits=\"userSpaceOnUse\" x=\"" + num(x) +
                   "\" y=\"" + num(y) + "\" width=\"" + num(s) + "\" height=\"" + num(2 * s) +
                   "\">" + dot(s / 2, s / 2) + dot(0, 1.5 * s) + dot(s, 1.5 * s) +
                   "</pattern><rect " + at + " fill=\"url(#" + id + ")\"/>";
        }
        case Shape::Gradient: {
            // The offsets below divide by the number of stops less one, so a single stop must not
            // get there. Three stops land at 0, 0.5 and 1.
            if (stops.size() < 2) return "<rect " + at + " " + paint(color) + "/>";
            std::string out =
                "<linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">";
            for (size_t i = 0; i < stops.size(); ++i)
                out += "<stop offset=\"" + num(double(i) / double(stops.size() - 1)) +
                       "\" stop-color=\"" + hex(stops[i]) + "\" stop-opacity=\"" +
                       num(stops[i].a / 255.0) + "\"/>";
            return out + "</linearGradient><rect " + at + " fill=\"url(#" + id + ")\"/>";
        }
    }
    return {};
}

}  // namespace

// A shorter side of 20 gives 2, 64 gives 4 and 200 gives 6. Half the shorter side caps it for tiny
// boxes, so 3 gives 1, and the result is never below 1.
int SketchSvg::frameWidth(int width, int height) {
    int shorter = std::min(width, height);
    return std::max(1, std::min(std::clamp(shorter / 16, 2, 6), shorter / 2));
}

std::string SketchSvg::build(const GreyboxPicture& picture) {
    const std::string w = std::to_string(picture.width), h = std::to_string(picture.height);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" +
                      h + "\" viewBox=\"0 0 " + w + " " + h + "\">";
    if (!picture.sketch) {
        // A neutral card with a cross: plainly not finished art.
        const double inset = std::min(picture.width, picture.height) > 8 ? 1.5 : 0;
        const std::string a = num(inset), bw = num(picture.width - 2 * inset),
                          bh = num(picture.height - 2 * inset);
        svg += "<rect x=\"" + a + "\" y=\"" + a + "\" width=\"" + bw + "\" height=\"" + bh +
               "\" fill=\"#ECEFF1\" stroke=\"#90A4AE\" stroke-width=\"" + num(inset * 2) +
               "\"/><path d=\"M0 0L" + w + " " + h + "M" + w + " 0L0 " + h +
               "\" stroke=\"#B0BEC5\" stroke-width=\"1\"/>";
        return svg + "</svg>";
    }
    const Sketch& sketch = *picture.sketch;
    Area box = sketch.area;
    // An area without a positive width and height stands for the whole picture; part boxes get no
    // such default.
    if (box.width <= 0 || box.height <= 0) box = {0, 0, picture.width, picture.height};
    svg += shape(sketch.shape, box, sketch.color, sketch.stops, "s");
    for (size_t i = 0; i < sketch.parts.size(); ++i) {
        const GreyboxPart& part = sketch.parts[i];
        // Parts are given no stops, so a gradient part comes out as a plain rect of its colour.
        // The numbered ids p0, p1 and so on cannot clash with the main shape's "s".
        svg += shape(part.shape, {part.x, part.y, part.width, part.height}, part.color, {},
                     "p" + std::to_string(i));
    }
    return svg + "</svg>";
}

}  // namespace greybox
