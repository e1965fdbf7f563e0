/*
 * Collects pictures to draw and files to copy under their output names, then writes them all into
 * one folder. Both kinds of source go through the same claim, so a clash is refused when it is
 * added, before anything is written. Writing renders or reads one entry at a time and updates the
 * stamp once all have succeeded.
 */
#include "ContentAssembler.h"

#include <filesystem>

#include "ContentFiles.h"
#include "LabelPainter.h"
#include "PngEncoder.h"
#include "ShapePainter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"

namespace greybox {

namespace fs = std::filesystem;

bool ContentAssembler::claim(const std::string& name, Entry entry, std::string* error) {
    // try_emplace leaves its arguments unmoved when the name is already taken, so entry.source can
    // still be used in the message below.
    auto [it, inserted] = entries_.try_emplace(name, std::move(entry));
    if (!inserted && error)
        *error = "two sources for '" + name + "': " + it->second.source + " and " + entry.source;
    return inserted;
}

bool ContentAssembler::addPicture(const GreyboxPicture& picture, std::string* error) {
    return claim(picture.name, Entry{picture.source, picture, {}}, error);
}

bool ContentAssembler::addFile(const std::string& path, std::string* error) {
    std::string name = fs::path(path).filename().string();
    // Paths without a file name and dot files are skipped, which counts as success.
    if (name.empty() || name.front() == '.') return true;
    return claim(name, Entry{path, std::nullopt, path}, error);
}

// Draws the shape, then the parts, then the label, so later layers lie on top. An empty result
// means that the image could not be created or encoded.
std::vector<uint8_t> ContentAssembler::render(const GreyboxPicture& picture,
                                              const LabelPainter* labels) {
    engine::ScopedAutoreleasePool pool;
    engine::Image* image = engine::Image::create(picture.width, picture.height);
    if (!image) return {};
    ShapePainter::paint(*image, picture);
    ShapePainter::paintParts(*image, picture.parts);
    // A blank picture stays wholly transparent: it marks an invisible area.
    if (labels && picture.label && picture.shape != Shape::Blank)
        labels->paint(*image, picture.name, LabelPainter::inkFor(picture.shape, picture.color));
    return PngEncoder::encode(*image);
}

bool ContentAssembler::write(const std::string& outDir, const LabelPainter* labels,
                             const std::string& stampPath, std::string* error) const {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) return fail("cannot create " + outDir + ": " + ec.message());

    for (const auto& [name, entry] : entries_) {
        fs::path target = fs::path(outDir) / name;
        std::vector<uint8_t> bytes;
        if (entry.picture) {
            bytes = render(*entry.picture, labels);
            if (bytes.empty()) return fail(entry.source + ": cannot encode " + name);
        } else {
            // An empty source file is copied as it is; just for pictures do zero bytes mean
            // failure.
            if (!contentfiles::readBytes(entry.path, bytes))
                return fail("cannot read " + entry.path);
        }
        // The first failure ends the run before the stamp changes. Outputs already written stay,
        // and the old stamp still lists the previous run.
        if (!contentfiles::writeIfChanged(target.string(), bytes, error)) return false;
    }

    std::vector<std::string> names;
    for (const auto& [name, entry] : entries_) names.push_back(name);
    return contentfiles::updateStamp(outDir, stampPath, names, error);
}

}  // namespace greybox
