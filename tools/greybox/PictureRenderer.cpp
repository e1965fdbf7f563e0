/*
 * Gets each picture's drawing from the art library and turns it into an image plus PNG bytes. A
 * PNG choice is decoded and checked against the manifest's size, and leaves early; an SVG, a
 * filled template and the placeholder all become SVG text that shares one path through canvas,
 * optional label and encoder. The art pointer is borrowed, so the library must outlive the
 * renderer. Template text is cached even from const calls, so one renderer belongs to one thread
 * at a time.
 */
#include "PictureRenderer.h"

#include "CairoCanvas.h"
#include "ContentFiles.h"
#include "LabelStamp.h"
#include "PlaceholderSvg.h"
#include "PngEncoder.h"
#include "SvgRenderer.h"
#include "TemplateExpander.h"
#include "engine/base/AutoreleasePool.h"

namespace greybox {
namespace {

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

// Makes the same choice as render() without drawing, so a caller can tell placeholders beforehand.
ArtKind PictureRenderer::kindOf(const GreyboxPicture& picture) const {
    return art_ ? art_->choose(picture).kind : ArtKind::Placeholder;
}

bool PictureRenderer::templateText(const std::string& path, const std::string& label,
                                   std::string& text, std::string* error) const {
    // Keyed by path, so a family's members share one read; a failed read is not stored and is
    // tried again next time.
    if (auto it = templates_.find(path); it != templates_.end()) {
        text = it->second;
        return true;
    }
    if (!contentfiles::readText(path, text)) {
        if (error) *error = "cannot read " + label;
        return false;
    }
    templates_[path] = text;
    return true;
}

bool PictureRenderer::render(const GreyboxPicture& picture, RenderedPicture& out,
                             std::string* error) const {
    engine::ScopedAutoreleasePool pool;
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    const ArtChoice choice = art_ ? art_->choose(picture) : ArtChoice{};
    // Set before anything can fail, so after a false return `out` may be partly filled and must
    // not be used.
    out.kind = choice.kind;

    if (choice.kind == ArtKind::Png) {
        std::vector<uint8_t> bytes;
        if (!contentfiles::readBytes(choice.path, bytes))
            return fail("cannot read " + choice.label);
        engine::Image* image = engine::Image::createWithEncoded(bytes.data(), bytes.size());
        if (!image) return fail(choice.label + ": not a readable PNG");
        // Nothing is scaled: a 64x64 file for a 64x32 picture fails, and the message gives both
        // sizes and the manifest entry.
        if (image->getWidth() != picture.width || image->getHeight() != picture.height)
            return fail(choice.label + ": " + sizeText(image->getWidth(), image->getHeight()) +
                        " but " + picture.name + " is " + sizeText(picture.width, picture.height) +
                        " (" + picture.source + ")");
        if (!labels_) {
            out.png = std::move(bytes);  // the artist's file as it is
            out.image = engine::RefPtr<engine::Image>(image);
            return true;
        }
        // A label changes the pixels, so the file's own bytes no longer match and the PNG is
        // encoded anew from the stamped image.
        CairoCanvas canvas(*image);
        LabelStamp::stamp(canvas, picture.name);
        image = canvas.toImage();
        if (!image) return fail(choice.label + ": cannot label");
        out.image = engine::RefPtr<engine::Image>(image);
        out.png = PngEncoder::encode(*image);
        return !out.png.empty() || fail(picture.source + ": cannot encode " + picture.name);
    }

    std::string svg, sourceName;
    switch (choice.kind) {
        case ArtKind::Svg:
            sourceName = choice.label;
            if (!contentfiles::readText(choice.path, svg))
                return fail("cannot read " + choice.label);
            break;
        case ArtKind::Template: {
            sourceName = choice.label + " for " + picture.name;
            std::string text;
            // Both helpers write `error` themselves; going through fail() here would replace their
            // more exact message.
            if (!templateText(choice.path, choice.label, text, error)) return false;
            if (!TemplateExpander::expand(text, choice.label, picture, svg, error)) return false;
            break;
        }
        default:
            sourceName = picture.source + " (placeholder of " + picture.name + ")";
            svg = PlaceholderSvg::build(picture.width, picture.height);
            break;
    }
    CairoCanvas canvas(picture.width, picture.height);
    if (!SvgRenderer::render(svg, sourceName, canvas, error)) return false;
    if (labels_) LabelStamp::stamp(canvas, picture.name);
    engine::Image* image = canvas.toImage();
    if (!image) return fail(sourceName + ": cannot convert the rendered pixels");
    out.image = engine::RefPtr<engine::Image>(image);
    out.png = PngEncoder::encode(*image);
    return !out.png.empty() || fail(picture.source + ": cannot encode " + picture.name);
}

}  // namespace greybox
