/*
 * Keeps one shared table of animations by name, whose entries hold a reference until they are
 * replaced or removed.
 */
#include "engine/render/AnimationCache.h"

#include "engine/base/Log.h"

namespace engine {

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache instance;
    return instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation || name.empty()) return;
    animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    if (it != animations_.end()) return it->second.get();
    // An empty name can never have been stored, so it returns null without a warning.
    if (!name.empty()) logWarningOnce("ANIMATION", name, "no animation named '%s'", name.c_str());
    return nullptr;
}

void AnimationCache::removeAnimation(const std::string& name) { animations_.erase(name); }

void AnimationCache::removeAll() { animations_.clear(); }

}  // namespace engine
