#include "game/draw/DrawManager.h"

#include "engine/base/Log.h"

using engine::Image;

Image* DrawManager::getInitImage() { return initImage; }
void DrawManager::setInitImage(Image* image) { initImage = image; }
Image* DrawManager::getDrawImage() { return drawImage; }
void DrawManager::setDrawImage(Image* image) { drawImage = image; }
Image* DrawManager::getRangeImage() { return rangeImage; }
void DrawManager::setRangeImage(Image* image) { rangeImage = image; }
bool DrawManager::getIsAuto() { return isAuto; }
void DrawManager::setIsAuto(bool value) { isAuto = value; }
int DrawManager::getRadius() { return radius; }
void DrawManager::setRadius(int value) { radius = value; }
DRAWTYPE DrawManager::getDrawType() { return drawType; }
void DrawManager::setDrawType(DRAWTYPE type) { drawType = type; }

// Registries ----------------------------------------------------------------------------

Image* DrawManager::findOrLoad(std::vector<DrawImageIcon>& registry, const std::string& name) {
    if (name.empty()) return nullptr;
    for (const DrawImageIcon& icon : registry)
        if (icon.fileName == name) return icon.image.get();
    // A missing file is not registered, so a later stroke tries again; Image logs it once.
    Image* image = Image::createWithFile(name);
    if (!image) return nullptr;
    registry.push_back(DrawImageIcon{name, image});
    return image;
}

Image* DrawManager::getInitImageIcon(const std::string& name) {
    return findOrLoad(_initImageIcons, name);
}

Image* DrawManager::getDrawImageIcon(const std::string& name) {
    return findOrLoad(_drawImageIcons, name);
}

Image* DrawManager::getRangeImageIcon(const std::string& name) {
    if (name.find(".png") == std::string::npos) return nullptr;
    return findOrLoad(_rangeImageIcons, name);
}

void DrawManager::clearDrawImage(const std::string& name) {
    for (DrawImageIcon& icon : _initImageIcons) {
        if (icon.fileName != name) continue;
        // Reloaded into the same picture, so the registration keeps pointing at it. A file
        // that has gone missing leaves the canvas as it is.
        if (!icon.image->initWithFile(name)) continue;
        // Pieces still queued were made for the painting just wiped; applied now they would
        // bring part of it back. (Queued pieces always belong to the current registration.)
        if (icon.image.get() == getInitImage()) _pendingRects.clear();
        // The texture shown holds the old pixels everywhere: the next refresh is a full one.
        if (canvasTextureImage_.get() == icon.image.get()) {
            canvasTexture_ = nullptr;
            canvasTextureImage_ = nullptr;
        }
    }
}

// Mask test ------------------------------------------------------------------------------

bool DrawManager::maskAllows(const Image* mask, int x, int y) {
    if (!mask) return true;
    const int64_t offset = 4 * (static_cast<int64_t>(x) +
                                static_cast<int64_t>(mask->getWidth()) * (mask->getHeight() - y));
    // Outside the mask's bytes on either side it has no say.
    if (offset < 0 || offset >= static_cast<int64_t>(mask->getDataLen())) return true;
    return mask->getData()[offset + 3] != 0;
}

bool DrawManager::getIsRange(int x, int y) { return maskAllows(getRangeImage(), x, y); }

DrawManager::SpanMask DrawManager::spanMask(const Surface& surface, int y, size_t offset) {
    SpanMask result;
    result.mask = surface.mask;
    result.y = y;
    if (surface.mask && surface.mask->getWidth() == surface.width &&
        surface.mask->getHeight() == surface.height)
        result.alpha = surface.mask->getData() + offset + 3;
    return result;
}

int64_t DrawManager::isqrt(int64_t value) {
    int64_t s = static_cast<int64_t>(std::sqrt(static_cast<double>(value)));
    while (s > 0 && s * s > value) --s;
    while ((s + 1) * (s + 1) <= value) ++s;
    return s;
}

bool DrawManager::pixelOffset(int x, int y, size_t& offset) {
    Image* canvas = getInitImage();
    Image* paint = getDrawImage();
    if (!canvas || !paint) return false;
    const int64_t o = 4 * (static_cast<int64_t>(x) +
                           static_cast<int64_t>(canvas->getWidth()) * (canvas->getHeight() - y));
    if (o < 0 || o >= static_cast<int64_t>(canvas->getDataLen()) ||
        o >= static_cast<int64_t>(paint->getDataLen()))
        return false;
    offset = static_cast<size_t>(o);
    return true;
}

// Batches --------------------------------------------------------------------------------

DrawManager::Surface DrawManager::beginBatch() {
    _isDirty = false;
    Surface surface;
    Image* canvas = getInitImage();
    Image* paint = getDrawImage();
    if (!canvas || !paint || canvas->getDataLen() == 0 || paint->getDataLen() == 0) return surface;
    surface.canvas = canvas->getData();
    surface.paint = paint->getData();
    surface.width = canvas->getWidth();
    surface.height = canvas->getHeight();
    surface.paintPixels = static_cast<int64_t>(paint->getDataLen() / 4);
    surface.mask = getRangeImage();
    surface.radius = getRadius();
    return surface;
}

void DrawManager::markDirty(int x0, int x1, int row) {
    _isDirty = true;
    if (row < 0) return;
    if (static_cast<size_t>(row) >= dirtyRows_.size())
        dirtyRows_.resize(static_cast<size_t>(row) + 1);
    DirtySpan& span = dirtyRows_[static_cast<size_t>(row)];
    if (span.x0 > span.x1) {
        span = DirtySpan{x0, x1};
    } else {
        span.x0 = std::min(span.x0, x0);
        span.x1 = std::max(span.x1, x1);
    }
    if (dirtyFirstRow_ > dirtyLastRow_) {
        dirtyFirstRow_ = dirtyLastRow_ = row;
    } else {
        dirtyFirstRow_ = std::min(dirtyFirstRow_, row);
        dirtyLastRow_ = std::max(dirtyLastRow_, row);
    }
}

void DrawManager::clearDirtyRows() {
    for (int row = dirtyFirstRow_; row <= dirtyLastRow_; ++row)
        dirtyRows_[static_cast<size_t>(row)] = DirtySpan{};
    dirtyFirstRow_ = 1;
    dirtyLastRow_ = 0;
}

// Texture refresh -------------------------------------------------------------------------

void DrawManager::addSpriteTexture() {
    if (!_isDirty || !_drawSprite) return;
    Image* canvas = getInitImage();
    if (!canvas) return;
    engine::Texture* shown = _drawSprite->getTexture();
    if (canvasTexture_ && shown == canvasTexture_.get() && canvasTextureImage_.get() == canvas &&
        shown->getPixelsWide() == canvas->getWidth() &&
        shown->getPixelsHigh() == canvas->getHeight()) {
        // The texture holds the canvas as it was at the last refresh: bring over what changed
        // since, row by row, or everything when that is most of the picture anyway.
        int64_t changed = 0;
        for (int row = dirtyFirstRow_; row <= dirtyLastRow_; ++row) {
            const DirtySpan& span = dirtyRows_[static_cast<size_t>(row)];
            if (span.x0 <= span.x1) changed += span.x1 - span.x0 + 1;
        }
        if (changed * 2 > static_cast<int64_t>(canvas->getWidth()) * canvas->getHeight()) {
            shown->updateWithImage(canvas);
        } else {
            for (int row = dirtyFirstRow_; row <= dirtyLastRow_; ++row) {
                const DirtySpan& span = dirtyRows_[static_cast<size_t>(row)];
                if (span.x0 <= span.x1)
                    shown->updateRegionFromImage(canvas, span.x0, row, span.x1 - span.x0 + 1, 1);
            }
        }
    } else if (engine::Texture* texture = engine::Texture::createWithImage(canvas)) {
        // Named after the canvas file, so dumps and script paths still find the sprite.
        texture->setName(canvas->getSourceName());
        _drawSprite->setTexture(texture);
        canvasTexture_ = texture;
        canvasTextureImage_ = canvas;
    }
    clearDirtyRows();
}
