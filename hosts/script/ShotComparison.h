// Compares a screenshot with a golden picture as decoded pixels: a pixel differs when any
// channel (alpha included) is more than `tolerance` apart, and the shot matches when the
// share of differing pixels is at most the allowed share. PNG bytes never decide, so a
// re-encoded golden with the same pixels still matches.
#pragma once

#include <cstdint>

#include "engine/base/Object.h"
#include "engine/render/Image.h"

namespace script {

struct ShotDifference {
    bool sameSize = true;
    int64_t differing = 0;  // pixels; every pixel of the larger picture when sizes differ
    int64_t total = 0;      // pixels of the actual picture
    double share() const {
        return total > 0 ? static_cast<double>(differing) / static_cast<double>(total) : 0.0;
    }
    bool within(double allowedShare) const { return sameSize && share() <= allowedShare; }
};

// The defaults of `expect shot`: small enough to catch a missing or moved piece the size
// of a button, loose enough for antialiased edges that shift by a step.
constexpr int kDefaultShotTolerance = 8;
constexpr double kDefaultShotShare = 0.001;

ShotDifference compareShots(const engine::Image& actual, const engine::Image& golden,
                            int tolerance);

// A picture the size of `actual` that shows the golden faded to light grey, with every
// differing pixel (and every pixel outside the golden) in opaque magenta.
engine::RefPtr<engine::Image> differencePicture(const engine::Image& actual,
                                                const engine::Image& golden, int tolerance);

}  // namespace script
