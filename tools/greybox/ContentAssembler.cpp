/*
 * Collects the sources of the content root under their file names, then writes them out in one
 * pass. addPicture() and addFile() both go through claim(), which settles name clashes while
 * nothing has been written yet. write() walks the entries in name order, draws or copies each, and
 * updates the stamp last.
 */
#include "ContentAssembler.h"

#include <filesystem>

#include "ContactSheet.h"
#include "ContentFiles.h"
#include "PictureRenderer.h"

namespace greybox {

namespace fs = std::filesystem;

bool ContentAssembler::claim(const std::string& name, Entry entry, std::string* error) {
    // try_emplace leaves `entry` unmoved when the name is taken, so its source can still be read
    // for the message.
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
    // A skipped file counts as success, so a caller can pass a whole folder listing through.
    if (name.empty() || name.front() == '.') return true;
    return claim(name, Entry{path, std::nullopt, path}, error);
}

std::vector<GreyboxPicture> ContentAssembler::pictures() const {
    std::vector<GreyboxPicture> out;
    for (const auto& [name, entry] : entries_)
        if (entry.picture) out.push_back(*entry.picture);
    return out;
}

bool ContentAssembler::write(const std::string& outDir, const PictureRenderer& renderer,
                             const std::string& stampPath, std::string* error,
                             ContactSheet* sheet) const {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) return fail("cannot create " + outDir + ": " + ec.message());

    // The first fault ends the run; targets written before it stay in the folder.
    for (const auto& [name, entry] : entries_) {
        fs::path target = fs::path(outDir) / name;
        std::vector<uint8_t> bytes;
        if (entry.picture) {
            RenderedPicture rendered;
            if (!renderer.render(*entry.picture, rendered, error)) return false;
            if (sheet) sheet->place(name, *rendered.image, rendered.kind);
            bytes = std::move(rendered.png);
        } else {
            // Copied files are read here, not when they were added, so they must still exist at
            // this point.
            if (!contentfiles::readBytes(entry.path, bytes))
                return fail("cannot read " + entry.path);
        }
        if (!contentfiles::writeIfChanged(target.string(), bytes, error)) return false;
    }

    // Reached only when each entry was written, so a failed run leaves the stamp as it was.
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries_) names.push_back(name);
    return contentfiles::updateStamp(outDir, stampPath, names, error);
}

}  // namespace greybox
