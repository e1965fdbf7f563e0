#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/base/Object.h"
#include "engine/render/Image.h"
#include "engine/render/Premultiply.h"
#include "engine/render/Texture.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

// Drains the autorelease pool after each case.
using TextureTest = engine::testing::EngineTest;

// Every colour byte against every alpha, as a 256 x 256 picture.
TEST_F(TextureTest, PremultipliesEveryColourAndAlphaWithRounding) {
    RefPtr<Image> image(Image::create(256, 256));
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            uint8_t* p = image->pixelAt(c, a);
            p[0] = static_cast<uint8_t>(c);
            p[1] = static_cast<uint8_t>(255 - c);
            p[2] = static_cast<uint8_t>(c / 2);
            p[3] = static_cast<uint8_t>(a);
        }
    RefPtr<Texture> texture(Texture::createWithImage(image.get()));
    const uint32_t* px = texture->getPremultipliedPixels();
    auto expected = [](int c, int a) { return static_cast<uint32_t>((c * a + 127) / 255); };
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            uint32_t v = px[a * 256 + c];
            ASSERT_EQ(v & 0xff, expected(c, a)) << c << " " << a;
            ASSERT_EQ((v >> 8) & 0xff, expected(255 - c, a)) << c << " " << a;
            ASSERT_EQ((v >> 16) & 0xff, expected(c / 2, a)) << c << " " << a;
            ASSERT_EQ(v >> 24, static_cast<uint32_t>(a));
        }
    EXPECT_FALSE(texture->isOpaque());
}

// Each path this CPU runs (the texture takes only the widest) gives the scalar loop's bytes
// and counts for every colour against every alpha, in place and into other memory, at
// lengths that leave a tail shorter than a step.
TEST_F(TextureTest, EveryPremultiplyPathMatchesTheScalarLoop) {
    std::vector<uint8_t> straight(256 * 256 * 4);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            uint8_t* p = &straight[(a * 256 + c) * 4];
            p[0] = static_cast<uint8_t>(c);
            p[1] = static_cast<uint8_t>(255 - c);
            p[2] = static_cast<uint8_t>(c * 7);
            p[3] = static_cast<uint8_t>((a * 5 + c / 64) & 0xff);  // runs of 255 and not
        }
    const size_t all = 256 * 256;
    std::vector<uint32_t> expected(all, 0xff000000u);
    size_t expectedOverwritten = 0, expectedWritten = 0;
    premultiplySpanCounting(straight.data(), expected.data(), all, expectedOverwritten,
                            expectedWritten, PremultiplyLanes::Scalar);
    ASSERT_EQ(expectedOverwritten, 0u);
    for (PremultiplyLanes lanes :
         {PremultiplyLanes::Scalar, PremultiplyLanes::Sse2, PremultiplyLanes::Avx2}) {
        if (!premultiplyLanesAvailable(lanes)) continue;
        const int path = static_cast<int>(lanes);
        for (size_t n : {all, all - 3, size_t{7}, size_t{1}, size_t{0}}) {
            std::vector<uint32_t> out(n, 0xff000000u);
            size_t written = 0;
            premultiplySpan(straight.data(), out.data(), n, written, lanes);
            ASSERT_TRUE(std::equal(out.begin(), out.end(), expected.begin())) << path << " " << n;
            const size_t translucent = static_cast<size_t>(std::count_if(
                out.begin(), out.end(), [](uint32_t px) { return (px >> 24) != 255u; }));
            ASSERT_EQ(written, translucent) << path << " " << n;

            // Again over its own result, in place: what was there is counted too.
            std::vector<uint8_t> inPlace(straight.begin(), straight.begin() + 4 * n);
            auto* texels = reinterpret_cast<uint32_t*>(inPlace.data());
            size_t overwritten = 0, rewritten = 0;
            premultiplySpanCounting(inPlace.data(), texels, n, overwritten, rewritten, lanes);
            ASSERT_TRUE(std::equal(texels, texels + n, expected.begin())) << path << " " << n;
            ASSERT_EQ(overwritten, translucent) << path << " " << n;
            ASSERT_EQ(rewritten, translucent) << path << " " << n;
        }
    }
    EXPECT_TRUE(premultiplyLanesAvailable(fastestPremultiplyLanes()));
}

TEST_F(TextureTest, RegionUpdateTouchesOnlyItsRectangleAndKeepsOpacityRight) {
    RefPtr<Image> image(Image::create(4, 4));
    for (size_t i = 0; i < image->getDataLen(); ++i) image->getData()[i] = 255;
    RefPtr<Texture> texture(Texture::createWithImage(image.get()));
    EXPECT_TRUE(texture->isOpaque());

    image->pixelAt(2, 1)[3] = 0;
    image->pixelAt(0, 3)[0] = 7;  // outside the region: not taken over
    EXPECT_TRUE(texture->updateRegionFromImage(image.get(), 1, 1, 2, 2));
    EXPECT_FALSE(texture->isOpaque());
    EXPECT_EQ(texture->getPremultipliedPixels()[1 * 4 + 2], 0u);
    EXPECT_EQ(texture->getPremultipliedPixels()[3 * 4 + 0] & 0xff, 255u);

    // Regions reaching past the edges are cut, not refused.
    image->pixelAt(2, 1)[3] = 255;
    EXPECT_TRUE(texture->updateRegionFromImage(image.get(), -3, -3, 100, 100));
    EXPECT_EQ(texture->getPremultipliedPixels()[3 * 4 + 0] & 0xff, 7u);
    EXPECT_TRUE(texture->isOpaque());
}

// Opacity is counted region by region: after any sequence of region updates it is what a
// look at every texel would say, with translucent texels inside and outside the regions.
TEST_F(TextureTest, OpacityStaysRightOverManyRegionUpdates) {
    constexpr int kSide = 16;
    RefPtr<Image> image(Image::create(kSide, kSide));
    for (size_t i = 0; i < image->getDataLen(); ++i) image->getData()[i] = 255;
    RefPtr<Texture> texture(Texture::createWithImage(image.get()));
    uint32_t state = 12345;
    auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(range));
    };
    for (int step = 0; step < 400; ++step) {
        // Change a few texels anywhere, then upload one rectangle (which may miss them).
        for (int k = 0; k < 3; ++k)
            image->pixelAt(next(kSide), next(kSide))[3] = next(4) == 0 ? 128 : 255;
        const int x = next(kSide), y = next(kSide);
        ASSERT_TRUE(texture->updateRegionFromImage(image.get(), x - 2, y - 2, next(8), next(8)));
        bool opaque = true;
        for (int i = 0; i < kSide * kSide; ++i)
            opaque = opaque && (texture->getPremultipliedPixels()[i] >> 24) == 255;
        ASSERT_EQ(texture->isOpaque(), opaque) << "step " << step;
    }
    // A whole upload starts the count afresh.
    for (size_t i = 3; i < image->getDataLen(); i += 4) image->getData()[i] = 255;
    EXPECT_TRUE(texture->updateWithImage(image.get()));
    EXPECT_TRUE(texture->isOpaque());
}

// Each row's span holds all its visible texels after any region updates (which only
// widen it), and is tight after a whole upload: blits skip what lies outside it.
TEST_F(TextureTest, RowSpansHoldEveryVisibleTexel) {
    constexpr int kSide = 24;
    RefPtr<Image> image(Image::create(kSide, kSide));
    std::fill(image->getData(), image->getData() + image->getDataLen(), 0);
    RefPtr<Texture> texture(Texture::createWithImage(image.get()));
    uint32_t state = 777;
    auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(range));
    };
    auto check = [&](bool tight, int step) {
        const uint32_t* texels = texture->getPremultipliedPixels();
        for (int row = 0; row < kSide; ++row) {
            const Texture::RowSpan span = texture->getRowSpans()[row];
            int first = kSide, end = 0;
            for (int x = 0; x < kSide; ++x)
                if (texels[row * kSide + x] != 0) {
                    first = std::min(first, x);
                    end = x + 1;
                }
            if (first >= end) {
                if (tight) ASSERT_GE(span.first, span.end) << "row " << row << " step " << step;
                continue;
            }
            ASSERT_LE(span.first, first) << "row " << row << " step " << step;
            ASSERT_GE(span.end, end) << "row " << row << " step " << step;
            ASSERT_LE(span.end, kSide);
            if (tight) ASSERT_EQ(span.first, first) << "row " << row;
            if (tight) ASSERT_EQ(span.end, end) << "row " << row;
        }
    };
    check(true, -1);
    for (int step = 0; step < 300; ++step) {
        // Texels appear and vanish anywhere; one rectangle is uploaded (it may miss them).
        for (int k = 0; k < 4; ++k)
            image->pixelAt(next(kSide), next(kSide))[3] = next(3) == 0 ? 0 : 90;
        const int x = next(kSide), y = next(kSide);
        ASSERT_TRUE(texture->updateRegionFromImage(image.get(), x - 3, y - 3, next(10), next(10)));
        check(false, step);
    }
    ASSERT_TRUE(texture->updateWithImage(image.get()));
    check(true, 300);
}

}  // namespace
}  // namespace engine

namespace engine::testing {
namespace {

using TextureFileTest = RenderTest;

// A texture decoded from a file premultiplies in place, row by row: it must hold what the
// image of the same file premultiplies to, opacity included, at sizes with a tail of fewer
// than four texels, and a picture large enough to take the mapped-buffer path.
TEST_F(TextureFileTest, FromFileEqualsFromImageOfTheFile) {
    struct Case {
        int width, height;
        bool opaque;
    } cases[] = {{1, 1, false}, {7, 3, false}, {5, 2, true}, {700, 400, false}};
    for (const Case& c : cases) {
        const std::string name = "pic" + std::to_string(c.width) + ".png";
        RefPtr<Image> source(makeImage(c.width, c.height, [&](int x, int y) {
            return Color4B{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 13),
                           static_cast<uint8_t>(x + y),
                           static_cast<uint8_t>(c.opaque ? 255 : (x * 3 + y) % 256)};
        }));
        writePicture(name, source.get());
        RefPtr<Image> image(Image::createWithFile(name));
        ASSERT_TRUE(image);
        RefPtr<Texture> fromImage(Texture::createWithImage(image.get()));
        RefPtr<Texture> fromFile(Texture::createWithFile(name));
        ASSERT_TRUE(fromFile);
        ASSERT_EQ(fromFile->getPixelsWide(), c.width);
        ASSERT_EQ(fromFile->getPixelsHigh(), c.height);
        EXPECT_EQ(fromFile->isOpaque(), c.opaque);
        EXPECT_TRUE(std::equal(fromFile->getPremultipliedPixels(),
                               fromFile->getPremultipliedPixels() + c.width * c.height,
                               fromImage->getPremultipliedPixels()))
            << name;
        for (int row = 0; row < c.height; ++row) {
            EXPECT_EQ(fromFile->getRowSpans()[row].first, fromImage->getRowSpans()[row].first);
            EXPECT_EQ(fromFile->getRowSpans()[row].end, fromImage->getRowSpans()[row].end);
        }
    }
}

// A byte flipped inside the compressed pixels fails the chunk's CRC: the picture is
// unreadable, with one warning, as a texture and as an image.
TEST_F(TextureFileTest, CorruptPixelDataIsUnreadable) {
    RefPtr<Image> source(makeImage(16, 16, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 9, 200};
    }));
    std::vector<uint8_t> png = source->encodePng();
    const std::string bytes(png.begin(), png.end());
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    std::string broken = bytes;
    broken[idat + 8] = static_cast<char>(broken[idat + 8] ^ 0x40);
    writeText("broken.png", broken);
    EXPECT_EQ(Texture::createWithFile("broken.png"), nullptr);
    EXPECT_EQ(Image::createWithFile("broken.png"), nullptr);
    EXPECT_EQ(warnings_.size(), 1u);
}

}  // namespace
}  // namespace engine::testing
