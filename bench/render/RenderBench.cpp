// The heavy frame: a 768 x 1024 opaque background and 60 sprites (sides 64 to 512, soft
// shapes with transparent corners; a third 1:1 on the pixel grid, a third scaled 0.5 to
// 1.5, a third rotated; half of them at opacity 0.3 to 0.95), drawn by our renderer and by
// pixman with the same filter, one thread. BM_Kind draws each kind of sprite alone, ours
// and pixman's in turns, in nanoseconds per covered pixel. The run ends with the ratios
// ours / pixman and clear / blit against memcpy of the frame. With --check-margins only the
// interleaved frame pairs run, briefly, and the program fails when ours has fallen behind
// pixman.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/MarginCheck.h"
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

pixman_image_t* toPixman(const Texture& t, std::vector<uint32_t>& buffer) {
    const int w = t.getPixelsWide(), h = t.getPixelsHigh();
    buffer.resize(static_cast<size_t>(w) * h);
    const uint32_t* src = t.getPremultipliedPixels();
    for (size_t i = 0; i < buffer.size(); ++i) {
        const uint32_t p = src[i];  // R low: swap to B low
        buffer[i] = (p & 0xff00ff00u) | ((p & 0xff) << 16) | ((p >> 16) & 0xff);
    }
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, buffer.data(), w * 4);
}

PixmanFrame& pixmanFrame() {
    static PixmanFrame pf = [] {
        PixmanFrame p;
        const Frame& f = heavyFrame();
        p.buffers.resize(f.sprites.size() + 1);
        p.images.push_back(toPixman(*f.background, p.buffers[0]));
        for (size_t i = 0; i < f.sprites.size(); ++i)
            p.images.push_back(toPixman(*f.sprites[i].texture, p.buffers[i + 1]));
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
            pixman_transform_t t;
            pixman_transform_init_identity(&t);
            t.matrix[0][0] = pixman_double_to_fixed(m.a);
            t.matrix[0][1] = pixman_double_to_fixed(m.c);
            t.matrix[0][2] = pixman_double_to_fixed(m.tx);
            t.matrix[1][0] = pixman_double_to_fixed(m.b);
            t.matrix[1][1] = pixman_double_to_fixed(m.d);
            t.matrix[1][2] = pixman_double_to_fixed(m.ty);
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
    using Clock = std::chrono::steady_clock;
    double oursSum = 0, pixmanSum = 0, oursMin = 1e9, pixmanMin = 1e9;
    std::vector<double> turns;  // ours / pixman of each turn
    for (auto _ : state) {
        const auto t0 = Clock::now();
        drawOurs(r, f);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        drawPixman(p, f, filter);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double ours = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double theirs = std::chrono::duration<double, std::milli>(t2 - t1).count();
        oursSum += ours;
        pixmanSum += theirs;
        oursMin = std::min(oursMin, ours);
        pixmanMin = std::min(pixmanMin, theirs);
        turns.push_back(ours / theirs);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSum / n;
    state.counters["pixman_ms"] = pixmanSum / n;
    state.counters["ratio"] = oursSum / pixmanSum;
    state.counters["ratio_best"] = oursMin / pixmanMin;
    state.counters["ratio_median"] = benchmargin::median(turns);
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
    drawOurs(r, f);
    drawPixman(p, f, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST);
    using Clock = std::chrono::steady_clock;
    std::vector<double> ours, theirs, turns;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        drawOurs(r, f, kind);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        drawPixman(p, f, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, kind);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        ours.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / covered);
        theirs.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / covered);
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

// Prints the usual table, then the ratios from the same run (the frame ratios of
// BM_FrameRatio are in its counters).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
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
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

// Both renderers must draw the same picture for the comparison to mean anything: the
// share of pixels where they differ by more than a few units is printed first.
void checkSamePicture() {
    const Frame& f = heavyFrame();
    PixmanFrame& p = pixmanFrame();
    for (int bilinear = 0; bilinear < 2; ++bilinear) {
        Renderer r(kWidth, kHeight);
        r.setSampling(bilinear ? Sampling::Bilinear : Sampling::Nearest);
        drawOurs(r, f);
        drawPixman(p, f, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST);
        size_t off = 0;
        for (size_t i = 0; i < p.target.size(); ++i) {
            const uint32_t q = p.target[i];
            const uint32_t theirs = (q & 0xff00ff00u) | ((q & 0xff) << 16) | ((q >> 16) & 0xff);
            const uint32_t ours = r.getPixels()[i];
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((ours >> shift) & 0xff) -
                                                 static_cast<int>((theirs >> shift) & 0xff)));
            off += worst > 4;
        }
        std::printf("%s: pixels differing from pixman by more than 4: %.3f %%\n",
                    bilinear ? "bilinear" : "nearest",
                    100.0 * static_cast<double>(off) / static_cast<double>(p.target.size()));
    }
}

// Our renderer must not fall behind pixman on the heavy frame (its frames take about 0.45
// to 0.5 of pixman's); the check fails only past parity. A frame takes 15 to 30 ms, so
// the pairs run longer than the paint ticks do, for enough turns to find the best ones.
constexpr double kFrameMargin = 1.0;
constexpr double kFrameCheckMinTime = 1.0;

int main(int argc, char** argv) {
    const bool checkMargins = benchmargin::takeFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    checkSamePicture();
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
        benchmargin::CounterReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter, "^margin/");
        const bool held = reporter.check(margins);
        benchmark::Shutdown();
        return held ? 0 : 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
