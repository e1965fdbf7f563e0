// Textures by content file name. A missing or unreadable picture gives null and one
// warning for that file.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Object.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& getInstance();

    // Loads (once) and returns the texture for a content picture; null when missing.
    Texture* addImage(const std::string& name);
    // Registers a made texture under a key (replacing any texture under it).
    Texture* addImage(const Image* image, const std::string& key);
    Texture* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace engine
