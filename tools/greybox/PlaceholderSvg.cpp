/*
 * Builds a fixed grey card with two diagonals as SVG text, its size and viewBox equal to the
 * picture's so that one unit is one pixel.
 */
#include "PlaceholderSvg.h"

#include <algorithm>
#include <cstdio>

namespace greybox {
namespace {

std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string PlaceholderSvg::build(int width, int height) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    // The border is inset by half its width so that it shows whole; tiny pictures get none.
    const double inset = std::min(width, height) > 8 ? 1.5 : 0;
    // For 100 x 40 the rect is 97 x 37 at 1.5, and its 3 wide stroke reaches exactly to the edges.
    const std::string a = num(inset), bw = num(width - 2 * inset), bh = num(height - 2 * inset);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\"><rect x=\"" + a + "\" y=\"" + a + "\" width=\"" +
           bw + "\" height=\"" + bh + "\" fill=\"#ECEFF1\" stroke=\"#90A4AE\" stroke-width=\"" +
           num(inset * 2) + "\"/><path d=\"M0 0L" + w + " " + h + "M" + w + " 0L0 " + h +
           "\" stroke=\"#B0BEC5\" stroke-width=\"1\"/></svg>";
}

}  // namespace greybox
