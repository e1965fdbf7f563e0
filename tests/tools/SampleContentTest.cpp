// The content root the build assembled from content/: the sample pictures are there.
#include <gtest/gtest.h>

#include <filesystem>

#include "ToolTestSupport.h"

namespace greybox {
namespace {

// The folder is a macro set by the build. A file that cannot be opened comes back as an empty
// vector, so the failure shows when the caller checks the decoded picture.
std::vector<uint8_t> contentFile(const std::string& name) {
    return testing::readFile(std::string(MAKEOVER_CONTENT_DIR) + "/" + name);
}

TEST(SampleContentTest, SamplePicturesAreGeneratedIntoTheContentRoot) {
    auto box = testing::decodePng(contentFile("sample_box.png"));
    // Printing the folder tells a wrong content root from a missing picture.
    ASSERT_TRUE(box) << MAKEOVER_CONTENT_DIR;
    EXPECT_EQ(box->getWidth(), 120);
    EXPECT_EQ(box->getHeight(), 80);
    EXPECT_EQ(box->pixelAt(0, 0)[3], 255);

    // The corners are transparent and (48, 10), near the top of the middle column, is solid, so
    // the ball is round and not a filled box.
    auto ball = testing::decodePng(contentFile("sample_ball.png"));
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->getWidth(), 96);
    EXPECT_EQ(ball->pixelAt(0, 0)[3], 0);
    EXPECT_EQ(ball->pixelAt(95, 95)[3], 0);
    EXPECT_EQ(ball->pixelAt(48, 10)[3], 255);

    for (const char* name :
         {"sample_button1.png", "sample_button3.png", "sample_hit00.png", "sample_hit01.png"})
        EXPECT_TRUE(testing::decodePng(contentFile(name))) << name;
    // Manifests are sources, not content.
    EXPECT_FALSE(std::filesystem::exists(std::string(MAKEOVER_CONTENT_DIR) + "/samples.json"));
}

}  // namespace
}  // namespace greybox
