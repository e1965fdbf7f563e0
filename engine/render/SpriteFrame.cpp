/*
 * Turns sprite sheets (property lists) into named frames held in one shared cache. A sheet is read
 * and parsed, its texture is found and loaded, and each entry is checked against that texture's
 * size before it is stored under its name. A sheet is marked as loaded only once its texture is
 * there, so a later request for a failed sheet tries again, while one for a loaded sheet returns
 * at once.
 */
#include "engine/render/SpriteFrame.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"
#include "engine/content/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace engine {

// An untrimmed frame: with no offset and the original size equal to the rectangle, it fills its
// sprite's content exactly.
SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2{}, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

namespace {

// The texture a sheet names, or the sheet's own name with its extension replaced by ".png".
std::string sheetTextureName(const PlistValue& root, const std::string& sheetName) {
    // Stays empty when there is no metadata or no name in it, which leads to the fallback below.
    std::string name;
    if (const PlistValue* meta = root.find("metadata")) name = meta->getString("textureFileName");
    if (!name.empty()) {
        // A bare file name is looked up beside the sheet, as packers write it.
        size_t slash = sheetName.rfind('/');
        // For the sheet "ui/icons.plist", "icons.png" becomes "ui/icons.png"; a name that has a
        // slash of its own is used as it stands.
        if (name.find('/') == std::string::npos && slash != std::string::npos)
            name = sheetName.substr(0, slash + 1) + name;
        return name;
    }
    size_t dot = sheetName.rfind('.');
    size_t slash = sheetName.rfind('/');
    // A dot before the last slash belongs to a folder, not to an extension: "v1.2/icons" becomes
    // "v1.2/icons.png", not "v1.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return sheetName + ".png";
    return sheetName.substr(0, dot) + ".png";
}

// True when the key holds a finite number (or a string of one).
bool hasNumber(const PlistValue& dict, const char* key) {
    const PlistValue* v = dict.find(key);
    // NaN as the fallback makes a missing or unreadable value fail the finite test, where a
    // fallback of 0 would pass for a real coordinate.
    return v && std::isfinite(v->asDouble(std::nan("")));
}

// A finite value of the key, or the fallback.
float finiteFloat(const PlistValue& dict, const char* key, float fallback) {
    float v = dict.getFloat(key, fallback);
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName) {
    if (sheetName.empty() || isSheetLoaded(sheetName)) return;
    auto text = ContentResolver::getInstance().readText(sheetName);
    if (!text) {
        logMissingOnce("SHEET", sheetName, "missing sprite sheet '%s'", sheetName.c_str());
        return;
    }
    std::string error;
    auto root = parsePropertyList(*text, &error);
    if (!root) {
        logMissingOnce("SHEET", sheetName, "cannot read sprite sheet '%s': %s", sheetName.c_str(),
                       error.c_str());
        return;
    }
    addSpriteFramesWithPropertyList(*root, sheetName);
}

void SpriteFrameCache::addSpriteFramesWithPropertyList(const PlistValue& sheet,
                                                       const std::string& sheetName) {
    // Checked here too, as this function can be called directly with a list already parsed.
    if (isSheetLoaded(sheetName)) return;
    const PlistValue* root = &sheet;
    if (!root->isDict()) {
        logMissingOnce("SHEET", sheetName,
                       "cannot read sprite sheet '%s': the top level is not a dictionary",
                       sheetName.c_str());
        return;
    }
    const PlistValue* frames = root->find("frames");
    if (!frames || !frames->isDict()) {
        logMissingOnce("SHEET", sheetName, "sprite sheet '%s' has no \"frames\" dictionary",
                       sheetName.c_str());
        return;
    }
    const std::string textureName = sheetTextureName(*root, sheetName);
    Texture* texture = TextureCache::getInstance().addImage(textureName);
    if (!texture) {
        // The picture loader has said which file is missing; the frames would show nothing.
        logMissingOnce("SHEET", sheetName, "sprite sheet '%s': no texture '%s', frames skipped",
                       sheetName.c_str(), textureName.c_str());
        return;
    }
    // Set before the entries are looked at, so a sheet counts as loaded even if some or all of its
    // frames are skipped.
    loadedSheets_[sheetName] = true;
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    int skipped = 0;
    for (const auto& [name, entry] : frames->entries()) {
        // These four keys have no sensible default, so an entry lacking one is skipped; the offset
        // and original size further down fall back instead.
        if (!entry.isDict() || !hasNumber(entry, "x") || !hasNumber(entry, "y") ||
            !hasNumber(entry, "width") || !hasNumber(entry, "height")) {
            ++skipped;
            continue;
        }
        const bool rotated = entry.getBool("rotated", false);
        // Frames sit on whole texture pixels.
        Rect rect{std::round(entry.getFloat("x", 0.f)), std::round(entry.getFloat("y", 0.f)),
                  std::round(entry.getFloat("width", 0.f)),
                  std::round(entry.getFloat("height", 0.f))};
        // A rotated frame occupies height x width pixels of the texture.
        const float spanW = rotated ? rect.size.height : rect.size.width;
        // In a texture 128 wide, a 20 x 50 frame at x = 100 fits upright (100 + 20 = 120) but not
        // rotated (100 + 50 = 150).
        const float spanH = rotated ? rect.size.width : rect.size.height;
        // Tests the rounded values: a width of 0.4 has become 0 and is skipped, while a frame
        // ending exactly on the texture's edge is kept.
        if (rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 ||
            rect.origin.y < 0 || rect.origin.x + spanW > tw || rect.origin.y + spanH > th) {
            ++skipped;
            continue;
        }
        Vec2 offset{finiteFloat(entry, "offsetX", 0.f), finiteFloat(entry, "offsetY", 0.f)};
        Size original{finiteFloat(entry, "originalWidth", rect.size.width),
                      finiteFloat(entry, "originalHeight", rect.size.height)};
        // One side too small replaces both: a 40 x 30 rectangle with original size 50 x 20 gets 40
        // x 30. Otherwise Sprite::draw would centre the picture with a negative margin, outside
        // its content.
        if (original.width < rect.size.width || original.height < rect.size.height)
            original = rect.size;
        addSpriteFrame(SpriteFrame::create(texture, rect, rotated, offset, original), name);
    }
    // Reports the bad entries as one count for the sheet rather than a line for each.
    if (skipped > 0)
        logMissingOnce("SHEET", sheetName,
                       "sprite sheet '%s': %d frame(s) without a valid rectangle skipped",
                       sheetName.c_str(), skipped);
}

bool SpriteFrameCache::isSheetLoaded(const std::string& sheetName) const {
    return loadedSheets_.count(sheetName) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // Sprites take their picture name from the frame, so it is kept equal to the key; a frame
    // added under a second name reports that one from then on.
    frame->setName(name);
    // A later frame of the same name replaces the earlier one for new lookups; sprites already
    // showing the earlier one keep it through their own reference.
    frames_[name] = frame;
}

// Gives null for an unknown name without logging; the callers in Sprite write the warning.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrames() {
    // Both maps must be cleared together: a sheet still marked as loaded would be skipped on the
    // next request and its frames would never return.
    frames_.clear();
    loadedSheets_.clear();
}

}  // namespace engine
