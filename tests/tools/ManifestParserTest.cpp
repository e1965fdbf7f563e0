/*
 * Feeds small manifests, written inline as JSON, to ManifestParser::parse and checks the
 * ManifestResult that comes back. The second argument is a file name that prefixes sources,
 * warnings and errors, so the expected strings carry it. A good manifest gives its pictures in
 * entry order, with ranges expanded in place and warnings kept apart from errors. A faulty one
 * gives one error and no pictures, even when earlier entries were good. Messages are compared as
 * text, so rewording one in the parser means changing it here too.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ManifestParser.h"

namespace greybox {
namespace {

// Keeps the order of the result, so one comparison covers how many pictures there are, their order
// and their formatted names.
std::vector<std::string> names(const ManifestResult& result) {
    std::vector<std::string> out;
    for (const GreyboxPicture& picture : result.pictures) out.push_back(picture.name);
    return out;
}

TEST(ManifestParserTest, PatternsExpandOverTheirRange) {
    // Both ends of a range count: [1,4] gives four pictures at positions 0 to 3, [9,10] gives 4
    // and 5, [-1,0] gives 6 and 7, and the plain name lands at 8. "%02d" pads 9 to "09", and "%%"
    // in a pattern comes out as a single percent sign.
    ManifestResult r = ManifestParser::parse(R"({"pictures":[
        {"name":"brow%d.png","range":[1,4],"size":[120,40]},
        {"name":"eye%02d.png","range":[9,10],"size":[8,9]},
        {"name":"100%%_%d.png","range":[-1,0],"size":[1,1]},
        {"name":"plain.png","size":[3,4],"comment":"ok"}]})",
                                             "face.json");
    // Stops here on a parse error, since the indexed checks below need all nine pictures.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(names(r), (std::vector<std::string>{"brow1.png", "brow2.png", "brow3.png",
                                                  "brow4.png", "eye09.png", "eye10.png",
                                                  "100%_-1.png", "100%_0.png", "plain.png"}));
    // Position 3 is brow4.png, the last member of the first entry: it shares the entry's size, and
    // its source gives the entry's number, 0, not its own position.
    EXPECT_EQ(r.pictures[3].width, 120);
    EXPECT_EQ(r.pictures[3].height, 40);
    EXPECT_EQ(r.pictures[3].source, "face.json: pictures[0]");
    // The range number of each member.
    EXPECT_EQ(r.pictures[4].index, 9);
    EXPECT_EQ(r.pictures[6].index, -1);
    // A name without a range gets index 0.
    EXPECT_EQ(r.pictures[8].index, 0);
    // "comment" in the last entry is an accepted key, so it must not warn.
    EXPECT_TRUE(r.warnings.empty());
}

// The keys that drew a picture before it had art are refused, saying what to do instead.
TEST(ManifestParserTest, OldDrawingKeysAreRefused) {
    // The old key sits in the second entry, after a good one, so the test also shows that the
    // message counts entries from 0 and that a.png is not returned.
    for (const char* key : {"color", "colors", "shape", "area", "stops", "parts", "label"}) {
        // The key is spliced between two raw strings; for "color" the second entry ends in
        // "color":"#000000FF".
        ManifestResult r = ManifestParser::parse(
            std::string(
                R"({"pictures":[{"name":"a.png","size":[4,4]},{"name":"b.png","size":[4,4],")") +
                key + R"(":"#000000FF"}]})",
            "m.json");
        EXPECT_EQ(r.error, std::string("m.json: pictures[1] \"") + key +
                               "\" is an old drawing key, no longer read: give the picture art "
                               "under content/art/ instead (see docs/content-format.md)");
        EXPECT_TRUE(r.pictures.empty()) << key;
    }
}

TEST(ManifestParserTest, UnknownKeysAreAcceptedWithAWarning) {
    ManifestResult r = ManifestParser::parse(
        R"({"pictures":[{"name":"a.png","size":[1,1],"colour":"#FF0000FF","comment":"ok"}]})",
        "a.json");
    ASSERT_TRUE(r.ok()) << r.error;
    // One warning for two extra keys: "colour" is unknown while "comment" is accepted. The assert
    // also guards the access to warnings[0].
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0], "a.json: pictures[0]: unknown key 'colour' ignored");
}

TEST(ManifestParserTest, FaultsNameTheFileAndTheEntry) {
    struct Case {
        const char* text;
        const char* error;  // expected message (or its start, for the JSON library's text)
    };
    // A valid size for the first entry of the two-entry manifest after the loop, which leaves the
    // second entry's size as its fault.
    const std::string ok = R"("size":[1,1])";
    // From the row with the bare 7 on, each manifest has a single entry, hence pictures[0] in the
    // messages. [0,99999] would make 100000 pictures against a limit of 10000, and a width of 0
    // falls just below the lowest size of 1.
    const Case cases[] = {
        {R"({"pictures":[)", "m.json: malformed JSON ("},
        {"", "m.json: malformed JSON ("},
        {"2E372", "m.json: malformed JSON ("},  // a number no double holds
        {"[]", "m.json: the top level must be an object with a \"pictures\" array"},
        {R"({"pics":[]})", "m.json: needs a \"pictures\" array"},
        {R"({"pictures":[7]})", "m.json: pictures[0] is not an object"},
        {R"({"pictures":[{"size":[1,1]}]})", "m.json: pictures[0] needs a \"name\" string"},
        {R"({"pictures":[{"name":"a%d.png","size":[1,1]}]})",
         "m.json: pictures[0] name 'a%d.png' is a pattern and needs a \"range\""},
        {R"({"pictures":[{"name":"a%s.png","range":[1,2],"size":[1,1]}]})",
         "m.json: pictures[0] name 'a%s.png' may hold one %d and no other conversion"},
        {R"({"pictures":[{"name":"a%d_%d.png","range":[1,2],"size":[1,1]}]})",
         "m.json: pictures[0] name 'a%d_%d.png' may hold one %d and no other conversion"},
        {R"({"pictures":[{"name":"a.png","range":[1,2],"size":[1,1]}]})",
         "m.json: pictures[0] \"range\" given but name 'a.png' has no %d"},
        {R"({"pictures":[{"name":"a%d.png","range":[3,1],"size":[1,1]}]})",
         "m.json: pictures[0] \"range\" [3, 1] is reversed"},
        {R"({"pictures":[{"name":"a%d.png","range":[1],"size":[1,1]}]})",
         "m.json: pictures[0] \"range\" must be [first, last] with two integers"},
        {R"({"pictures":[{"name":"a%d.png","range":[0,99999],"size":[1,1]}]})",
         "m.json: pictures[0] \"range\" is too large (at most 10000 pictures)"},
        {R"({"pictures":[{"name":"a.png"}]})",
         "m.json: pictures[0] needs a \"size\" [width, height]"},
        {R"({"pictures":[{"name":"a.png","size":[1,"2"]}]})",
         "m.json: pictures[0] \"size\" must be [width, height] with two integers"},
        {R"({"pictures":[{"name":"a.png","size":[0,5]}]})",
         "m.json: pictures[0] \"size\" 0x5 is outside 1..8192"},
        {R"({"pictures":[{"name":"sub/a.png","size":[1,1]}]})",
         "m.json: pictures[0] name 'sub/a.png' is not a plain file name"},
    };
    for (const Case& c : cases) {
        ManifestResult r = ManifestParser::parse(c.text, "m.json");
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_TRUE(r.pictures.empty()) << c.text;
        // Compares as many characters as the expected text has, so the JSON library's wording
        // after "malformed JSON (" may vary. An error shorter than expected, even an empty one,
        // fails the comparison without throwing.
        EXPECT_EQ(r.error.substr(0, std::string(c.error).size()), c.error) << r.error;
    }
    // A fault in a later entry rejects the whole manifest.
    ManifestResult r = ManifestParser::parse(
        R"({"pictures":[{"name":"a.png",)" + ok + R"(},{"name":"b.png","size":[0,1]}]})", "m.json");
    EXPECT_EQ(r.error, "m.json: pictures[1] \"size\" 0x1 is outside 1..8192");
    EXPECT_TRUE(r.pictures.empty());
}

TEST(ManifestParserTest, ArtTemplatesTakeParamsCycledOverTheRange) {
    // A param array is cycled by the member's position in the range. For the third member,
    // position 2, the two colors wrap round to the first, "#6D4C41", and the three variants give
    // "2". A single value such as "stroke" goes to every member, and numbers arrive as text.
    ManifestResult r = ManifestParser::parse(R"({"pictures":[
        {"name":"hair%d.png","range":[1,3],"size":[30,36],"art":"girl/hair.svg",
         "params":{"color":["#6D4C41","#F9A825"],"variant":[1,2,2],"stroke":3,"ink":"#5D4037"}},
        {"name":"title.png","size":[60,20]}]})",
                                             "girl.json");
    ASSERT_TRUE(r.ok()) << r.error;
    // Three members of the hair range plus title.png; the checks below index up to 3.
    ASSERT_EQ(r.pictures.size(), 4u);
    EXPECT_EQ(r.pictures[0].art, "girl/hair.svg");
    EXPECT_EQ(r.pictures[2].params,
              (std::map<std::string, std::string>{
                  {"color", "#6D4C41"}, {"variant", "2"}, {"stroke", "3"}, {"ink", "#5D4037"}}));
    // The second member, position 1, takes the second color.
    EXPECT_EQ(r.pictures[1].params.at("color"), "#F9A825");
    // A picture with no art is accepted: it becomes the placeholder.
    EXPECT_TRUE(r.pictures[3].art.empty());
    EXPECT_EQ(r.pictures[3].stem(), "title");
    EXPECT_TRUE(r.warnings.empty());

    // Pairs of one manifest entry and the message expected after the "m.json: pictures[0] "
    // prefix.
    const char* faults[][2] = {
        {R"({"name":"a.png","size":[1,1],"art":7})",
         "\"art\" must be a string \"<group>/<template>.svg\""},
        {R"({"name":"a.png","size":[1,1],"art":"../up.svg"})",
         "\"art\" '../up.svg' must be a path \"<group>/<template>.svg\" under the art folder"},
        {R"({"name":"a.png","size":[1,1],"art":"/abs/t.svg"})",
         "\"art\" '/abs/t.svg' must be a path \"<group>/<template>.svg\" under the art folder"},
        {R"({"name":"a.png","size":[1,1],"art":"girl/hair.png"})",
         "\"art\" 'girl/hair.png' must be a path \"<group>/<template>.svg\" under the art folder"},
        {R"({"name":"a.png","size":[1,1],"params":{"c":"#FFF"}})",
         "\"params\" given without an \"art\" template"},
        {R"({"name":"a.png","size":[1,1],"art":"g/t.svg","params":[1]})",
         "\"params\" must be an object"},
        {R"({"name":"a.png","size":[1,1],"art":"g/t.svg","params":{"c":[]}})",
         "\"params\" 'c' is an empty array"},
        {R"({"name":"a.png","size":[1,1],"art":"g/t.svg","params":{"c":{"x":1}}})",
         "\"params\" 'c' must be a string, a number or an array of them"},
        {R"({"name":"a.png","size":[1,1],"art":"g/t.svg","params":{"c":[true]}})",
         "\"params\" 'c' must hold strings or numbers"},
        {R"({"name":"a.png","size":[1,1],"art":"g/t.svg","params":{"index":1}})",
         "\"params\" key 'index' is given by the tool"},
        {R"({"name":"a.png","size":[1,1],"art":"g/t.svg","params":{"a b":1}})",
         "\"params\" key 'a b' may hold only letters, digits, '_' and '-'"},
    };
    for (const auto& fault : faults) {
        ManifestResult bad =
            ManifestParser::parse(std::string(R"({"pictures":[)") + fault[0] + "]}", "m.json");
        // The whole message is compared here, not just its start as in the fault table of
        // FaultsNameTheFileAndTheEntry.
        EXPECT_EQ(bad.error, std::string("m.json: pictures[0] ") + fault[1]) << fault[0];
        EXPECT_TRUE(bad.pictures.empty());
    }
}

}  // namespace
}  // namespace greybox
