#include "bench/render/SamePicture.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/render/DrawList.h"
#include "bench/render/HeavyFrame.h"
#include "bench/render/PixmanPeer.h"
#include "bench/render/PixmanReplay.h"
#include "bench/render/RealFrameBench.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

using namespace engine;
using namespace benchheavy;

namespace {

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
        benchframes::PixmanReplay plain(list, bilinear, benchframes::PixmanReplay::Caller::Plain);
        plain.draw();
        const size_t count = static_cast<size_t>(list.width) * list.height;
        std::printf(" %s %.3f %% (plain caller %.3f %%)", bilinear ? "bilinear" : "nearest",
                    100.0 * benchpixman::differingShare(r.getPixels(), pixman.pixels(), count),
                    100.0 * benchpixman::differingShare(r.getPixels(), plain.pixels(), count));
        if (!framesOut.empty())
            writeBoth(framesOut, name + (bilinear ? "-bilinear" : "-nearest"), r, pixman.pixels());
    }
    std::printf("\n");
}

}  // namespace

void checkSamePicture(const std::string& framesOut) {
    std::printf("clips and stencils: differing by more than 4:");
    printReplayDifference(clipAndStencilList(), "stencil", framesOut);
    const Frame& f = heavyFrame();
    PixmanFrame& p = pixmanFrame();
    for (int bilinear = 0; bilinear < 2; ++bilinear) {
        Renderer r(kWidth, kHeight);
        r.setSampling(bilinear ? Sampling::Bilinear : Sampling::Nearest);
        drawOurs(r, f);
        const pixman_filter_t filter = bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
        drawPixman(p, f, filter, Caller::Plain);
        const double plain =
            benchpixman::differingShare(r.getPixels(), p.target.data(), p.target.size());
        drawPixman(p, f, filter, Caller::Fair);
        std::printf(
            "heavy frame, %s: pixels differing from pixman by more than 4: %.3f %% (plain "
            "caller %.3f %%)\n",
            bilinear ? "bilinear" : "nearest",
            100.0 * benchpixman::differingShare(r.getPixels(), p.target.data(), p.target.size()),
            100.0 * plain);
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
