#include "game/draw/DrawImageManager.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

using engine::Vec2;

namespace {

DrawImageManager* instance = nullptr;

constexpr int kZOrder = 1000;
const char* const kTickKey = "DrawImageManager";
// No real move spans this many pixels; the cap keeps a bad point from queueing without end.
constexpr int kMaxStripsPerMove = 8192;

// Float to int by truncation, as the pieces are specified, kept inside int's range.
int truncate(float value) {
    constexpr float kLimit = 1e9f;
    if (!(value > -kLimit)) return value != value ? 0 : -static_cast<int>(kLimit);
    if (value > kLimit) return static_cast<int>(kLimit);
    return static_cast<int>(value);
}

// The piece of canvas a dab or strip at `point` covers, in whole pixels.
DrawRect pieceAround(const Vec2& point, float halfX, float halfY, bool round) {
    DrawRect piece;
    piece.minX = truncate(point.x - halfX);
    piece.maxX = truncate(point.x + halfX);
    piece.minY = truncate(point.y - halfY);
    piece.maxY = truncate(point.y + halfY);
    piece.centerX = truncate(point.x);
    piece.centerY = truncate(point.y);
    piece.isRound = round;
    return piece;
}

bool isFinite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

DrawImageManager* DrawImageManager::peekInstance() { return instance; }

DrawImageManager* DrawImageManager::getInstance() {
    if (instance) return instance;
    DrawImageManager* manager = create();
    if (!manager) return nullptr;
    instance = manager;
    if (engine::Scene* scene = engine::Director::getInstance().getRunningScene()) {
        scene->addChild(manager, kZOrder);
    } else {
        // Without a scene it lives until the frame ends and paints nothing.
        engine::logWarning("DRAW", "no running scene for the paint engine");
    }
    engine::log("DrawImageManger");
    return instance;
}

DrawImageManager* DrawImageManager::create() {
    return engine::createAutoreleased<DrawImageManager>();
}

bool DrawImageManager::init() { return DrawCopyManager::init(); }

DrawImageManager::~DrawImageManager() {
    if (instance == this) instance = nullptr;
}

void DrawImageManager::onEnter() {
    DrawCopyManager::onEnter();
    schedule([this](float dt) { update(dt); }, kTickInterval, kTickKey);
}

void DrawImageManager::onExit() {
    unschedule(kTickKey);
    DrawCopyManager::onExit();
}

// Registration and stroke input ------------------------------------------------------------

void DrawImageManager::addDrawImage(engine::Sprite* sprite, const std::string& initName,
                                    const std::string& drawName, const std::string& rangeName,
                                    DRAWTYPE type, int radius, bool isAuto) {
    // The previous stroke ends on its own surface: its pieces never paint on this one.
    flushDrawImage();
    _drawSprite = sprite;
    setIsAuto(isAuto);
    setRadius(radius);
    setDrawType(type);
    setInitImage(getInitImageIcon(initName));
    setDrawImage(getDrawImageIcon(drawName));
    setRangeImage(getRangeImageIcon(rangeName));
}

void DrawImageManager::onBeganTouch(const Vec2& point) {
    _isTouchEnded = false;
    _lastPoint = point;
    decodePointVector(point);
}

void DrawImageManager::onMovedTouch(const Vec2& point, bool updateLast) {
    if (!isFinite(point)) {
        engine::logWarningOnce("DRAW", "point", "stroke point is not a number; ignored");
        return;
    }
    decodePointVector(point);
    if (getIsAuto() && isFinite(_lastPoint)) {
        const Vec2 last = _lastPoint;
        const float dx = point.x - last.x;
        const float dy = point.y - last.y;
        if (std::fabs(dx) > std::fabs(dy)) {
            const float slope = dy / dx;
            const int n =
                std::min(truncate(std::fabs(dx + std::copysign(0.5f, dx))), kMaxStripsPerMove);
            for (int i = 0; i < n; ++i) {
                const float s = dx > 0 ? static_cast<float>(i) : -static_cast<float>(i);
                decodeLineVector(Vec2{last.x + s, last.y + s * slope}, false);
            }
        } else {
            // dx = 0 means a vertical move: s / slope is 0 there, and dividing would take a NaN
            // route when dy is 0 too.
            const float slope = dx != 0 ? dy / dx : 0.f;
            const int n =
                std::min(truncate(std::fabs(dy + std::copysign(0.5f, dy))), kMaxStripsPerMove);
            for (int i = 0; i < n; ++i) {
                const float s = dy > 0 ? static_cast<float>(i) : -static_cast<float>(i);
                decodeLineVector(Vec2{last.x + (dx != 0 ? s / slope : 0.f), last.y + s}, true);
            }
        }
    }
    if (updateLast) _lastPoint = point;
}

void DrawImageManager::onEndTouch() { _isTouchEnded = true; }

void DrawImageManager::decodePointVector(const Vec2& point) {
    const float r = static_cast<float>(getRadius());
    _pendingRects.push_back(pieceAround(point, r, r, true));
}

void DrawImageManager::decodeLineVector(const Vec2& point, bool alongY) {
    // Copy strips are 11 pixels thick so that a fast copy stroke leaves no seams; the
    // blending modes would darken where thick strips overlap.
    const float b = getDrawType() == DRAW_COPY ? 5.f : 0.f;
    const float r = static_cast<float>(getRadius());
    const float halfX = alongY ? r : b;
    const float halfY = alongY ? b : r;
    _pendingRects.push_back(pieceAround(point, halfX, halfY, false));
}

// Per-tick processing ----------------------------------------------------------------------

void DrawImageManager::drawBatch() {
    switch (getDrawType()) {
        case DRAW_COPY:
            drawCopyData();
            break;
        case DRAW_COVER:
            drawCoverData();
            break;
        case DRAW_CLEAR:
            drawClearData();
            break;
    }
}

void DrawImageManager::applyNextBatch() {
    const size_t limit = getDrawType() == DRAW_COVER ? kCoverPiecesPerTick : kPiecesPerTick;
    const size_t k = std::min(_pendingRects.size(), limit);
    _drawRects.assign(_pendingRects.begin(),
                      _pendingRects.begin() + static_cast<std::ptrdiff_t>(k));
    _pendingRects.erase(_pendingRects.begin(),
                        _pendingRects.begin() + static_cast<std::ptrdiff_t>(k));
    drawBatch();
    _drawRects.clear();
    addSpriteTexture();
}

void DrawImageManager::releaseStroke() {
    _isTouchEnded = false;
    // The registration's paint and mask die with their registries; forget them too so no
    // later batch reads freed pictures.
    setDrawImage(nullptr);
    setRangeImage(nullptr);
    _drawImageIcons.clear();
    _rangeImageIcons.clear();
    _drawSprite = nullptr;
}

void DrawImageManager::flushDrawImage() {
    while (!_pendingRects.empty()) applyNextBatch();
    if (_isTouchEnded) releaseStroke();
}

void DrawImageManager::update(float) {
    if (!_pendingRects.empty()) {
        applyNextBatch();
        return;
    }
    if (_isTouchEnded) releaseStroke();
}
