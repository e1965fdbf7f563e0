// Which drawing a picture gets from the art folder, and the folder's faults.
#include <gtest/gtest.h>

#include "ArtLibrary.h"
#include "ToolTestSupport.h"

namespace greybox {
namespace {

// The source text is what error messages quote to point at the manifest entry. An empty art means
// that the picture names no family template.
GreyboxPicture picture(const std::string& name, const std::string& art = "") {
    GreyboxPicture p;
    p.name = name;
    p.width = p.height = 4;
    p.art = art;
    p.source = "m.json: pictures[0]";
    return p;
}

class ArtLibraryTest : public testing::ScratchFolderTest {};

TEST_F(ArtLibraryTest, APngBeatsAnSvgWhichBeatsTheFamilyTemplate) {
    writeFile("art/shell/title.svg", "<svg/>");
    writeFile("art/girl/hair.svg", "<svg/>");        // the family template
    writeFile("art/girl/deep/hair3.svg", "<svg/>");  // one member drawn on its own
    writeFile("art/shell/button.png", "png");
    writeFile("art/shell/notes.txt", "ignored");
    writeFile("art/.hidden/ghost.svg", "<svg/>");
    // Both hair pictures name the same template, but only hair3 has a file with its own stem, so
    // the two show the template being used and being passed over. Nothing in the folder matches
    // plain.png.
    const std::vector<GreyboxPicture> pictures = {
        picture("title.png"), picture("button.png"), picture("hair2.png", "girl/hair.svg"),
        picture("hair3.png", "girl/hair.svg"), picture("plain.png")};
    ArtLibrary art;
    std::string error;
    std::vector<std::string> warnings;
    // The order is scan, then check, then choose. The text file and the hidden folder must cause
    // no warning, although no picture owns them.
    ASSERT_TRUE(art.scan(path("art"), &error)) << error;
    ASSERT_TRUE(art.check(pictures, warnings, &error)) << error;
    EXPECT_TRUE(warnings.empty());

    struct Case {
        size_t picture;
        ArtKind kind;
        std::string label;
    };
    // The first number is an index into pictures, so the rows depend on the order of that list. A
    // label starts with the art folder's own name and not with the scratch folder's path; a
    // placeholder has no label.
    const Case cases[] = {
        {0, ArtKind::Svg, "art/shell/title.svg"},
        {1, ArtKind::Png, "art/shell/button.png"},
        {2, ArtKind::Template, "art/girl/hair.svg"},
        {3, ArtKind::Svg, "art/girl/deep/hair3.svg"},
        {4, ArtKind::Placeholder, ""},
    };
    for (const Case& c : cases) {
        ArtChoice choice = art.choose(pictures[c.picture]);
        EXPECT_EQ(choice.kind, c.kind) << pictures[c.picture].name;
        EXPECT_EQ(choice.label, c.label) << pictures[c.picture].name;
    }
    // Unlike the label, path is the full location on disk.
    EXPECT_EQ(art.choose(pictures[1]).path, path("art/shell/button.png"));
}

TEST_F(ArtLibraryTest, FaultsOfTheFolder) {
    std::string error;
    std::vector<std::string> warnings;
    {
        // One stem twice, in two groups or as PNG and SVG.
        writeFile("a/shell/title.svg", "<svg/>");
        // Written second but named first in the message: the files are listed by path, not in the
        // order they were made.
        writeFile("a/menu/title.png", "png");
        ArtLibrary art;
        // The scan itself succeeds with a duplicate present; the clash is reported by check.
        ASSERT_TRUE(art.scan(path("a"), &error));
        EXPECT_FALSE(art.check({picture("title.png")}, warnings, &error));
        EXPECT_EQ(error, "two art files for 'title': a/menu/title.png and a/shell/title.svg");
    }
    {
        writeFile("b/shell/x.svg", "<svg/>");
        ArtLibrary art;
        ASSERT_TRUE(art.scan(path("b"), &error));
        EXPECT_FALSE(art.check({picture("x.png", "girl/missing.svg")}, warnings, &error));
        EXPECT_EQ(error, "m.json: pictures[0] \"art\" template 'girl/missing.svg' is not in b/");
    }
    {
        // A misspelt file belongs to nobody: a warning, so it is noticed.
        writeFile("c/shell/titel.svg", "<svg/>");
        ArtLibrary art;
        ASSERT_TRUE(art.scan(path("c"), &error));
        ASSERT_TRUE(art.check({picture("title.png")}, warnings, &error)) << error;
        // The list is shared by all the blocks and compared whole, so this also proves that the
        // two failed checks above added no warning.
        EXPECT_EQ(warnings, (std::vector<std::string>{"c/shell/titel.svg belongs to no picture"}));
    }
    // No folder at all: every picture is a placeholder.
    ArtLibrary none;
    // A missing folder is no error for scan, and choose then works without a check in between.
    ASSERT_TRUE(none.scan(path("nothing"), &error));
    EXPECT_EQ(none.choose(picture("title.png")).kind, ArtKind::Placeholder);
}

}  // namespace
}  // namespace greybox
