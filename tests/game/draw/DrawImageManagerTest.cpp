// The singleton's life, stroke input into pieces, the per-tick queue and the texture refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "draw/DrawFixture.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/draw/DrawImageManager.h"

using engine::Vec2;

namespace {

// The test canvases start filled with this value, so countNot(canvas, kClear) gives the number of
// pixels a stroke has changed.
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};

}  // namespace

// Gives each test a manager attached to the running scene and three 64 x 64 pictures to register:
// an empty canvas, a red paint and an opaque mask. A test registers a sprite with addDrawImage,
// feeds touches that only queue pieces, and then calls paintTick to have them applied. An ended
// stroke needs one more tick, on an empty queue, before it is released.
class DrawImageManagerTest : public DrawFixture {
protected:
    // The base SetUp has to run first: it creates the folder the pictures are saved into, makes it
    // the content root and installs the log sink. getInstance comes after it so that the line
    // logged on creation lands in log_, where the first test counts it.
    void SetUp() override {
        DrawFixture::SetUp();
        saveSolid("face.png", 64, 64, kClear);
        saveSolid("red.png", 64, 64, kRed);
        saveSolid("mask.png", 64, 64, {0, 0, 0, 255});
        manager_ = DrawImageManager::getInstance();
    }
    // Not owned by the fixture. The manager is a child of the scene, so this pointer must not be
    // used once that scene has been replaced.
    DrawImageManager* manager_ = nullptr;
};

// Follows the singleton across a scene change: one instance while the scene runs, none after it
// goes, and a new one on the next request.
TEST_F(DrawImageManagerTest, OneInstancePerSceneAtZ1000) {
    EXPECT_EQ(DrawImageManager::getInstance(), manager_);
    EXPECT_EQ(manager_->getParent(), scene());
    EXPECT_EQ(manager_->getLocalZOrder(), 1000);
    // std::count compares whole lines, so the text must match the logged line exactly. A count of
    // 1 after two getInstance calls shows that the second call reused the instance.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "DrawImageManger"), 1);

    // Leaves a registered canvas behind, so that the empty list checked on the next instance
    // proves nothing was carried over.
    manager_->addDrawImage(addSprite(), "face.png", "red.png", "", DRAW_COPY, 4, false);
    ASSERT_EQ(manager_->getInitImageIcons().size(), 1u);
    // The scene goes away and takes the engine with it; the next scene gets a fresh one.
    engine::Director::getInstance().replaceScene(engine::Scene::create());
    // The replacement has taken effect after this tick. peekInstance has to be asked before
    // getInstance, because getInstance would create a new manager and hide the absence.
    tick(0.f);
    EXPECT_EQ(DrawImageManager::peekInstance(), nullptr);
    DrawImageManager* next = DrawImageManager::getInstance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getParent(), engine::Director::getInstance().getRunningScene());
    EXPECT_TRUE(next->getInitImageIcons().empty());
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "DrawImageManger"), 2);
}

// The opaque mask refuses no pixel, so the dab keeps its full shape while the test still has a
// mask whose release it can check.
TEST_F(DrawImageManagerTest, TapPaintsOneRoundDabThenReleasesPaintAndMask) {
    engine::Sprite* sprite = addSprite();
    manager_->addDrawImage(sprite, "face.png", "red.png", "mask.png", DRAW_COPY, 6, true);
    manager_->onBeganTouch(Vec2{20.4f, 30.7f});
    manager_->onEndTouch();
    ASSERT_EQ(manager_->getPendingRects().size(), 1u);
    // Touch coordinates are truncated, not rounded: (20.4, 30.7) becomes the centre (20, 30), and
    // radius 6 gives x 14..26 and y 24..36. The box includes its ends, although the circle test
    // later drops the outermost points.
    EXPECT_EQ(manager_->getPendingRects()[0], (DrawRect{14, 26, 24, 36, 20, 30, true}));

    paintTick();
    engine::Image* canvas = manager_->getInitImage();
    // Lattice points strictly inside a circle of radius 6.
    EXPECT_EQ(countNot(canvas, kClear), 109);
    EXPECT_EQ(at(canvas, 20, 30), kRed);
    // The circle test is strict: at distance 5, 25 < 36 paints, while at distance 6, 36 < 36
    // fails. So x = 26 and y = 36 stay clear although both lie in the queued box.
    EXPECT_EQ(at(canvas, 25, 30), kRed);
    EXPECT_EQ(at(canvas, 26, 30), kClear);
    EXPECT_EQ(at(canvas, 20, 36), kClear);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getPictureName(), "face.png");
    // Still held: the stroke is released on the first tick that finds the queue empty.
    EXPECT_EQ(manager_->getDrawImageIcons().size(), 1u);

    paintTick();
    EXPECT_TRUE(manager_->getDrawImageIcons().empty());
    EXPECT_TRUE(manager_->getRangeImageIcons().empty());
    EXPECT_EQ(manager_->getDrawImage(), nullptr);
    EXPECT_EQ(manager_->getRangeImage(), nullptr);
    EXPECT_EQ(manager_->getDrawSprite(), nullptr);
    EXPECT_FALSE(manager_->getIsTouchEnded());
    // The canvas stays registered, painted.
    ASSERT_EQ(manager_->getInitImageIcons().size(), 1u);
    // Read through the canvas list, since the stroke that painted it is already released. The same
    // 109 pixels show that the release did not reload or wipe the picture.
    EXPECT_EQ(countNot(manager_->getInitImageIcons()[0].image.get(), kClear), 109);
}

// One move with radius 4 and the strips expected from it. Only the first and last strip are
// spelled out; the number of strips pins down the steps between them.
struct StripCase {
    const char* what;
    DRAWTYPE type;
    Vec2 from, to;
    size_t strips;
    DrawRect first, last;
};

// The longer axis sets the steps and its whole length their number: 5.2 by 2 gives 5 strips, at x
// = 10 to 14. The other coordinate follows the slope and is truncated, so at x = 14 it is 20 + 4 *
// 2 / 5.2 = 21.5, hence 21. The end point gets no strip of its own, as the dab there covers it.
// Along the step axis a copy strip reaches 5 pixels each way, while cover and clear strips are one
// pixel thick.
TEST_F(DrawImageManagerTest, AutomaticFillQueuesOneStripPerPixelStep) {
    const StripCase cases[] = {
        // Steps along x: strips across the band, 11 wide in copy mode.
        {"copy along x",
         DRAW_COPY,
         {10, 20},
         {15.2f, 22},
         5,
         {5, 15, 16, 24, 10, 20, false},
         {9, 19, 17, 25, 14, 21, false}},
        {"cover along x",
         DRAW_COVER,
         {10, 20},
         {15.2f, 22},
         5,
         {10, 10, 16, 24, 10, 20, false},
         {14, 14, 17, 25, 14, 21, false}},
        // Steps along y, downwards and to the left.
        {"clear along -y",
         DRAW_CLEAR,
         {10, 20},
         {7, 12},
         8,
         {6, 14, 20, 20, 10, 20, false},
         {3, 11, 13, 13, 7, 13, false}},
        {"copy straight up",
         DRAW_COPY,
         {10, 20},
         {10, 26},
         6,
         {6, 14, 15, 25, 10, 20, false},
         {6, 14, 20, 30, 10, 25, false}},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.what);
        manager_->addDrawImage(addSprite(), "face.png", "red.png", "", c.type, 4, true);
        manager_->onBeganTouch(c.from);
        manager_->onMovedTouch(c.to, true);
        const auto& pending = manager_->getPendingRects();
        // Two dabs come before the strips, one from the touch down and one from the move. The move
        // queues its dab first, so the strips start at index 2.
        ASSERT_EQ(pending.size(), 2 + c.strips);
        EXPECT_TRUE(pending[0].isRound && pending[1].isRound);
        EXPECT_EQ(pending[2], c.first);
        EXPECT_EQ(pending.back(), c.last);
        // The exact end point is kept, fraction included (15.2, not 15), and the next move starts
        // from it. The loop below empties the queue so that the next case counts only its own
        // pieces.
        EXPECT_EQ(manager_->getLastPoint(), c.to);
        while (!manager_->getPendingRects().empty()) paintTick();
    }
}

// Checks the queue size after each move: 1 from the touch down, 2 after a move of zero length, 3
// after a move without fill, and still 3 after the invalid point.
TEST_F(DrawImageManagerTest, MovesWithoutFillOrWithoutDistanceAddOnlyTheDab) {
    manager_->addDrawImage(addSprite(), "face.png", "red.png", "", DRAW_COPY, 4, true);
    manager_->onBeganTouch(Vec2{10, 10});
    manager_->onMovedTouch(Vec2{10, 10}, true);
    EXPECT_EQ(manager_->getPendingRects().size(), 2u);

    manager_->setIsAuto(false);
    manager_->onMovedTouch(Vec2{50, 30}, false);
    EXPECT_EQ(manager_->getPendingRects().size(), 3u);
    // A move without fill paints its dab at (50, 30) but does not advance the last point, which
    // stays where the stroke began.
    EXPECT_EQ(manager_->getLastPoint(), (Vec2{10, 10}));

    // A point that is not a number queues nothing.
    manager_->onMovedTouch(Vec2{NAN, 3}, true);
    EXPECT_EQ(manager_->getPendingRects().size(), 3u);
}

// The two dabs at x = 10 and x = 40 have radius 3, so x = 25 can only be painted by the strips
// between them.
TEST_F(DrawImageManagerTest, FastStrokeLeavesGapsWithoutFillAndABandWithIt) {
    for (bool isAuto : {false, true}) {
        SCOPED_TRACE(isAuto);
        // Both rounds paint the same canvas, so it is wiped first. Otherwise paint from an earlier
        // round could satisfy the checks.
        manager_->clearDrawImage("face.png");
        manager_->addDrawImage(addSprite(), "face.png", "red.png", "", DRAW_COPY, 3, isAuto);
        manager_->onBeganTouch(Vec2{10, 20});
        manager_->onMovedTouch(Vec2{40, 20}, true);
        manager_->onEndTouch();
        // With fill the queue holds 2 dabs and 30 strips, which fit in one copy batch of 100. The
        // first tick paints them and the next one releases the ended stroke.
        for (int i = 0; i < 3; ++i) paintTick();
        engine::Image* canvas = manager_->getInitImage();
        EXPECT_EQ(at(canvas, 10, 20), kRed);
        EXPECT_EQ(at(canvas, 40, 20), kRed);
        EXPECT_EQ(at(canvas, 25, 20), isAuto ? kRed : kClear);
        // The band spans the rows y - R .. y + R.
        EXPECT_EQ(at(canvas, 25, 17), isAuto ? kRed : kClear);
        EXPECT_EQ(at(canvas, 25, 23), isAuto ? kRed : kClear);
        EXPECT_EQ(at(canvas, 25, 24), kClear);
        // Copy strips reach 5 pixels beyond the last step (x = 39), past the round end dab.
        EXPECT_EQ(at(canvas, 44, 23), isAuto ? kRed : kClear);
    }
}

// The move is 300 pixels long so that the queue outlasts several batches: copy goes 302, 202, 102,
// 2, 0 in four ticks, and cover needs seven at 50 a tick.
TEST_F(DrawImageManagerTest, QueueDrainsInBoundedBatchesAfterTheStrokeEnds) {
    saveSolid("wide.png", 320, 16, kClear);
    saveSolid("wide_red.png", 320, 16, kRed);
    struct Case {
        DRAWTYPE type;
        size_t perTick;
    };
    for (const Case& c : {Case{DRAW_COPY, 100}, Case{DRAW_COVER, 50}, Case{DRAW_CLEAR, 100}}) {
        SCOPED_TRACE(c.type);
        engine::Sprite* sprite = addSprite();
        manager_->addDrawImage(sprite, "wide.png", "wide_red.png", "", c.type, 2, true);
        manager_->onBeganTouch(Vec2{5, 8});
        manager_->onMovedTouch(Vec2{305, 8}, true);
        manager_->onEndTouch();
        const size_t total = 2 + 300;
        ASSERT_EQ(manager_->getPendingRects().size(), total);
        // Nothing happens between ticks.
        frames(2);
        EXPECT_EQ(manager_->getPendingRects().size(), total);
        size_t left = total;
        while (left > 0) {
            paintTick();
            // The last batch is smaller than the limit, and min keeps the unsigned count from
            // wrapping below zero (2 - 100).
            left -= std::min(left, c.perTick);
            ASSERT_EQ(manager_->getPendingRects().size(), left);
            EXPECT_EQ(manager_->getDrawSprite(), sprite);
            // This holds even in the pass where left reaches 0: the tick that empties the queue
            // does not release the stroke. That takes the extra tick after the loop.
            EXPECT_EQ(manager_->getDrawImageIcons().size(), 1u);
        }
        paintTick();
        EXPECT_EQ(manager_->getDrawSprite(), nullptr);
        EXPECT_TRUE(manager_->getDrawImageIcons().empty());
    }
}

// Queued pieces belong to the stroke that made them: a new registration, whatever its
// canvas and mode, first finishes the old stroke on the old canvas and shows it there.
TEST_F(DrawImageManagerTest, NewRegistrationFinishesTheQueuedStrokeOnItsOwnSurface) {
    saveSolid("other.png", 64, 64, kClear);
    saveSolid("blue.png", 64, 64, {0, 0, 255, 255});
    for (DRAWTYPE next : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
        SCOPED_TRACE(next);
        // The canvases stay registered from one round to the next, so both are reset before the
        // pixel checks. In the first round there is nothing to reset yet.
        manager_->clearDrawImage("face.png");
        manager_->clearDrawImage("other.png");
        engine::Sprite* first = addSprite();
        engine::Sprite* second = addSprite();
        manager_->addDrawImage(first, "face.png", "red.png", "", DRAW_COPY, 5, true);
        manager_->onBeganTouch(Vec2{10, 30});
        manager_->onMovedTouch(Vec2{50, 30}, true);
        manager_->addDrawImage(second, "other.png", "blue.png", "", next, 5, false);
        // No tick has run since the move, so addDrawImage itself must have applied the old pieces
        // before switching canvas and paint.
        EXPECT_TRUE(manager_->getPendingRects().empty());
        // The list keeps registration order, so face.png is entry 0 and other.png, first
        // registered later, is entry 1 in each round.
        engine::Image* face = manager_->getInitImageIcons()[0].image.get();
        EXPECT_EQ(at(face, 10, 30), kRed);
        EXPECT_EQ(at(face, 50, 30), kRed);
        ASSERT_NE(first->getTexture(), nullptr);  // the first sprite shows the whole stroke
        EXPECT_EQ(first->getPictureName(), "face.png");

        manager_->onBeganTouch(Vec2{30, 50});
        manager_->onEndTouch();
        paintTick();
        paintTick();
        engine::Image* other = manager_->getInitImageIcons()[1].image.get();
        // Only a change is asked for, not blue: copy writes the paint colour as it is, while cover
        // and clear blend towards it and leave intermediate values.
        EXPECT_GT(countNot(other, kClear), 0);
        EXPECT_EQ(at(other, 10, 30), kClear) << "the first stroke leaked onto the next canvas";
        EXPECT_EQ(at(face, 30, 50), kClear) << "the next stroke leaked back";
        EXPECT_EQ(manager_->getDrawSprite(), nullptr);
    }
}

// Wiping a canvas drops what was still queued for it, so the wiped painting never returns;
// pieces for another canvas are not touched by it.
TEST_F(DrawImageManagerTest, ClearDrawImageDropsThePiecesQueuedForThatCanvas) {
    saveSolid("other.png", 64, 64, kClear);
    engine::Sprite* sprite = addSprite();
    manager_->addDrawImage(sprite, "face.png", "red.png", "", DRAW_COVER, 4, true);
    manager_->onBeganTouch(Vec2{5, 30});
    manager_->onMovedTouch(Vec2{60, 30}, true);
    manager_->onEndTouch();
    paintTick();  // 50 of the 57 pieces are on the canvas, the rest still queued
    // Guards the test itself: with an empty queue the clear below would have nothing to drop, and
    // the checks after it would prove nothing.
    ASSERT_FALSE(manager_->getPendingRects().empty());
    manager_->clearDrawImage("face.png");
    EXPECT_TRUE(manager_->getPendingRects().empty());
    // More ticks than the 7 dropped pieces would have needed, so a piece that survived the wipe
    // would show up on the canvas.
    for (int i = 0; i < 5; ++i) paintTick();
    EXPECT_EQ(countNot(manager_->getInitImageIcons()[0].image.get(), kClear), 0);
    EXPECT_EQ(manager_->getDrawSprite(), nullptr);  // the ended stroke was still released

    // Second half: one dab is queued for face.png and a different canvas name is cleared, which
    // must leave that dab in the queue.
    manager_->addDrawImage(sprite, "face.png", "red.png", "", DRAW_COPY, 4, false);
    manager_->onBeganTouch(Vec2{30, 30});
    manager_->clearDrawImage("other.png");
    EXPECT_EQ(manager_->getPendingRects().size(), 1u);
}

// The flush applies everything queued at once, as the ticks would have, and then releases an
// ended stroke; a stroke still under the finger goes on.
TEST_F(DrawImageManagerTest, FlushAppliesTheWholeQueueAsTheTicksWould) {
    saveSolid("wide.png", 320, 16, kClear);
    saveSolid("wide_red.png", 320, 16, kRed);
    // Filled by the first round, which paints by ticks, and compared in the second, so the order
    // false, true in the loop matters.
    std::vector<uint8_t> byTicks;
    for (bool flush : {false, true}) {
        SCOPED_TRACE(flush ? "flush" : "ticks");
        manager_->clearDrawImage("wide.png");
        engine::Sprite* sprite = addSprite();
        manager_->addDrawImage(sprite, "wide.png", "wide_red.png", "", DRAW_COVER, 3, true);
        manager_->onBeganTouch(Vec2{5, 8});
        manager_->onMovedTouch(Vec2{305, 9}, true);
        if (flush) {
            manager_->flushDrawImage();
            EXPECT_TRUE(manager_->getPendingRects().empty());
            EXPECT_EQ(manager_->getDrawSprite(), sprite);  // not ended: still registered
            manager_->onEndTouch();
            // The queue is already empty here, so this flush has nothing to paint and only
            // releases the stroke that has now ended.
            manager_->flushDrawImage();
            EXPECT_EQ(manager_->getDrawSprite(), nullptr);
            EXPECT_TRUE(manager_->getDrawImageIcons().empty());
            engine::Image* canvas = manager_->getInitImageIcons()[0].image.get();
            EXPECT_TRUE(std::equal(canvas->getData(), canvas->getData() + canvas->getDataLen(),
                                   byTicks.begin(), byTicks.end()));
            engine::Texture* shown = sprite->getTexture();
            ASSERT_NE(shown, nullptr);
            // A texture built from the finished canvas serves as reference: the sprite must show
            // the complete stroke, not just some of the rows it touched.
            engine::Texture* full = engine::Texture::createWithImage(canvas);
            EXPECT_TRUE(std::equal(full->getPremultipliedPixels(),
                                   full->getPremultipliedPixels() + 320 * 16,
                                   shown->getPremultipliedPixels()));
        } else {
            manager_->onEndTouch();
            while (!manager_->getPendingRects().empty()) paintTick();
            const engine::Image* canvas = manager_->getInitImageIcons()[0].image.get();
            // The bytes are copied out because the flush round resets and repaints this canvas.
            byTicks.assign(canvas->getData(), canvas->getData() + canvas->getDataLen());
        }
    }
}

// The first stroke has neither canvas nor mask, the second has a canvas but no paint. Neither may
// change a picture, and the log must name each missing file.
TEST_F(DrawImageManagerTest, MissingPicturesPaintNothingAndSayWhich) {
    engine::Sprite* sprite = addSprite();
    manager_->addDrawImage(sprite, "no_canvas.png", "red.png", "no_mask.png", DRAW_COPY, 5, false);
    manager_->onBeganTouch(Vec2{30, 30});
    manager_->onEndTouch();
    paintTick();
    paintTick();
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_TRUE(manager_->getInitImageIcons().empty());
    EXPECT_TRUE(logged("no_canvas.png"));
    EXPECT_TRUE(logged("no_mask.png"));
    // A missing paint with a real canvas leaves the canvas as it was.
    manager_->addDrawImage(sprite, "face.png", "no_paint.png", "", DRAW_CLEAR, 5, false);
    manager_->onBeganTouch(Vec2{30, 30});
    paintTick();
    EXPECT_EQ(countNot(manager_->getInitImage(), kClear), 0);
    EXPECT_TRUE(logged("no_paint.png"));
}

TEST_F(DrawImageManagerTest, RefreshShowsTheCanvasAfterEveryChangedBatch) {
    engine::Sprite* sprite = addSprite();
    // Compares the sprite's pixels with a texture built afresh from the whole canvas, so a region
    // left out by a partial refresh is noticed. The 64 * 64 length relies on the size of face.png.
    auto shownEqualsCanvas = [&] {
        engine::Texture* full = engine::Texture::createWithImage(manager_->getInitImage());
        const engine::Texture* shown = sprite->getTexture();
        return shown && shown->getPixelsWide() == full->getPixelsWide() &&
               std::equal(full->getPremultipliedPixels(), full->getPremultipliedPixels() + 64 * 64,
                          shown->getPremultipliedPixels());
    };
    manager_->addDrawImage(sprite, "face.png", "red.png", "", DRAW_COPY, 5, true);
    manager_->onBeganTouch(Vec2{10, 10});
    paintTick();
    EXPECT_TRUE(shownEqualsCanvas());
    const engine::Texture* texture = sprite->getTexture();
    manager_->onMovedTouch(Vec2{50, 40}, true);
    paintTick();
    EXPECT_TRUE(shownEqualsCanvas());
    EXPECT_EQ(sprite->getTexture(), texture);  // refreshed in place, only the changed rows

    // A reset canvas differs everywhere it was painted: the next refresh is a whole one.
    manager_->clearDrawImage("face.png");
    EXPECT_EQ(countNot(manager_->getInitImage(), kClear), 0);
    manager_->onBeganTouch(Vec2{60, 60});
    paintTick();
    // The wipe also removed the earlier strokes, so refreshing only the rows around (60, 60) would
    // leave them visible on the sprite.
    EXPECT_TRUE(shownEqualsCanvas());

    // A batch that changes nothing leaves the texture alone.
    manager_->onBeganTouch(Vec2{-50, -50});
    // Fetched again because the whole refresh may have given the sprite another texture. The dab
    // at (-50, -50) with radius 5 lies entirely outside the canvas, so its batch changes no pixel.
    texture = sprite->getTexture();
    const uint64_t version = texture->getVersion();
    paintTick();
    EXPECT_EQ(sprite->getTexture(), texture);
    // The same pointer alone would not rule out an upload in place, so the version has to be
    // unchanged too.
    EXPECT_EQ(texture->getVersion(), version);
}
