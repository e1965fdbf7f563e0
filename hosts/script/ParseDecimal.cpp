#include "hosts/script/ParseDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <version>

namespace script {
namespace {

template <typename T>
bool parse(std::string_view text, T& out) {
    if (text.empty()) return false;
#if defined(__cpp_lib_to_chars)
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
#else
    // Standard libraries without floating-point from_chars (the browser build's libc++):
    // strtod reads the same numbers once what only it accepts (leading space or '+', hex,
    // a locale's own forms, which the C locale has none of) is refused first.
    const char first = text.front();
    if (first != '-' && first != '.' && (first < '0' || first > '9')) return false;
    if (text.find_first_of("xX") != std::string_view::npos) return false;
    const std::string copy(text);
    char* end = nullptr;
    T value;
    if constexpr (sizeof(T) == sizeof(float))
        value = std::strtof(copy.c_str(), &end);
    else
        value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
#endif
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace

bool parseDecimal(std::string_view text, double& out) { return parse(text, out); }
bool parseDecimal(std::string_view text, float& out) { return parse(text, out); }

}  // namespace script
