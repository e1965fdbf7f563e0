/*
 * Checks that an Image survives encoding to PNG and back with its bytes unchanged, and that
 * creation returns null for undecodable data and out-of-range sizes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"

using namespace engine;

TEST(ImageTest, PngRoundTripKeepsStraightAlpha) {
    ScopedAutoreleasePool pool;
    Image* image = Image::create(3, 2);
    ASSERT_NE(image, nullptr);
    const uint8_t pixel[4] = {200, 100, 50, 77};  // not premultiplied: must come back as is
    std::memcpy(image->pixelAt(2, 1), pixel, 4);
    std::vector<uint8_t> png = image->encodePng();
    Image* back = Image::createWithEncoded(png.data(), png.size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getWidth(), 3);
    EXPECT_EQ(back->getHeight(), 2);
    EXPECT_EQ(std::memcmp(back->pixelAt(2, 1), pixel, 4), 0);
    // This pixel was never written, so its zero alpha shows that a new image starts out
    // transparent.
    EXPECT_EQ(back->pixelAt(0, 0)[3], 0);
}

TEST(ImageTest, RefusesBadInput) {
    ScopedAutoreleasePool pool;
    // A valid PNG signature followed by three bytes, too few even for the length field of the
    // first chunk.
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0};
    EXPECT_EQ(Image::createWithEncoded(junk, sizeof junk), nullptr);
    EXPECT_EQ(Image::createWithEncoded(nullptr, 0), nullptr);
    EXPECT_EQ(Image::create(0, 5), nullptr);
    EXPECT_EQ(Image::create(Image::kMaxSide + 1, 1), nullptr);
}
