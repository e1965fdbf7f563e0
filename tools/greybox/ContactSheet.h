// One picture of every picture of the content, for looking at them all at once: a grid of
// thumbnails on a checkerboard (so transparent parts show), each with its file name and
// size under it, grouped by manifest under a heading. Placeholders are framed in red and their
// names written in red, so pictures still waiting for art stand out.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ArtLibrary.h"
#include "GreyboxPicture.h"

namespace engine {
class Image;
}

namespace greybox {

class CairoCanvas;

class ContactSheet {
public:
    static constexpr int kColumns = 20;
    static constexpr int kThumb = 96;  // the longer side of a thumbnail
    static constexpr int kCellWidth = 112;
    static constexpr int kCellHeight = kThumb + 38;
    static constexpr int kHeading = 28;

    // Lays out one cell per picture; `pictures` in any order.
    explicit ContactSheet(const std::vector<GreyboxPicture>& pictures);
    ~ContactSheet();

    // Draws the picture into its cell.
    void place(const std::string& name, const engine::Image& image, ArtKind kind);

    // The sheet as PNG bytes; empty on failure.
    std::vector<uint8_t> encode() const;

    int width() const;
    int height() const;

private:
    struct Cell {
        int x = 0, y = 0;
    };
    std::map<std::string, Cell> cells_;
    std::unique_ptr<CairoCanvas> canvas_;
};

}  // namespace greybox
