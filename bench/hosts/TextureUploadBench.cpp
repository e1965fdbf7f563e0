// Every picture the title preloads becomes a texture, its bytes premultiplied (in AVX2 or
// SSE2 lanes, engine/render/Premultiply). The engine's upload of a 768 x 1024 backdrop
// beside the plain loop; before timing, both results are compared.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/hosts/PlainPremultiply.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;

// Built on the first call and shared by both benchmarks, so they read the same bytes.
engine::Image* backdrop() {
    static engine::Image* image = [] {
        engine::Image* made = engine::Image::create(kWidth, kHeight);
        // The static pointer holds a reference that is never given back, so the picture lasts as
        // long as the process.
        made->retain();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = made->pixelAt(x, y);
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(x ^ y);
                // The left half is opaque and the right half runs through the alphas: at y = 0, x
                // = 383 gives 255, x = 384 gives 128 and x = 512 gives 0.
                p[3] = static_cast<uint8_t>(x < kWidth / 2 ? 255 : (x + y) & 0xff);
            }
        return made;
    }();
    return image;
}

// Both the opaque flag and the pixels must match to the bit. The plain loop reads the picture from
// its first pixel on, as one contiguous block.
bool sameAsPlain(const engine::Texture& texture) {
    std::vector<uint32_t> plain(static_cast<size_t>(kWidth) * kHeight);
    bool opaque =
        hostbench::plainPremultiply(backdrop()->pixelAt(0, 0), plain.size(), plain.data());
    return opaque == texture.isOpaque() &&
           std::memcmp(plain.data(), texture.getPremultipliedPixels(), plain.size() * 4) == 0;
}

void BM_TextureUpload_Engine(benchmark::State& state) {
    engine::Texture* texture = engine::Texture::createWithImage(backdrop());
    // Checked before the timed loop, so no time is reported for a texture that differs.
    if (!texture || !sameAsPlain(*texture)) {
        state.SkipWithError("the engine's texture differs from the plain premultiply");
        return;
    }
    for (auto _ : state) {
        // The same texture is refilled each time, which keeps its creation out of the timing.
        texture->updateWithImage(backdrop());
        benchmark::DoNotOptimize(texture->getPremultipliedPixels());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_TextureUpload_Plain(benchmark::State& state) {
    // Allocated once, outside the timed loop.
    std::vector<uint32_t> out(static_cast<size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        bool opaque =
            hostbench::plainPremultiply(backdrop()->pixelAt(0, 0), out.size(), out.data());
        benchmark::DoNotOptimize(opaque);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_TextureUpload_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureUpload_Plain)->Unit(benchmark::kMillisecond);

}  // namespace
