/*
 * Writes a text across the middle of a canvas by finding a size that fits, then stroking and
 * filling the same outline.
 */
#include "LabelStamp.h"

#include <algorithm>

#include "CairoCanvas.h"

namespace greybox {

bool LabelStamp::stamp(CairoCanvas& canvas, const std::string& text) {
    const int width = canvas.width(), height = canvas.height();
    if (!canvas.ok() || text.empty() || width < 8 || height < 8) return false;
    cairo_t* cr = canvas.context();
    cairo_save(cr);
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // The margin is a tenth of the width but at least 4 px: a width of 200 leaves 180, a width of
    // 20 leaves 16.
    const double room = std::max(1, width - std::max(4, width / 10));
    cairo_text_extents_t extents;
    int size = std::clamp(height / 2, kMinPixelSize, kMaxPixelSize);
    for (;; --size) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &extents);
        if (size == kMinPixelSize || extents.width <= room) break;
    }
    // The bearings lead from the text's origin to the corner of its ink; taking them off centres
    // the ink itself.
    const double x = (width - extents.width) / 2 - extents.x_bearing;
    const double y = (height - extents.height) / 2 - extents.y_bearing;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, std::max(2.0, size / 6.0));
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The light stroke comes first and keeps the path, so the dark fill covers the stroke's inner
    // half and only an outline remains.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.13, 0.13, 0.13);
    cairo_fill(cr);
    cairo_restore(cr);
    // Text without ink, such as spaces, counts as nothing drawn.
    return extents.width > 0;
}

}  // namespace greybox
