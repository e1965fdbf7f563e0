/*
 * Paints shapes into small images and checks chosen pixels, mostly their alpha, against coverage
 * worked out by hand. The tests go from plain shapes filling the image to patterns, then to
 * pictures confined to an area, and last to parts blended over a finished picture. Each test opens
 * an autorelease pool before it creates an image and uses the plain image pointers within that
 * pool's scope. Several tests paint the same image twice and so also rely on paint clearing what
 * was there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ShapePainter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"

namespace greybox {
namespace {

constexpr Rgba kRed{200, 20, 20, 255};

int alphaAt(const engine::Image& image, int x, int y) { return image.pixelAt(x, y)[3]; }

// Counts pixels whose alpha lies strictly between 0 and 255.
int partialPixels(const engine::Image& image) {
    // Each comparison yields a bool that is added as 0 or 1.
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += alphaAt(image, x, y) > 0 && alphaAt(image, x, y) < 255;
    return n;
}

TEST(ShapePainterTest, AlphaInsideOnTheEdgeAndOutside) {
    engine::ScopedAutoreleasePool pool;
    struct Case {
        Shape shape;
        int corner, centre, edgeMiddle;  // alpha at (0,0), the centre, (w/2, 0)
        bool antialiased;                // some pixels partly covered
    };
    // The fields are the shape, the alpha at the corner, the centre and the top middle, then
    // whether soft edges are expected. RoundRect differs from Rect at the cut corners, and Frame
    // is the reverse of Ellipse: solid at the corner, empty in the centre.
    const Case cases[] = {
        {Shape::Rect, 255, 255, 255, false}, {Shape::RoundRect, 0, 255, 255, true},
        {Shape::Ellipse, 0, 255, -1, true},  // the top middle straddles the edge
        {Shape::Frame, 255, 0, 255, false},  {Shape::Blank, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        engine::Image* image = engine::Image::create(80, 50);
        ShapePainter::paint(*image, c.shape, kRed);
        // Failures in the shared loop body would look alike, so the shape's number is added to
        // each message.
        SCOPED_TRACE(static_cast<int>(c.shape));
        EXPECT_EQ(alphaAt(*image, 0, 0), c.corner);
        EXPECT_EQ(alphaAt(*image, 79, 49), c.corner);
        EXPECT_EQ(alphaAt(*image, 40, 25), c.centre);
        // A negative value means the alpha there is not pinned to an exact number.
        if (c.edgeMiddle >= 0) {
            EXPECT_EQ(alphaAt(*image, 40, 0), c.edgeMiddle);
        }
        // Sharp shapes must have no soft pixel at all, so this checks both directions.
        EXPECT_EQ(partialPixels(*image) > 0, c.antialiased);
        // Covered pixels carry the colour; uncovered ones are (0, 0, 0, 0).
        const uint8_t* centre = image->pixelAt(40, 25);
        if (c.centre) {
            EXPECT_EQ(centre[0], kRed.r);
        }
        const uint8_t* corner = image->pixelAt(0, 0);
        // OR-ing the channels gives 0 just when all three are 0, so a colour left behind under
        // zero alpha is caught.
        if (!c.corner) {
            EXPECT_EQ(corner[0] | corner[1] | corner[2], 0);
        }
    }
}

TEST(ShapePainterTest, EllipseEdgeFadesOutwards) {
    engine::ScopedAutoreleasePool pool;
    engine::Image* image = engine::Image::create(64, 64);
    ShapePainter::paint(*image, Shape::Ellipse, kRed);
    // Along the horizontal axis: solid, then partial at the rim, then nothing past it.
    EXPECT_EQ(alphaAt(*image, 32, 32), 255);
    EXPECT_EQ(alphaAt(*image, 62, 32), 255);
    EXPECT_EQ(alphaAt(*image, 63, 32), 255);
    // On the diagonal the rim crosses pixels partly.
    int rim = alphaAt(*image, 9, 9) + alphaAt(*image, 10, 10);
    EXPECT_GT(partialPixels(*image), 20);
    // The circle has radius 32 around (32, 32), so on the diagonal its rim lies at 32 - 32 /
    // sqrt(2), about 9.4, inside pixel (9, 9).
    EXPECT_GT(rim, 0);
    EXPECT_EQ(alphaAt(*image, 5, 5), 0);
    // Symmetric left to right and top to bottom.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // With 64 columns there is no middle one: column 0 mirrors column 63, and 31 mirrors
            // 32. ASSERT stops at the first mismatch instead of reporting thousands.
            ASSERT_EQ(alphaAt(*image, x, y), alphaAt(*image, 63 - x, y));
            ASSERT_EQ(alphaAt(*image, x, y), alphaAt(*image, x, 63 - y));
        }
}

TEST(ShapePainterTest, TranslucentColourScalesCoverageAndFrameWidthFollowsSize) {
    engine::ScopedAutoreleasePool pool;
    engine::Image* image = engine::Image::create(40, 40);
    ShapePainter::paint(*image, Shape::Rect, {10, 20, 30, 128});
    // A fully covered pixel takes the colour's own alpha, not 255.
    EXPECT_EQ(alphaAt(*image, 3, 3), 128);

    // The three results fit a twentieth of the shorter side with a minimum of 1: 120 / 20 = 6, 40
    // / 20 = 2, and 3 / 20 would round down to 0.
    EXPECT_EQ(ShapePainter::frameWidth(200, 120), 6);
    EXPECT_EQ(ShapePainter::frameWidth(120, 40), 2);
    EXPECT_EQ(ShapePainter::frameWidth(3, 3), 1);
    ShapePainter::paint(*image, Shape::Frame, kRed);  // repaints from transparent
    // In a 40 pixel square the frame is 2 wide, so columns 0-1 and 38-39 are solid and 2 to 37 are
    // empty at mid height.
    EXPECT_EQ(alphaAt(*image, 1, 20), 255);
    EXPECT_EQ(alphaAt(*image, 2, 20), 0);
    EXPECT_EQ(alphaAt(*image, 37, 20), 0);
    EXPECT_EQ(alphaAt(*image, 38, 20), 255);
}

TEST(ShapePainterTest, PatternsCoverAboutHalfOrAFifthAndLeaveGaps) {
    engine::ScopedAutoreleasePool pool;
    struct Case {
        Shape shape;
        double least, most;  // share of covered pixels
    };
    for (const Case& c : {Case{Shape::Stripes, 0.4, 0.6}, Case{Shape::Dots, 0.15, 0.45}}) {
        engine::Image* image = engine::Image::create(100, 100);
        ShapePainter::paint(*image, c.shape, kRed);
        // Just fully opaque pixels count, so the soft edges of the dots lower their share.
        // Dividing by 10000, the pixels in a 100 by 100 image, gives the fraction.
        int covered = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) covered += alphaAt(*image, x, y) == 255;
        SCOPED_TRACE(static_cast<int>(c.shape));
        EXPECT_GT(covered / 10000.0, c.least);
        EXPECT_LT(covered / 10000.0, c.most);
    }
}

TEST(ShapePainterTest, AnAreaKeepsTheShapeInsideItAndAGradientRunsTopToBottom) {
    engine::ScopedAutoreleasePool pool;
    GreyboxPicture picture;
    picture.shape = Shape::Gradient;
    // The area is x, y, width and height: columns 10 to 39 and rows 20 to 60. The odd height gives
    // an exact middle row, 40, where the second of three evenly spread stops must appear unmixed.
    picture.area = {10, 20, 30, 41};
    picture.stops = {{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 255}};
    engine::Image* image = engine::Image::create(50, 80);
    ShapePainter::paint(*image, picture);
    EXPECT_EQ(alphaAt(*image, 9, 40), 0);
    EXPECT_EQ(alphaAt(*image, 40, 40), 0);
    EXPECT_EQ(alphaAt(*image, 20, 19), 0);
    EXPECT_EQ(alphaAt(*image, 20, 61), 0);
    // The three samples sit in different columns, so a gradient that ran sideways would fail.
    const uint8_t* top = image->pixelAt(10, 20);
    const uint8_t* middle = image->pixelAt(39, 40);
    const uint8_t* bottom = image->pixelAt(25, 60);
    EXPECT_EQ((std::vector<int>{top[0], top[2], top[3]}), (std::vector<int>{255, 0, 255}));
    EXPECT_EQ((std::vector<int>{middle[0], middle[2]}), (std::vector<int>{0, 255}));
    EXPECT_EQ((std::vector<int>{bottom[0], bottom[2], bottom[3]}), (std::vector<int>{0, 0, 255}));

    picture.shape = Shape::Ellipse;  // any shape fits its area
    picture.color = kRed;
    ShapePainter::paint(*image, picture);
    EXPECT_EQ(alphaAt(*image, 25, 40), 255);
    // The gradient had filled this corner of the area, so alpha 0 also shows that the old picture
    // was cleared.
    EXPECT_EQ(alphaAt(*image, 10, 20), 0);
    EXPECT_EQ(alphaAt(*image, 5, 5), 0);
}

TEST(ShapePainterTest, PartsAreDrawnOverThePictureInTheirBoxes) {
    engine::ScopedAutoreleasePool pool;
    engine::Image* image = engine::Image::create(20, 10);
    ShapePainter::paint(*image, Shape::Rect, Rgba{0, 0, 255, 255});
    // The first box covers columns 2 to 5 and rows 3 to 4, so (6, 4) and (3, 5) are the nearest
    // pixels just outside it.
    ShapePainter::paintParts(*image, {GreyboxPart{Shape::Rect, 2, 3, 4, 2, kRed},
                                      GreyboxPart{Shape::Rect, 10, 0, 5, 5, Rgba{0, 255, 0, 128}}});
    const uint8_t* inside = image->pixelAt(3, 4);
    EXPECT_EQ(inside[0], 200);
    EXPECT_EQ(inside[3], 255);
    EXPECT_EQ(image->pixelAt(6, 4)[2], 255);  // right of the first box: the picture itself
    EXPECT_EQ(image->pixelAt(3, 5)[2], 255);  // below it
    // A translucent part blends over what is below it.
    const uint8_t* blended = image->pixelAt(12, 2);
    EXPECT_EQ(blended[3], 255);
    // Alpha 128 of 255 gives green 255 * 128 / 255 = 128 and leaves blue 255 * 127 / 255 = 127.
    // The tolerance of 1 allows for rounding.
    EXPECT_NEAR(blended[1], 128, 1);
    EXPECT_NEAR(blended[2], 127, 1);
}

}  // namespace
}  // namespace greybox
