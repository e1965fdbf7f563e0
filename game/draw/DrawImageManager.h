// The paint engine that rooms talk to: one instance per running scene, created on first use.
// A room registers a sprite with its canvas, paint and mask pictures, then feeds finger
// positions in the sprite's node space; each position becomes a round dab and, with automatic
// fill, a band of strips back to the previous position. Every 0.05 s a bounded batch of the
// queued pieces is applied and the sprite's texture refreshed, so a fast stroke keeps painting
// for a while after the finger stops.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "game/draw/DrawCopyManager.h"

class DrawImageManager : public DrawCopyManager {
public:
    // Seconds between two batches, and the batch sizes (cover mode takes a square root a pixel).
    static constexpr float kTickInterval = 0.05f;
    static constexpr size_t kPiecesPerTick = 100;
    static constexpr size_t kCoverPiecesPerTick = 50;

    // The singleton; made on first use as a child of the running scene at z-order 1000. It
    // dies with that scene, and the next call builds a new one with empty registries.
    static DrawImageManager* getInstance();
    // The singleton if one exists, without making one.
    static DrawImageManager* peekInstance();

    static DrawImageManager* create();
    bool init() override;
    ~DrawImageManager() override;

    void onEnter() override;
    void onExit() override;
    // Applies the next batch, or releases the stroke's pictures once the ended stroke drained.
    void update(float dt) override;

    // Makes `sprite` the stroke target showing canvas `initName`, painted from `drawName`
    // through the optional mask `rangeName` (no ".png" in it: paint everywhere). Pieces still
    // queued belong to the stroke that made them: they are applied to its own canvas, with its
    // own mode, before the new registration takes over (see flushDrawImage).
    void addDrawImage(engine::Sprite* sprite, const std::string& initName,
                      const std::string& drawName, const std::string& rangeName, DRAWTYPE type,
                      int radius, bool isAuto);
    // Stroke input, points in the target sprite's node space.
    void onBeganTouch(const engine::Vec2& point);
    void onMovedTouch(const engine::Vec2& point, bool updateLast);
    void onEndTouch();
    // Applies every queued piece now, in the tick's batch sizes, and refreshes the sprite; an
    // ended stroke is then released as the tick would release it. Rooms call this before
    // capturing a painted picture, so the capture holds the end of the last stroke.
    void flushDrawImage();

    // Queue one round dab at `point`.
    void decodePointVector(const engine::Vec2& point);
    // Queue one strip through `point`: across the band when stepping along x (alongY false),
    // or along it when stepping along y.
    void decodeLineVector(const engine::Vec2& point, bool alongY);

    const engine::Vec2& getLastPoint() const { return _lastPoint; }
    bool getIsTouchEnded() const { return _isTouchEnded; }

protected:
    // Applies the pieces in _drawRects by the current mode (one tick's batch).
    void drawBatch();
    // Takes one tick's batch off the front of the queue, applies it and refreshes the sprite.
    void applyNextBatch();
    // Forgets an ended stroke's paint, mask and sprite (the canvas stays registered).
    void releaseStroke();

private:
    engine::Vec2 _lastPoint;
    bool _isTouchEnded = false;
};
