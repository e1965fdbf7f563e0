/*
 * Records where and how a clip plays; the clip is held by pointer and must outlive the entry.
 */
#include "engine/skeleton/TrackEntry.h"

#include "engine/skeleton/AnimationClip.h"

namespace engine {

TrackEntry::TrackEntry(const AnimationClip& animation, int trackIndex, bool loop, float delay)
    : animation_(&animation), trackIndex_(trackIndex), loop_(loop), delay_(delay) {}

const std::string& TrackEntry::getAnimationName() const { return animation_->getName(); }

}  // namespace engine
