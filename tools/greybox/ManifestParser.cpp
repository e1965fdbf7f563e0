/*
 * Turns the JSON text of a manifest into a list of pictures, or into a message that says what is
 * wrong and where. parse() checks the top level and hands each array item to parseEntry(), which
 * checks the values and then adds one picture for each number of the range. parseEntry() and its
 * helpers for "art" and "params" return their fault as text, empty for success, and parse() puts
 * the place in front of it. The first fault ends the reading and leaves no pictures, so a caller
 * gets the whole manifest or none of it.
 */
#include "ManifestParser.h"

#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

namespace greybox {
namespace {

using nlohmann::json;

// A key outside both lists only earns a warning, so a new key has to be added here as well as read
// in parseEntry().
const char* const kKnownKeys[] = {"name", "range", "size", "comment", "art", "params"};

// The keys that once drew a picture with no art yet. They are refused rather than ignored:
// a manifest that still has them expects a drawing the tool no longer makes.
const char* const kRetiredKeys[] = {"color", "colors", "shape", "area", "stops", "parts", "label"};

template <size_t N>
bool isOneOf(const std::string& key, const char* const (&keys)[N]) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// The name must work as one visible file in a flat folder, so separators, control characters and a
// leading dot are refused. The loop uses unsigned char so that UTF-8 bytes from 0x80 up pass; as
// signed values they would be negative and fail the test against 0x20.
bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.front() == '.') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

bool isParamKey(const std::string& key) {
    if (key.empty()) return false;
    // isalnum is undefined for negative values, hence the unsigned char.
    for (unsigned char c : key)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

// A param's value as it is put into a template: strings as they stand, numbers as JSON
// writes them. Empty optional when the value is of another kind.
std::optional<std::string> paramText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

// "params": each key a string, a number, or a non-empty array of them cycled over the range.
std::string parseParams(const json& entry, std::map<std::string, std::vector<std::string>>& out) {
    auto it = entry.find("params");
    if (it == entry.end()) return {};
    if (!it->is_object()) return "\"params\" must be an object";
    for (auto param = it->begin(); param != it->end(); ++param) {
        const std::string& key = param.key();
        if (!isParamKey(key))
            return "\"params\" key '" + key + "' may hold only letters, digits, '_' and '-'";
        if (key == "index" || key == "width" || key == "height" || key == "name")
            return "\"params\" key '" + key + "' is given by the tool";
        // A single value becomes a list of one, so parseEntry() can cycle lists and single values
        // alike. No list stays empty on success, which its modulo relies on.
        std::vector<std::string>& values = out[key];
        if (param->is_array()) {
            if (param->empty()) return "\"params\" '" + key + "' is an empty array";
            for (const json& item : *param) {
                auto text = paramText(item);
                if (!text) return "\"params\" '" + key + "' must hold strings or numbers";
                values.push_back(*text);
            }
        } else {
            auto text = paramText(*param);
            if (!text)
                return "\"params\" '" + key + "' must be a string, a number or an array of them";
            values.push_back(*text);
        }
    }
    return {};
}

// "art": a template path under the art folder, relative and without "..".
std::string parseArt(const json& entry, std::string& art) {
    auto it = entry.find("art");
    // A missing key leaves `art` empty and is no fault, while an empty string given for it fails
    // the check below. An empty `art` after success therefore means that no template was named.
    if (it == entry.end()) return {};
    if (!it->is_string()) return "\"art\" must be a string \"<group>/<template>.svg\"";
    art = it->get<std::string>();
    // More than 4 characters means that something stands before the ".svg".
    bool plain = art.size() > 4 && art.ends_with(".svg") && art.front() != '/';
    // Looks at the path piece by piece between slashes: "girl/hair.svg" gives "girl" and
    // "hair.svg". "girl//hair.svg" has an empty piece and "girl/../hair.svg" has a "..", so both
    // are refused.
    for (size_t start = 0; plain && start <= art.size();) {
        size_t slash = art.find('/', start);
        std::string part =
            art.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        plain =
            !part.empty() && part != "." && part != ".." && part.find('\\') == std::string::npos;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (!plain)
        return "\"art\" '" + art +
               "' must be a path \"<group>/<template>.svg\" under the art folder";
    return {};
}

// Parses one entry; returns the error message (empty on success).
std::string parseEntry(const json& entry, const std::string& where,
                       std::vector<GreyboxPicture>& out, std::vector<std::string>& warnings) {
    if (!entry.is_object()) return "is not an object";
    // This pass comes before the values are read, so a retired key is reported ahead of other
    // faults in the entry.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (isOneOf(it.key(), kRetiredKeys))
            return "\"" + it.key() +
                   "\" is an old drawing key, no longer read: give the picture art under "
                   "content/art/ instead (see docs/content-format.md)";
        if (!isOneOf(it.key(), kKnownKeys))
            warnings.push_back(where + ": unknown key '" + it.key() + "' ignored");
    }

    auto name = entry.find("name");
    if (name == entry.end() || !name->is_string()) return "needs a \"name\" string";
    const std::string pattern = name->get<std::string>();
    const int conversions = ManifestParser::countConversions(pattern);
    if (conversions < 0 || conversions > 1)
        return "name '" + pattern + "' may hold one %d and no other conversion";

    // A name without %d keeps 0 to 0, so the loop at the end runs once and the picture's index is
    // 0.
    int first = 0, last = 0;
    auto range = entry.find("range");
    if (conversions == 1) {
        if (range == entry.end())
            return "name '" + pattern + "' is a pattern and needs a \"range\"";
        if (!range->is_array() || range->size() != 2 || !(*range)[0].is_number_integer() ||
            !(*range)[1].is_number_integer())
            return "\"range\" must be [first, last] with two integers";
        // Read as long long so that a number too big for an int reaches the limits below instead
        // of being cut short first.
        long long a = (*range)[0].get<long long>(), b = (*range)[1].get<long long>();
        if (a > b)
            return "\"range\" [" + std::to_string(a) + ", " + std::to_string(b) + "] is reversed";
        if (b - a + 1 > ManifestParser::kMaxRange || a < -1000000000LL || b > 1000000000LL)
            return "\"range\" is too large (at most " + std::to_string(ManifestParser::kMaxRange) +
                   " pictures)";
        // Both ends are now within a billion of zero, so they fit an int and the loop's counter
        // cannot overflow.
        first = static_cast<int>(a);
        last = static_cast<int>(b);
    } else if (range != entry.end()) {
        return "\"range\" given but name '" + pattern + "' has no %d";
    }

    auto size = entry.find("size");
    if (size == entry.end()) return "needs a \"size\" [width, height]";
    if (!size->is_array() || size->size() != 2 || !(*size)[0].is_number_integer() ||
        !(*size)[1].is_number_integer())
        return "\"size\" must be [width, height] with two integers";
    long long w = (*size)[0].get<long long>(), h = (*size)[1].get<long long>();
    if (w < 1 || h < 1 || w > ManifestParser::kMaxSide || h > ManifestParser::kMaxSide)
        return "\"size\" " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1.." +
               std::to_string(ManifestParser::kMaxSide);

    std::string art;
    if (std::string fault = parseArt(entry, art); !fault.empty()) return fault;
    std::map<std::string, std::vector<std::string>> params;
    if (std::string fault = parseParams(entry, params); !fault.empty()) return fault;
    // Param values are only used by a template, so without one they are refused rather than
    // dropped unnoticed.
    if (!params.empty() && art.empty()) return "\"params\" given without an \"art\" template";

    for (int n = first; n <= last; ++n) {
        GreyboxPicture picture;
        picture.name = conversions ? ManifestParser::expand(pattern, n) : pattern;
        // Checked on the expanded name, since that is what gets written. Earlier members of the
        // range may already be in `out` when this fails; parse() clears them.
        if (!isPlainFileName(picture.name))
            return "name '" + picture.name + "' is not a plain file name";
        picture.width = static_cast<int>(w);
        picture.height = static_cast<int>(h);
        picture.index = n;
        picture.art = art;
        // The position in the range picks the value, not the number itself: with range [3, 7] and
        // two values, 3 gets the first, 4 the second and 5 the first again. A range longer than
        // the list simply starts over.
        const size_t member = static_cast<size_t>(n - first);
        for (const auto& [key, values] : params)
            picture.params[key] = values[member % values.size()];
        picture.source = where;
        out.push_back(std::move(picture));
    }
    return {};
}

}  // namespace

// Counts the %d conversions, each with an optional zero and width; "%%" counts as none, and
// anything else after a '%' gives -1. So "brow%02d.png" gives 1, "brow.png" gives 0 and
// "brow%s.png" gives -1.
int ManifestParser::countConversions(const std::string& pattern) {
    int count = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        // A '%' as the last character has nothing to convert.
        if (++i >= pattern.size()) return -1;
        if (pattern[i] == '%') continue;
        if (pattern[i] == '0') ++i;
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') ++i;
        if (i >= pattern.size() || pattern[i] != 'd') return -1;
        ++count;
    }
    return count;
}

// Puts `number` into the pattern the way printf would, without handing text from a manifest to
// printf as a format. The pattern must have passed countConversions(): the character after the
// width is skipped as the 'd' without a look.
std::string ManifestParser::expand(const std::string& pattern, int number) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        ++i;
        if (i < pattern.size() && pattern[i] == '%') {
            out += '%';
            continue;
        }
        // Only a zero right after the '%' asks for zero padding; later zeros are digits of the
        // width, as in "%10d".
        bool zero = i < pattern.size() && pattern[i] == '0';
        if (zero) ++i;
        size_t width = 0;
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9')
            width = width * 10 + (pattern[i++] - '0');
        // Widened before the sign is turned, because the lowest int has no positive int to match
        // it.
        std::string digits = std::to_string(number < 0 ? -static_cast<long long>(number) : number);
        std::string sign = number < 0 ? "-" : "";
        size_t used = sign.size() + digits.size();
        // The width includes the sign and is a minimum: 123 under "%02d" gets no padding and stays
        // "123".
        std::string pad = width > used ? std::string(width - used, zero ? '0' : ' ') : "";
        // Zeros go after the sign and spaces before it: -5 becomes "-005" under "%04d" and "  -5"
        // under "%4d".
        out += zero ? sign + pad + digits : pad + sign + digits;
    }
    return out;
}

ManifestResult ManifestParser::parse(const std::string& text, const std::string& sourceName) {
    ManifestResult result;
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {  // a number too large is out_of_range, not parse_error
        result.error = sourceName + ": malformed JSON (" + e.what() + ")";
        return result;
    }
    if (!root.is_object()) {
        result.error = sourceName + ": the top level must be an object with a \"pictures\" array";
        return result;
    }
    auto pictures = root.find("pictures");
    // An empty array passes and gives a result with no pictures and no error.
    if (pictures == root.end() || !pictures->is_array()) {
        result.error = sourceName + ": needs a \"pictures\" array";
        return result;
    }
    for (size_t i = 0; i < pictures->size(); ++i) {
        // This text also becomes each picture's source. ContactSheet groups by what stands before
        // the first ": ", so a change to this format would change its headings.
        std::string where = sourceName + ": pictures[" + std::to_string(i) + "]";
        std::string fault = parseEntry((*pictures)[i], where, result.pictures, result.warnings);
        if (!fault.empty()) {
            // Drops the pictures of earlier entries and of a half-expanded one; the warnings
            // gathered so far stay in the result.
            result.pictures.clear();
            result.error = where + " " + fault;
            return result;
        }
    }
    return result;
}

}  // namespace greybox
