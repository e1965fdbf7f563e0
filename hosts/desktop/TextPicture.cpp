/*
 * Draws text with FreeType in two passes over the same bytes: the first adds up the advances to
 * size the picture, the second renders each glyph into it. The library and the face live only for
 * one call, so calls share no state.
 */
#include "hosts/desktop/TextPicture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {
constexpr const char* kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
}  // namespace

TextPicture TextPicture::render(const std::string& text, int pixelHeight) {
    TextPicture picture;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return picture;
    FT_Face face = nullptr;
    for (const char* path : kFontPaths)
        if (FT_New_Face(library, path, 0, &face) == 0) break;
    if (!face) {
        FT_Done_FreeType(library);
        return picture;
    }
    FT_Set_Pixel_Sizes(face, 0, pixelHeight);

    // These metrics count 64 units to a pixel, so a shift by 6 gives whole pixels: 1216 becomes
    // 19.
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    int width = 0;
    for (unsigned char c : text)
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
            width += static_cast<int>(face->glyph->advance.x >> 6);

    // Empty text still gives a picture one pixel wide, which keeps width 0 as the sign of a font
    // that did not load.
    picture.width = std::max(1, width);
    picture.height = std::max(1, lineHeight);
    picture.rgba.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    int penX = 0;
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        int left = penX + face->glyph->bitmap_left;
        // bitmap_top counts up from the baseline while rows count down: with ascent 19 and
        // bitmap_top 14 the glyph starts at row 5.
        int top = ascent - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            int y = top + static_cast<int>(row);
            if (y < 0 || y >= picture.height) continue;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                int x = left + static_cast<int>(col);
                if (x < 0 || x >= picture.width) continue;
                uint8_t coverage = bitmap.buffer[row * bitmap.pitch + col];
                uint8_t* px = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
                px[0] = px[1] = px[2] = 255;
                // Glyph boxes can overlap, so the stronger coverage stays; plain assignment would
                // let a glyph's empty pixels erase its neighbour.
                px[3] = std::max(px[3], coverage);
            }
        }
        penX += static_cast<int>(face->glyph->advance.x >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return picture;
}
