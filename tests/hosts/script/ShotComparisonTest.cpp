/*
 * Checks the screenshot comparison on small pictures filled in memory, so no image files are
 * involved. The tests build a golden and an actual picture with the fixture's helper, alter one
 * pixel, and compare. compareShots gives the pixel counts that within() turns into a verdict,
 * while differencePicture shows the outcome as an image.
 */
#include <gtest/gtest.h>

#include "hosts/script/ShotComparison.h"
#include "tests/engine/support/EngineTest.h"

namespace script {
namespace {

class ShotComparisonTest : public engine::testing::EngineTest {
protected:
    static engine::RefPtr<engine::Image> picture(int w, int h, engine::Color4B fill) {
        engine::RefPtr<engine::Image> image(engine::Image::create(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The bytes of a pixel lie in r, g, b, a order, which lets the tests address a
                // channel by index.
                uint8_t* p = image->pixelAt(x, y);
                p[0] = fill.r, p[1] = fill.g, p[2] = fill.b, p[3] = fill.a;
            }
        return image;
    }
};

TEST_F(ShotComparisonTest, APixelDiffersWhenAnyChannelIsBeyondTheTolerance) {
    struct Case {
        int channel;  // 0..3, alpha included
        int change;
        int tolerance;
        int64_t differing;
    };
    // The tolerance is inclusive: a change of 8 passes at 8 and a change of 9 does not. It applies
    // to the magnitude, so -9 counts too. At 255 nothing can differ, since two bytes are never
    // further apart; there 100 + 200 = 300 is stored as 44.
    const Case cases[] = {
        {0, 8, 8, 0}, {0, 9, 8, 1}, {1, -9, 8, 1}, {3, -1, 0, 1}, {2, 200, 255, 0},
    };
    auto golden = picture(4, 3, {100, 100, 100, 200});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " by " << c.change);
        auto actual = picture(4, 3, {100, 100, 100, 200});
        actual->pixelAt(2, 1)[c.channel] =
            static_cast<uint8_t>(actual->pixelAt(2, 1)[c.channel] + c.change);
        ShotDifference d = compareShots(*actual, *golden, c.tolerance);
        EXPECT_TRUE(d.sameSize);
        EXPECT_EQ(d.total, 12);
        EXPECT_EQ(d.differing, c.differing);
    }
}

TEST_F(ShotComparisonTest, TheShareIsAnUpperBoundAndASizeMismatchNeverMatches) {
    auto golden = picture(10, 10, {0, 0, 0, 255});
    auto actual = picture(10, 10, {0, 0, 0, 255});
    actual->pixelAt(0, 0)[0] = 255;
    ShotDifference d = compareShots(*actual, *golden, 8);
    // The limit itself still matches: 1 / 100 equals 0.01, but exceeds 0.009.
    EXPECT_TRUE(d.within(0.01));  // 1 of 100 pixels
    EXPECT_FALSE(d.within(0.009));

    // Tolerance 255 and share 1.0 would accept any pair of equal size, so only the extra row can
    // fail this one.
    ShotDifference sized = compareShots(*picture(10, 11, {0, 0, 0, 255}), *golden, 255);
    EXPECT_FALSE(sized.sameSize);
    EXPECT_FALSE(sized.within(1.0));
}

TEST_F(ShotComparisonTest, TheDifferencePictureMarksWhatDiffersOnAFadedGolden) {
    auto golden = picture(3, 2, {0, 0, 0, 255});
    auto actual = picture(4, 2, {0, 0, 0, 255});
    actual->pixelAt(1, 0)[1] = 90;
    engine::RefPtr<engine::Image> diff = differencePicture(*actual, *golden, 8);
    ASSERT_TRUE(diff);
    // The golden is 3 wide and the actual 4; the result takes the wider width, so column 3 can be
    // marked.
    ASSERT_EQ(diff->getWidth(), 4);
    const uint8_t magenta[] = {255, 0, 255, 255};
    EXPECT_TRUE(std::equal(magenta, magenta + 4, diff->pixelAt(1, 0)));
    EXPECT_TRUE(std::equal(magenta, magenta + 4, diff->pixelAt(3, 1)));  // outside the golden
    const uint8_t* same = diff->pixelAt(0, 1);
    EXPECT_EQ(same[0], 170);  // black, faded to light grey
    EXPECT_EQ(same[0], same[2]);
    EXPECT_EQ(same[3], 255);
}

}  // namespace
}  // namespace script
