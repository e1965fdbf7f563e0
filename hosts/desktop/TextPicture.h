// A line of text as an RGBA picture (white on transparent), for the desktop host's
// overlays (the alert message, the banner placeholder). DejaVu Sans through FreeType.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TextPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top first

    // Empty (width 0) when the font cannot be loaded.
    static TextPicture render(const std::string& text, int pixelHeight);
};
