/*
 * Encodes a patterned image to PNG, decodes it again and expects the same size and bytes.
 */
#include <gtest/gtest.h>

#include "PngEncoder.h"
#include "ToolTestSupport.h"

namespace greybox {
namespace {

TEST(PngEncoderTest, RoundTripsEveryByteIncludingAlpha) {
    engine::ScopedAutoreleasePool pool;
    engine::Image* image = engine::Image::create(37, 5);  // odd width: rows are not word-aligned
    // The i / 3 term keeps the pattern from repeating every 256 bytes, so shifted data shows up.
    for (size_t i = 0; i < image->getDataLen(); ++i)
        image->getData()[i] = static_cast<uint8_t>(i * 7 + i / 3);
    auto decoded = testing::decodePng(PngEncoder::encode(*image));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->getWidth(), 37);
    ASSERT_EQ(decoded->getHeight(), 5);
    EXPECT_TRUE(
        std::equal(image->getData(), image->getData() + image->getDataLen(), decoded->getData()));
}

}  // namespace
}  // namespace greybox
