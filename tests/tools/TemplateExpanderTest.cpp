/*
 * Checks the two steps that turn an SVG template into one picture's drawing: substitute fills the
 * {{key}} places, and expand also removes the elements meant for other variants. Templates are
 * given as text, and the path passed to expand serves to name the template in errors. Results are
 * checked by searching the output for element ids.
 */
#include <gtest/gtest.h>

#include "TemplateExpander.h"

namespace greybox {
namespace {

// Makes one member of a "hair%d.png" range; the index goes into both the name and the field, as
// the built-in keys and the variant choice use them.
GreyboxPicture member(int index, std::map<std::string, std::string> params = {}) {
    GreyboxPicture p;
    p.name = "hair" + std::to_string(index) + ".png";
    p.width = 30;
    p.height = 36;
    p.index = index;
    p.params = std::move(params);
    return p;
}

TEST(TemplateExpanderTest, KeysAreFilledFromParamsAndBuiltIns) {
    // Spaces inside the braces are allowed, as {{ height }} shows.
    std::string out, missing;
    ASSERT_TRUE(TemplateExpander::substitute(
        "<svg width=\"{{width}}\" height=\"{{ height }}\"><path fill=\"{{color}}\"/>"
        "<desc>{{name}} #{{index}}</desc></svg>",
        member(3, {{"color", "#F9A825"}}), out, missing));
    EXPECT_EQ(out,
              "<svg width=\"30\" height=\"36\"><path fill=\"#F9A825\"/>"
              "<desc>hair3.png #3</desc></svg>");
}

TEST(TemplateExpanderTest, ElementsOfOtherVariantsAreRemoved) {
    // The ids serve as markers to search for. With index 3, "long" stays because its list holds 3,
    // and "short" goes together with its child.
    const std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"36\">"
        "<g id=\"all\"/><path id=\"long\" data-variant=\"1 3\"/>"
        "<g id=\"short\" data-variant=\"2\"><path id=\"inner\" data-variant=\"5\"/></g></svg>";
    std::string out, error;
    ASSERT_TRUE(TemplateExpander::expand(text, "art/girl/hair.svg", member(3), out, &error))
        << error;
    EXPECT_NE(out.find("id=\"all\""), std::string::npos);
    EXPECT_NE(out.find("id=\"long\""), std::string::npos);
    EXPECT_EQ(out.find("id=\"short\""), std::string::npos);
    // The attribute is also stripped from the elements that stay.
    EXPECT_EQ(out.find("data-variant"), std::string::npos);
    // The "variant" param chooses instead of the index; nested lists apply too.
    ASSERT_TRUE(TemplateExpander::expand(text, "art/girl/hair.svg", member(3, {{"variant", "2"}}),
                                         out, &error));
    EXPECT_EQ(out.find("id=\"long\""), std::string::npos);
    EXPECT_NE(out.find("id=\"short\""), std::string::npos);
    // "inner" lists only 5, so it goes although its parent is kept.
    EXPECT_EQ(out.find("id=\"inner\""), std::string::npos);
}

TEST(TemplateExpanderTest, FaultsNameTheTemplateAndThePicture) {
    std::string out, error;
    // The template asks for "colour" and no params are given, so the key has no value.
    EXPECT_FALSE(TemplateExpander::expand("<svg fill=\"{{colour}}\"/>", "art/girl/hair.svg",
                                          member(2), out, &error));
    EXPECT_EQ(error,
              "art/girl/hair.svg for hair2.png: no value for {{colour}} (give it in "
              "\"params\")");
    EXPECT_FALSE(
        TemplateExpander::expand("<svg fill=\"{{color\"/>", "t.svg", member(2), out, &error));
    EXPECT_EQ(error, "t.svg for hair2.png: an unclosed \"{{\"");
    EXPECT_FALSE(TemplateExpander::expand("<svg><g></svg>", "t.svg", member(2), out, &error));
    // rfind from position 0 tests for a prefix; what follows the parenthesis is the XML reader's
    // text.
    EXPECT_EQ(error.rfind("t.svg for hair2.png: not well-formed XML (", 0), 0u) << error;
}

}  // namespace
}  // namespace greybox
