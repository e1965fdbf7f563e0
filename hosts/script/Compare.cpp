/*
 * Decides whether an actual value meets an expected text under one of six operators. Actual values
 * are built by the Value functions, which round numbers as they store them. compare then tries to
 * read the expected text as a number and rounds it the same way, falling back to comparing text
 * when either side has no number.
 */
#include "hosts/script/Compare.h"

#include <cmath>
#include <cstdio>

#include "hosts/script/ParseDecimal.h"

namespace script {

std::optional<CompareOp> parseCompareOp(const std::string& text) {
    if (text == "==") return CompareOp::Equal;
    if (text == "!=") return CompareOp::NotEqual;
    if (text == "<") return CompareOp::Less;
    if (text == "<=") return CompareOp::LessEqual;
    if (text == ">") return CompareOp::Greater;
    if (text == ">=") return CompareOp::GreaterEqual;
    return std::nullopt;
}

const char* toString(CompareOp op) {
    switch (op) {
        case CompareOp::Equal:
            return "==";
        case CompareOp::NotEqual:
            return "!=";
        case CompareOp::Less:
            return "<";
        case CompareOp::LessEqual:
            return "<=";
        case CompareOp::Greater:
            return ">";
        case CompareOp::GreaterEqual:
            return ">=";
    }
    return "?";
}

std::optional<double> parseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (*begin == '+') ++begin;  // parseDecimal refuses a leading plus
    double n = 0.0;
    if (!parseDecimal(std::string_view(begin, static_cast<size_t>(end - begin)), n))
        return std::nullopt;
    return n;
}

double roundForDisplay(double n) {
    // 0.12344 becomes 1234.4, then 1234, then 0.1234. A tiny negative such as -0.00001 rounds to
    // minus zero, which the next line turns into plain zero.
    double r = std::round(n * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}

std::string formatNumber(double n) {
    // Fifteen digits are few enough to hide the binary tail, so 0.1 prints as 0.1.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", n);
    return buffer;
}

Value Value::ofNumber(double n) {
    // Rounded before formatting, so the text and the number agree.
    n = roundForDisplay(n);
    return {formatNumber(n), n};
}

Value Value::ofText(std::string s) { return {std::move(s), std::nullopt}; }

Value Value::ofBool(bool b) { return {b ? "true" : "false", b ? 1.0 : 0.0}; }

Value Value::ofJson(const nlohmann::json& j) {
    if (j.is_boolean()) return ofBool(j.get<bool>());
    if (j.is_number()) return ofNumber(j.get<double>());
    if (j.is_string()) return ofText(j.get<std::string>());
    return ofText(j.dump());
}

namespace {

template <class T>
bool apply(const T& a, CompareOp op, const T& b) {
    switch (op) {
        case CompareOp::Equal:
            return a == b;
        case CompareOp::NotEqual:
            return a != b;
        case CompareOp::Less:
            return a < b;
        case CompareOp::LessEqual:
            return a <= b;
        case CompareOp::Greater:
            return a > b;
        case CompareOp::GreaterEqual:
            return a >= b;
    }
    return false;
}

}  // namespace

bool compare(const Value& actual, CompareOp op, const std::string& expected) {
    std::optional<double> want = parseNumber(expected);
    // An actual 1/3 is stored as 0.3333 and equals an expected 0.33333. True matches "1" here and
    // "true" as text below. Text values have no number, so "10" < "9" holds for them, character by
    // character.
    if (actual.number && want) return apply(*actual.number, op, roundForDisplay(*want));
    return apply(actual.text, op, expected);
}

}  // namespace script
