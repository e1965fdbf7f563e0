// Pictures as the build writes them: librsvg's pixels in straight alpha, the size checks,
// artists' PNGs as they are, templates filled in, placeholders and the QA labels.
#include <gtest/gtest.h>

#include "ArtLibrary.h"
#include "PictureRenderer.h"
#include "ToolTestSupport.h"

namespace greybox {
namespace {

// The viewBox has the same size as the drawing, so one unit in `body` is one pixel and the tests
// can read pixels back at the coordinates they drew.
std::string svg(int w, int h, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " +
           std::to_string(h) + "\">" + body + "</svg>";
}

// Gives each test a scratch folder whose "art" subfolder plays the art library. A test writes
// files there, describes a picture with picture() and calls render(), which runs scan, check and
// render in the order the build needs.
class PictureRendererTest : public testing::ScratchFolderTest {
protected:
    // The source is fixed because the size fault quotes it, as in "(m.json: pictures[0])". `art`,
    // `index` and `params` are left for the test to set.
    GreyboxPicture picture(const std::string& name, int w, int h) const {
        GreyboxPicture p;
        p.name = name;
        p.width = w;
        p.height = h;
        p.source = "m.json: pictures[0]";
        return p;
    }
    // Renders `p` against the art folder as it is now.
    bool render(const GreyboxPicture& p, RenderedPicture& out, std::string* error,
                bool labels = false) {
        // Starts from an empty library each time, so a test may rewrite a file between two calls.
        // scan must come before check, which looks templates up among the scanned files and
        // records them for choose().
        art_ = ArtLibrary();
        // Warnings are dropped: with `p` as the only picture, art left over from an earlier call
        // in the same test would be reported as belonging to no picture.
        std::vector<std::string> warnings;
        if (!art_.scan(path("art"), error) || !art_.check({p}, warnings, error)) return false;
        return PictureRenderer(&art_, labels).render(p, out, error);
    }
    ArtLibrary art_;
};

TEST_F(PictureRendererTest, AnSvgIsRenderedOneToOneInStraightAlpha) {
    // Paints only the right half, x from 10 to 19, at half opacity.
    writeFile("art/shell/dot.svg", svg(20, 10,
                                       "<rect x=\"10\" width=\"10\" height=\"10\" fill=\"#FF8000\" "
                                       "fill-opacity=\"0.5\"/>"));
    RenderedPicture out;
    std::string error;
    ASSERT_TRUE(render(picture("dot.png", 20, 10), out, &error)) << error;
    EXPECT_EQ(out.kind, ArtKind::Svg);
    auto image = testing::decodePng(out.png);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getWidth(), 20);
    const uint8_t* left = image->pixelAt(2, 5);
    EXPECT_EQ(left[3], 0) << "the background stays transparent";
    const uint8_t* right = image->pixelAt(15, 5);
    // Premultiplied pixels would hold about 128 red and 64 green here. Dividing by the alpha
    // brings back 255 and 128, with a small tolerance for 8-bit rounding.
    EXPECT_NEAR(right[0], 0xFF, 1);
    EXPECT_NEAR(right[1], 0x80, 2) << "colour un-premultiplied";
    EXPECT_EQ(right[2], 0);
    EXPECT_NEAR(right[3], 128, 1);
}

TEST_F(PictureRendererTest, DrawingFaultsNameTheFile) {
    struct Case {
        std::string text, error;
    };
    // In order: a readable drawing of the wrong size, a viewBox with no width or height, a size in
    // millimetres, and an unclosed <g>. The last message ends in the XML reader's own words, so
    // only its start is listed.
    const Case cases[] = {
        {svg(10, 10, ""), "art/shell/x.svg: drawn at 10x10 but the picture is 20x10"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 10\"/>",
         "art/shell/x.svg: the <svg> needs width=\"20\" height=\"10\" in pixels"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20mm\" height=\"10mm\"/>",
         "art/shell/x.svg: the <svg> needs width=\"20\" height=\"10\" in pixels"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\"><g></svg>",
         "art/shell/x.svg: not a readable SVG ("},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, which works because render() scans the folder again.
        writeFile("art/shell/x.svg", c.text);
        RenderedPicture out;
        std::string error;
        EXPECT_FALSE(render(picture("x.png", 20, 10), out, &error)) << c.text;
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
    }
}

TEST_F(PictureRendererTest, OtherFilesAreNotLoaded) {
    // A drawing may not pull in files: the referenced picture stays out.
    std::vector<uint8_t> red;
    {
        // `red` is declared outside the scope, so the encoded bytes remain usable after the pool
        // has closed.
        engine::ScopedAutoreleasePool pool;
        engine::Image* image = engine::Image::create(4, 4);
        // Sets every byte, alpha included, so the picture would show up as opaque if it were
        // loaded.
        std::fill(image->getData(), image->getData() + image->getDataLen(), 0xFF);
        red = image->encodePng();
    }
    writeFile("outside.png", std::string(red.begin(), red.end()));
    writeFile("art/shell/x.svg",
              svg(4, 4,
                  "<image href=\"file://" + path("outside.png") +
                      "\" width=\"4\" height=\"4\"/><image href=\"../../outside.png\" "
                      "width=\"4\" height=\"4\"/>"));
    RenderedPicture out;
    std::string error;
    // The references are ignored rather than refused: rendering still succeeds.
    ASSERT_TRUE(render(picture("x.png", 4, 4), out, &error)) << error;
    auto image = testing::decodePng(out.png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(2, 2)[3], 0);
}

TEST_F(PictureRendererTest, AnArtistsPngIsUsedAsItIsWhenItHasTheSize) {
    std::vector<uint8_t> bytes;
    {
        engine::ScopedAutoreleasePool pool;
        engine::Image* image = engine::Image::create(6, 4);
        image->pixelAt(1, 1)[0] = 200;
        image->pixelAt(1, 1)[3] = 255;
        bytes = image->encodePng();
    }
    writeFile("art/menu/anniu1.png", std::string(bytes.begin(), bytes.end()));
    RenderedPicture out;
    std::string error;
    ASSERT_TRUE(render(picture("anniu1.png", 6, 4), out, &error)) << error;
    EXPECT_EQ(out.kind, ArtKind::Png);
    // Equal byte for byte, so the artist's file is passed through and not encoded again.
    EXPECT_EQ(out.png, bytes);

    // The same file is now asked for at 8x4. It is not scaled: the message gives the file's size
    // first, then the picture's.
    EXPECT_FALSE(render(picture("anniu1.png", 8, 4), out, &error));
    EXPECT_EQ(error, "art/menu/anniu1.png: 6x4 but anniu1.png is 8x4 (m.json: pictures[0])");
    writeFile("art/menu/anniu1.png", "not a png");
    EXPECT_FALSE(render(picture("anniu1.png", 6, 4), out, &error));
    EXPECT_EQ(error, "art/menu/anniu1.png: not a readable PNG");
}

TEST_F(PictureRendererTest, ATemplateIsFilledForEachMember) {
    // The rectangle fills the picture in the given color. The black 4x4 square in the corner
    // belongs to variant 2 alone.
    writeFile("art/girl/swatch.svg",
              svg(8, 8,
                  "<rect width=\"{{width}}\" height=\"{{height}}\" fill=\"{{color}}\"/>"
                  "<rect data-variant=\"2\" width=\"4\" height=\"4\" fill=\"#000000\"/>"));
    // The picture's stem is swatch1 and the file's is swatch, so the file is found through `art`
    // and not by its name.
    GreyboxPicture one = picture("swatch1.png", 8, 8);
    one.art = "girl/swatch.svg";
    one.index = 1;
    one.params["color"] = "#00FF00";
    // Copies `art` and `params` too; with no "variant" param, the index decides which elements
    // stay.
    GreyboxPicture two = one;
    two.name = "swatch2.png";
    two.index = 2;
    RenderedPicture out;
    std::string error;
    ASSERT_TRUE(render(one, out, &error)) << error;
    EXPECT_EQ(out.kind, ArtKind::Template);
    auto first = testing::decodePng(out.png);
    ASSERT_TRUE(first);
    // (1,1) lies inside the corner square, so full green shows that the square was removed for
    // index 1.
    EXPECT_EQ(first->pixelAt(1, 1)[1], 0xFF);
    ASSERT_TRUE(render(two, out, &error)) << error;
    auto second = testing::decodePng(out.png);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pixelAt(1, 1)[1], 0) << "the second variant's square";
    // Outside the square the color still shows, so only the corner differs between the members.
    EXPECT_EQ(second->pixelAt(6, 6)[1], 0xFF);
}

TEST_F(PictureRendererTest, APictureWithNoArtIsANeutralCard) {
    RenderedPicture out;
    std::string error;
    // No art is written and `art` is empty, so choose() finds neither a file nor a template. A
    // missing art folder is no fault in scan().
    ASSERT_TRUE(render(picture("new.png", 30, 30), out, &error)) << error;
    EXPECT_EQ(out.kind, ArtKind::Placeholder);
    auto neutral = testing::decodePng(out.png);
    ASSERT_TRUE(neutral);
    EXPECT_EQ(neutral->pixelAt(8, 20)[3], 255);
}

TEST_F(PictureRendererTest, TheQaFlavourStampsTheNameOnEveryKind) {
    // The fill's red value is 0xF8, far above the limit of 64 used below, so dark pixels can come
    // only from the label.
    writeFile("art/shell/plain.svg",
              svg(160, 40, "<rect width=\"160\" height=\"40\" fill=\"#F8BBD0\"/>"));
    RenderedPicture bare, labelled;
    std::string error;
    ASSERT_TRUE(render(picture("plain.png", 160, 40), bare, &error)) << error;
    ASSERT_TRUE(render(picture("plain.png", 160, 40), labelled, &error, true)) << error;
    auto a = testing::decodePng(bare.png), b = testing::decodePng(labelled.png);
    ASSERT_TRUE(a && b);
    int changed = 0, dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x) {
            // Compares the red channel alone, which is enough against this pale fill.
            changed += a->pixelAt(x, y)[0] != b->pixelAt(x, y)[0];
            dark += b->pixelAt(x, y)[0] < 64;
        }
    EXPECT_GT(dark, 50) << "dark letters";
    EXPECT_EQ(a->pixelAt(0, 0)[0], b->pixelAt(0, 0)[0]) << "the edges are left alone";
    // The label must change more pixels than its dark ones.
    EXPECT_GT(changed, dark);
    // Too small for a label: unchanged.
    ASSERT_TRUE(render(picture("tiny.png", 6, 6), bare, &error)) << error;
    // No art matches tiny.png, so both runs draw the placeholder, and the PNGs must match byte for
    // byte.
    ASSERT_TRUE(render(picture("tiny.png", 6, 6), labelled, &error, true)) << error;
    EXPECT_EQ(bare.png, labelled.png);
}

}  // namespace
}  // namespace greybox
