// Makes one picture's PNG from the drawing the art library chooses for it: an artist's PNG
// as it is, an SVG of its own, its family's template filled in, or the placeholder. The QA
// flavour stamps the file name on every picture.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ArtLibrary.h"
#include "GreyboxPicture.h"
#include "engine/base/Object.h"
#include "engine/render/Image.h"

namespace greybox {

struct RenderedPicture {
    std::vector<uint8_t> png;             // the bytes written
    engine::RefPtr<engine::Image> image;  // the same pixels, for the contact sheet
    ArtKind kind = ArtKind::Placeholder;
};

class PictureRenderer {
public:
    // `art` may be null (every picture is a placeholder).
    PictureRenderer(const ArtLibrary* art, bool labels) : art_(art), labels_(labels) {}

    // False with `error` naming the file (or the manifest entry) at fault.
    bool render(const GreyboxPicture& picture, RenderedPicture& out, std::string* error) const;

    ArtKind kindOf(const GreyboxPicture& picture) const;

private:
    bool templateText(const std::string& path, const std::string& label, std::string& text,
                      std::string* error) const;

    const ArtLibrary* art_;
    bool labels_;
    mutable std::map<std::string, std::string> templates_;  // read once per build
};

}  // namespace greybox
