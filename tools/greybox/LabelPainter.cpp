/*
 * Turns UTF-8 text into one centred line of anti-aliased glyphs and blends it over an image. A
 * successful open() has to come before paint(), which otherwise draws nothing. paint() settles the
 * font size with measure(), renders the glyphs into memory, centres their common ink box and hands
 * the covered pixels to blend(). The size is held in the shared FreeType face, so measuring and
 * rendering depend on the last size set, and one painter must not be used from two threads at
 * once.
 */
#include "LabelPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/render/Image.h"

namespace greybox {

struct LabelPainter::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

namespace {

// Decodes UTF-8 leniently: a broken sequence becomes U+FFFD.
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        // The high bits of the lead byte give the number of continuation bytes; -1 marks a byte
        // that cannot start a character. A sequence cut off by the end of the text is refused as
        // well, which keeps the reads at i + k in range.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + extra >= text.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: for C3 A9, C3 & 1F is 3, and 3 << 6 | 29 gives
        // E9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = text[i + k];
            ok = ok && (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only one byte is skipped, so a valid character right behind it
        // is still decoded.
        i += ok ? extra + 1 : 1;
    }
    return out;
}

// Straight-alpha "over": ink with coverage onto the pixel.
void blend(uint8_t* p, Rgba ink, int coverage) {
    int sa = ink.a * coverage / 255;
    // From here on sa is at least 1, so outA is too and the division below has no zero divisor.
    if (sa == 0) return;
    int da = p[3];
    int outA = sa + da * (255 - sa) / 255;
    const uint8_t src[3] = {ink.r, ink.g, ink.b};
    for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>((src[c] * sa * 255 + p[c] * da * (255 - sa) + outA * 255 / 2) /
                                    (outA * 255));
    p[3] = static_cast<uint8_t>(outA);
}

}  // namespace

LabelPainter::~LabelPainter() {
    if (!handles_) return;
    // FreeType frees a library's faces along with it, so the face has to go first.
    if (handles_->face) FT_Done_Face(handles_->face);
    if (handles_->library) FT_Done_FreeType(handles_->library);
    delete handles_;
}

bool LabelPainter::open(const std::string& fontPath, std::string* error) {
    // A second call keeps the font already loaded and ignores the new path.
    if (handles_) return true;
    auto* h = new Handles();
    if (FT_Init_FreeType(&h->library) != 0) {
        delete h;
        if (error) *error = "cannot start FreeType";
        return false;
    }
    if (FT_New_Face(h->library, fontPath.c_str(), 0, &h->face) != 0) {
        FT_Done_FreeType(h->library);
        delete h;
        if (error) *error = "cannot load the font " + fontPath;
        return false;
    }
    handles_ = h;
    return true;
}

Rgba LabelPainter::inkFor(Shape shape, Rgba fill) {
    if (shape == Shape::Frame || shape == Shape::Blank) return {fill.r, fill.g, fill.b, 255};
    // Rec. 601 luma: dark text on light fills.
    int luma = (299 * fill.r + 587 * fill.g + 114 * fill.b) / 1000;
    // Pure green has luma 149 and gets black ink, pure red has 76 and gets white.
    return luma >= 128 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
}

int LabelPainter::measure(const std::string& text) const {
    FT_Face face = handles_->face;
    long width = 0;
    for (char32_t cp : codePoints(text))
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0) width += face->glyph->advance.x;
    // Advances are in 1/64 pixel; adding 63 rounds up, so 65 units count as 2 pixels.
    return static_cast<int>((width + 63) / 64);
}

bool LabelPainter::paint(engine::Image& image, const std::string& text, Rgba ink) const {
    const int width = image.getWidth(), height = image.getHeight();
    if (!handles_ || text.empty() || height < 8 || width < 8) return false;
    FT_Face face = handles_->face;

    int pixelSize = std::clamp(height / 2, kMinPixelSize, kMaxPixelSize);
    const int room = std::max(1, width - std::max(4, width / 10));
    for (;;) {
        FT_Set_Pixel_Sizes(face, 0, pixelSize);
        if (pixelSize == kMinPixelSize || measure(text) <= room) break;
        --pixelSize;
    }

    // Render the line into a coverage buffer first, so it can be centred on its ink.
    struct Glyph {
        std::vector<uint8_t> coverage;
        int left, top, w, h;  // top: pixels above the baseline
    };
    std::vector<Glyph> glyphs;
    long penX = 0;
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (char32_t cp : codePoints(text)) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Glyph g{{},
                static_cast<int>(penX / 64) + slot->bitmap_left,
                slot->bitmap_top,
                static_cast<int>(bm.width),
                static_cast<int>(bm.rows)};
        // The face's single glyph slot is overwritten by the next load, so the bitmap is copied
        // out; its rows lie pitch bytes apart, which may exceed the width.
        g.coverage.resize(static_cast<size_t>(g.w) * g.h);
        for (int row = 0; row < g.h; ++row)
            for (int col = 0; col < g.w; ++col)
                g.coverage[static_cast<size_t>(row) * g.w + col] = bm.buffer[row * bm.pitch + col];
        if (g.w > 0 && g.h > 0) {
            minX = std::min(minX, g.left);
            maxX = std::max(maxX, g.left + g.w);
            minY = std::min(minY, -g.top);
            maxY = std::max(maxY, g.h - g.top);
        }
        penX += slot->advance.x;
        glyphs.push_back(std::move(g));
    }
    if (minX > maxX) return false;  // nothing visible (e.g. only spaces)

    // Subtracting minX puts the ink, not the pen origin, in the middle: ink from 1 to 41 in a
    // width of 100 gives 29 and covers 30 to 70.
    const int offsetX = (width - (maxX - minX)) / 2 - minX;
    const int baseline = (height - (maxY - minY)) / 2 - minY;
    bool drawn = false;
    for (const Glyph& g : glyphs) {
        for (int row = 0; row < g.h; ++row) {
            int y = baseline - g.top + row;
            if (y < 0 || y >= height) continue;
            for (int col = 0; col < g.w; ++col) {
                int x = offsetX + g.left + col;
                uint8_t c = g.coverage[static_cast<size_t>(row) * g.w + col];
                if (x < 0 || x >= width || c == 0) continue;
                blend(image.pixelAt(x, y), ink, c);
                drawn = true;
            }
        }
    }
    return drawn;
}

}  // namespace greybox
