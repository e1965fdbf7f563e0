/*
 * Checks the path from a sheet description to pixels: a picture and a plist are written, the
 * sprite frame cache turns the plist into named frames, and sprites made from those names are
 * inspected or drawn. The tests share one small picture in which no two texels have the same
 * colour, so a single pixel read back tells which texel was sampled. Writing the files comes
 * first, then adding the sheet, then looking up frames or creating sprites by name. Failure cases
 * are judged by the number of logged warnings and by the state left behind.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Sprite.h"

using namespace engine;
using namespace engine::testing;

namespace {

// A 4 x 3 sheet picture: column x has red = 60 * x, row y has green = 80 * y.
Image* makeSheetPicture() {
    // The largest values are 60 * 3 = 180 and 80 * 2 = 160, so the casts to uint8_t lose nothing.
    // A larger picture would need smaller factors, or colours would wrap and could repeat.
    return RenderTest::makeImage(4, 3, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(60 * x), static_cast<uint8_t>(80 * y), 0, 255};
    });
}

// The entries fit the 4 x 3 picture except for the two broken ones: no_rect.png has text for x and
// no other rect keys, and outside.png spans x = 3 to 3 + 5 = 8, past the width of 4. For
// turned.png, width and height give the upright size, so its stored texels cover one column and
// two rows.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>plain.png</key><dict>
      <key>x</key><integer>1</integer><key>y</key><integer>0</integer>
      <key>width</key><integer>2</integer><key>height</key><integer>1</integer>
    </dict>
    <key>trimmed.png</key><dict>
      <key>x</key><integer>0</integer><key>y</key><integer>1</integer>
      <key>width</key><integer>2</integer><key>height</key><integer>2</integer>
      <key>offsetX</key><real>1</real><key>offsetY</key><real>-0.5</real>
      <key>originalWidth</key><integer>6</integer><key>originalHeight</key><integer>5</integer>
    </dict>
    <key>turned.png</key><dict>
      <key>x</key><integer>2</integer><key>y</key><integer>1</integer>
      <key>width</key><integer>2</integer><key>height</key><integer>1</integer>
      <key>rotated</key><true/>
    </dict>
    <key>no_rect.png</key><dict><key>x</key><string>left</string></dict>
    <key>outside.png</key><dict>
      <key>x</key><integer>3</integer><key>y</key><integer>0</integer>
      <key>width</key><integer>5</integer><key>height</key><integer>1</integer>
    </dict>
  </dict>
  <key>metadata</key><dict><key>textureFileName</key><string>pieces.png</string></dict>
</dict></plist>)";

}  // namespace

class SpriteSheetTest : public RenderTest {};

TEST_F(SpriteSheetTest, LoadsFramesWithTrimRotationAndMetadataTexture) {
    writePicture("pieces.png", makeSheetPicture());
    writeText("pieces.plist", kSheet);
    auto& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("pieces.plist");
    EXPECT_TRUE(cache.isSheetLoaded("pieces.plist"));

    // This entry has no offset or original size keys, so the original size must fall back to the
    // rect's own 2 x 1.
    SpriteFrame* plain = cache.getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), (Rect{1, 0, 2, 1}));
    EXPECT_EQ(plain->getOriginalSize(), (Size{2, 1}));
    EXPECT_EQ(plain->getTexture(), TextureCache::getInstance().getTextureForKey("pieces.png"));

    SpriteFrame* trimmed = cache.getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getOffset(), (Vec2{1, -0.5f}));
    EXPECT_EQ(trimmed->getOriginalSize(), (Size{6, 5}));
    // The content size comes from the untrimmed 6 x 5, not the packed 2 x 2, so trimming does not
    // change how much room a sprite takes in layout.
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), (Size{6, 5}));
    EXPECT_EQ(sprite->getPictureName(), "trimmed.png");

    ASSERT_NE(cache.getSpriteFrameByName("turned.png"), nullptr);
    EXPECT_TRUE(cache.getSpriteFrameByName("turned.png")->isRotated());
    // Broken entries are skipped, with one line for the sheet.
    EXPECT_EQ(cache.getSpriteFrameByName("no_rect.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("outside.png"), nullptr);
    EXPECT_EQ(warningsContaining("pieces.plist"), 1u);
}

// Each frame drawn at 1:1 shows exactly its texels: trimmed ones moved by their offset
// inside the untrimmed size, rotated ones turned back upright.
TEST_F(SpriteSheetTest, FramesDrawTheirTexels) {
    writePicture("pieces.png", makeSheetPicture());
    writeText("pieces.plist", kSheet);
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("pieces.plist");
    // Repeats the formula of makeSheetPicture, with y counted from the top of the sheet; the two
    // must change together.
    auto texel = [](int x, int y) {  // premultiplied = straight (opaque)
        return Color4B{static_cast<uint8_t>(60 * x), static_cast<uint8_t>(80 * y), 0, 255};
    };
    // Both renderers must give the same pixels, and the trace names the one that failed.
    for (bool reference : {false, true}) {
        SCOPED_TRACE(reference ? "reference" : "production");
        std::unique_ptr<Renderer> r = reference ? std::make_unique<ReferenceRenderer>(8, 8)
                                                : std::make_unique<Renderer>(8, 8);
        // Trimmed: untrimmed 6 x 5 at anchor (0, 0); the 2 x 2 rect sits at
        // ((6 - 2) / 2 + 1, (5 - 2) / 2 - 0.5) = (3, 1).
        Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
        trimmed->setAnchorPoint(Vec2{0, 0});
        r->clear(Color4B{});
        r->drawTree(*trimmed);
        // Renderer rows count upwards while sheet rows count downwards. The rect covers pixel rows
        // 1 and 2, so its upper row, y = 2, shows sheet row 1 and its lower row, y = 1, shows
        // sheet row 2.
        EXPECT_EQ(str(pixel(*r, 3, 2)), str(texel(0, 1)));  // top-left of the rect
        EXPECT_EQ(str(pixel(*r, 4, 1)), str(texel(1, 2)));  // bottom-right
        // The rect fills columns 3 and 4, so the columns on either side belong to the trimmed
        // margin and must stay transparent.
        EXPECT_EQ(pixel(*r, 2, 1).a, 0);
        EXPECT_EQ(pixel(*r, 5, 1).a, 0);

        // Rotated: the upright 2 x 1 picture is stored as 1 x 2 turned clockwise, so its
        // left pixel is the stored top (2, 1) and its right pixel the stored bottom (2, 2).
        Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
        EXPECT_EQ(turned->getContentSize(), (Size{2, 1}));
        turned->setAnchorPoint(Vec2{0, 0});
        r->clear(Color4B{});
        r->drawTree(*turned);
        EXPECT_EQ(str(pixel(*r, 0, 0)), str(texel(2, 1)));
        EXPECT_EQ(str(pixel(*r, 1, 0)), str(texel(2, 2)));
        // The flip has to act on the upright picture, swapping its left and right pixels.
        // Mirroring the stored column across its width of one texel would change nothing.
        turned->setFlippedX(true);
        r->clear(Color4B{});
        r->drawTree(*turned);
        EXPECT_EQ(str(pixel(*r, 0, 0)), str(texel(2, 2)));
        EXPECT_EQ(str(pixel(*r, 1, 0)), str(texel(2, 1)));
    }
}

TEST_F(SpriteSheetTest, TextureDefaultsToTheSheetNameAndBadSheetsLogOnce) {
    writePicture("sheet.png", makeSheetPicture());
    // Without a metadata entry the texture name is derived from the sheet's own name, sheet.plist
    // giving sheet.png.
    writeText("sheet.plist", R"(<plist><dict><key>frames</key><dict>
        <key>a.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
        <key>width</key><integer>1</integer><key>height</key><integer>1</integer></dict>
        </dict></dict></plist>)");
    // Two different failures: this text ends before its elements are closed, while the next sheet
    // is well formed but no nopicture.png is written for it.
    writeText("broken.plist", "<plist><dict><key>frames</key>");
    writeText("nopicture.plist", R"(<plist><dict><key>frames</key><dict/></dict></plist>)");
    auto& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("sheet.plist");
    ASSERT_NE(cache.getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("a.png")->getTexture()->getName(), "sheet.png");
    // Repeating the loads shows that a failure is remembered: three attempts per name must still
    // leave one warning each.
    for (int i = 0; i < 3; ++i) {
        cache.addSpriteFramesWithFile("missing.plist");
        cache.addSpriteFramesWithFile("broken.plist");
        cache.addSpriteFramesWithFile("nopicture.plist");
        cache.addSpriteFramesWithFile("");
    }
    EXPECT_EQ(warningsContaining("missing.plist"), 1u);
    EXPECT_EQ(warningsContaining("broken.plist"), 1u);
    EXPECT_EQ(warningsContaining("nopicture.plist"), 1u);
    EXPECT_FALSE(cache.isSheetLoaded("missing.plist"));
    // An unknown frame name still yields a sprite rather than null, and drawing it must be
    // harmless; no pixels are checked.
    Sprite* sprite = Sprite::createWithSpriteFrameName("nothing.png");
    ASSERT_NE(sprite, nullptr);
    Renderer r(2, 2);
    r.drawTree(*sprite);
}

// Changing what a sprite shows by name: a known frame or picture replaces texture, rect
// and size; an unknown name leaves everything as it was, with one line per name.
TEST_F(SpriteSheetTest, SetFrameAndTextureByName) {
    writePicture("pieces.png", makeSheetPicture());
    // The 5 x 4 size differs from the 6 x 5 of trimmed.png, so the size checks below can tell
    // which of the two is shown.
    writePicture("single.png", makeImage(5, 4, [](int, int) { return Color4B{1, 2, 3, 255}; }));
    writeText("pieces.plist", kSheet);
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("pieces.plist");
    Sprite* sprite = Sprite::create("single.png");
    ASSERT_NE(sprite->getTexture(), nullptr);
    sprite->setSpriteFrame("trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), (Size{6, 5}));
    // The texture rect stays the packed area in the sheet, although the content size is the larger
    // untrimmed one.
    EXPECT_EQ(sprite->getTextureRect(), (Rect{0, 1, 2, 2}));
    EXPECT_TRUE(sprite->isFrameDisplayed(
        SpriteFrameCache::getInstance().getSpriteFrameByName("trimmed.png")));
    // The second round must add no warnings. The counts stay separate because
    // "unknown_picture.png" does not contain "unknown.png".
    for (int i = 0; i < 2; ++i) {
        sprite->setSpriteFrame("unknown.png");
        sprite->setTexture(std::string("unknown_picture.png"));
    }
    EXPECT_EQ(sprite->getPictureName(), "trimmed.png");
    EXPECT_EQ(warningsContaining("unknown.png"), 1u);
    EXPECT_EQ(warningsContaining("unknown_picture.png"), 1u);
    sprite->setTexture(std::string("single.png"));
    EXPECT_EQ(sprite->getContentSize(), (Size{5, 4}));
    EXPECT_EQ(sprite->getPictureName(), "single.png");
    // Switching to a whole picture must also drop the frame, or the sprite would still report
    // trimmed.png's frame while showing another texture.
    EXPECT_EQ(sprite->getSpriteFrame(), nullptr);
}
