#include <gtest/gtest.h>

#include <random>

#include "RenderTestSupport.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/Sprite.h"

using namespace engine;
using namespace engine::testing;

namespace {

// A node that fills its box with its colour, as a dimming overlay would: the fills the
// renderer must weigh against the pictures around them.
class FillNode : public Node {
public:
    static FillNode* create(const Color4B& color, float width, float height) {
        FillNode* node = createAutoreleased<FillNode>();
        node->setContentSize(Size{width, height});
        node->setColor(Color3B{color.r, color.g, color.b});
        node->setOpacity(color.a);
        return node;
    }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float opacity) override {
        const Color3B& c = getColor();
        renderer.fillRect(nodeToWorld, getContentSize(),
                          Color4B{c.r, c.g, c.b, static_cast<uint8_t>(opacity + 0.5f)});
    }
};

Color4B unpack(uint32_t p) {
    return Color4B{static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                   static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
}

// A 3 x 2 opaque picture with a distinct colour per pixel (x, y from the top).
Color4B gridColor(int x, int y) {
    return Color4B{static_cast<uint8_t>(40 + 70 * x), static_cast<uint8_t>(30 + 100 * y), 90, 255};
}

Texture* gridTexture() { return Texture::createWithImage(RenderTest::makeImage(3, 2, gridColor)); }

// A disc with a soft rim and transparent corners, colours varying across it.
Texture* discTexture(int side) {
    return Texture::createWithImage(RenderTest::makeImage(side, side, [side](int x, int y) {
        const float c = side / 2.f, d = std::hypot(x + 0.5f - c, y + 0.5f - c);
        const float a = std::clamp((c - d) / 2.f, 0.f, 1.f);
        return Color4B{static_cast<uint8_t>(255 * x / side), static_cast<uint8_t>(255 * y / side),
                       128, static_cast<uint8_t>(std::lround(a * 255))};
    }));
}

// Largest difference and the count of pixels off by more than one.
std::pair<int, int> compare(const Renderer& a, const Renderer& b) {
    int worst = 0, off = 0;
    for (int i = 0; i < a.getWidth() * a.getHeight(); ++i) {
        int d = 0;
        for (int shift = 0; shift < 32; shift += 8)
            d = std::max(d, std::abs(int((a.getPixels()[i] >> shift) & 0xff) -
                                     int((b.getPixels()[i] >> shift) & 0xff)));
        worst = std::max(worst, d);
        off += d > 1;
    }
    return {worst, off};
}

bool samePixels(const Renderer& a, const Renderer& b) {
    return std::equal(a.getPixels(), a.getPixels() + a.getWidth() * a.getHeight(), b.getPixels());
}

}  // namespace

class RendererTest : public RenderTest {};

// 1:1 placements on the pixel grid: each target pixel shows exactly one texel, and the fast
// renderer agrees bit for bit with the reference.
TEST_F(RendererTest, GridAlignedBlitsAreExact) {
    struct Case {
        const char* name;
        bool flipX, flipY;
        float rotation;
        // Texel shown at target (x, y) for x in 0..2 / 0..1, y from the bottom; sizes after
        // turning.
        int width, height;
        std::function<Color4B(int, int)> expected;
    };
    const Case cases[] = {
        {"plain", false, false, 0, 3, 2, [](int x, int y) { return gridColor(x, 1 - y); }},
        {"flip x", true, false, 0, 3, 2, [](int x, int y) { return gridColor(2 - x, 1 - y); }},
        {"flip y", false, true, 0, 3, 2, [](int x, int y) { return gridColor(x, y); }},
        {"quarter turn", false, false, 90, 2, 3,
         [](int x, int y) { return gridColor(2 - y, 1 - x); }},
        {"half turn", false, false, 180, 3, 2, [](int x, int y) { return gridColor(2 - x, y); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = Sprite::createWithTexture(gridTexture());
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setRotation(c.rotation);
        sprite->setPosition(
            Vec2{3.f + c.width / 2.f, 2.f + c.height / 2.f});  // bottom-left at (3, 2)
        Renderer fast(8, 7);
        ReferenceRenderer reference(8, 7);
        for (Renderer* r : {static_cast<Renderer*>(&fast), static_cast<Renderer*>(&reference)}) {
            r->clear(Color4B{0, 0, 0, 0});
            r->drawTree(*sprite);
        }
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(str(pixel(fast, 3 + x, 2 + y)), str(c.expected(x, y)));
        EXPECT_EQ(pixel(fast, 2, 2).a, 0);
        EXPECT_EQ(pixel(fast, 3 + c.width, 2).a, 0);
        EXPECT_EQ(pixel(fast, 3, 2 + c.height).a, 0);
        EXPECT_TRUE(samePixels(fast, reference));
    }
}

// Rows wide enough for the four-pixel blits and their scalar ends: every tint, both blends,
// with and without a stencil, mirrored or not, bit for bit as the reference draws them;
// also off the grid by a fraction of a pixel under nearest sampling, which is a blit too.
TEST_F(RendererTest, WideGridBlitsMatchTheReferenceExactly) {
    RefPtr<Texture> disc(discTexture(37));
    RefPtr<Texture> background(Texture::createWithImage(makeImage(64, 48, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(4 * x), static_cast<uint8_t>(5 * y), 200,
                       static_cast<uint8_t>(120 + 2 * x)};
    })));
    const Color4B tints[] = {
        {255, 255, 255, 255}, {255, 255, 255, 150}, {255, 200, 100, 255}, {90, 255, 30, 120}};
    for (const Color4B& tint : tints)
        for (BlendMode blend : {BlendMode::Normal, BlendMode::Additive})
            for (int stencil = 0; stencil < 2; ++stencil)
                for (float flip : {1.f, -1.f})
                    for (float offset : {0.f, 0.37f}) {
                        SCOPED_TRACE(str(tint) + " blend " +
                                     std::to_string(static_cast<int>(blend)) + " stencil " +
                                     std::to_string(stencil) + " flip " + std::to_string(flip) +
                                     " offset " + std::to_string(offset));
                        Renderer fast(64, 48);
                        ReferenceRenderer reference(64, 48);
                        for (Renderer* r :
                             {static_cast<Renderer*>(&fast), static_cast<Renderer*>(&reference)}) {
                            if (offset > 0) r->setSampling(Sampling::Nearest);
                            r->clear(Color4B{20, 40, 60, 255});
                            r->drawTexture(*background, Rect{0, 0, 64, 48}, false,
                                           AffineTransform::identity(), Size{64, 48},
                                           Color4B{255, 255, 255, 255});
                            if (stencil) {
                                r->beginStencil();
                                r->fillRect(AffineTransform::rotationClockwise(20.f), Size{50, 30},
                                            Color4B{255, 255, 255, 255});
                                r->endStencil(0.5f, false);
                            }
                            // Bottom-left at (9, 5), mirrored about its middle when flip is -1.
                            const AffineTransform quad =
                                AffineTransform::translation(9.f + 18.5f + offset, 5.f - offset) *
                                AffineTransform::scaling(flip, 1.f) *
                                AffineTransform::translation(-18.5f, 0.f);
                            r->drawTexture(*disc, Rect{0, 0, 37, 37}, false, quad, Size{37, 37},
                                           tint, blend);
                            r->fillRect(AffineTransform::translation(3.f, 30.f), Size{45, 9},
                                        Color4B{250, 10, 90, 100});
                        }
                        EXPECT_TRUE(samePixels(fast, reference));
                    }
}

// Blits skip each texel row's transparent ends: a piece of a sheet whose rows start and
// end empty at differing columns, upright and mirrored, before and after a region update
// draws texels where the rows were empty, bit for bit as the reference.
TEST_F(RendererTest, BlitsOfSheetPiecesShowEveryTexelPastTheirRowsEmptyEnds) {
    auto texel = [](int x, int y, bool later) {
        // A slanted band per row, plus (later) dots out in the empty ends.
        const bool band = x >= 3 + y % 9 && x < 14 + y % 7;
        const bool dot = later && (x == 1 || x == 30) && y % 3 == 0;
        if (!band && !dot) return Color4B{0, 0, 0, 0};
        return Color4B{static_cast<uint8_t>(9 * x), static_cast<uint8_t>(11 * y), 70,
                       static_cast<uint8_t>(dot ? 200 : 60 + 6 * x)};
    };
    RefPtr<Image> image(makeImage(32, 20, [&](int x, int y) { return texel(x, y, false); }));
    RefPtr<Texture> sheet(Texture::createWithImage(image.get()));
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            RefPtr<Image> later(makeImage(32, 20, [&](int x, int y) { return texel(x, y, true); }));
            ASSERT_TRUE(sheet->updateRegionFromImage(later.get(), 0, 0, 32, 10));
            ASSERT_TRUE(sheet->updateRegionFromImage(later.get(), 28, 10, 4, 10));
            ASSERT_TRUE(sheet->updateRegionFromImage(later.get(), 0, 10, 2, 10));
        }
        for (const Rect& piece : {Rect{0, 0, 32, 20}, Rect{1, 2, 29, 15}, Rect{5, 4, 6, 12}})
            for (float flip : {1.f, -1.f}) {
                SCOPED_TRACE("round " + std::to_string(round) + " piece x " +
                             std::to_string(piece.origin.x) + " flip " + std::to_string(flip));
                Renderer fast(48, 32);
                ReferenceRenderer reference(48, 32);
                for (Renderer* r :
                     {static_cast<Renderer*>(&fast), static_cast<Renderer*>(&reference)}) {
                    r->clear(Color4B{20, 40, 60, 255});
                    const float w = piece.size.width;
                    const AffineTransform quad = AffineTransform::translation(4.f + w / 2, 3.f) *
                                                 AffineTransform::scaling(flip, 1.f) *
                                                 AffineTransform::translation(-w / 2, 0.f);
                    r->drawTexture(*sheet, piece, false, quad, piece.size,
                                   Color4B{255, 255, 255, 255});
                }
                EXPECT_TRUE(samePixels(fast, reference));
            }
    }
}

// The clear waits for the first draw: an opaque picture over the whole target replaces
// it, anything less leaves it showing where the picture does not reach.
TEST_F(RendererTest, ClearShowsWhereTheFirstDrawDoesNotCover) {
    RefPtr<Texture> opaque(Texture::createWithImage(makeImage(6, 4, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(40 * x), 90, static_cast<uint8_t>(60 * y), 255};
    })));
    RefPtr<Texture> soft(Texture::createWithImage(makeImage(6, 4, [](int x, int) {
        return Color4B{200, 0, 0, static_cast<uint8_t>(40 * x)};
    })));
    struct Case {
        const char* name;
        Texture* texture;
        Vec2 at;
    } cases[] = {{"opaque, covering", opaque.get(), {0, 0}},
                 {"opaque, a column short", opaque.get(), {1, 0}},
                 {"translucent, covering", soft.get(), {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer fast(6, 4);
        ReferenceRenderer reference(6, 4);
        for (Renderer* r : {static_cast<Renderer*>(&fast), static_cast<Renderer*>(&reference)}) {
            r->drawTexture(*opaque, Rect{0, 0, 6, 4}, false, AffineTransform::identity(),
                           Size{6, 4}, Color4B{255, 255, 255, 255});  // what was there before
            r->clear(Color4B{10, 20, 30, 255});
            r->drawTexture(*c.texture, Rect{0, 0, 6, 4}, false,
                           AffineTransform::translation(c.at.x, c.at.y), Size{6, 4},
                           Color4B{255, 255, 255, 255});
        }
        EXPECT_TRUE(samePixels(fast, reference));
        if (c.at.x > 0) {
            EXPECT_EQ(str(pixel(fast, 0, 0)), str(Color4B{10, 20, 30, 255}));
        }
    }
}

// Tint multiplies the colour; opacity cascades from the parent; blending is source-over.
TEST_F(RendererTest, TintAndCascadedOpacityBlendOverTheTarget) {
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setColor(Color3B{0, 0, 0});  // colour does not cascade
    Sprite* sprite =
        Sprite::createWithTexture(Texture::createWithImage(makeImage(1, 1, [](int, int) {
            return Color4B{200, 100, 50, 255};
        })));
    sprite->setAnchorPoint(Vec2{0, 0});
    sprite->setColor(Color3B{255, 128, 0});
    sprite->setOpacity(255);
    parent->addChild(sprite);
    for (bool reference : {false, true}) {
        std::unique_ptr<Renderer> r = reference ? std::make_unique<ReferenceRenderer>(1, 1)
                                                : std::make_unique<Renderer>(1, 1);
        r->clear(Color4B{0, 0, 255, 255});
        r->drawTree(*parent);
        // Source: (200, 100*128/255, 0) at alpha 128, premultiplied: (100, 25, 0, 128);
        // over opaque blue: blue * 127/255 = 127.
        EXPECT_EQ(str(pixel(*r, 0, 0)), str(Color4B{100, 25, 127, 255})) << reference;
    }
}

// Scaled and rotated pictures: the fast spans and fixed-point sampling stay within one
// unit of the per-pixel float reference, with the same coverage, in both samplings, under
// a rectangle clip and a stencil.
TEST_F(RendererTest, TransformedSpritesMatchTheReferenceWithinOne) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    RefPtr<Texture> disc(discTexture(24));
    for (Sampling sampling : {Sampling::Nearest, Sampling::Bilinear}) {
        for (int clipped = 0; clipped < 3; ++clipped) {
            SCOPED_TRACE(std::to_string(static_cast<int>(sampling)) + " clip " +
                         std::to_string(clipped));
            Renderer fast(64, 48);
            ReferenceRenderer reference(64, 48);
            for (Renderer* r :
                 {static_cast<Renderer*>(&fast), static_cast<Renderer*>(&reference)}) {
                r->setSampling(sampling);
                if (clipped == 1) r->pushClipRect(Rect{10.3f, 5.7f, 30.f, 25.f});
                if (clipped == 2) {
                    r->beginStencil();
                    r->fillRect(AffineTransform::rotationClockwise(20.f), Size{40, 30},
                                Color4B{255, 255, 255, 255});
                    r->endStencil(0.5f, false);
                }
            }
            // One sprite at a time: rounding differences of stacked layers may add up.
            std::mt19937 sprites(random());
            for (int i = 0; i < 12; ++i) {
                Sprite* sprite = Sprite::createWithTexture(disc.get());
                sprite->setPosition(Vec2{unit(sprites) * 64, unit(sprites) * 48});
                sprite->setScale(0.4f + unit(sprites) * 1.8f, 0.4f + unit(sprites) * 1.8f);
                sprite->setRotation(unit(sprites) * 360.f);
                sprite->setOpacity(static_cast<uint8_t>(80 + unit(sprites) * 175));
                if (i % 3 == 0) sprite->setColor(Color3B{255, 200, 100});
                sprite->setFlippedX(i % 2 == 0);
                for (Renderer* r :
                     {static_cast<Renderer*>(&fast), static_cast<Renderer*>(&reference)}) {
                    r->clear(Color4B{20, 40, 60, 255});
                    if (i % 4 == 3) {
                        // Additive, as particles draw, with the sprite's tint.
                        const Size size = disc->getContentSize();
                        const Color3B colour = sprite->getColor();
                        r->drawTexture(*disc, Rect{Vec2{}, size}, false,
                                       sprite->getNodeToParentTransform(), size,
                                       Color4B{colour.r, colour.g, colour.b, sprite->getOpacity()},
                                       BlendMode::Additive);
                    } else {
                        r->drawTree(*sprite);
                    }
                }
                auto [worst, off] = compare(fast, reference);
                EXPECT_LE(worst, 1) << "sprite " << i;
                EXPECT_EQ(off, 0) << "sprite " << i;
            }
        }
    }
}

// Scaled but not turned: every row samples one pair of texel rows, which the fast path
// blends once per row and then across; rows wider than its runs, magnified, minified past
// one texel a pixel, mirrored, half off the target, translucent, tinted and additive, on a
// noisy picture.
// Scales and offsets are uneven so that no pixel centre falls on a texel edge, where
// nearest sampling may pick either side.
TEST_F(RendererTest, ScaledSpritesMatchTheReferenceWithinOne) {
    std::mt19937 noise(11);
    RefPtr<Texture> picture(Texture::createWithImage(makeImage(210, 30, [&](int, int) {
        const uint32_t bits = noise();
        const uint8_t alpha = bits % 3 == 0 ? 0 : (bits % 3 == 1 ? 255 : (bits >> 24));
        return Color4B{static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
                       static_cast<uint8_t>(bits >> 4), alpha};
    })));
    const Size size = picture->getContentSize();
    const Color4B white{255, 255, 255, 255}, tinted{255, 200, 120, 180};
    struct Case {
        float scaleX, scaleY, x, y;
        Color4B tint;
        BlendMode blend = BlendMode::Normal;
    } cases[] = {
        {0.7713f, 1.3127f, 80.41f, 24.23f, white},  // rows of 160 pixels, longer than a run
        {2.0031f, 0.5119f, 80.11f, 24.07f, {255, 255, 255, 140}},  // magnified
        {2.0031f, 0.5119f, 80.11f, 24.07f, tinted},
        {0.3037f, 0.8091f, 40.61f, 20.13f, white},   // more than three texels a pixel
        {0.2017f, 1.1093f, 30.23f, 25.71f, tinted},  // five: blended pixel by pixel
        {-0.6107f, 1.0131f, 70.43f, 23.91f, white},  // mirrored
        // Half off the left edge and the bottom.
        {0.9071f, 1.7033f, -40.53f, 10.37f, {255, 255, 255, 90}},
        // Additive, as particles draw.
        {1.3071f, 0.9033f, 60.53f, 20.37f, {255, 255, 255, 120}, BlendMode::Additive},
        {0.4071f, 1.2033f, 90.53f, 24.37f, tinted, BlendMode::Additive},
    };
    for (Sampling sampling : {Sampling::Nearest, Sampling::Bilinear}) {
        for (const Case& c : cases) {
            Renderer fast(160, 48);
            ReferenceRenderer reference(160, 48);
            for (Renderer* r :
                 {static_cast<Renderer*>(&fast), static_cast<Renderer*>(&reference)}) {
                r->setSampling(sampling);
                // Additive onto a translucent target, where the sums of alpha show.
                const uint8_t alpha = c.blend == BlendMode::Additive ? 100 : 255;
                r->clear(Color4B{20, 40, 60, alpha});
                const AffineTransform quad =
                    AffineTransform::translation(c.x, c.y) *
                    AffineTransform::scaling(c.scaleX, c.scaleY) *
                    AffineTransform::translation(-size.width / 2, -size.height / 2);
                r->drawTexture(*picture, Rect{Vec2{}, size}, false, quad, size, c.tint, c.blend);
            }
            auto [worst, off] = compare(fast, reference);
            EXPECT_LE(worst, 1) << static_cast<int>(sampling) << " scale " << c.scaleX;
            EXPECT_EQ(off, 0) << static_cast<int>(sampling) << " scale " << c.scaleX;
        }
    }
}

// Unit scale off the pixel grid under bilinear sampling: every pixel blends the same 2 x 2
// neighbourhood weights, which the fast path applies four pixels at a time. Offsets in x,
// y or both, translucent, tinted and additive, clipped, half off the target, and a
// sub-rectangle of a sheet whose edge texels must clamp to the sub-rectangle, not bleed in
// from its neighbours.
TEST_F(RendererTest, ShiftedBilinearMatchesTheReferenceWithinOne) {
    std::mt19937 noise(5);
    RefPtr<Texture> sheet(Texture::createWithImage(makeImage(48, 40, [&](int, int) {
        const uint32_t bits = noise();
        const uint8_t alpha = bits % 3 == 0 ? 0 : (bits % 3 == 1 ? 255 : (bits >> 24));
        return Color4B{static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
                       static_cast<uint8_t>(bits >> 4), alpha};
    })));
    const Color4B white{255, 255, 255, 255}, tinted{255, 200, 120, 180};
    const Rect whole{0, 0, 48, 40}, part{7, 5, 23, 17};  // 23 wide: runs of four and a rest
    struct Case {
        Rect source;
        float x, y;
        Color4B tint;
        BlendMode blend = BlendMode::Normal;
        bool clipped = false;
    } cases[] = {
        {whole, 10.f, 4.59f, white},  // off the grid vertically only
        {whole, 10.3f, 4.f, white},   // horizontally only
        {whole, 10.25f, 4.75f, white},
        {part, 3.61f, 2.17f, white},
        {part, 30.87f, 12.42f, {255, 255, 255, 120}},
        {part, 20.5f, 7.5f, tinted},
        {whole, -20.37f, -15.81f, white},  // half off the left edge and the bottom
        {whole, 50.13f, 20.66f, white},    // half off the right edge and the top
        {part, 12.71f, 9.29f, {255, 255, 255, 150}, BlendMode::Additive},
        {part, 12.71f, 9.29f, tinted, BlendMode::Additive},
        {whole, 6.43f, 3.38f, white, BlendMode::Normal, true},
    };
    for (const Case& c : cases) {
        Renderer fast(80, 48);
        ReferenceRenderer reference(80, 48);
        for (Renderer* r : {static_cast<Renderer*>(&fast), static_cast<Renderer*>(&reference)}) {
            r->setSampling(Sampling::Bilinear);
            // Source-over onto a clear target shows the samples themselves: 12-bit weights
            // may put a colour and its alpha one apart from the reference each way, which
            // over a coloured target can add up to two. Additive onto a translucent one.
            r->clear(c.blend == BlendMode::Additive ? Color4B{20, 40, 60, 100} : Color4B{});
            if (c.clipped) r->pushClipRect(Rect{12.3f, 8.6f, 29.f, 21.f});
            r->drawTexture(*sheet, c.source, false, AffineTransform::translation(c.x, c.y),
                           c.source.size, c.tint, c.blend);
            if (c.clipped) r->popClip();
        }
        auto [worst, off] = compare(fast, reference);
        EXPECT_LE(worst, 1) << "at " << c.x << ", " << c.y;
        EXPECT_EQ(off, 0) << "at " << c.x << ", " << c.y;
    }
}

// A one-texel picture stretched or turned over the target (the street's dimming) is drawn
// as a fill: it must give exactly what the reference samples, under both filters, tints,
// both blends and a stencil.
TEST_F(RendererTest, OneTexelPicturesFillExactlyAsSampled) {
    struct Case {
        Color4B texel, tint;
        float scaleX, scaleY, rotation;
        BlendMode blend;
        bool stencil;
    } cases[] = {
        {{0, 0, 0, 128}, {255, 255, 255, 255}, 64.f, 48.f, 0.f, BlendMode::Normal, false},
        {{10, 20, 30, 255}, {255, 255, 255, 255}, 70.f, 50.f, 0.f, BlendMode::Normal, false},
        {{200, 100, 50, 255}, {255, 200, 100, 150}, 30.f, 20.f, 33.f, BlendMode::Normal, true},
        {{90, 60, 30, 90}, {255, 255, 255, 255}, 40.f, 25.f, 71.f, BlendMode::Additive, false},
        {{90, 60, 30, 90}, {255, 255, 255, 200}, 40.f, 25.f, 0.f, BlendMode::Normal, true},
    };
    for (Sampling sampling : {Sampling::Nearest, Sampling::Bilinear}) {
        for (const Case& c : cases) {
            RefPtr<Texture> texel(
                Texture::createWithImage(makeImage(1, 1, [&](int, int) { return c.texel; })));
            Renderer fast(64, 48);
            ReferenceRenderer reference(64, 48);
            for (Renderer* r :
                 {static_cast<Renderer*>(&fast), static_cast<Renderer*>(&reference)}) {
                r->setSampling(sampling);
                r->clear(Color4B{20, 40, 60, 255});
                if (c.stencil) {
                    r->beginStencil();
                    r->fillRect(AffineTransform::rotationClockwise(20.f), Size{40, 30},
                                Color4B{255, 255, 255, 255});
                    r->endStencil(0.5f, false);
                }
                const AffineTransform quad = AffineTransform::translation(30.3f, 20.6f) *
                                             AffineTransform::rotationClockwise(c.rotation) *
                                             AffineTransform::scaling(c.scaleX, c.scaleY) *
                                             AffineTransform::translation(-0.5f, -0.5f);
                r->drawTexture(*texel, Rect{0, 0, 1, 1}, false, quad, Size{1, 1}, c.tint, c.blend);
            }
            EXPECT_TRUE(samePixels(fast, reference))
                << static_cast<int>(sampling) << " rotation " << c.rotation;
        }
    }
}

TEST_F(RendererTest, RectangleClipKeepsChildrenInsideItsRegion) {
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect{1, 1, 2, 3});
    clip->setPosition(Vec2{1, 0});
    Sprite* sprite =
        Sprite::createWithTexture(Texture::createWithImage(makeImage(6, 6, [](int, int) {
            return Color4B{255, 0, 0, 255};
        })));
    sprite->setAnchorPoint(Vec2{0, 0});
    clip->addChild(sprite);
    Renderer r(8, 8);
    for (bool enabled : {true, false}) {
        clip->setClippingEnabled(enabled);
        r.clear(Color4B{});
        r.drawTree(*clip);
        int drawn = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool inside = x >= 2 && x < 4 && y >= 1 && y < 4;
                drawn += pixel(r, x, y).a != 0;
                if (enabled) {
                    EXPECT_EQ(pixel(r, x, y).a != 0, inside) << x << "," << y;
                }
            }
        EXPECT_EQ(drawn, enabled ? 6 : 36);
        EXPECT_EQ(r.getStencilDepth(), 0u);
    }
}

// A clip inside a clip draws only where both let through, whichever edge reaches further:
// the outer clip is x 2..6, y 2..6 of an 8 x 8 target.
TEST_F(RendererTest, NestedRectangleClipsIntersect) {
    const struct {
        Rect inner;
        int x0, x1, y0, y1;  // the drawn region
    } cases[] = {
        {Rect{0, 3, 8, 1}, 2, 6, 3, 4},  // wider than the outer on both sides
        {Rect{3, 0, 2, 8}, 3, 5, 2, 6},  // taller, and inside it sideways
        {Rect{4, 5, 4, 3}, 4, 6, 5, 6},  // past the outer's right and top
        {Rect{0, 0, 3, 3}, 2, 3, 2, 3},  // past its left and bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.inner.origin.x << "," << c.inner.origin.y);
        ClippingRectangleNode* outer = ClippingRectangleNode::create(Rect{2, 2, 4, 4});
        ClippingRectangleNode* inner = ClippingRectangleNode::create(c.inner);
        Sprite* sprite =
            Sprite::createWithTexture(Texture::createWithImage(makeImage(8, 8, [](int, int) {
                return Color4B{255, 0, 0, 255};
            })));
        sprite->setAnchorPoint(Vec2{0, 0});
        inner->addChild(sprite);
        outer->addChild(inner);
        Renderer r(8, 8);
        r.clear(Color4B{});
        r.drawTree(*outer);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                EXPECT_EQ(pixel(r, x, y).a != 0, inside) << x << "," << y;
            }
    }
}

// The stencil's alpha against the threshold decides where children appear: columns of
// alpha 255, 240, 200 and 0 with threshold 0.9 (229.5) pass the first two; inverted, the
// other two.
TEST_F(RendererTest, StencilThresholdAndInversion) {
    const uint8_t alphas[4] = {255, 240, 200, 0};
    Sprite* stencil =
        Sprite::createWithTexture(Texture::createWithImage(makeImage(4, 1, [&](int x, int) {
            return Color4B{0, 0, 0, alphas[x]};
        })));
    stencil->setAnchorPoint(Vec2{0, 0});
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.9f);
    Sprite* content =
        Sprite::createWithTexture(Texture::createWithImage(makeImage(4, 1, [](int, int) {
            return Color4B{0, 255, 0, 255};
        })));
    content->setAnchorPoint(Vec2{0, 0});
    clip->addChild(content);
    struct Row {
        bool inverted;
        float threshold;
        bool shown[4];
    };
    const Row rows[] = {{false, 0.9f, {true, true, false, false}},
                        {true, 0.9f, {false, false, true, true}},
                        {false, 1.f, {true, true, true, false}},
                        {false, 0.f, {true, true, true, false}}};
    for (const Row& row : rows) {
        clip->setInverted(row.inverted);
        clip->setAlphaThreshold(row.threshold);
        Renderer r(4, 1);
        r.clear(Color4B{0, 0, 0, 255});
        r.drawTree(*clip);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(str(pixel(r, x, 0)),
                      str(row.shown[x] ? Color4B{0, 255, 0, 255} : Color4B{0, 0, 0, 255}))
                << "column " << x << " inverted " << row.inverted << " threshold " << row.threshold;
        EXPECT_EQ(r.getStencilDepth(), 0u);
    }
}

TEST_F(RendererTest, NestedStencilsIntersect) {
    auto bar = [](int x0, int x1) {
        Sprite* s =
            Sprite::createWithTexture(Texture::createWithImage(makeImage(6, 1, [=](int x, int) {
                return Color4B{0, 0, 0, static_cast<uint8_t>(x >= x0 && x < x1 ? 255 : 0)};
            })));
        s->setAnchorPoint(Vec2{0, 0});
        return s;
    };
    ClippingNode* outer = ClippingNode::create(bar(0, 4));
    ClippingNode* inner = ClippingNode::create(bar(2, 6));
    Sprite* content = bar(0, 6);
    content->setColor(Color3B{255, 0, 0});
    outer->addChild(inner);
    inner->addChild(content);
    Renderer r(6, 1);
    r.drawTree(*outer);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(pixel(r, x, 0).a != 0, x >= 2 && x < 4) << x;
}

TEST_F(RendererTest, EmptyNodesAndDegenerateTransformsDrawNothing) {
    Node* root = Node::create();
    root->addChild(Sprite::create());        // no texture
    root->addChild(ClippingNode::create());  // no stencil, no children
    Sprite* flat = Sprite::createWithTexture(gridTexture());
    flat->setScale(0.f);
    root->addChild(flat);
    Sprite* far = Sprite::createWithTexture(gridTexture());
    far->setPosition(Vec2{1e9f, -1e9f});
    root->addChild(far);
    Renderer fast(4, 4);
    ReferenceRenderer reference(4, 4);
    fast.drawTree(*root);
    reference.drawTree(*root);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fast.getPixels()[i], 0u);
    EXPECT_TRUE(samePixels(fast, reference));
}

TEST_F(RendererTest, ClearAndReadBackGiveStraightAlpha) {
    Renderer r(2, 1);
    r.clear(Color4B{200, 100, 0, 128});
    Image* image = r.readPixels();
    ASSERT_NE(image, nullptr);
    const uint8_t* p = image->getData();
    EXPECT_NEAR(p[0], 200, 1);
    EXPECT_NEAR(p[1], 100, 1);
    EXPECT_EQ(p[3], 128);
    EXPECT_EQ(str(unpack(r.getPixels()[1])), str(Color4B{100, 50, 0, 128}));
}

// A tree's draws under later opaque ones are left out, and the picture stays the same to the
// bit: random trees of opaque and soft pictures, 1:1 (on and off the grid), flipped,
// scaled, turned and tinted, opaque and translucent fills, under clips, drawn with and
// without skipping, in both samplings; and a stencil part-way through.
TEST_F(RendererTest, SkippingHiddenDrawsKeepsEveryPixel) {
    std::mt19937 random(4242);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    RefPtr<Texture> opaque(Texture::createWithImage(makeImage(40, 30, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(6 * x), static_cast<uint8_t>(8 * y), 77, 255};
    })));
    RefPtr<Texture> soft(discTexture(24));
    RefPtr<Texture> backdrop(Texture::createWithImage(makeImage(96, 80, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 3), 200, 255};
    })));
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Scene* root = Scene::create();
        root->addChild(Sprite::createWithTexture(backdrop));
        root->getChildren().back()->setAnchorPoint({0, 0});
        Node* parent = root;
        if (round % 4 == 1) {
            auto* clip = ClippingRectangleNode::create(Rect{7.3f, 5.6f, 70.f, 60.f});
            root->addChild(clip);
            parent = clip;
        }
        for (int i = 0; i < 12; ++i) {
            const int kind = static_cast<int>(random() % 6);
            Node* node = nullptr;
            if (kind == 5) {
                node = FillNode::create(
                    Color4B{90, 200, 10, random() % 2 ? uint8_t{255} : uint8_t{120}},
                    10.f + 50.f * unit(random), 10.f + 40.f * unit(random));
            } else {
                Sprite* s = Sprite::createWithTexture(kind < 3 ? opaque.get() : soft.get());
                if (kind == 1) s->setScale(0.5f + unit(random));
                if (kind == 2) s->setRotation(unit(random) * 360.f);
                if (kind == 3) s->setFlippedX(true);
                if (random() % 5 == 0) s->setColor(Color3B{200, 120, 255});
                if (random() % 5 == 0) s->setOpacity(150);
                node = s;
            }
            const bool onGrid = random() % 3 != 0;
            node->setPosition(std::floor(96 * unit(random)) + (onGrid ? 0.f : unit(random)),
                              std::floor(80 * unit(random)) + (onGrid ? 0.f : unit(random)));
            (i % 3 == 0 ? root : parent)->addChild(node);
        }
        if (round % 8 == 3) {
            // A stencil half-way: what comes after it is drawn as it comes.
            auto* clipping = ClippingNode::create(Sprite::createWithTexture(soft));
            clipping->addChild(Sprite::createWithTexture(opaque));
            clipping->setPosition(30, 30);
            root->addChild(clipping);
            root->addChild(Sprite::createWithTexture(opaque));
        }
        for (Sampling sampling : {Sampling::Nearest, Sampling::Bilinear}) {
            Renderer skipping(96, 80), every(96, 80);
            every.setSkipsHidden(false);
            for (Renderer* r : {&skipping, &every}) {
                r->setSampling(sampling);
                r->clear(Color4B{1, 2, 3, 255});
                r->drawTree(*root);
            }
            EXPECT_TRUE(samePixels(skipping, every));
        }
    }
}
