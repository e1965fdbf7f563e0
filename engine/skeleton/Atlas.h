// A texture atlas: named regions of one or more page pictures, read from our own JSON
// atlas format (docs/content-format.md, "Skeletons and atlases"). Region attachments of
// a skeleton name their region here. Atlases are shared: loadFile() caches by file name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/render/Texture.h"

namespace engine {

struct AtlasPage {
    std::string picture;  // content name of the page picture
};

// Rect is in page pixels, origin top-left, and has the picture's own (unrotated) size;
// a rotated region is stored turned 90 degrees clockwise and so covers size swapped on
// the page. A region without a rect is the whole page (its size known once the page
// picture is loaded). Offset is where the packed rect's bottom-left sits inside the
// original (untrimmed) picture, y up.
struct AtlasRegion {
    std::string name;
    int page = 0;
    bool wholePage = false;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

class Atlas : public Object {
public:
    // Cached by name; null (logged) when the file is missing or unusable.
    static Atlas* loadFile(const std::string& name);
    static void purgeCache();
    // Parses atlas text; `label` names the source in log lines. Autoreleased; null when
    // the text is not a usable atlas. Pages whose picture is missing are kept (their
    // regions draw nothing) and logged once.
    static Atlas* createFromText(std::string_view text, const std::string& label);

    bool init() { return true; }

    const std::string& getName() const { return name_; }
    const std::vector<AtlasPage>& getPages() const { return pages_; }
    const std::vector<AtlasRegion>& getRegions() const { return regions_; }
    // Null when there is no region of that name.
    const AtlasRegion* findRegion(const std::string& name) const;

    // The page's texture, loaded on first use through the texture cache; null (warned
    // once by the picture loader) when the picture is missing, and not asked again.
    Texture* getPageTexture(int page) const;
    // Source rect of a region on its page texture; empty when the page has no texture.
    Rect getSourceRect(const AtlasRegion& region) const;

private:
    bool parse(std::string_view text, const std::string& label);

    std::string name_;
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    std::unordered_map<std::string, size_t> regionIndex_;
    mutable std::vector<RefPtr<Texture>> textures_;
    mutable std::vector<bool> textureTried_;
};

}  // namespace engine
