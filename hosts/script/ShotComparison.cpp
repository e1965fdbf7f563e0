/*
 * Counts how many pixels of two decoded images differ, and paints where they lie. Both entry
 * points judge a pixel through pixelsDiffer with the caller's tolerance, so for images of equal
 * size the magenta pixels are exactly the ones counted. They part on unequal sizes: the count
 * gives up on single pixels, while the picture still compares the area both images cover.
 */
#include "hosts/script/ShotComparison.h"

#include <algorithm>
#include <cstdlib>

namespace script {
namespace {

// The bound is inclusive: with a tolerance of 8, channel values 100 and 108 count as equal, 100
// and 109 do not.
bool pixelsDiffer(const uint8_t* a, const uint8_t* b, int tolerance) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > tolerance) return true;
    return false;
}

bool inside(const engine::Image& image, int x, int y) {
    return x < image.getWidth() && y < image.getHeight();
}

}  // namespace

ShotDifference compareShots(const engine::Image& actual, const engine::Image& golden,
                            int tolerance) {
    ShotDifference result;
    result.total = int64_t(actual.getWidth()) * actual.getHeight();
    if (actual.getWidth() != golden.getWidth() || actual.getHeight() != golden.getHeight()) {
        result.sameSize = false;
        // Taking the larger area keeps the count from falling below total: 10x10 against 20x10
        // reports 200 differing of 100.
        result.differing =
            std::max<int64_t>(result.total, int64_t(golden.getWidth()) * golden.getHeight());
        return result;
    }
    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x)
            if (pixelsDiffer(actual.pixelAt(x, y), golden.pixelAt(x, y), tolerance))
                ++result.differing;
    return result;
}

engine::RefPtr<engine::Image> differencePicture(const engine::Image& actual,
                                                const engine::Image& golden, int tolerance) {
    engine::RefPtr<engine::Image> picture(
        engine::Image::create(actual.getWidth(), actual.getHeight()));
    if (!picture) return nullptr;
    for (int y = 0; y < actual.getHeight(); ++y) {
        for (int x = 0; x < actual.getWidth(); ++x) {
            uint8_t* out = picture->pixelAt(x, y);
            const uint8_t* a = actual.pixelAt(x, y);
            // The bounds test must come first, because it keeps pixelAt from being asked for a
            // position the golden lacks.
            if (!inside(golden, x, y) || pixelsDiffer(a, golden.pixelAt(x, y), tolerance)) {
                out[0] = 255, out[1] = 0, out[2] = 255, out[3] = 255;
                continue;
            }
            const uint8_t* g = golden.pixelAt(x, y);
            // Light grey keeps the layout readable while the magenta stands out.
            int luma = (g[0] * 3 + g[1] * 6 + g[2]) / 10;
            // Maps luma 0..255 onto 170..255, so black turns mid-light grey and white stays white.
            uint8_t grey = static_cast<uint8_t>(170 + luma / 3);
            out[0] = out[1] = out[2] = grey;
            out[3] = 255;
        }
    }
    return picture;
}

}  // namespace script
