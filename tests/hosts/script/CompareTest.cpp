/*
 * Checks how a script's comparison is decided: the operator text is parsed first, then the actual
 * value is compared with the expected text. The kind of the actual value chooses the rule, so the
 * same expected text can match a number and fail against a text. Parsing operators and numbers can
 * fail and then gives an empty result, which callers must test before using it.
 */
#include <gtest/gtest.h>

#include "hosts/script/Compare.h"

namespace script {
namespace {

TEST(Compare, NumbersAsNumbersAndAnythingElseAsText) {
    struct Case {
        Value actual;
        const char* op;
        const char* expected;
        bool result;
    };
    // The number 10 equals "10.0", but the text "10" does not. A true value matches both "true"
    // and "1", and JSON is compared in its compact written form, so {1, 2} equals "[1,2]" without
    // spaces.
    const Case cases[] = {
        {Value::ofNumber(10), "==", "10.0", true},
        {Value::ofNumber(10), ">", "9", true},  // as text "10" < "9"
        {Value::ofNumber(2), "<=", "2", true},
        {Value::ofNumber(0.1f + 0.2f), "==", "0.3", true},  // float noise is rounded away
        {Value::ofNumber(-120), "==", "-120", true},
        {Value::ofNumber(1), "!=", "+1", false},
        {Value::ofBool(true), "==", "true", true},
        {Value::ofBool(true), "==", "1", true},
        {Value::ofBool(false), "!=", "true", true},
        {Value::ofText("abc"), "<", "abd", true},
        {Value::ofText("10"), "==", "10.0", false},  // text is never read as a number
        {Value::ofJson(nullptr), "==", "null", true},
        {Value::ofJson({1, 2}), "==", "[1,2]", true},
        {Value::ofJson("StandIn"), ">=", "StandIn", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actual.text + " " + c.op + " " + c.expected);
        EXPECT_EQ(compare(c.actual, *parseCompareOp(c.op), c.expected), c.result);
    }
}

TEST(Compare, OperatorsRoundTripAndUnknownOnesAreRefused) {
    for (const char* op : {"==", "!=", "<", "<=", ">", ">="})
        EXPECT_STREQ(toString(*parseCompareOp(op)), op);
    for (const char* bad : {"=", "=>", "<>", "", "eq"}) EXPECT_FALSE(parseCompareOp(bad)) << bad;
}

TEST(Compare, ParseNumberTakesWholeFiniteNumbersOnly) {
    EXPECT_EQ(parseNumber("1.5"), 1.5);
    EXPECT_EQ(parseNumber("+2"), 2.0);
    EXPECT_EQ(parseNumber("-0.25"), -0.25);
    // Common library parsers accept "inf", "nan", a leading space or just the front of "1x"; all
    // are refused here, as is 1e999, which overflows a double.
    for (const char* bad : {"", "1x", "x1", "inf", "nan", "1e999", " 1", "++1"})
        EXPECT_FALSE(parseNumber(bad)) << bad;
}

}  // namespace
}  // namespace script
