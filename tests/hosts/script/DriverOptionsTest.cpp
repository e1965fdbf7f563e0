/*
 * Feeds argument lists, without the program name, to the command line parser and checks the
 * options or the error that come back. An empty error text means success, so it is checked before
 * the options are relied on.
 */
#include <gtest/gtest.h>

#include "hosts/script/DriverOptions.h"

namespace script {
namespace {

TEST(DriverOptions, GoodCommandLines) {
    // A value may be the next argument or follow an equals sign.
    DriverOptionsResult r = parseDriverOptions(
        {"--content", "c", "--out=o", "--seed", "42", "--size", "320x480", "s.txt"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.content, "c");
    EXPECT_EQ(r.options.out, "o");
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.size.width, 320.f);
    EXPECT_EQ(r.options.size.height, 480.f);
    EXPECT_EQ(r.options.script, "s.txt");

    // A seed or content folder that was not given stays unset, which keeps it distinct from a
    // given value such as seed 0.
    DriverOptionsResult d = parseDriverOptions({"s.txt"});
    EXPECT_EQ(d.options.size.width, 768.f);
    EXPECT_FALSE(d.options.seed);
    EXPECT_FALSE(d.options.content);
    EXPECT_TRUE(parseDriverOptions({"--help"}).options.help);
}

TEST(DriverOptions, BadValuesAreErrors) {
    // With "--out", "s" the s is taken as the option's value, which leaves no script. The long
    // seed overflows 64 bits, "0x10" is a width of zero, and "10x9000" is too tall.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--seed", "-1", "s"},
        {"--seed", "1.5", "s"},
        {"--seed", "99999999999999999999999", "s"},
        {"--size", "768", "s"},
        {"--size", "0x10", "s"},
        {"--size", "10x9000", "s"},
        {"--size", "axb", "s"},
        {"--out", "s"},
        {"--out=", "s"},
        {"--colour", "red", "s"},
        {"-v", "s"},
        {"a.txt", "b.txt"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        SCOPED_TRACE(joined);
        EXPECT_NE(parseDriverOptions(args).error, "");
    }
}

}  // namespace
}  // namespace script
