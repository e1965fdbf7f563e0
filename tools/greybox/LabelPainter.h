// Draws a picture's name in its middle with one FreeType face (DejaVu Sans in the build).
// The text is sized to the picture: half its height at most 32 px, shrunk until it fits
// the width with a margin, never below 6 px (clipped then); pictures under 8 px high get
// no label. The ink is black or white, whichever stands out on the fill; on a frame it is
// the frame's own colour, since the middle is transparent.
#pragma once

#include <string>

#include "GreyboxPicture.h"

namespace engine {
class Image;
}

namespace greybox {

class LabelPainter {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int kMinPixelSize = 6;
    static constexpr int kMaxPixelSize = 32;

    LabelPainter() = default;
    ~LabelPainter();
    LabelPainter(const LabelPainter&) = delete;
    LabelPainter& operator=(const LabelPainter&) = delete;

    // Loads the font; false with `error` set when it cannot.
    bool open(const std::string& fontPath, std::string* error);

    // Draws `text` over what the picture holds. False when nothing was drawn (picture too
    // small, or no font open).
    bool paint(engine::Image& image, const std::string& text, Rgba ink) const;

    // The ink that stands out on a picture of this shape and colour.
    static Rgba inkFor(Shape shape, Rgba fill);

private:
    // Width in pixels of `text` at the current size.
    int measure(const std::string& text) const;

    struct Handles;
    Handles* handles_ = nullptr;
};

}  // namespace greybox
