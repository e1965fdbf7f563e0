// The three pixel rules, the mask test and the canvas edges, on batches applied directly.
#include <gtest/gtest.h>

#include <random>

#include "draw/DrawFixture.h"

using engine::Vec2;

namespace {

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// Applies batches by hand, and the plain per-pixel walk of the rules for comparison.
class BatchDraw : public DrawImageManager {
public:
    void setUp(engine::Image* canvas, engine::Image* paint, engine::Image* mask, DRAWTYPE type,
               int r) {
        setInitImage(canvas);
        setDrawImage(paint);
        setRangeImage(mask);
        setDrawType(type);
        setRadius(r);
    }
    void apply(const std::vector<DrawRect>& pieces) {
        _drawRects = pieces;
        drawBatch();
    }
    void applyPixelByPixel(const std::vector<DrawRect>& pieces) {
        const int w = getInitImage()->getWidth(), h = getInitImage()->getHeight(), r = getRadius();
        for (const DrawRect& piece : pieces)
            for (int x = piece.minX; x <= piece.maxX; ++x)
                for (int y = piece.minY; y <= piece.maxY; ++y) {
                    if (x < 0 || x >= w || y < 0 || y > h) continue;
                    const int dx = x - piece.centerX, dy = y - piece.centerY;
                    if (piece.isRound && dx * dx + dy * dy >= r * r) continue;
                    switch (getDrawType()) {
                        case DRAW_COPY:
                            onDrawCopyImage(x, y);
                            break;
                        case DRAW_COVER:
                            onDrawCoverImage(piece, x, y);
                            break;
                        case DRAW_CLEAR:
                            onDrawClearImage(x, y);
                            break;
                    }
                }
    }
};

DrawRect dab(int x, int y, int r) { return {x - r, x + r, y - r, y + r, x, y, true}; }

}  // namespace

class DrawPixelRulesTest : public DrawFixture {
protected:
    engine::RefPtr<BatchDraw> draw_ = engine::createAutoreleased<BatchDraw>();
};

TEST_F(DrawPixelRulesTest, BatchesMatchThePixelByPixelRules) {
    constexpr int kW = 37, kH = 29;
    std::mt19937 random(7);
    auto noise = [&](int w, int h, bool sparseAlpha) {
        engine::Image* image = engine::Image::create(w, h);
        for (size_t i = 0; i < image->getDataLen(); ++i)
            image->getData()[i] = static_cast<uint8_t>(random());
        if (sparseAlpha)
            for (size_t i = 3; i < image->getDataLen(); i += 4)
                image->getData()[i] = random() % 3 ? 0 : 255;
        return image;
    };
    engine::Image* paint = noise(kW, kH, false);
    const engine::RefPtr<engine::Image> masks[] = {nullptr, noise(kW, kH, true),
                                                   noise(11, 40, true), noise(60, 9, true)};
    // Radius 140 is beyond the cover stamp and makes the queued 7-pixel pieces square.
    for (int radius : {7, 140})
        for (DRAWTYPE type : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR})
            for (const auto& mask : masks) {
                SCOPED_TRACE(testing::Message() << "radius " << radius << " mode " << type
                                                << " mask " << (mask ? mask->getWidth() : 0));
                std::vector<DrawRect> pieces;
                for (int i = 0; i < 60; ++i) {
                    const int x = static_cast<int>(random() % (kW + 30)) - 15;
                    const int y = static_cast<int>(random() % (kH + 30)) - 15;
                    // Strips of both thicknesses, and now and then one wider than the brush.
                    const int b = i % 7 == 0 ? 12 : random() % 2 ? 5 : 0;
                    pieces.push_back(i % 3 ? dab(x, y, 7)
                                           : DrawRect{x - b, x + b, y - 7, y + 7, x, y, false});
                }
                // Far more passes over one spot than any clear table holds.
                pieces.insert(pieces.end(), 90, dab(18, 14, 5));
                engine::Image* fast = noise(kW, kH, false);
                engine::RefPtr<engine::Image> plain = engine::Image::create(kW, kH);
                std::copy(fast->getData(), fast->getData() + fast->getDataLen(), plain->getData());
                draw_->setUp(fast, paint, mask.get(), type, radius);
                draw_->apply(pieces);
                const bool dirty = draw_->getIsDirty();
                draw_->setUp(plain.get(), paint, mask.get(), type, radius);
                draw_->applyPixelByPixel(pieces);
                EXPECT_TRUE(std::equal(fast->getData(), fast->getData() + fast->getDataLen(),
                                       plain->getData()));
                EXPECT_TRUE(dirty);
            }
}

TEST_F(DrawPixelRulesTest, EdgesOfTheCanvasAreNeverCrossed) {
    engine::Image* paint = solid(8, 8, kRed);
    engine::Image* canvas = solid(8, 8, kClear);
    draw_->setUp(canvas, paint, nullptr, DRAW_COPY, 3);
    // The corner dab reaches x < 0 and y <= 0; the row y = 0 lies past the picture.
    draw_->apply({dab(0, 0, 3)});
    EXPECT_EQ(countNot(canvas, kClear), 6);
    for (auto [x, y] : {std::pair{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}})
        EXPECT_EQ(at(canvas, x, y), kRed);

    // At the right edge nothing wraps into the next row's first columns.
    canvas = solid(8, 8, kClear);
    draw_->setUp(canvas, paint, nullptr, DRAW_COPY, 3);
    draw_->apply({dab(7, 4, 3), dab(7, 8, 3)});
    for (int y = 1; y <= 8; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(at(canvas, x, y), kClear) << x << "," << y;
    // A rectangle far larger than the canvas fills exactly the canvas.
    draw_->apply({DrawRect{-100, 100, -100, 100, 0, 0, false}});
    EXPECT_EQ(countNot(canvas, kRed), 0);
}

struct MaskCase {
    const char* rangeName;
    DRAWTYPE type;
    bool paintsMaskedOut;
};

TEST_F(DrawPixelRulesTest, MaskLimitsCopyAndCoverButNotClear) {
    // Left half refused, right half allowed.
    engine::Image* mask = solid(40, 20, kClear);
    for (int y = 1; y <= 20; ++y)
        for (int x = 20; x < 40; ++x) mask->getData()[4 * (x + 40 * (20 - y)) + 3] = 255;
    save("half.png", mask);
    saveSolid("half", 40, 20, kClear);  // a name without ".png" is no mask, even if the file exists
    saveSolid("canvas.png", 40, 20, kBlack);
    saveSolid("white.png", 40, 20, kWhite);
    const MaskCase cases[] = {
        {"", DRAW_COPY, true},      {"half", DRAW_COPY, true},       {"half.png", DRAW_COPY, false},
        {"half", DRAW_COVER, true}, {"half.png", DRAW_COVER, false}, {"half.png", DRAW_CLEAR, true},
    };
    DrawImageManager* manager = DrawImageManager::getInstance();
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.rangeName << "\" mode " << c.type);
        manager->clearDrawImage("canvas.png");
        manager->addDrawImage(addSprite(), "canvas.png", "white.png", c.rangeName, c.type, 8,
                              false);
        EXPECT_EQ(manager->getRangeImage() != nullptr, std::string(c.rangeName) == "half.png");
        manager->onBeganTouch(Vec2{20, 10});
        paintTick();
        engine::Image* canvas = manager->getInitImage();
        EXPECT_NE(at(canvas, 22, 10), kBlack);
        EXPECT_EQ(at(canvas, 17, 10) != kBlack, c.paintsMaskedOut);
    }
}

TEST_F(DrawPixelRulesTest, MaskTestReadsTheMaskOnItsOwnGeometry) {
    // 4 x 2 mask: top row opaque, bottom row clear except its first pixel.
    engine::Image* mask = solid(4, 2, kClear);
    for (int x = 0; x < 4; ++x) mask->getData()[4 * x + 3] = 255;
    mask->getData()[4 * 4 + 3] = 7;
    draw_->setUp(nullptr, nullptr, mask, DRAW_COPY, 1);
    const struct {
        int x, y;
        bool allowed;
    } cases[] = {
        {1, 2, true}, {0, 1, true}, {1, 1, false}, {3, 1, false}, {0, 0, true} /* past the end */,
        {4, 1, true} /* past the end */};
    for (const auto& c : cases)
        EXPECT_EQ(draw_->getIsRange(c.x, c.y), c.allowed) << c.x << "," << c.y;
    draw_->setRangeImage(nullptr);
    EXPECT_TRUE(draw_->getIsRange(1, 1));
}

TEST_F(DrawPixelRulesTest, CoverMovesTheCentreByAFifthAndLeavesTheRim) {
    engine::Image* canvas = solid(64, 64, kBlack);
    draw_->setUp(canvas, solid(64, 64, kWhite), nullptr, DRAW_COVER, 10);
    // One dab and the strips of a move to the right: each strip is one column, rim at |dy| = R.
    draw_->apply({dab(20, 20, 10), DrawRect{30, 30, 10, 30, 30, 20, false}});
    const struct {
        int x, y;
        uint8_t value;
    } cases[] = {
        {20, 20, 51}, {21, 21, 45}, {25, 20, 25}, {23, 24, 25}, {29, 20, 5}, {26, 28, 0},  // dab
        {30, 20, 51}, {30, 25, 25}, {30, 29, 5},  {30, 30, 0},  {30, 10, 0},               // strip
    };
    for (const auto& c : cases) {
        // Alpha goes through the same truncated blend (255 can come out as 254), so only the
        // colour is checked.
        const Rgba p = at(canvas, c.x, c.y);
        EXPECT_EQ((Rgba{p[0], p[1], p[2], 0}), (Rgba{c.value, c.value, c.value, 0}))
            << c.x << "," << c.y;
    }
}

TEST_F(DrawPixelRulesTest, ClearWithTheBlankCanvasFadesThePaintingPassByPass) {
    saveSolid("face.png", 32, 32, {100, 100, 100, 255});
    saveSolid("red.png", 32, 32, kRed);
    DrawImageManager* manager = DrawImageManager::getInstance();
    auto stroke = [&](const char* paint, DRAWTYPE type) {
        manager->addDrawImage(addSprite(), "face.png", paint, "", type, 6, false);
        manager->onBeganTouch(Vec2{16, 16});
        manager->onEndTouch();
        paintTick();
        paintTick();
    };
    stroke("red.png", DRAW_COPY);
    engine::Image* canvas = manager->getInitImage();
    EXPECT_EQ(at(canvas, 16, 16), kRed);
    // Each pass takes 40 % of the way back to the unpainted picture, truncated.
    const Rgba passes[] = {{193, 40, 40, 255}, {155, 64, 64, 255}, {133, 78, 78, 255}};
    for (const Rgba& expected : passes) {
        stroke("face.png", DRAW_CLEAR);
        EXPECT_EQ(at(canvas, 16, 16), expected);
        // Where canvas and paint agree nothing moves.
        EXPECT_EQ(at(canvas, 2, 2), (Rgba{100, 100, 100, 255}));
    }
    // Truncation stops the fade from below 2 short of the blank: 98 * 0.6 + 40 = 98.8.
    for (int i = 0; i < 20; ++i) stroke("face.png", DRAW_CLEAR);
    EXPECT_EQ(at(canvas, 16, 16), (Rgba{100, 98, 98, 255}));
}

TEST_F(DrawPixelRulesTest, SameCanvasContinuesUntilClearDrawImageResetsIt) {
    saveSolid("face.png", 32, 32, kClear);
    saveSolid("red.png", 32, 32, kRed);
    DrawImageManager* manager = DrawImageManager::getInstance();
    engine::Sprite* sprite = addSprite();
    manager->addDrawImage(sprite, "face.png", "red.png", "", DRAW_COPY, 4, false);
    manager->onBeganTouch(Vec2{8, 8});
    manager->onEndTouch();
    paintTick();
    paintTick();
    engine::Image* canvas = manager->getInitImage();

    manager->addDrawImage(sprite, "face.png", "red.png", "", DRAW_COPY, 4, false);
    EXPECT_EQ(manager->getInitImage(), canvas);
    manager->onBeganTouch(Vec2{24, 24});
    paintTick();
    EXPECT_EQ(at(canvas, 8, 8), kRed);
    EXPECT_EQ(at(canvas, 24, 24), kRed);

    manager->clearDrawImage("face.png");
    EXPECT_EQ(manager->getInitImage(), canvas);  // reloaded in place
    EXPECT_EQ(countNot(canvas, kClear), 0);
    manager->clearDrawImage("other.png");  // no such canvas: nothing happens
}

TEST_F(DrawPixelRulesTest, ClearLeavesEqualBytesAsTheyAre) {
    // The eraser must not creep: c * 0.6 + c * 0.4 truncates back to c for every byte.
    BatchDraw* draw = draw_.get();
    engine::RefPtr<engine::Image> canvas = engine::Image::create(256, 1);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 4; ++c) canvas->getData()[4 * i + c] = static_cast<uint8_t>(i);
    engine::RefPtr<engine::Image> paint = engine::Image::create(256, 1);
    std::copy(canvas->getData(), canvas->getData() + 1024, paint->getData());
    draw->setUp(canvas.get(), paint.get(), nullptr, DRAW_CLEAR, 1);
    draw->apply({DrawRect{0, 255, 1, 1, 0, 1, false}});
    EXPECT_TRUE(std::equal(canvas->getData(), canvas->getData() + 1024, paint->getData()));
}
