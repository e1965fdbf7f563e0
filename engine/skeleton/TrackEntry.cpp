#include "engine/skeleton/TrackEntry.h"

#include "engine/skeleton/Animation.h"

namespace engine {

TrackEntry::TrackEntry(const Animation& animation, int trackIndex, bool loop, float delay)
    : animation_(&animation), trackIndex_(trackIndex), loop_(loop), delay_(delay) {}

const std::string& TrackEntry::getAnimationName() const {
    return animation_->getName();
}

}  // namespace engine
