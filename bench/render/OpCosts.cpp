/*
 * Replays each recorded frame that has a draw list through our renderer and through pixman, first
 * with nearest and then with bilinear sampling, and prints the mean time of its ops in
 * microseconds. Both sides add into arrays indexed by the op's position in the draw list, so one
 * index means the same op on either side; the sums by path, the sort and the detail lines all rest
 * on that. The path label is worked out from the op's geometry after the timing and has no
 * influence on it.
 */
#include "bench/render/OpCosts.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/render/DrawList.h"
#include "bench/render/PixmanReplay.h"
#include "bench/render/RealFrameBench.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// Which of our renderer's paths an op takes, as drawTexture decides it (near enough for a
// breakdown: the first pixel is taken before clipping).
const char* opPath(const benchframes::DrawOp& op, bool bilinear) {
    using Kind = benchframes::DrawOp::Kind;
    if (op.kind == Kind::Clear) return "clear";
    if (op.kind == Kind::Fill) return "fill";
    if (op.kind != Kind::Texture) return "clip/stencil";
    const auto block =
        benchframes::RecordingRenderer::storedBlock(*op.texture, op.source, op.rotated);
    // Tested before the transform, so a single stored texel gets this label even when it is drawn
    // 1:1.
    if (block.x1 - block.x0 == 1 && block.y1 - block.y0 == 1) return "one texel";
    // Maps target pixels to texels: the inverse takes a pixel back into the quad, then quadToTexel
    // takes it to the sheet.
    const AffineTransform m =
        benchframes::RecordingRenderer::quadToTexel(op.source, op.rotated, op.size) *
        op.transform.inverse();
    auto unit = [](float v) { return std::abs(std::abs(v) - 1.f) < 1e-5f; };
    auto zero = [](float v) { return std::abs(v) < 1e-5f; };
    // True when one pixel step is one texel step: upright, mirrored or a quarter turn. A picture
    // drawn at half size has m.a = 2 and fails.
    const bool grid = (unit(m.a) && zero(m.b) && zero(m.c) && unit(m.d)) ||
                      (zero(m.a) && unit(m.b) && unit(m.c) && zero(m.d));
    const Rect bounds = op.transform.apply(Rect{0, 0, op.size.width, op.size.height});
    // With unit steps every pixel centre has the same fraction within its texel, so testing one
    // pixel settles it for the whole quad.
    const Vec2 first =
        m.apply(Vec2{std::floor(bounds.getMinX()) + 0.5f, std::floor(bounds.getMinY()) + 0.5f});
    auto fraction = [](float v) { return v - std::floor(v); };
    // Bilinear needs the sample on a texel centre, where the neighbours have almost no weight:
    // 10.505 passes, 10.52 does not.
    auto onCentre = [&](float v) { return std::abs(fraction(v) - 0.5f) < 0.01f; };
    // Nearest only needs the sample away from a texel edge, where rounding could pick either
    // neighbour: 10.3 passes, 10.01 does not.
    auto clear = [&](float v) { return fraction(v) > 0.02f && fraction(v) < 0.98f; };
    const bool nearest = !bilinear || op.texture->isNearestSampling();
    if (grid &&
        ((onCentre(first.x) && onCentre(first.y)) || (nearest && clear(first.x) && clear(first.y))))
        return "1:1 blit";
    return "transformed";
}

}  // namespace

// --op-costs: where each real frame's time goes, by path and op by op, both sides (the
// mean over a few replays); the ops where ours loses most come first.
void printOpCosts() {
    using Clock = std::chrono::steady_clock;
    constexpr int kTurns = 30;
    for (const benchframes::RealFrame& frame : realFrames()) {
        if (!frame.list) continue;
        for (int bilinear = 0; bilinear < 2; ++bilinear) {
            const benchframes::DrawList& list = *frame.list;
            Renderer r(list.width, list.height);
            r.setSampling(bilinear ? Sampling::Bilinear : Sampling::Nearest);
            // The constructor converts pictures and prepares boxes and bands, so that work stays
            // out of the timed draws.
            benchframes::PixmanReplay p(list, bilinear);
            std::vector<double> ours(list.ops.size()), theirs(list.ops.size());
            for (int turn = 0; turn < kTurns; ++turn) {
                // The ops run in list order because clips and stencils set by one op affect those
                // after it.
                for (size_t i = 0; i < list.ops.size(); ++i) {
                    const auto t0 = Clock::now();
                    benchframes::replay(list.ops[i], r);
                    ours[i] += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
                }
                // Adds to each op's entry; ops the replay left out, such as fully transparent
                // ones, stay at zero.
                p.draw(&theirs);
            }
            double oursSum = 0, theirsSum = 0;
            std::vector<size_t> order(list.ops.size());
            for (size_t i = 0; i < order.size(); ++i) {
                order[i] = i;
                ours[i] /= kTurns;
                theirs[i] /= kTurns;
                oursSum += ours[i];
                theirsSum += theirs[i];
            }
            // Sorts indexes by time lost, not by ratio: 50 us against 20 comes before 3 against 1.
            // The time arrays themselves keep the draw list's order.
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return ours[a] - theirs[a] > ours[b] - theirs[b];
            });
            std::printf("\n%s %s: ours %.0f us, pixman %.0f us\n", frame.name.c_str(),
                        bilinear ? "bilinear" : "nearest", oursSum, theirsSum);
            std::map<std::string, std::array<double, 3>> byPath;  // ours, pixman, ops
            for (size_t i = 0; i < list.ops.size(); ++i) {
                // A path seen for the first time starts with three zeros, so adding to it at once
                // is fine.
                auto& sums = byPath[opPath(list.ops[i], bilinear != 0)];
                sums[0] += ours[i];
                sums[1] += theirs[i];
                sums[2] += 1;
            }
            // The last column is ours over pixman, printed as 0.00 when pixman spent no time on
            // that path.
            for (const auto& [path, sums] : byPath)
                std::printf("  %-12s %3.0f ops  ours %7.1f us  pixman %7.1f us  (%.2f)\n",
                            path.c_str(), sums[2], sums[0], sums[1],
                            sums[1] > 0 ? sums[0] / sums[1] : 0.0);
            for (size_t k = 0; k < std::min<size_t>(8, order.size()); ++k) {
                const benchframes::DrawOp& op = list.ops[order[k]];
                // The bounds of the whole transformed quad, before clipping to the target, so the
                // printed box can exceed the frame.
                const Rect box = op.transform.apply(Rect{0, 0, op.size.width, op.size.height});
                std::printf(
                    "  op %3zu kind %d  ours %7.1f us  pixman %7.1f us  box %.0fx%.0f "
                    "tex %dx%d src %.0fx%.0f rot %d tint %d,%d,%d,%d blend %d m %g %g %g %g "
                    "t %g %g\n",
                    order[k], static_cast<int>(op.kind), ours[order[k]], theirs[order[k]],
                    box.size.width, box.size.height, op.texture ? op.texture->getPixelsWide() : 0,
                    op.texture ? op.texture->getPixelsHigh() : 0, op.source.size.width,
                    op.source.size.height, op.rotated, op.color.r, op.color.g, op.color.b,
                    op.color.a, static_cast<int>(op.blend), op.transform.a, op.transform.b,
                    op.transform.c, op.transform.d, op.transform.tx, op.transform.ty);
            }
        }
    }
}
