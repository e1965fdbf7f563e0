// Frame animations by name, so one room can define an animation and another play it.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/Animation.h"

namespace engine {

class AnimationCache {
public:
    static AnimationCache& getInstance();

    // Replaces any animation under the name; null animations and empty names are ignored.
    void addAnimation(Animation* animation, const std::string& name);
    // Null (and one warning per name) when there is none.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAll();

private:
    std::unordered_map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace engine
