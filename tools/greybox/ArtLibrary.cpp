/*
 * Finds the art file for each picture. scan lists the .png and .svg files under the root and
 * groups them by stem, check matches them against the pictures and records which ones serve as
 * templates, and choose then picks one picture's art. They must run in that order, because choose
 * relies on the templates recorded by check.
 */
#include "ArtLibrary.h"

#include <algorithm>
#include <filesystem>

namespace greybox {

namespace fs = std::filesystem;

bool ArtLibrary::scan(const std::string& root, std::string* error) {
    root_ = root;
    // The folder's own name, for messages. A root with a trailing slash, such as "content/art/",
    // has an empty filename, so the name is then taken from the parent path.
    rootName_ = fs::path(root).lexically_normal().filename().string();
    if (rootName_.empty())
        rootName_ = fs::path(root).lexically_normal().parent_path().filename().string();
    byStem_.clear();
    files_.clear();
    std::error_code ec;
    // A missing folder is no fault: the library stays empty.
    if (!fs::is_directory(root, ec)) return true;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string file = path.filename().string();
        // Kept apart from `ec`, so a failed type query skips one entry and does not end the walk
        // as an error.
        std::error_code kind;
        if (file.front() == '.') {
            // Keeps the walk out of hidden folders as well.
            if (it->is_directory(kind)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(kind)) continue;
        const std::string ext = path.extension().string();
        if (ext != ".png" && ext != ".svg") continue;
        // Relative with forward slashes, the form a picture's `art` has, such as "girl/hair.svg".
        const std::string relative = path.lexically_relative(root).generic_string();
        files_.insert(relative);
        byStem_[path.stem().string()].push_back(relative);
    }
    // Catches both a walk that could not start and one that broke off midway.
    if (ec) {
        if (error) *error = "cannot read the art folder " + root + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting keeps messages and choices the same from run to run.
    for (auto& [stem, paths] : byStem_) std::sort(paths.begin(), paths.end());
    return true;
}

bool ArtLibrary::check(const std::vector<GreyboxPicture>& pictures,
                       std::vector<std::string>& warnings, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    // Filled from all pictures before the loop over the stems, which must know every template to
    // leave it out.
    templates_.clear();
    std::set<std::string> stems;
    for (const GreyboxPicture& picture : pictures) {
        stems.insert(picture.stem());
        if (picture.art.empty() || templates_.count(picture.art)) continue;
        if (!files_.count(picture.art))
            return fail(picture.source + " \"art\" template '" + picture.art + "' is not in " +
                        rootName_ + "/");
        templates_.insert(picture.art);
    }
    for (const auto& [stem, paths] : byStem_) {
        std::vector<std::string> own;
        for (const std::string& path : paths)
            if (!templates_.count(path)) own.push_back(path);
        // Templates are not counted, so a template may share its stem with one ordinary art file.
        if (own.size() > 1)
            return fail("two art files for '" + stem + "': " + label(own[0]) + " and " +
                        label(own[1]));
        if (own.size() == 1 && !stems.count(stem))
            warnings.push_back(label(own[0]) + " belongs to no picture");
    }
    return true;
}

ArtChoice ArtLibrary::choose(const GreyboxPicture& picture) const {
    auto found = byStem_.find(picture.stem());
    if (found != byStem_.end()) {
        for (const std::string& path : found->second) {
            // A template is never taken by its stem, only through `art` below.
            if (templates_.count(path)) continue;
            ArtKind kind = path.ends_with(".png") ? ArtKind::Png : ArtKind::Svg;
            return {kind, (fs::path(root_) / path).string(), label(path)};
        }
    }
    // Reached when no file carries the picture's own name, so an artist's file wins over the
    // template.
    if (!picture.art.empty())
        return {ArtKind::Template, (fs::path(root_) / picture.art).string(), label(picture.art)};
    return {};
}

}  // namespace greybox
