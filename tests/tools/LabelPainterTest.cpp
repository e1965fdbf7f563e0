/*
 * Paints labels onto fresh pictures and measures the ink they leave. inkBox collects the pixels
 * that differ from the fill, and the tests judge centring, margins and fit from its count and
 * bounds. The fixture opens the default font before each test, which paint depends on: a painter
 * whose open failed refuses to draw.
 */
#include <gtest/gtest.h>

#include <climits>

#include "LabelPainter.h"
#include "ShapePainter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"

namespace greybox {
namespace {

// The bounds start reversed so that the first ink pixel sets all four. Without ink they stay that
// way, so check the pixel count before relying on them.
struct InkBox {
    int pixels = 0, minX = INT_MAX, maxX = -1, minY = INT_MAX, maxY = -1;
};

// Where the picture differs from the plain fill colour.
InkBox inkBox(const engine::Image& image, Rgba fill) {
    InkBox box;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const uint8_t* p = image.pixelAt(x, y);
            // One differing channel is enough to count as ink, so blended edge pixels count too,
            // and so does black ink on a transparent black picture, where only alpha changes.
            if (p[0] == fill.r && p[1] == fill.g && p[2] == fill.b && p[3] == fill.a) continue;
            ++box.pixels;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
    return box;
}

class LabelPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test paints without a
        // font.
        ASSERT_TRUE(painter_.open(LabelPainter::kDefaultFont, &error)) << error;
    }
    LabelPainter painter_;
    // The tests keep images as raw pointers and do not release them; this pool holds them until
    // the fixture is destroyed.
    engine::ScopedAutoreleasePool pool_;
};

TEST_F(LabelPainterTest, LabelIsDrawnCentredInsideThePicture) {
    const Rgba fill{40, 60, 160, 255};
    engine::Image* image = engine::Image::create(160, 60);
    ShapePainter::paint(*image, Shape::Rect, fill);
    ASSERT_TRUE(painter_.paint(*image, "brow1.png", LabelPainter::inkFor(Shape::Rect, fill)));
    InkBox box = inkBox(*image, fill);
    EXPECT_GT(box.pixels, 100);
    // Centred to within a pixel or two, and well inside the picture.
    EXPECT_NEAR((box.minX + box.maxX) / 2.0, 80, 2);
    EXPECT_NEAR((box.minY + box.maxY) / 2.0, 30, 2);
    EXPECT_GT(box.minX, 4);
    EXPECT_LT(box.maxX, 156);
    // White ink on a dark fill: the brightest pixel is white.
    int brightest = 0;
    // Reading green alone is enough: the fill has 60 there, so 255 has to come from the ink.
    for (int y = box.minY; y <= box.maxY; ++y)
        for (int x = box.minX; x <= box.maxX; ++x)
            brightest = std::max(brightest, int(image->pixelAt(x, y)[1]));
    EXPECT_EQ(brightest, 255);
}

TEST_F(LabelPainterTest, LongNamesShrinkToFitNarrowPictures) {
    const Rgba fill{230, 230, 230, 255};
    engine::Image* image = engine::Image::create(120, 40);
    ShapePainter::paint(*image, Shape::Rect, fill);
    ASSERT_TRUE(
        painter_.paint(*image, "a_rather_long_name.png", LabelPainter::inkFor(Shape::Rect, fill)));
    InkBox box = inkBox(*image, fill);
    // This has to hold for the margin checks to mean anything, since an empty box, with minX at
    // INT_MAX and maxX at -1, would pass both.
    EXPECT_GT(box.pixels, 0);
    // 20 px text would be twice as wide as the picture; the shrunk text keeps a margin.
    EXPECT_GE(box.minX, 4);
    // The last column is 119, so 115 leaves the same 4 pixels on the right as on the left.
    EXPECT_LE(box.maxX, 115);
}

TEST_F(LabelPainterTest, InkAndTooSmallPictures) {
    // A light fill gets black ink and a dark one white.
    EXPECT_EQ(LabelPainter::inkFor(Shape::Rect, {250, 250, 200, 255}), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(LabelPainter::inkFor(Shape::Ellipse, {20, 20, 90, 255}), (Rgba{255, 255, 255, 255}));
    // A frame is labelled in its own colour, made opaque: alpha 100 becomes 255.
    EXPECT_EQ(LabelPainter::inkFor(Shape::Frame, {20, 90, 20, 100}), (Rgba{20, 90, 20, 255}));

    // A height of 7 is too little for a label. paint then returns false and leaves the picture as
    // it was.
    engine::Image* tiny = engine::Image::create(40, 7);
    EXPECT_FALSE(painter_.paint(*tiny, "x.png", {0, 0, 0, 255}));
    EXPECT_EQ(inkBox(*tiny, {0, 0, 0, 0}).pixels, 0);
    // Transparent pictures get ink with its own alpha.
    engine::Image* clear = engine::Image::create(100, 40);
    ASSERT_TRUE(painter_.paint(*clear, "clear.png", {0, 0, 0, 255}));
    EXPECT_GT(inkBox(*clear, {0, 0, 0, 0}).pixels, 0);

    // The same picture took a label from the working painter above, so the refusal below is due to
    // the font that failed to load.
    LabelPainter broken;
    std::string error;
    EXPECT_FALSE(broken.open("/nonexistent/font.ttf", &error));
    EXPECT_EQ(error, "cannot load the font /nonexistent/font.ttf");
    EXPECT_FALSE(broken.paint(*clear, "x.png", {0, 0, 0, 255}));
}

}  // namespace
}  // namespace greybox
