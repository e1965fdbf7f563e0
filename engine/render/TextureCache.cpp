/*
 * Maps names to textures and holds a reference to each, so a cached texture lives at least until
 * it is removed or replaced. Loading by name looks in the map first and decodes only on a miss.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (Texture* found = getTextureForKey(name)) return found;
    // No Image in between: the texture decodes into its own buffer.
    Texture* texture = Texture::createWithFile(name);
    // A failure is not stored, so the next request for this name tries the file again.
    if (!texture) return nullptr;
    texture->setName(name);
    textures_[name] = texture;
    return texture;
}

Texture* TextureCache::addImage(const Image* image, const std::string& key) {
    Texture* texture = Texture::createWithImage(image);
    if (!texture) return nullptr;
    texture->setName(key);
    textures_[key] = texture;
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

// Drops only the cache's reference; other holders keep their texture.
void TextureCache::removeTextureForKey(const std::string& name) { textures_.erase(name); }

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace engine
