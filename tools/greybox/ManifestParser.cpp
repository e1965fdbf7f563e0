#include "ManifestParser.h"

#include <cctype>
#include <map>
#include <nlohmann/json.hpp>

namespace greybox {
namespace {

using nlohmann::json;

const char* const kKnownKeys[] = {"name",   "range", "size", "comment", "art",   "params", "color",
                                  "colors", "shape", "area", "stops",   "label", "parts"};

std::optional<Shape> parseShape(const std::string& text) {
    if (text == "rect") return Shape::Rect;
    if (text == "roundrect") return Shape::RoundRect;
    if (text == "ellipse") return Shape::Ellipse;
    if (text == "frame") return Shape::Frame;
    if (text == "blank") return Shape::Blank;
    if (text == "stripes") return Shape::Stripes;
    if (text == "dots") return Shape::Dots;
    if (text == "gradient") return Shape::Gradient;
    return std::nullopt;
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.front() == '.') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

// A colour list from "color" or "colors" of `entry`; an error message, or empty.
std::string parseColors(const json& entry, std::vector<Rgba>& colors) {
    auto color = entry.find("color");
    auto colorList = entry.find("colors");
    if (color != entry.end() && colorList != entry.end())
        return "give \"color\" or \"colors\", not both";
    if (color != entry.end()) {
        auto c = color->is_string() ? ManifestParser::parseColor(color->get<std::string>())
                                    : std::nullopt;
        if (!c) return "\"color\" must be \"#RRGGBBAA\"";
        colors.push_back(*c);
    } else if (colorList != entry.end()) {
        if (!colorList->is_array() || colorList->empty())
            return "\"colors\" must be a non-empty array";
        for (const json& item : *colorList) {
            auto c = item.is_string() ? ManifestParser::parseColor(item.get<std::string>())
                                      : std::nullopt;
            if (!c) return "every entry of \"colors\" must be \"#RRGGBBAA\"";
            colors.push_back(*c);
        }
    }
    return {};
}

// One part of "parts": a shape, a box inside the picture and its colour (or colours,
// cycled over the range like the picture's own).
struct PartSource {
    GreyboxPart part;
    std::vector<Rgba> colors;
};

std::string parsePart(const json& item, size_t index, long long w, long long h, PartSource& out) {
    const std::string where = "\"parts\"[" + std::to_string(index) + "] ";
    if (!item.is_object()) return where + "is not an object";
    for (auto it = item.begin(); it != item.end(); ++it)
        if (it.key() != "shape" && it.key() != "rect" && it.key() != "color" &&
            it.key() != "colors")
            return where + "has an unknown key '" + it.key() + "'";
    if (auto it = item.find("shape"); it != item.end()) {
        auto s = it->is_string() ? parseShape(it->get<std::string>()) : std::nullopt;
        if (!s || *s == Shape::Blank)
            return where + "\"shape\" must be rect, roundrect, ellipse or frame";
        out.part.shape = *s;
    }
    auto rect = item.find("rect");
    if (rect == item.end() || !rect->is_array() || rect->size() != 4)
        return where + "needs a \"rect\" [x, y, width, height]";
    long long v[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!(*rect)[i].is_number_integer()) return where + "\"rect\" must hold four integers";
        v[i] = (*rect)[i].get<long long>();
    }
    if (v[2] < 1 || v[3] < 1 || v[0] < 0 || v[1] < 0 || v[0] + v[2] > w || v[1] + v[3] > h)
        return where + "\"rect\" must lie inside the picture";
    out.part.x = static_cast<int>(v[0]);
    out.part.y = static_cast<int>(v[1]);
    out.part.width = static_cast<int>(v[2]);
    out.part.height = static_cast<int>(v[3]);
    std::string fault = parseColors(item, out.colors);
    if (!fault.empty()) return where + fault;
    if (out.colors.empty()) return where + "needs a \"color\" (or \"colors\")";
    return {};
}

const char* const kSketchKeys[] = {"color", "colors", "shape", "area", "stops", "label", "parts"};

bool hasSketchKeys(const json& entry) {
    for (const char* key : kSketchKeys)
        if (entry.contains(key)) return true;
    return false;
}

// The old drawing keys of `entry` into `sketch` and its colours (cycled over the range);
// returns the error message (empty on success).
std::string parseSketch(const json& entry, long long w, long long h, Sketch& sketch,
                        std::vector<Rgba>& colors, std::vector<PartSource>& parts) {
    if (auto it = entry.find("shape"); it != entry.end()) {
        auto s = it->is_string() ? parseShape(it->get<std::string>()) : std::nullopt;
        if (!s)
            return "\"shape\" must be rect, roundrect, ellipse, frame, blank, stripes, dots or "
                   "gradient";
        sketch.shape = *s;
    }

    if (auto it = entry.find("area"); it != entry.end()) {
        bool ints = it->is_array() && it->size() == 4;
        for (size_t i = 0; ints && i < 4; ++i) ints = (*it)[i].is_number_integer();
        if (!ints) return "\"area\" must be [x, y, width, height] with four integers";
        long long x = (*it)[0].get<long long>(), y = (*it)[1].get<long long>();
        long long aw = (*it)[2].get<long long>(), ah = (*it)[3].get<long long>();
        if (x < 0 || y < 0 || aw < 1 || ah < 1 || x + aw > w || y + ah > h)
            return "\"area\" must lie inside the " + std::to_string(w) + "x" + std::to_string(h) +
                   " picture";
        sketch.area = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(aw),
                       static_cast<int>(ah)};
    }

    if (auto it = entry.find("stops"); it != entry.end()) {
        if (sketch.shape != Shape::Gradient) return "\"stops\" belong to the gradient shape";
        if (!it->is_array() || it->size() < 2)
            return "\"stops\" must be an array of two or more colours";
        for (const json& item : *it) {
            auto c = item.is_string() ? ManifestParser::parseColor(item.get<std::string>())
                                      : std::nullopt;
            if (!c) return "every entry of \"stops\" must be \"#RRGGBBAA\"";
            sketch.stops.push_back(*c);
        }
    }

    if (std::string fault = parseColors(entry, colors); !fault.empty()) return fault;
    if (colors.empty()) {
        if (sketch.shape == Shape::Blank) {
            colors.push_back(Rgba{0, 0, 0, 0});  // a blank picture is transparent
        } else if (!sketch.stops.empty()) {
            colors.push_back(sketch.stops.front());
        } else {
            return "needs a \"color\" (or \"colors\")";
        }
    }

    if (auto it = entry.find("parts"); it != entry.end()) {
        if (!it->is_array()) return "\"parts\" must be an array";
        for (size_t i = 0; i < it->size(); ++i) {
            PartSource part;
            if (std::string fault = parsePart((*it)[i], i, w, h, part); !fault.empty())
                return fault;
            parts.push_back(std::move(part));
        }
    }

    // Labels are a build option now; the key is read only so old manifests stay valid.
    if (auto it = entry.find("label"); it != entry.end() && !it->is_boolean())
        return "\"label\" must be true or false";
    return {};
}

bool isParamKey(const std::string& key) {
    if (key.empty()) return false;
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
    if (it == entry.end()) return {};
    if (!it->is_string()) return "\"art\" must be a string \"<group>/<template>.svg\"";
    art = it->get<std::string>();
    bool plain = art.size() > 4 && art.ends_with(".svg") && art.front() != '/';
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
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        bool known = false;
        for (const char* key : kKnownKeys) known = known || it.key() == key;
        if (!known) warnings.push_back(where + ": unknown key '" + it.key() + "' ignored");
    }

    auto name = entry.find("name");
    if (name == entry.end() || !name->is_string()) return "needs a \"name\" string";
    const std::string pattern = name->get<std::string>();
    const int conversions = ManifestParser::countConversions(pattern);
    if (conversions < 0 || conversions > 1)
        return "name '" + pattern + "' may hold one %d and no other conversion";

    int first = 0, last = 0;
    auto range = entry.find("range");
    if (conversions == 1) {
        if (range == entry.end())
            return "name '" + pattern + "' is a pattern and needs a \"range\"";
        if (!range->is_array() || range->size() != 2 || !(*range)[0].is_number_integer() ||
            !(*range)[1].is_number_integer())
            return "\"range\" must be [first, last] with two integers";
        long long a = (*range)[0].get<long long>(), b = (*range)[1].get<long long>();
        if (a > b)
            return "\"range\" [" + std::to_string(a) + ", " + std::to_string(b) + "] is reversed";
        if (b - a + 1 > ManifestParser::kMaxRange || a < -1000000000LL || b > 1000000000LL)
            return "\"range\" is too large (at most " + std::to_string(ManifestParser::kMaxRange) +
                   " pictures)";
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
    if (!params.empty() && art.empty()) return "\"params\" given without an \"art\" template";

    std::optional<Sketch> sketch;
    std::vector<Rgba> colors;
    std::vector<PartSource> parts;
    if (hasSketchKeys(entry)) {
        sketch.emplace();
        if (std::string fault = parseSketch(entry, w, h, *sketch, colors, parts); !fault.empty())
            return fault;
    }

    for (int n = first; n <= last; ++n) {
        GreyboxPicture picture;
        picture.name = conversions ? ManifestParser::expand(pattern, n) : pattern;
        if (!isPlainFileName(picture.name))
            return "name '" + picture.name + "' is not a plain file name";
        picture.width = static_cast<int>(w);
        picture.height = static_cast<int>(h);
        picture.index = n;
        picture.art = art;
        const size_t member = static_cast<size_t>(n - first);
        for (const auto& [key, values] : params)
            picture.params[key] = values[member % values.size()];
        if (sketch) {
            picture.sketch = *sketch;
            picture.sketch->color = colors[member % colors.size()];
            for (const PartSource& source : parts) {
                GreyboxPart part = source.part;
                part.color = source.colors[member % source.colors.size()];
                picture.sketch->parts.push_back(part);
            }
        }
        picture.source = where;
        out.push_back(std::move(picture));
    }
    return {};
}

}  // namespace

std::optional<Rgba> ManifestParser::parseColor(const std::string& text) {
    if ((text.size() != 9 && text.size() != 7) || text[0] != '#') return std::nullopt;
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0) return std::nullopt;
        uint8_t& b = bytes[(i - 1) / 2];
        b = static_cast<uint8_t>(i % 2 ? v << 4 : b | v);
    }
    return Rgba{bytes[0], bytes[1], bytes[2], bytes[3]};
}

int ManifestParser::countConversions(const std::string& pattern) {
    int count = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (++i >= pattern.size()) return -1;
        if (pattern[i] == '%') continue;
        if (pattern[i] == '0') ++i;
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') ++i;
        if (i >= pattern.size() || pattern[i] != 'd') return -1;
        ++count;
    }
    return count;
}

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
        bool zero = i < pattern.size() && pattern[i] == '0';
        if (zero) ++i;
        size_t width = 0;
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9')
            width = width * 10 + (pattern[i++] - '0');
        std::string digits = std::to_string(number < 0 ? -static_cast<long long>(number) : number);
        std::string sign = number < 0 ? "-" : "";
        size_t used = sign.size() + digits.size();
        std::string pad = width > used ? std::string(width - used, zero ? '0' : ' ') : "";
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
    if (pictures == root.end() || !pictures->is_array()) {
        result.error = sourceName + ": needs a \"pictures\" array";
        return result;
    }
    for (size_t i = 0; i < pictures->size(); ++i) {
        std::string where = sourceName + ": pictures[" + std::to_string(i) + "]";
        std::string fault = parseEntry((*pictures)[i], where, result.pictures, result.warnings);
        if (!fault.empty()) {
            result.pictures.clear();
            result.error = where + " " + fault;
            return result;
        }
    }
    return result;
}

}  // namespace greybox
