// XML property lists (sprite sheets, particle files): a tree of dictionaries, arrays,
// strings, integers, reals and booleans. Reading is forgiving: a missing key or a value of
// another type yields the caller's default, so loaders can state their defaults once.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { Null, Bool, Integer, Real, String, Array, Dict };

    PlistValue() = default;
    static PlistValue makeBool(bool b);
    static PlistValue makeInteger(long long i);
    static PlistValue makeReal(double d);
    static PlistValue makeString(std::string s);
    static PlistValue makeArray(std::vector<PlistValue> items);
    static PlistValue makeDict(std::map<std::string, PlistValue> entries);

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

    // Numbers convert between integer and real; strings holding a number convert too
    // (sheet and particle files often store numbers as strings). Anything else: the default.
    double asDouble(double fallback = 0.0) const;
    float asFloat(float fallback = 0.f) const { return static_cast<float>(asDouble(fallback)); }
    int asInt(int fallback = 0) const;
    bool asBool(bool fallback = false) const;
    std::string asString(const std::string& fallback = {}) const;

    // Dictionary access; null when this is not a dictionary or the key is absent.
    const PlistValue* find(const std::string& key) const;
    // Typed lookups with defaults (the key's value converted as above).
    double getDouble(const std::string& key, double fallback) const;
    float getFloat(const std::string& key, float fallback) const {
        return static_cast<float>(getDouble(key, fallback));
    }
    int getInt(const std::string& key, int fallback) const;
    bool getBool(const std::string& key, bool fallback) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;

    const std::map<std::string, PlistValue>& entries() const;
    const std::vector<PlistValue>& items() const;

private:
    Type type_ = Type::Null;
    bool bool_ = false;
    long long integer_ = 0;
    double real_ = 0.0;
    std::string string_;
    std::vector<PlistValue> items_;
    std::map<std::string, PlistValue> entries_;
};

// Parses the text of a property list. On failure returns nothing and sets *error.
std::optional<PlistValue> parsePropertyList(std::string_view xml, std::string* error);
// Reads a content file through the content resolver; logs one line naming the file and
// the fault on failure.
std::optional<PlistValue> loadPropertyList(const std::string& name);

}  // namespace engine
