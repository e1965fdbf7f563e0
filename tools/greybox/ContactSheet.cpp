/*
 * Builds one large PNG that shows pictures as captioned thumbnails. The constructor settles the
 * whole layout first, because the canvas cannot be made until its height is known, and keeps the
 * cell of each name. After that place() looks a name up and draws into its cell, in whatever order
 * the calls come, and encode() turns the canvas into bytes. Headings, thumbnails and captions
 * share one cairo context, so place() has to undo its clip and scale before it writes a caption.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <string>

#include "CairoCanvas.h"
#include "engine/render/Image.h"

namespace greybox {
namespace {

// The manifest a picture came from ("pictures/shell.json"), from its source text.
std::string groupOf(const GreyboxPicture& picture) {
    // Cuts at the first ": ", so "pictures/shell.json: pictures[2]" gives "pictures/shell.json". A
    // source without that mark is a group of its own.
    size_t colon = picture.source.find(": ");
    return colon == std::string::npos ? picture.source : picture.source.substr(0, colon);
}

// Writes one line with its baseline at y, in the colour already set on `cr`. The size falls by
// half a unit until the line fits maxWidth, but stops at 6, where a longer line runs on past the
// width.
void text(cairo_t* cr, const std::string& line, double x, double y, double maxWidth, double size,
          bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_text_extents_t extents;
    for (;; size -= 0.5) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, line.c_str(), &extents);
        if (extents.x_advance <= maxWidth || size <= 6) break;
    }
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, line.c_str());
}

}  // namespace

// The map orders the groups and each group's names are sorted, which is why the input order does
// not matter. y moves down the sheet past each heading and block of rows, and ends as the sheet's
// height.
ContactSheet::ContactSheet(const std::vector<GreyboxPicture>& pictures) {
    std::map<std::string, std::vector<std::string>> groups;
    for (const GreyboxPicture& picture : pictures) groups[groupOf(picture)].push_back(picture.name);
    int y = 8;
    struct Heading {
        std::string title;
        int y;
    };
    std::vector<Heading> headings;
    for (auto& [group, names] : groups) {
        std::sort(names.begin(), names.end());
        headings.push_back({group + " (" + std::to_string(names.size()) + ")", y});
        y += kHeading;
        for (size_t i = 0; i < names.size(); ++i) {
            // The name at index 23 goes to column 3 of row 1: x = 8 + 3 * 112 = 344, and 134 px
            // below the group's first row.
            cells_[names[i]] = {8 + static_cast<int>(i % kColumns) * kCellWidth,
                                y + static_cast<int>(i / kColumns) * kCellHeight};
        }
        // Rounds the number of rows up: 41 names take (41 + 19) / 20 = 3 rows. The 8 px is the gap
        // before the next heading.
        y += static_cast<int>((names.size() + kColumns - 1) / kColumns) * kCellHeight + 8;
    }
    canvas_ = std::make_unique<CairoCanvas>(16 + kColumns * kCellWidth, y);
    if (!canvas_->ok()) return;
    cairo_t* cr = canvas_->context();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.2, 0.15, 0.13);
    for (const Heading& heading : headings)
        text(cr, heading.title, 8, heading.y + 20, kColumns * kCellWidth, 16, true);
}

ContactSheet::~ContactSheet() = default;

int ContactSheet::width() const { return canvas_->width(); }
int ContactSheet::height() const { return canvas_->height(); }

// A name that was not in the constructor's list has no cell and is passed over without a message.
void ContactSheet::place(const std::string& name, const engine::Image& image, ArtKind kind) {
    auto it = cells_.find(name);
    if (it == cells_.end() || !canvas_->ok()) return;
    const Cell cell = it->second;
    cairo_t* cr = canvas_->context();
    const double boxX = cell.x + (kCellWidth - kThumb) / 2.0, boxY = cell.y + 2;

    // Checkerboard under the thumbnail's box.
    cairo_save(cr);
    // The clip keeps both the tiles and the thumbnail inside the box until the restore below.
    cairo_rectangle(cr, boxX, boxY, kThumb, kThumb);
    cairo_clip(cr);
    for (int y = 0; y < kThumb; y += 8)
        for (int x = 0; x < kThumb; x += 8) {
            const bool dark = (x / 8 + y / 8) % 2;
            cairo_set_source_rgb(cr, dark ? 0.82 : 0.93, dark ? 0.82 : 0.93, dark ? 0.82 : 0.93);
            cairo_rectangle(cr, boxX + x, boxY + y, 8, 8);
            cairo_fill(cr);
        }

    CairoCanvas picture(image);
    if (picture.ok()) {
        // Shrinks but never enlarges: 384 x 192 gets scale 0.25 and is drawn 96 x 48 in the middle
        // of the box, while 40 x 40 keeps its size.
        const double scale =
            std::min(1.0, double(kThumb) / std::max(image.getWidth(), image.getHeight()));
        const double w = image.getWidth() * scale, h = image.getHeight() * scale;
        cairo_translate(cr, boxX + (kThumb - w) / 2, boxY + (kThumb - h) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, picture.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    }
    // Back to sheet coordinates; with the clip still on, the captions under the box would not
    // show.
    cairo_restore(cr);

    const bool placeholder = kind == ArtKind::Placeholder;
    if (placeholder) {
        cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
        cairo_set_line_width(cr, 3);
        // A stroke lies half on each side of its path, so the 1.5 px inset keeps the 3 px frame
        // inside the box.
        cairo_rectangle(cr, boxX + 1.5, boxY + 1.5, kThumb - 3, kThumb - 3);
        cairo_stroke(cr);
    } else {
        cairo_set_source_rgb(cr, 0.2, 0.15, 0.13);
    }
    text(cr, name, cell.x + 2, boxY + kThumb + 14, kCellWidth - 4, 10, placeholder);
    cairo_set_source_rgb(cr, 0.45, 0.42, 0.4);
    text(cr, std::to_string(image.getWidth()) + " x " + std::to_string(image.getHeight()),
         cell.x + 2, boxY + kThumb + 27, kCellWidth - 4, 9, false);
}

std::vector<uint8_t> ContactSheet::encode() const {
    std::vector<uint8_t> bytes;
    if (!canvas_->ok()) return bytes;
    cairo_surface_flush(canvas_->surface());
    // Cairo hands over the PNG in pieces; `closure` is the vector they are joined in.
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    // A failed write may have left some pieces behind, so they are dropped and the caller sees an
    // empty result.
    if (cairo_surface_write_to_png_stream(canvas_->surface(), append, &bytes) !=
        CAIRO_STATUS_SUCCESS)
        bytes.clear();
    return bytes;
}

}  // namespace greybox
