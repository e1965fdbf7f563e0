// One bone of a posable Skeleton: a local pose in its parent's space (degrees
// counter-clockwise, y up) and the world transform computed from it by
// Skeleton::updateWorldTransform().
#pragma once

#include <string>

#include "engine/base/AffineTransform.h"
#include "engine/base/Geometry.h"

namespace engine {

struct BoneData;

class Bone {
public:
    Bone(const BoneData& data, Bone* parent);

    const BoneData& getData() const { return *data_; }
    const std::string& getName() const;
    Bone* getParent() const { return parent_; }

    // Local pose, in the parent bone's space.
    float x = 0.f, y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f, scaleY = 1.f;
    float shearX = 0.f, shearY = 0.f;
    void setToSetupPose();

    // World values are in skeleton space, valid after Skeleton::updateWorldTransform().
    float getWorldX() const { return world_.tx; }
    float getWorldY() const { return world_.ty; }
    Vec2 getWorldPosition() const { return {world_.tx, world_.ty}; }
    // Direction of the bone's x axis in skeleton space, degrees counter-clockwise.
    float getWorldRotation() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    // Bone space to skeleton space.
    const AffineTransform& getWorldTransform() const { return world_; }
    Vec2 localToWorld(const Vec2& local) const { return world_.apply(local); }
    Vec2 worldToLocal(const Vec2& world) const { return world_.inverse().apply(world); }

    // Local transform from the pose above.
    AffineTransform getLocalTransform() const;
    void setWorldTransform(const AffineTransform& world) { world_ = world; }

private:
    const BoneData* data_;
    Bone* parent_;
    AffineTransform world_;
};

}  // namespace engine
