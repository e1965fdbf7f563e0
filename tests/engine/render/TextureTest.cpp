#include <gtest/gtest.h>

#include "engine/base/Object.h"
#include "engine/render/Image.h"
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

}  // namespace
}  // namespace engine
