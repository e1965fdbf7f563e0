/*
 * Checks how an Atlas is read from JSON text: which region fields are taken, what stands in for
 * absent ones, and which faults refuse the whole atlas rather than a single region. Tests build an
 * atlas with createFromText, look into it through findRegion, getPages and getPageTexture, and
 * count warning lines with LogCapture. Page pictures are served from the shared TextureCache, so
 * the fixture empties it after each test.
 */
#include <gtest/gtest.h>

#include "SkeletonTestData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/Atlas.h"

using namespace engine;
using engine::testing::LogCapture;

namespace {

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override { setLogToStderr(false); }
    // The texture cache is a singleton, so a picture left in it would be found by the next test
    // using the same name. Draining the pool then lets go of objects the tests held only as raw
    // pointers.
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::current().drain();
        setLogToStderr(true);
    }
};

}  // namespace

TEST_F(AtlasTest, ReadsPagesRegionsAndDefaults) {
    Atlas* atlas = Atlas::createFromText(R"({"pages": [
        {"picture": "a.png", "regions": [
            {"name": "packed", "rect": [2, 4, 8, 6], "rotated": true, "offset": [1, 2], "original": [12, 10]},
            {"name": "plain", "rect": [0, 0, 5, 5]}]},
        {"picture": "b.png", "regions": [{"name": "whole"}]}]})",
                                         "t.atlas");
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getPages().size(), 2u);
    EXPECT_EQ(atlas->getPages()[1].picture, "b.png");
    const AtlasRegion* packed = atlas->findRegion("packed");
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->page, 0);
    EXPECT_TRUE(packed->rotated);
    EXPECT_EQ(packed->rect.origin, (Vec2{2, 4}));
    EXPECT_EQ(packed->rect.size, (Size{8, 6}));
    EXPECT_EQ(packed->offset, (Vec2{1, 2}));
    EXPECT_EQ(packed->originalSize, (Size{12, 10}));
    const AtlasRegion* plain = atlas->findRegion("plain");
    EXPECT_FALSE(plain->rotated);
    // With no "original" in the text, the untrimmed size falls back to the rect's own 5 x 5.
    EXPECT_EQ(plain->originalSize, (Size{5, 5}));
    EXPECT_FALSE(plain->wholePage);
    // Leaving out "rect" is what marks a region as covering its whole page.
    EXPECT_TRUE(atlas->findRegion("whole")->wholePage);
    EXPECT_EQ(atlas->findRegion("whole")->page, 1);
    EXPECT_EQ(atlas->findRegion("none"), nullptr);
}

TEST_F(AtlasTest, WholePageRegionTakesThePictureSize) {
    // Registering a 6 x 3 image under the page's picture name gives the page a texture without any
    // file on disk.
    TextureCache::getInstance().addImage(Image::create(6, 3), "atlas_test_page.png");
    Atlas* atlas = Atlas::createFromText(
        R"({"pages": [{"picture": "atlas_test_page.png", "regions": [{"name": "r"}]}]})",
        "t.atlas");
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(atlas->getPageTexture(0), nullptr);
    // The region has no rect of its own, so its size can only come from the 6 x 3 page texture.
    EXPECT_EQ(atlas->getSourceRect(*atlas->findRegion("r")).size, (Size{6, 3}));
    // There is one page, so index 1 is past the end and gives null.
    EXPECT_EQ(atlas->getPageTexture(1), nullptr);
}

TEST_F(AtlasTest, RefusesUnusableFilesWithOneLine) {
    struct Case {
        const char* text;
        const char* fault;
    };
    // The first two texts do not parse. The others parse but fail on shape: an empty page list, an
    // object where the list belongs, and a list at the top level.
    const Case cases[] = {
        {R"({"pages": [{"picture": "a.png")", "not valid JSON"},
        {"page a.png", "not valid JSON"},
        {R"({"pages": []})", "non-empty \"pages\""},
        {R"({"pages": {"picture": "a.png"}})", "non-empty \"pages\""},
        {R"([{"picture": "a.png"}])", "non-empty \"pages\""},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case starts with no lines and resets the once-only warnings, so
        // the count of one below belongs to this case alone.
        LogCapture log;
        EXPECT_EQ(Atlas::createFromText(c.text, "bad.atlas"), nullptr) << c.text;
        ASSERT_EQ(log.lines.size(), 1u) << c.text;
        EXPECT_NE(log.lines[0].find("ATLAS: bad.atlas: "), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.fault), std::string::npos) << log.lines[0];
    }
}

TEST_F(AtlasTest, SkipsBrokenRegionsAndReportsMissingPictures) {
    TextureCache::getInstance().addImage(Image::create(2, 2), "atlas_test_page.png");
    LogCapture log;
    // The picture check goes to the content root; the cached texture above is not there.
    Atlas* atlas = Atlas::createFromText(R"({"pages": [{"picture": "atlas_missing.png", "regions": [
        {"name": "ok", "rect": [0, 0, 1, 1]},
        {"name": "bad", "rect": [0, 0, -1, 1]},
        {"name": "ok", "rect": [1, 1, 1, 1]},
        {"name": "typed", "rotated": "yes"}]}]})",
                                         "part.atlas");
    ASSERT_NE(atlas, nullptr);
    // Four entries leave one region: the negative width, the repeated name and the text value for
    // "rotated" each cost only their own entry.
    EXPECT_EQ(atlas->getRegions().size(), 1u);
    // For a repeated name the first entry wins, so the origin is (0, 0) and not (1, 1).
    EXPECT_EQ(atlas->findRegion("ok")->rect.origin, (Vec2{0, 0}));
    // One line reports the picture and one covers the dropped regions together, however many there
    // are.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("page picture 'atlas_missing.png' is missing"), std::string::npos);
    EXPECT_NE(log.lines[1].find("bad region"), std::string::npos);
    EXPECT_EQ(atlas->getPageTexture(0), nullptr);
}

TEST_F(AtlasTest, MissingFileIsLoggedOnceAndCached) {
    LogCapture log;
    EXPECT_EQ(Atlas::loadFile("no_such.atlas"), nullptr);
    EXPECT_EQ(Atlas::loadFile("no_such.atlas"), nullptr);
    EXPECT_EQ(Atlas::loadFile(""), nullptr);
    // Three failed loads leave one line: neither asking for the same name again nor the empty name
    // adds another.
    EXPECT_EQ(log.lines.size(), 1u);
}
