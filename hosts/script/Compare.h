// Comparison of expected and actual values: numbers compare as numbers, anything else as
// text. Actual values keep both forms where both make sense (a bool is "true" and 1).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace script {

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

std::optional<CompareOp> parseCompareOp(const std::string& text);
const char* toString(CompareOp op);

struct Value {
    std::string text;
    std::optional<double> number;

    static Value ofNumber(double n);
    static Value ofText(std::string s);
    static Value ofBool(bool b);
    // Strings give their text, numbers and bools as above, null "null", others their JSON.
    static Value ofJson(const nlohmann::json& j);
};

// A whole string that is a finite number.
std::optional<double> parseNumber(const std::string& text);
// Rounds to 4 decimals, so float noise from transforms never decides a comparison.
double roundForDisplay(double n);
std::string formatNumber(double n);

bool compare(const Value& actual, CompareOp op, const std::string& expected);

}  // namespace script
