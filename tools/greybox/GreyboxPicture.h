// One picture as a manifest describes it, after pattern expansion: its name and size and
// where its drawing comes from.
#pragma once

#include <map>
#include <string>

namespace greybox {

struct GreyboxPicture {
    std::string name;  // the file name written, e.g. "brow3.png"
    int width = 0;
    int height = 0;
    int index = 0;    // the member's range number; 0 for a name without a pattern
    std::string art;  // a family template under the art folder ("girl/hair.svg"), or empty
    std::map<std::string, std::string> params;  // this member's template values
    std::string source;  // where it was declared, e.g. "face.json: pictures[2]"

    // The name without its extension: what its own art file is called.
    std::string stem() const {
        size_t dot = name.rfind('.');
        return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    }
};

}  // namespace greybox
