// Turns a family template into one member's SVG: every "{{key}}" is replaced by the member's
// value (its params, then the built-ins index, width, height and name), and every element
// whose data-variant="1 3 5" does not list the member's variant (its "variant" param, or
// else its index) is removed. Values go in as they stand, so a param may hold a colour, a
// number or a piece of path data.
#pragma once

#include <string>

#include "GreyboxPicture.h"

namespace greybox {

class TemplateExpander {
public:
    // False with `error` naming `templateName` and the picture when a key has no value or
    // the result is not well-formed XML.
    static bool expand(const std::string& text, const std::string& templateName,
                       const GreyboxPicture& picture, std::string& out, std::string* error);

    // Only the "{{key}}" replacement; false with `missingKey` set at the first key with no
    // value (or an unclosed "{{", reported as the rest of the text).
    static bool substitute(const std::string& text, const GreyboxPicture& picture, std::string& out,
                           std::string& missingKey);
};

}  // namespace greybox
