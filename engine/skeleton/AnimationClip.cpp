/*
 * Turns keyframes into a pose. For each bone timeline, apply() finds the key at or before the
 * time, eases toward the next key through Curve::apply(), and writes the result, combined with the
 * bone's setup values, into the skeleton. Attachment timelines are not interpolated: they swap a
 * slot only when playback has crossed a key since the previous pose, which is why the caller
 * passes both lastTime and time. The clip itself is not changed by posing, so the previous time
 * has to be kept by the caller.
 */
#include "engine/skeleton/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine {

namespace {

// One coordinate of a cubic Bezier whose ends are fixed at 0 and 1, so only the two inner control
// values are passed. With p1 = 0, p2 = 1 and s = 0.5 it gives 0 + 0.375 + 0.125 = 0.5.
float bezierComponent(float s, float p1, float p2) {
    const float r = 1.f - s;
    return 3.f * r * r * s * p1 + 3.f * r * s * s * p2 + s * s * s;
}

// Turns `delta` into the equivalent angle in [-180, 180], so blends take the short way.
float wrapDegrees(float delta) {
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
    // enough: 350 becomes -10 and -270 becomes 90.
    delta = std::fmod(delta, 360.f);
    if (delta > 180.f) delta -= 360.f;
    if (delta < -180.f) delta += 360.f;
    return delta;
}

// Index of the last key at or before `time`; -1 when time is before the first key.
template <class Key>
int keyAt(const std::vector<Key>& keys, float time) {
    // upper_bound stops at the first key strictly later than time, so among keys with equal times
    // the last one wins: for times 0, 1, 1, 2 and time 1 the result is index 2.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

}  // namespace

float Curve::apply(float t) const {
    t = std::clamp(t, 0.f, 1.f);
    switch (type) {
        case Type::Linear:
            return t;
        case Type::Stepped:
            // A fraction of 0 holds the key's own value until the next key is reached.
            return 0.f;
        case Type::Bezier:
            break;
    }
    // x(s) is monotonic because the control x values are kept in [0, 1]; a fixed number
    // of bisection steps keeps the result identical on every machine.
    float lo = 0.f, hi = 1.f, s = t;
    for (int i = 0; i < 32; ++i) {
        s = 0.5f * (lo + hi);
        if (bezierComponent(s, points[0], points[2]) < t)
            lo = s;
        else
            hi = s;
    }
    // The search matched s to the time on the x curve; the same s on the y curve gives the eased
    // value.
    return bezierComponent(s, points[1], points[3]);
}

AnimationClip::AnimationClip(std::string name, std::vector<BoneTimeline> bones,
                             std::vector<AttachmentTimeline> attachments)
    : name_(std::move(name)),
      boneTimelines_(std::move(bones)),
      attachmentTimelines_(std::move(attachments)) {
    // Keys are sorted, so the last one of each timeline is its latest. A clip without keys keeps
    // duration 0, which callers must not divide by.
    for (const auto& timeline : boneTimelines_)
        if (!timeline.keys.empty()) duration_ = std::max(duration_, timeline.keys.back().time);
    for (const auto& timeline : attachmentTimelines_)
        if (!timeline.keys.empty()) duration_ = std::max(duration_, timeline.keys.back().time);
}

void AnimationClip::apply(Skeleton& skeleton, float lastTime, float time, float alpha,
                          bool attachments) const {
    auto& bones = skeleton.getBones();
    for (const auto& timeline : boneTimelines_) {
        // A timeline that names a bone this skeleton lacks is skipped, and the other timelines
        // still apply.
        if (timeline.keys.empty() || timeline.bone < 0 ||
            timeline.bone >= static_cast<int>(bones.size()))
            continue;
        const auto& keys = timeline.keys;
        // Before the first key keyAt() gives -1, raised to 0 here; the test on time below then
        // fails, so the first value holds without interpolation.
        int i = std::max(0, keyAt(keys, time));
        float va = keys[i].a, vb = keys[i].b;
        if (i + 1 < static_cast<int>(keys.size()) && time > keys[i].time) {
            const BoneKey& next = keys[i + 1];
            float span = next.time - keys[i].time;
            // With linear keys of 10 at 1 s and 30 at 3 s, time 1.5 gives a fraction of 0.25 and a
            // value of 15.
            float f = span > 0.f ? keys[i].curve.apply((time - keys[i].time) / span) : 1.f;
            va += (next.a - va) * f;
            vb += (next.b - vb) * f;
        }
        Bone& bone = bones[timeline.bone];
        const BoneData& setup = bone.getData();
        switch (timeline.property) {
            case BoneTimeline::Property::Rotate: {
                float target = setup.rotation + va;
                // Blending follows the wrapped difference: from 170 toward -170 at alpha 0.5 the
                // difference -340 becomes 20, so the bone goes to 180 instead of turning back
                // through 0.
                bone.rotation = alpha >= 1.f
                                    ? target
                                    : bone.rotation + wrapDegrees(target - bone.rotation) * alpha;
                break;
            }
            case BoneTimeline::Property::Translate:
                if (alpha >= 1.f) {
                    bone.x = setup.x + va;
                    bone.y = setup.y + vb;
                } else {
                    bone.x += (setup.x + va - bone.x) * alpha;
                    bone.y += (setup.y + vb - bone.y) * alpha;
                }
                break;
            case BoneTimeline::Property::Scale:
                if (alpha >= 1.f) {
                    // Scale keys are factors of the setup scale: a setup of 2 with a key of 1.5
                    // gives 3.
                    bone.scaleX = setup.scaleX * va;
                    bone.scaleY = setup.scaleY * vb;
                } else {
                    bone.scaleX += (setup.scaleX * va - bone.scaleX) * alpha;
                    bone.scaleY += (setup.scaleY * vb - bone.scaleY) * alpha;
                }
                break;
            case BoneTimeline::Property::Shear:
                if (alpha >= 1.f) {
                    bone.shearX = setup.shearX + va;
                    bone.shearY = setup.shearY + vb;
                } else {
                    bone.shearX += (setup.shearX + va - bone.shearX) * alpha;
                    bone.shearY += (setup.shearY + vb - bone.shearY) * alpha;
                }
                break;
        }
    }

    if (!attachments) return;
    auto& slots = skeleton.getSlots();
    for (const auto& timeline : attachmentTimelines_) {
        if (timeline.keys.empty() || timeline.slot < 0 ||
            timeline.slot >= static_cast<int>(slots.size()))
            continue;
        const auto& keys = timeline.keys;
        int current = keyAt(keys, time);
        int chosen = -1;
        if (time >= lastTime) {
            // Only the latest key passed matters, since it would override earlier ones. The strict
            // comparison keeps a key from firing again in the next pose; a negative lastTime lets
            // a key at time 0 fire on the first one.
            if (current >= 0 && keys[current].time > lastTime) chosen = current;
        } else if (current >= 0) {
            chosen = current;  // wrapped: [0, time] comes after (lastTime, end]
        } else {
            // Wrapped, but no key lies in [0, time] yet, so the only candidate is one passed
            // between lastTime and the end of the clip.
            int last = static_cast<int>(keys.size()) - 1;
            if (keys[last].time > lastTime) chosen = last;
        }
        if (chosen < 0) continue;
        Slot& slot = slots[timeline.slot];
        const std::string& name = keys[chosen].name;
        if (name.empty()) {
            slot.setAttachment(nullptr, nullptr);
            continue;
        }
        const Skin* skin = nullptr;
        const RegionAttachment* attachment = skeleton.findAttachment(timeline.slot, name, &skin);
        // A name that is not found leaves the slot showing what it had.
        if (attachment) slot.setAttachment(attachment, skin);
    }
}

}  // namespace engine
