#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Left column red, right column blue: shows which way a flip turned.
Texture* makeTwoColumnTexture() {
    Image* image = Image::create(2, 1);
    uint8_t* p = image->getData();
    const uint8_t pixels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::copy(pixels, pixels + 8, p);
    return Texture::createWithImage(image);
}

uint32_t red() { return 0xff0000ffu; }
uint32_t blue() { return 0xffff0000u; }

}  // namespace

class SpriteTest : public engine::testing::EngineTest {};

TEST_F(SpriteTest, DrawsAtItsAnchoredPlaceAndFlips) {
    Sprite* sprite = Sprite::createWithTexture(makeTwoColumnTexture());
    sprite->setPosition(Vec2{2, 1});  // anchor at the centre: covers x 1..3, y 0.5..1.5
    Renderer renderer(4, 2);
    renderer.clear(Color4B{0, 0, 0, 0});
    renderer.drawTree(*sprite);
    const uint32_t* px = renderer.getPixels();
    // Row 0 is the top row (y 1..2), whose centres y = 1.5 are on the quad's edge; row 1 is drawn.
    EXPECT_EQ(px[4 + 1], red());
    EXPECT_EQ(px[4 + 2], blue());
    sprite->setFlippedX(true);
    renderer.clear(Color4B{0, 0, 0, 0});
    renderer.drawTree(*sprite);
    EXPECT_EQ(px[4 + 1], blue());
    EXPECT_EQ(px[4 + 2], red());
}

TEST_F(SpriteTest, MissingPictureGivesEmptySprite) {
    Sprite* sprite = Sprite::create("no_such_picture.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 0.f);
    Renderer renderer(2, 2);
    renderer.drawTree(*sprite);  // draws nothing, does not crash
}
