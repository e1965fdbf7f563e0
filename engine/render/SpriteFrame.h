// A rectangle of a texture shown by a sprite, as packed in a sprite sheet:
// rect in texture pixels (origin top-left), rotated when the packer turned it 90 degrees
// clockwise, offset of the trimmed rect's centre from the original's centre (points, y up),
// and the untrimmed original size.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/render/Texture.h"

namespace engine {

class PlistValue;

class SpriteFrame : public Object {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    bool init(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The frame's name in its sheet (or the file name of a whole-texture frame).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

// Frames by name, loaded from sheet property lists (see docs/content-format.md).
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads every frame of a sheet; the texture is the sheet's "textureFileName" metadata
    // or, failing that, the sheet's name with ".png". Faults log one line; frames that
    // could be read are kept.
    void addSpriteFramesWithFile(const std::string& sheetName);
    // The same from an already parsed sheet; `sheetName` names it in logs and places its
    // default texture.
    void addSpriteFramesWithPropertyList(const PlistValue& sheet, const std::string& sheetName);
    bool isSheetLoaded(const std::string& sheetName) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrames();

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, bool> loadedSheets_;
};

}  // namespace engine
