// The art folder (content/art/<group>/...): which drawing a picture gets. A picture's own
// file is found by its stem at any depth, an artist's PNG before an SVG; a family template
// is named by its path. A stem found twice is an error, and so is an art file that no
// picture uses (most often a misspelt name), so that nothing drawn is silently left out.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GreyboxPicture.h"

namespace greybox {

enum class ArtKind { Png, Svg, Template, Placeholder };

struct ArtChoice {
    ArtKind kind = ArtKind::Placeholder;
    std::string path;   // the file read; empty for a placeholder
    std::string label;  // how messages name it, e.g. "art/shell/kaichang_title.svg"
};

class ArtLibrary {
public:
    // Lists every .png and .svg under `root` (hidden files skipped). A missing folder is
    // an empty library. False with `error` when the folder cannot be read.
    bool scan(const std::string& root, std::string* error);

    // Checks the library against every picture of the build: templates named by "art"
    // must exist, and are not pictures of their own; the other files must have one stem
    // each and belong to a picture. False with `error` at the first fault; `warnings` gets
    // the art files no picture uses.
    bool check(const std::vector<GreyboxPicture>& pictures, std::vector<std::string>& warnings,
               std::string* error);

    // Where `picture`'s pixels come from.
    ArtChoice choose(const GreyboxPicture& picture) const;

    const std::string& root() const { return root_; }

private:
    // How messages name an art file: its path under the art folder's parent
    // ("art/shell/kaichang_title.svg").
    std::string label(const std::string& relative) const { return rootName_ + "/" + relative; }

    std::string root_;
    std::string rootName_;
    std::map<std::string, std::vector<std::string>> byStem_;  // stem -> relative paths
    std::set<std::string> files_;                             // every relative path
    std::set<std::string> templates_;                         // relative paths used as "art"
};

}  // namespace greybox
