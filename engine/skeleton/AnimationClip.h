// Keyframed animations of a skeleton: bone timelines (rotate, translate, scale, shear)
// and slot attachment timelines. An animation is data, shared by every skeleton made
// from the same skeleton data; applying it poses one skeleton at one time.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace engine {

class Skeleton;

// How a key eases into the next one. Bezier control points are normalised to the
// interval (x: time 0..1, y: value 0..1), as CSS cubic-bezier() gives them.
struct Curve {
    enum class Type { Linear, Stepped, Bezier };
    Type type = Type::Linear;
    std::array<float, 4> points{0.f, 0.f, 1.f, 1.f};

    // Eased fraction for a time fraction t in [0, 1].
    float apply(float t) const;
};

struct BoneKey {
    float time = 0.f;
    float a = 0.f;  // rotate: degrees; translate, scale, shear: x
    float b = 0.f;  // translate, scale, shear: y
    Curve curve;
};

// Values are relative to the bone's setup pose: rotation and translation are added,
// scale multiplies, shear is added.
struct BoneTimeline {
    enum class Property { Rotate, Translate, Scale, Shear };
    Property property = Property::Rotate;
    int bone = 0;
    std::vector<BoneKey> keys;  // sorted by time
};

struct AttachmentKey {
    float time = 0.f;
    std::string name;  // empty: the slot shows nothing
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;  // sorted by time
};

class AnimationClip {
public:
    AnimationClip(std::string name, std::vector<BoneTimeline> bones,
                  std::vector<AttachmentTimeline> attachments);

    const std::string& getName() const { return name_; }
    // Time of the last key of any timeline.
    float getDuration() const { return duration_; }
    const std::vector<BoneTimeline>& getBoneTimelines() const { return boneTimelines_; }
    const std::vector<AttachmentTimeline>& getAttachmentTimelines() const {
        return attachmentTimelines_;
    }

    // Poses `skeleton` at `time` (seconds, already wrapped or clamped into the animation).
    // alpha 1 sets the keyed values; less blends from the current pose toward them (mixing).
    // An attachment key is applied when it lies in (lastTime, time], or, when time is less
    // than lastTime (the animation looped), in (lastTime, end] or [0, time]; so attachments
    // the game swapped in by hand stay until the animation itself keys that slot again.
    // Before a timeline's first key its first value holds. `attachments` false poses
    // the bones only (an animation being mixed out leaves the slots to its successor).
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha,
               bool attachments = true) const;

private:
    std::string name_;
    std::vector<BoneTimeline> boneTimelines_;
    std::vector<AttachmentTimeline> attachmentTimelines_;
    float duration_ = 0.f;
};

}  // namespace engine
