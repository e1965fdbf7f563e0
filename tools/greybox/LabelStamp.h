// The QA flavour's label: a picture's file name written across its middle in DejaVu Sans,
// dark with a light outline so it reads on any picture. The text is half the picture's
// height at most 32 px, shrunk until it fits the width with a margin, never below 6 px
// (clipped then); pictures under 8 px high or wide get none.
#pragma once

#include <string>

namespace greybox {

class CairoCanvas;

class LabelStamp {
public:
    static constexpr int kMinPixelSize = 6;
    static constexpr int kMaxPixelSize = 32;
    static constexpr const char* kFontFamily = "DejaVu Sans";

    // False when nothing was drawn (too small, or empty text).
    static bool stamp(CairoCanvas& canvas, const std::string& text);
};

}  // namespace greybox
