// The heavy frame: a 768 x 1024 opaque background and 60 sprites (sides 64 to 512, soft
// shapes with transparent corners; a third 1:1 on the pixel grid, a third scaled 0.5 to
// 1.5, a third rotated; half of them at opacity 0.3 to 0.95), drawn by our renderer and by
// pixman with the same filter, one thread. BM_Kind draws each kind of sprite alone, ours
// and pixman's in turns, in nanoseconds per covered pixel. Beside it the real game's frames
// (RealFrames.h): each recorded once, then replayed through our renderer and through pixman
// in turns. The run ends with the ratios ours / pixman and clear / blit against memcpy of
// the frame. With --check-margins only the interleaved frame pairs run, briefly, and the
// program fails when ours has fallen behind pixman.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/MarginCheck.h"
#include "bench/render/DrawList.h"
#include "bench/render/PixmanPeer.h"
#include "bench/render/PixmanReplay.h"
#include "bench/render/RealFrames.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;

struct Placement {
    RefPtr<Texture> texture;
    AffineTransform quadToWorld;
    uint8_t opacity = 255;
};

// A soft-edged rounded rectangle or disc: transparent corners, an antialiased rim.
Image* makeShape(int w, int h, std::mt19937& random, bool disc) {
    Image* image = Image::create(w, h);
    const uint8_t r = random() % 256, g = random() % 256, b = random() % 256;
    const float radius = disc ? std::min(w, h) / 2.f : std::min(w, h) / 5.f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float cx = std::clamp(px, radius, w - radius),
                        cy = std::clamp(py, radius, h - radius);
            const float d = std::hypot(px - cx, py - cy);
            const float a = std::clamp(radius - d + 0.5f, 0.f, 1.f);
            uint8_t* p = image->pixelAt(x, y);
            p[0] = static_cast<uint8_t>(r * (0.6f + 0.4f * x / w));
            p[1] = static_cast<uint8_t>(g * (0.6f + 0.4f * y / h));
            p[2] = b;
            p[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return image;
}

struct Frame {
    RefPtr<Texture> background;
    std::vector<Placement> sprites;
};

const Frame& heavyFrame() {
    static Frame frame = [] {
        Frame f;
        std::mt19937 random(20241223);
        Image* bg = Image::create(kWidth, kHeight);
        for (size_t i = 0; i < bg->getDataLen(); i += 4) {
            bg->getData()[i] = static_cast<uint8_t>(i / 4 % 251);
            bg->getData()[i + 1] = static_cast<uint8_t>(i / 4 / kWidth % 256);
            bg->getData()[i + 2] = 120;
            bg->getData()[i + 3] = 255;
        }
        f.background = Texture::createWithImage(bg);
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        for (int i = 0; i < 60; ++i) {
            const int w = 64 + static_cast<int>(random() % 449),
                      h = 64 + static_cast<int>(random() % 449);
            Placement p;
            p.texture = Texture::createWithImage(makeShape(w, h, random, i % 2 == 0));
            const float x = std::floor(unit(random) * kWidth),
                        y = std::floor(unit(random) * kHeight);
            AffineTransform t = AffineTransform::translation(x, y);
            if (i % 3 == 1) {
                const float s = 0.5f + unit(random);
                t = t * AffineTransform::scaling(s, s);
            } else if (i % 3 == 2) {
                t = t * AffineTransform::rotationClockwise(unit(random) * 360.f);
            }
            // Centred on (x, y), as an anchored sprite is.
            p.quadToWorld = t * AffineTransform::translation(-w / 2.f, -h / 2.f);
            if (i % 3 == 0) p.quadToWorld = AffineTransform::translation(x - w / 2, y - h / 2);
            p.opacity =
                (i / 3) % 2 == 0
                    ? 255
                    : static_cast<uint8_t>(std::lround((0.3f + 0.65f * unit(random)) * 255));
            f.sprites.push_back(std::move(p));
        }
        AutoreleasePool::current().drain();
        return f;
    }();
    return frame;
}

// Sprite i is of kind i % 3: 0 drawn 1:1, 1 scaled, 2 rotated.
constexpr int kAllKinds = -1;

// The whole frame, or only the sprites of one kind (no background).
void drawOurs(Renderer& r, const Frame& f, int kind = kAllKinds) {
    const Texture& bg = *f.background;
    if (kind == kAllKinds)
        r.drawTexture(bg, Rect{Vec2{}, bg.getContentSize()}, false, AffineTransform::identity(),
                      bg.getContentSize(), Color4B{255, 255, 255, 255});
    for (size_t i = 0; i < f.sprites.size(); ++i) {
        if (kind != kAllKinds && static_cast<int>(i % 3) != kind) continue;
        const Placement& p = f.sprites[i];
        const Size size = p.texture->getContentSize();
        r.drawTexture(*p.texture, Rect{Vec2{}, size}, false, p.quadToWorld, size,
                      Color4B{255, 255, 255, p.opacity});
    }
}

// pixman's own images, in its fastest order (a8r8g8b8, premultiplied).
struct PixmanFrame {
    std::vector<std::vector<uint32_t>> buffers;
    std::vector<pixman_image_t*> images;  // [0] is the background
    std::vector<uint32_t> target;
    pixman_image_t* dst = nullptr;
    ~PixmanFrame() {
        for (auto* image : images) pixman_image_unref(image);
        if (dst) pixman_image_unref(dst);
    }
};

PixmanFrame& pixmanFrame() {
    static PixmanFrame pf = [] {
        PixmanFrame p;
        const Frame& f = heavyFrame();
        p.buffers.resize(f.sprites.size() + 1);
        p.images.push_back(benchpixman::toPixman(*f.background, p.buffers[0]));
        for (size_t i = 0; i < f.sprites.size(); ++i)
            p.images.push_back(benchpixman::toPixman(*f.sprites[i].texture, p.buffers[i + 1]));
        p.target.resize(static_cast<size_t>(kWidth) * kHeight);
        p.dst =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, p.target.data(), kWidth * 4);
        return p;
    }();
    return pf;
}

void drawPixman(PixmanFrame& p, const Frame& f, pixman_filter_t filter, int kind = kAllKinds) {
    if (kind == kAllKinds)
        pixman_image_composite32(PIXMAN_OP_SRC, p.images[0], nullptr, p.dst, 0, 0, 0, 0, 0, 0,
                                 kWidth, kHeight);
    for (size_t i = 0; i < f.sprites.size(); ++i) {
        if (kind != kAllKinds && static_cast<int>(i % 3) != kind) continue;
        const Placement& s = f.sprites[i];
        pixman_image_t* src = p.images[i + 1];
        const Size size = s.texture->getContentSize();
        pixman_image_t* mask = nullptr;
        if (s.opacity != 255) {
            pixman_color_t c{0, 0, 0, static_cast<uint16_t>(s.opacity * 257)};
            mask = pixman_image_create_solid_fill(&c);
        }
        // Destination box of the sprite in pixman's rows-down space.
        const Rect world = s.quadToWorld.apply(Rect{0, 0, size.width, size.height});
        const int x0 = std::max(0, static_cast<int>(std::floor(world.getMinX())));
        const int x1 = std::min(kWidth, static_cast<int>(std::ceil(world.getMaxX())));
        const int y0 = std::max(0, static_cast<int>(std::floor(kHeight - world.getMaxY())));
        const int y1 = std::min(kHeight, static_cast<int>(std::ceil(kHeight - world.getMinY())));
        if (x0 >= x1 || y0 >= y1) {
            if (mask) pixman_image_unref(mask);
            continue;
        }
        const AffineTransform& q = s.quadToWorld;
        const bool grid = q.a == 1.f && q.b == 0.f && q.c == 0.f && q.d == 1.f;
        if (grid) {
            // No transform: pixman's plain composite with source offsets.
            pixman_image_set_transform(src, nullptr);
            const int sx = x0 - static_cast<int>(q.tx);
            const int sy = y0 - static_cast<int>(kHeight - q.ty - size.height);
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, p.dst, sx, sy, 0, 0, x0, y0,
                                     x1 - x0, y1 - y0);
        } else {
            // Destination (rows down) -> world (y up) -> quad -> texel (rows down).
            const AffineTransform flip{1.f, 0.f, 0.f, -1.f, 0.f, static_cast<float>(kHeight)};
            const AffineTransform toTexel{1.f, 0.f, 0.f, -1.f, 0.f, size.height};
            const AffineTransform m = toTexel * q.inverse() * flip;
            const pixman_transform_t t =
                benchpixman::toPixmanTransform({m.a, m.b, m.c, m.d, m.tx, m.ty});
            pixman_image_set_transform(src, &t);
            pixman_image_set_filter(src, filter, nullptr, 0);
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, p.dst, x0, y0, 0, 0, x0, y0,
                                     x1 - x0, y1 - y0);
        }
        if (mask) pixman_image_unref(mask);
    }
}

void BM_FrameOurs(benchmark::State& state) {
    const Frame& f = heavyFrame();
    Renderer r(kWidth, kHeight);
    r.setSampling(state.range(0) ? Sampling::Bilinear : Sampling::Nearest);
    for (auto _ : state) {
        drawOurs(r, f);
        benchmark::DoNotOptimize(r.getPixels());
        benchmark::ClobberMemory();
    }
}

void BM_FramePixman(benchmark::State& state) {
    const Frame& f = heavyFrame();
    PixmanFrame& p = pixmanFrame();
    const pixman_filter_t filter = state.range(0) ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
    for (auto _ : state) {
        drawPixman(p, f, filter);
        benchmark::DoNotOptimize(p.target.data());
        benchmark::ClobberMemory();
    }
}

// Both renderers in turns within one benchmark, so a busy machine slows both alike; the
// ratio of the fastest frames is reported beside the ratio of the means.
void BM_FrameRatio(benchmark::State& state) {
    const Frame& f = heavyFrame();
    PixmanFrame& p = pixmanFrame();
    const bool bilinear = state.range(0) != 0;
    Renderer r(kWidth, kHeight);
    r.setSampling(bilinear ? Sampling::Bilinear : Sampling::Nearest);
    const pixman_filter_t filter = bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
    benchpixman::timeInTurns(
        state, [&] { drawOurs(r, f); }, [&] { drawPixman(p, f, filter); });
}

// Target pixels whose centres the sprites of one kind cover (counted once per sprite).
double coveredPixels(const Frame& f, int kind) {
    double covered = 0;
    for (size_t i = 0; i < f.sprites.size(); ++i) {
        if (static_cast<int>(i % 3) != kind) continue;
        const Size size = f.sprites[i].texture->getContentSize();
        const AffineTransform toQuad = f.sprites[i].quadToWorld.inverse();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Vec2 q = toQuad.apply(Vec2{x + 0.5f, y + 0.5f});
                covered += q.x >= 0 && q.y >= 0 && q.x < size.width && q.y < size.height;
            }
    }
    return covered;
}

// One kind of sprite (range 0: 0 1:1, 1 scaled, 2 rotated; range 1: bilinear), ours and
// pixman's in turns over the frame left by the previous turn: nanoseconds per covered
// pixel, the medians of the turns.
void BM_Kind(benchmark::State& state) {
    const Frame& f = heavyFrame();
    PixmanFrame& p = pixmanFrame();
    const int kind = static_cast<int>(state.range(0));
    const bool bilinear = state.range(1) != 0;
    const double covered = coveredPixels(f, kind);
    Renderer r(kWidth, kHeight);
    r.setSampling(bilinear ? Sampling::Bilinear : Sampling::Nearest);
    const pixman_filter_t filter = bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
    drawOurs(r, f);
    drawPixman(p, f, filter);
    const benchmargin::TurnTimes t = benchmargin::timeInTurns(
        state, [&] { drawOurs(r, f, kind); }, [&] { drawPixman(p, f, filter, kind); });
    std::vector<double> ours, theirs, turns;
    for (size_t i = 0; i < t.first.size(); ++i) {
        ours.push_back(t.first[i] * 1e6 / covered);
        theirs.push_back(t.second[i] * 1e6 / covered);
        turns.push_back(ours.back() / theirs.back());
    }
    state.counters["ours_ns_px"] = benchmargin::median(ours);
    state.counters["pixman_ns_px"] = benchmargin::median(theirs);
    state.counters["ratio_median"] = benchmargin::median(turns);
    state.counters["Mpx"] = covered / 1e6;
}

void BM_Clear(benchmark::State& state) {
    Renderer r(kWidth, kHeight);
    for (auto _ : state) {
        r.clear(Color4B{10, 20, 30, 255});
        benchmark::DoNotOptimize(r.getPixels());
        benchmark::ClobberMemory();
    }
}

void BM_Blit(benchmark::State& state) {
    const Texture& bg = *heavyFrame().background;
    Renderer r(kWidth, kHeight);
    for (auto _ : state) {
        r.drawTexture(bg, Rect{Vec2{}, bg.getContentSize()}, false, AffineTransform::identity(),
                      bg.getContentSize(), Color4B{255, 255, 255, 255});
        benchmark::DoNotOptimize(r.getPixels());
        benchmark::ClobberMemory();
    }
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x12345678u), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FrameOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePixman)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRatio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Kind)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"kind", "bilinear"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

// The real frames, recorded once before any benchmark runs.
std::vector<benchframes::RealFrame>& realFrames() {
    static std::vector<benchframes::RealFrame> frames =
        benchframes::recordRealFrames(MAKEOVER_SCENARIO_DIR, MAKEOVER_CONTENT_DIR);
    return frames;
}

// One real frame replayed by both in turns; its pixman side is prepared before the turns.
void BM_RealFrameRatio(benchmark::State& state, size_t index) {
    const benchframes::RealFrame& frame = realFrames()[index];
    if (!frame.list) {
        state.SkipWithError(("not reached: " + frame.error).c_str());
        return;
    }
    const bool bilinear = state.range(0) != 0;
    Renderer r(frame.list->width, frame.list->height);
    r.setSampling(bilinear ? Sampling::Bilinear : Sampling::Nearest);
    benchframes::PixmanReplay p(*frame.list, bilinear);
    benchpixman::timeInTurns(
        state, [&] { benchframes::replay(*frame.list, r); }, [&] { p.draw(); });
}

std::string realRunName(const std::string& prefix, size_t index) {
    return prefix + realFrames()[index].name;
}

// Prints the usual table, then the ratios from the same run: the heavy frame's, each real
// frame's (medians of the interleaved turns) and clear / blit against memcpy.
class RatioReporter : public benchmargin::CounterReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        CounterReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds_[run.benchmark_name()] = run.real_accumulated_time / run.iterations;
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* label, const std::string& a, const std::string& b) {
            if (seconds_.count(a) && seconds_.count(b))
                std::printf("%-28s %.2f  (%.3f ms / %.3f ms)\n", label, seconds_[a] / seconds_[b],
                            seconds_[a] * 1e3, seconds_[b] * 1e3);
        };
        ratio("nearest  ours / pixman", "BM_FrameOurs/0", "BM_FramePixman/0");
        ratio("bilinear ours / pixman", "BM_FrameOurs/1", "BM_FramePixman/1");
        ratio("clear / memcpy", "BM_Clear", "BM_Memcpy");
        ratio("full-frame blit / memcpy", "BM_Blit", "BM_Memcpy");
        printRealFrameTable(*this, "BM_RealFrame/");
    }

private:
    std::map<std::string, double> seconds_;

public:
    // Median ours / pixman per real frame, with both sides' mean times.
    static void printRealFrameTable(const CounterReporter& counters, const std::string& prefix) {
        std::printf("\n%-14s %28s %28s\n", "real frame", "nearest ours/pixman (ms)",
                    "bilinear ours/pixman (ms)");
        for (size_t i = 0; i < realFrames().size(); ++i) {
            std::printf("%-14s", realFrames()[i].name.c_str());
            for (int bilinear = 0; bilinear < 2; ++bilinear) {
                const std::string run = realRunName(prefix, i) + "/" + std::to_string(bilinear);
                const double median = counters.value(run, "ratio_median");
                if (median < 0)
                    std::printf(" %28s", "not measured");
                else
                    std::printf("        %5.2f (%6.3f / %6.3f)", median,
                                counters.value(run, "ours_ms"), counters.value(run, "pixman_ms"));
            }
            std::printf("\n");
        }
    }
};

}  // namespace

// Both pictures of a real frame as PNG files, to look at: DIR/NAME-ours.png, -pixman.png.
void writeBoth(const std::string& dir, const std::string& name, const Renderer& ours,
               const uint32_t* pixman) {
    RefPtr<Image> mine(ours.readPixels());
    // pixman's premultiplied a8r8g8b8 through a renderer of our own, as a 1:1 picture.
    Image* raw = Image::create(ours.getWidth(), ours.getHeight());
    if (!mine || !raw) return;
    for (int i = 0; i < ours.getWidth() * ours.getHeight(); ++i) {
        const uint32_t p = pixman[i];
        const uint32_t a = p >> 24;
        uint8_t* out = raw->getData() + static_cast<size_t>(i) * 4;
        const uint32_t channels[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<uint8_t>(
                a ? std::min<uint32_t>(255, (channels[c] * 255 + a / 2) / a) : 0);
        out[3] = static_cast<uint8_t>(a);
    }
    for (const auto& [suffix, image] : {std::pair<const char*, Image*>{"-ours.png", mine.get()},
                                        std::pair<const char*, Image*>{"-pixman.png", raw}}) {
        const std::vector<uint8_t> png = image->encodePng();
        std::string error;
        if (!writeFileAtomically(dir + "/" + name + suffix, png.data(), png.size(), &error))
            std::fprintf(stderr, "cannot write %s%s: %s\n", name.c_str(), suffix, error.c_str());
    }
    AutoreleasePool::current().drain();
}

// Both renderers must draw the same picture for the comparison to mean anything: the
// share of pixels where they differ by more than a few units is printed first, for the
// heavy frame and for every real frame (with its number of calls).
//
// What remains on the real frames: pixman fades a transformed picture's edge pixels
// towards transparent (no repeat) where ours draws the pixels whose centres fall inside
// the quad from clamped edge texels; nearest picks the lower texel where a pixel centre
// falls exactly on a texel edge.
// The real frames on the greybox content use few clips and no stencils; this list has
// both (nested, inverted, with tints and both blends) so the pixman replay of them is
// shown to draw what ours does too.
benchframes::DrawList clipAndStencilList() {
    using benchframes::DrawOp;
    const Frame& f = heavyFrame();
    benchframes::DrawList list;
    list.width = kWidth;
    list.height = kHeight;
    auto add = [&](DrawOp op) { list.ops.push_back(std::move(op)); };
    auto picture = [&](const Placement& p, Color4B tint, BlendMode blend) {
        DrawOp op;
        op.kind = DrawOp::Kind::Texture;
        op.texture = p.texture;
        op.size = p.texture->getContentSize();
        op.source = Rect{Vec2{}, op.size};
        op.transform = p.quadToWorld;
        op.color = tint;
        op.blend = blend;
        return op;
    };
    DrawOp clear;
    clear.kind = DrawOp::Kind::Clear;
    clear.color = Color4B{30, 60, 90, 255};
    add(clear);
    DrawOp clip;
    clip.kind = DrawOp::Kind::PushClip;
    clip.source = Rect{40.3f, 60.7f, 600.f, 800.f};
    add(clip);
    for (bool inverted : {false, true}) {
        add(DrawOp{DrawOp::Kind::BeginStencil});
        DrawOp fill;
        fill.kind = DrawOp::Kind::Fill;
        fill.transform = AffineTransform::translation(300.f, 200.f) *
                         AffineTransform::rotationClockwise(inverted ? 50.f : 20.f);
        fill.size = Size{300.f, 400.f};
        fill.color = Color4B{255, 255, 255, 200};
        add(fill);
        add(picture(f.sprites[inverted ? 4 : 2], Color4B{255, 255, 255, 255}, BlendMode::Normal));
        DrawOp end;
        end.kind = DrawOp::Kind::EndStencil;
        end.threshold = 0.5f;
        end.inverted = inverted;
        add(end);
        for (size_t i = 0; i < 12; ++i)
            add(picture(f.sprites[i + (inverted ? 12 : 0)],
                        i % 3 == 0 ? Color4B{255, 180, 90, 200} : Color4B{255, 255, 255, 255},
                        i % 4 == 3 ? BlendMode::Additive : BlendMode::Normal));
    }
    add(DrawOp{DrawOp::Kind::PopStencil});
    add(DrawOp{DrawOp::Kind::PopStencil});
    add(DrawOp{DrawOp::Kind::PopClip});
    add(picture(f.sprites[30], Color4B{255, 255, 255, 255}, BlendMode::Normal));
    return list;
}

// Prints, for both filters, the share of pixels where the replays of `list` through ours
// and through pixman differ by more than 4; with `framesOut`, writes both pictures as
// NAME-nearest / NAME-bilinear.
void printReplayDifference(const benchframes::DrawList& list, const std::string& name,
                           const std::string& framesOut) {
    for (int bilinear = 0; bilinear < 2; ++bilinear) {
        Renderer r(list.width, list.height);
        r.setSampling(bilinear ? Sampling::Bilinear : Sampling::Nearest);
        benchframes::replay(list, r);
        benchframes::PixmanReplay pixman(list, bilinear);
        pixman.draw();
        std::printf(
            " %s %.3f %%", bilinear ? "bilinear" : "nearest",
            100.0 * benchpixman::differingShare(r.getPixels(), pixman.pixels(),
                                                static_cast<size_t>(list.width) * list.height));
        if (!framesOut.empty())
            writeBoth(framesOut, name + (bilinear ? "-bilinear" : "-nearest"), r, pixman.pixels());
    }
    std::printf("\n");
}

void checkSamePicture(const std::string& framesOut) {
    std::printf("clips and stencils: differing by more than 4:");
    printReplayDifference(clipAndStencilList(), "stencil", framesOut);
    const Frame& f = heavyFrame();
    PixmanFrame& p = pixmanFrame();
    for (int bilinear = 0; bilinear < 2; ++bilinear) {
        Renderer r(kWidth, kHeight);
        r.setSampling(bilinear ? Sampling::Bilinear : Sampling::Nearest);
        drawOurs(r, f);
        drawPixman(p, f, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST);
        std::printf(
            "heavy frame, %s: pixels differing from pixman by more than 4: %.3f %%\n",
            bilinear ? "bilinear" : "nearest",
            100.0 * benchpixman::differingShare(r.getPixels(), p.target.data(), p.target.size()));
    }
    for (const benchframes::RealFrame& frame : realFrames()) {
        if (!frame.list) {
            std::printf("real frame %-12s skipped: %s\n", frame.name.c_str(), frame.error.c_str());
            continue;
        }
        std::printf("real frame %-12s %4zu calls (%4zu draws); differing by more than 4:",
                    frame.name.c_str(), frame.list->ops.size(), frame.list->drawCount());
        printReplayDifference(*frame.list, frame.name, framesOut);
    }
}

// Which of our renderer's paths an op takes, as drawTexture decides it (near enough for a
// breakdown: the first pixel is taken before clipping).
const char* opPath(const benchframes::DrawOp& op, bool bilinear) {
    using Kind = benchframes::DrawOp::Kind;
    if (op.kind == Kind::Clear) return "clear";
    if (op.kind == Kind::Fill) return "fill";
    if (op.kind != Kind::Texture) return "clip/stencil";
    const auto block =
        benchframes::RecordingRenderer::storedBlock(*op.texture, op.source, op.rotated);
    if (block.x1 - block.x0 == 1 && block.y1 - block.y0 == 1) return "one texel";
    const AffineTransform m =
        benchframes::RecordingRenderer::quadToTexel(op.source, op.rotated, op.size) *
        op.transform.inverse();
    auto unit = [](float v) { return std::abs(std::abs(v) - 1.f) < 1e-5f; };
    auto zero = [](float v) { return std::abs(v) < 1e-5f; };
    const bool grid = (unit(m.a) && zero(m.b) && zero(m.c) && unit(m.d)) ||
                      (zero(m.a) && unit(m.b) && unit(m.c) && zero(m.d));
    const Rect bounds = op.transform.apply(Rect{0, 0, op.size.width, op.size.height});
    const Vec2 first =
        m.apply(Vec2{std::floor(bounds.getMinX()) + 0.5f, std::floor(bounds.getMinY()) + 0.5f});
    auto fraction = [](float v) { return v - std::floor(v); };
    auto onCentre = [&](float v) { return std::abs(fraction(v) - 0.5f) < 0.01f; };
    auto clear = [&](float v) { return fraction(v) > 0.02f && fraction(v) < 0.98f; };
    const bool nearest = !bilinear || op.texture->isNearestSampling();
    if (grid &&
        ((onCentre(first.x) && onCentre(first.y)) || (nearest && clear(first.x) && clear(first.y))))
        return "1:1 blit";
    return "transformed";
}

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
            benchframes::PixmanReplay p(list, bilinear);
            std::vector<double> ours(list.ops.size()), theirs(list.ops.size());
            for (int turn = 0; turn < kTurns; ++turn) {
                for (size_t i = 0; i < list.ops.size(); ++i) {
                    const auto t0 = Clock::now();
                    benchframes::replay(list.ops[i], r);
                    ours[i] += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
                }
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
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return ours[a] - theirs[a] > ours[b] - theirs[b];
            });
            std::printf("\n%s %s: ours %.0f us, pixman %.0f us\n", frame.name.c_str(),
                        bilinear ? "bilinear" : "nearest", oursSum, theirsSum);
            std::map<std::string, std::array<double, 3>> byPath;  // ours, pixman, ops
            for (size_t i = 0; i < list.ops.size(); ++i) {
                auto& sums = byPath[opPath(list.ops[i], bilinear != 0)];
                sums[0] += ours[i];
                sums[1] += theirs[i];
                sums[2] += 1;
            }
            for (const auto& [path, sums] : byPath)
                std::printf("  %-12s %3.0f ops  ours %7.1f us  pixman %7.1f us  (%.2f)\n",
                            path.c_str(), sums[2], sums[0], sums[1],
                            sums[1] > 0 ? sums[0] / sums[1] : 0.0);
            for (size_t k = 0; k < std::min<size_t>(8, order.size()); ++k) {
                const benchframes::DrawOp& op = list.ops[order[k]];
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

// The heavy frame takes 0.37 to 0.45 of pixman's time; the check fails past 0.8, about
// twice that, which the transformed spans before their prefetch (0.75 to 0.87) would
// trip and load does not. A frame takes 15 to 30 ms, so the pairs run longer than the
// paint ticks do, for enough turns to find the best ones.
constexpr double kFrameMargin = 0.8;
constexpr double kFrameCheckMinTime = 1.0;
// The real frames fail only past parity, though ours takes 0.3 to 0.65 of pixman's time
// on each: their runs are short (a frame takes 0.2 to 3 ms), so a loaded machine moves
// them more.
constexpr double kRealFrameMargin = 1.0;
constexpr double kRealFrameCheckMinTime = 0.05;

void registerRealFrames(const std::string& prefix, double minTime) {
    for (size_t i = 0; i < realFrames().size(); ++i) {
        auto* b =
            benchmark::RegisterBenchmark(realRunName(prefix, i).c_str(),
                                         [i](benchmark::State& s) { BM_RealFrameRatio(s, i); })
                ->Arg(0)
                ->Arg(1)
                ->Unit(benchmark::kMillisecond);
        if (minTime > 0) b->MinTime(minTime);
    }
}

// --frames-out=DIR: also write both pictures of every real frame into DIR.
std::string takeFramesOut(int& argc, char** argv) {
    constexpr std::string_view kFramesOut = "--frames-out=";
    std::string dir;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).substr(0, kFramesOut.size()) == kFramesOut)
            dir = argv[i] + kFramesOut.size();
        else
            argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
    return dir;
}

int main(int argc, char** argv) {
    const bool checkMargins = benchmargin::takeFlag(argc, argv);
    const std::string framesOut = takeFramesOut(argc, argv);
    bool opCosts = false;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--op-costs") {
            opCosts = true;
            for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    checkSamePicture(framesOut);
    if (opCosts) {
        printOpCosts();
        return 0;
    }
    if (checkMargins) {
        std::vector<benchmargin::Margin> margins;
        for (int bilinear = 0; bilinear < 2; ++bilinear) {
            const std::string name = bilinear ? "margin/frame/bilinear" : "margin/frame/nearest";
            benchmark::RegisterBenchmark(name.c_str(), BM_FrameRatio)
                ->Arg(bilinear)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(kFrameCheckMinTime);
            margins.push_back(
                {name + "/" + std::to_string(bilinear), "ratio_median", kFrameMargin, false,
                 std::string(bilinear ? "bilinear" : "nearest") + " frame ours / pixman"});
        }
        registerRealFrames("margin/real/", kRealFrameCheckMinTime);
        for (size_t i = 0; i < realFrames().size(); ++i) {
            if (!realFrames()[i].list) continue;  // reported as skipped above
            for (int bilinear = 0; bilinear < 2; ++bilinear)
                margins.push_back({realRunName("margin/real/", i) + "/" + std::to_string(bilinear),
                                   "ratio_median", kRealFrameMargin, false,
                                   realFrames()[i].name + (bilinear ? " bilinear" : " nearest") +
                                       " ours / pixman"});
        }
        benchmargin::CounterReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter, "^margin/");
        RatioReporter::printRealFrameTable(reporter, "margin/real/");
        const bool held = reporter.check(margins);
        benchmark::Shutdown();
        return held ? 0 : 1;
    }
    registerRealFrames("BM_RealFrame/", 0.5);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
