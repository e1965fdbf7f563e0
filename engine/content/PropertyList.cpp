/*
 * Reads an XML property list into a tree of tagged values and lets callers query it with fallbacks
 * instead of errors. Loading fetches the text through the content resolver, parses the XML, then
 * converts it recursively from the first element inside the plist root. Parsing is strict: one bad
 * element discards the whole tree and leaves a message. Reading is lenient: a wrong type, absent
 * key or unusable number yields the caller's fallback.
 */
#include "engine/content/PropertyList.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"

namespace engine {

// Each maker sets the type tag together with the one member that belongs to it. The accessors test
// the tag before they touch a member, so the two must stay in step.
PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}
PlistValue PlistValue::makeInteger(long long i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = i;
    return v;
}
PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = d;
    return v;
}
PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.string_ = std::move(s);
    return v;
}
PlistValue PlistValue::makeArray(std::vector<PlistValue> items) {
    PlistValue v;
    v.type_ = Type::Array;
    v.items_ = std::move(items);
    return v;
}
PlistValue PlistValue::makeDict(std::map<std::string, PlistValue> entries) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.entries_ = std::move(entries);
    return v;
}

namespace {

// Accepts text only if all of it is one number. strtod skips leading blanks itself and the loop
// below skips trailing ones, so "12 " gives 12 while "12px" gives nothing. errno is cleared first
// because strtod sets it on a range error, as for "1e999", but does not reset it on success.
std::optional<double> parseNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end != '\0') return std::nullopt;
    return d;
}

}  // namespace

double PlistValue::asDouble(double fallback) const {
    switch (type_) {
        case Type::Integer:
            return static_cast<double>(integer_);
        case Type::Real:
            return real_;
        case Type::Bool:
            return bool_ ? 1.0 : 0.0;
        case Type::String:
            return parseNumber(string_).value_or(fallback);
        default:
            return fallback;
    }
}

// Integers are range-checked as they are, without a detour through double. Everything else goes
// through asDouble() and loses its fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
// Values outside 32 bits give the fallback, not a clamped number.
int PlistValue::asInt(int fallback) const {
    if (type_ == Type::Integer) {
        if (integer_ > INT32_MAX || integer_ < INT32_MIN) return fallback;
        return static_cast<int>(integer_);
    }
    // A double holds every 32-bit integer exactly, so a fallback passed through here comes back
    // unchanged.
    double d = asDouble(static_cast<double>(fallback));
    if (!(d >= INT32_MIN && d <= INT32_MAX)) return fallback;  // also rejects NaN
    return static_cast<int>(d);
}

// Text is compared exactly, case included: "yes" matches neither spelling and gives the fallback.
bool PlistValue::asBool(bool fallback) const {
    if (type_ == Type::Bool) return bool_;
    if (isNumber()) return asDouble() != 0.0;
    if (type_ == Type::String) {
        if (string_ == "true" || string_ == "YES") return true;
        if (string_ == "false" || string_ == "NO") return false;
    }
    return fallback;
}

std::string PlistValue::asString(const std::string& fallback) const {
    return type_ == Type::String ? string_ : fallback;
}

// Null means either that this is not a dict or that the key is absent, so the getters below need
// no type test. The pointer leads into this value's own map and is valid only while that entry
// exists.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (type_ != Type::Dict) return nullptr;
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

// The fallback serves two cases: the key is absent, or its value cannot be converted.
double PlistValue::getDouble(const std::string& key, double fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asDouble(fallback) : fallback;
}
int PlistValue::getInt(const std::string& key, int fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asInt(fallback) : fallback;
}
bool PlistValue::getBool(const std::string& key, bool fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asBool(fallback) : fallback;
}
std::string PlistValue::getString(const std::string& key, const std::string& fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asString(fallback) : fallback;
}

// Returns a reference, so other types need an object that outlives the call: the shared empty map.
// Callers can loop over the result without checking the type.
const std::map<std::string, PlistValue>& PlistValue::entries() const {
    static const std::map<std::string, PlistValue> empty;
    return type_ == Type::Dict ? entries_ : empty;
}

const std::vector<PlistValue>& PlistValue::items() const {
    static const std::vector<PlistValue> empty;
    return type_ == Type::Array ? items_ : empty;
}

namespace {

constexpr int kMaxDepth = 64;  // deeper nesting is refused rather than recursed into

// Converts one element and, for containers, its children by recursion. `out` is assigned only once
// the element has parsed completely; on false it is untouched and `error` says why.
bool parseElement(const pugi::xml_node& node, PlistValue& out, int depth, std::string& error) {
    // The top element has depth 0, so depth 64 is still accepted and 65 is refused.
    if (depth > kMaxDepth) {
        error = "nesting deeper than 64 levels";
        return false;
    }
    const char* name = node.name();
    if (!std::strcmp(name, "dict")) {
        std::map<std::string, PlistValue> entries;
        // Each round consumes a key element and the element after it. Nodes that are not elements,
        // such as comments, may stand before, between or after them.
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") != 0) {
                error = std::string("expected <key> in <dict>, found <") + child.name() + ">";
                return false;
            }
            std::string key = child.text().as_string();
            pugi::xml_node value = child.next_sibling();
            while (value && value.type() != pugi::node_element) value = value.next_sibling();
            if (!value) {
                error = "key '" + key + "' has no value";
                return false;
            }
            PlistValue parsed;
            if (!parseElement(value, parsed, depth + 1, error)) return false;
            // A repeated key overwrites the earlier entry, so the last one wins.
            entries[key] = std::move(parsed);
            // Moves on to the value, so the loop's own step lands after the pair; otherwise the
            // value would be taken for the next key.
            child = value;
        }
        out = PlistValue::makeDict(std::move(entries));
    } else if (!std::strcmp(name, "array")) {
        std::vector<PlistValue> items;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            PlistValue parsed;
            if (!parseElement(child, parsed, depth + 1, error)) return false;
            items.push_back(std::move(parsed));
        }
        out = PlistValue::makeArray(std::move(items));
    } else if (!std::strcmp(name, "string")) {
        out = PlistValue::makeString(node.text().as_string());
    } else if (!std::strcmp(name, "integer")) {
        std::string text = node.text().as_string();
        char* end = nullptr;
        errno = 0;
        long long i = std::strtoll(text.c_str(), &end, 10);
        // Empty text needs its own test, because strtoll then stops at the terminator just as it
        // does after a full number. "12x" stops at the x and is refused.
        if (text.empty() || *end != '\0' || errno == ERANGE) {
            error = "bad <integer> '" + text + "'";
            return false;
        }
        out = PlistValue::makeInteger(i);
    } else if (!std::strcmp(name, "real")) {
        std::string text = node.text().as_string();
        auto d = parseNumber(text);
        if (!d) {
            error = "bad <real> '" + text + "'";
            return false;
        }
        out = PlistValue::makeReal(*d);
    } else if (!std::strcmp(name, "true") || !std::strcmp(name, "false")) {
        // Only "true" and "false" reach this branch, so the first letter decides.
        out = PlistValue::makeBool(name[0] == 't');
    } else if (!std::strcmp(name, "data") || !std::strcmp(name, "date")) {
        out = PlistValue::makeString(node.text().as_string());  // kept as text; unused
    } else {
        error = std::string("unknown element <") + name + ">";
        return false;
    }
    return true;
}

}  // namespace

std::optional<PlistValue> parsePropertyList(std::string_view xml, std::string* error) {
    std::string localError;
    // Gives the code below a place to write its message whether or not the caller wants it.
    std::string& err = error ? *error : localError;
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        err = std::string("not well-formed XML: ") + result.description();
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("plist");
    if (!root) {
        err = "no <plist> element";
        return std::nullopt;
    }
    // Only the first element inside the root is converted; later siblings are ignored.
    pugi::xml_node top = root.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top) {
        err = "empty <plist>";
        return std::nullopt;
    }
    // Names and texts are copied into the value's own strings, so the result does not depend on
    // `doc`, which dies on return.
    PlistValue value;
    if (!parseElement(top, value, 0, err)) return std::nullopt;
    return value;
}

std::optional<PlistValue> loadPropertyList(const std::string& name) {
    auto text = ContentResolver::getInstance().readText(name);
    if (!text) {
        logMissing("PLIST", "cannot read '%s'", name.c_str());
        return std::nullopt;
    }
    std::string error;
    auto value = parsePropertyList(*text, &error);
    // A file that exists but does not parse is reported as missing content too, so checks for
    // broken content count it.
    if (!value) logMissing("PLIST", "'%s': %s", name.c_str(), error.c_str());
    return value;
}

}  // namespace engine
