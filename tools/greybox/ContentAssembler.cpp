#include "ContentAssembler.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "ContentFiles.h"
#include "LabelPainter.h"
#include "PngEncoder.h"
#include "ShapePainter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"

namespace greybox {
namespace {

namespace fs = std::filesystem;

std::optional<std::vector<uint8_t>> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

}  // namespace

bool ContentAssembler::claim(const std::string& name, Entry entry, std::string* error) {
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
    if (name.empty() || name.front() == '.') return true;
    return claim(name, Entry{path, std::nullopt, path}, error);
}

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
            auto read = readFile(entry.path);
            if (!read) return fail("cannot read " + entry.path);
            bytes = std::move(*read);
        }
        if (!contentfiles::writeIfChanged(target.string(), bytes, error)) return false;
    }

    if (stampPath.empty()) return true;
    // Remove what the previous run wrote and this one did not; only plain names listed in
    // our own stamp are ever touched.
    if (auto old = readFile(stampPath))
        contentfiles::removeStale(outDir, std::string(old->begin(), old->end()),
                                  [&](const std::string& name) { return entries_.contains(name); });
    std::string list;
    for (const auto& [name, entry] : entries_) list += name + "\n";
    return contentfiles::writeIfChanged(stampPath, std::vector<uint8_t>(list.begin(), list.end()),
                                        error);
}

}  // namespace greybox
