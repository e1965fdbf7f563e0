/*
 * Reads a JSON atlas into pages, each with a picture, and named regions that refer to their page
 * by index. loadFile() goes through a cache shared by the whole program and hands the text to
 * createFromText(), whose parse() fills the tables once. Lookups then work on those tables, while
 * page textures are fetched only when first asked for.
 */
#include "engine/skeleton/Atlas.h"

#include <map>

#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/JsonFields.h"

namespace engine {

namespace {

using json_fields::Json;

// Compared with the text size before parsing, so an oversized file costs no JSON tree.
constexpr size_t kMaxAtlasBytes = 4u << 20;
constexpr size_t kMaxRegions = 65536;

// Built on first use, so it does not depend on the order in which static objects are initialised.
// Each entry holds a reference that keeps its atlas alive.
std::map<std::string, RefPtr<Atlas>>& atlasCache() {
    static std::map<std::string, RefPtr<Atlas>> cache;
    return cache;
}

}  // namespace

// Repeated calls with one name share one atlas. Failures are not cached, so the next call reads
// the file again.
Atlas* Atlas::loadFile(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& cache = atlasCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    auto text = ContentResolver::getInstance().readText(name);
    if (!text) {
        logMissingOnce("ATLAS", name, "missing atlas file '%s'", name.c_str());
        return nullptr;
    }
    Atlas* atlas = createFromText(*text, name);
    if (!atlas) return nullptr;
    cache[name] = atlas;
    return atlas;
}

// Only the cache's references go. Code that keeps an atlas across a purge needs its own reference,
// and a later loadFile() builds a separate object.
void Atlas::purgeCache() { atlasCache().clear(); }

// Bypasses the cache and returns an autoreleased atlas, so a caller that wants to keep it must
// retain it.
Atlas* Atlas::createFromText(std::string_view text, const std::string& label) {
    Atlas* atlas = createAutoreleased<Atlas>();
    if (!atlas || !atlas->parse(text, label)) return nullptr;
    atlas->name_ = label;
    return atlas;
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = regionIndex_.find(name);
    // Points into regions_, which grows only while parsing, so it is good for as long as the atlas
    // lives.
    return it == regionIndex_.end() ? nullptr : &regions_[it->second];
}

Texture* Atlas::getPageTexture(int page) const {
    if (page < 0 || page >= static_cast<int>(pages_.size())) return nullptr;
    if (!textureTried_[page]) {
        // Marked before the result is known, so a picture that fails to load is not tried again on
        // later calls.
        textureTried_[page] = true;
        textures_[page] = TextureCache::getInstance().addImage(pages_[page].picture);
    }
    return textures_[page].get();
}

Rect Atlas::getSourceRect(const AtlasRegion& region) const {
    // A region without its own rectangle covers its page, whose size is known only from the
    // texture. This may therefore load the picture, and gives an empty rectangle when that fails.
    if (!region.wholePage) return region.rect;
    const Texture* texture = getPageTexture(region.page);
    if (!texture) return {};
    return Rect{0.f, 0.f, static_cast<float>(texture->getPixelsWide()),
                static_cast<float>(texture->getPixelsHigh())};
}

// A fault in one region skips that region (first fault logged); a fault in the
// document's shape refuses the whole file.
bool Atlas::parse(std::string_view text, const std::string& label) {
    if (text.size() > kMaxAtlasBytes) {
        logMissing("ATLAS", "%s: file too large (%zu bytes)", label.c_str(), text.size());
        return false;
    }
    // The last argument turns exceptions off; bad text gives a discarded value instead.
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        logMissing("ATLAS", "%s: not valid JSON", label.c_str());
        return false;
    }
    auto pages = doc.is_object() ? doc.find("pages") : doc.end();
    if (!doc.is_object() || pages == doc.end() || !pages->is_array() || pages->empty()) {
        logMissing("ATLAS", "%s: expected an object with a non-empty \"pages\" array",
                   label.c_str());
        return false;
    }
    bool faulted = false;
    auto fault = [&](const std::string& what) {
        if (!faulted) logMissing("ATLAS", "%s: %s", label.c_str(), what.c_str());
        faulted = true;
    };
    for (const Json& page : *pages) {
        std::string picture;
        if (!page.is_object() || !json_fields::readString(page, "picture", picture) ||
            picture.empty()) {
            // Only the first fault is logged, so no page was skipped before a logged one and the
            // count equals its position in the file.
            fault("page " + std::to_string(pages_.size()) +
                  " has no \"picture\" string (page skipped)");
            continue;
        }
        // Counts kept pages only: if the second of three is skipped, the third gets index 1.
        // pages_, textures_ and textureTried_ share this index.
        const int pageIndex = static_cast<int>(pages_.size());
        pages_.push_back(AtlasPage{picture});
        // A missing picture is reported but the page stays, so its regions can still be found by
        // name.
        if (!ContentResolver::getInstance().exists(picture))
            logMissingOnce("ATLAS", label + "/" + picture, "%s: page picture '%s' is missing",
                           label.c_str(), picture.c_str());
        auto regions = page.find("regions");
        if (regions == page.end()) continue;
        if (!regions->is_array()) {
            fault("\"regions\" of page '" + picture + "' is not an array");
            continue;
        }
        for (const Json& entry : *regions) {
            // The limit spans the pages together; the break leaves only this page's list.
            if (regions_.size() >= kMaxRegions) {
                fault("too many regions");
                break;
            }
            AtlasRegion region;
            region.page = pageIndex;
            // -1 marks an original size that was not given.
            float rect[4] = {0, 0, 0, 0}, offset[2] = {0, 0}, original[2] = {-1, -1};
            const bool ok = entry.is_object() &&
                            json_fields::readString(entry, "name", region.name) &&
                            json_fields::readNumbers(entry, "rect", rect, 4) &&
                            json_fields::readBool(entry, "rotated", region.rotated) &&
                            json_fields::readNumbers(entry, "offset", offset, 2) &&
                            json_fields::readNumbers(entry, "original", original, 2);
            if (!ok || region.name.empty() || rect[2] < 0 || rect[3] < 0) {
                fault("bad region in page '" + picture + "' (region skipped)");
                continue;
            }
            // Names are unique across the whole atlas, not per page. Testing before the insert
            // keeps the index and regions_ in step.
            if (regionIndex_.count(region.name)) {
                fault("duplicate region '" + region.name + "' (first kept)");
                continue;
            }
            region.wholePage = !entry.contains("rect");
            region.rect = Rect{rect[0], rect[1], rect[2], rect[3]};
            region.offset = Vec2{offset[0], offset[1]};
            // Both numbers must be given and not negative. A rect of 10, 20, 30, 40 without an
            // original size yields 30 by 40.
            region.originalSize = original[0] >= 0 && original[1] >= 0
                                      ? Size{original[0], original[1]}
                                      : region.rect.size;
            // The size before the push is the new region's index, and the name must be read before
            // the region is moved away.
            regionIndex_[region.name] = regions_.size();
            regions_.push_back(std::move(region));
        }
    }
    if (pages_.empty()) {
        logMissing("ATLAS", "%s: no usable page", label.c_str());
        return false;
    }
    // Sized once the page count is final, since getPageTexture() checks its index against pages_
    // alone.
    textures_.resize(pages_.size());
    textureTried_.assign(pages_.size(), false);
    return true;
}

}  // namespace engine
