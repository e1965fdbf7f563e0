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

}  // namespace
}  // namespace engine
