#include "engine/skeleton/Bone.h"

#include <cmath>
#include <numbers>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {
constexpr float kRadians = std::numbers::pi_v<float> / 180.f;
}  // namespace

Bone::Bone(const BoneData& data, Bone* parent) : data_(&data), parent_(parent) { setToSetupPose(); }

const std::string& Bone::getName() const { return data_->name; }

void Bone::setToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
    shearX = data_->shearX;
    shearY = data_->shearY;
}

// The x axis turns by rotation + shearX, the y axis by rotation + 90 + shearY; with no
// shear that is a plain rotation, and each axis then carries its scale.
AffineTransform Bone::getLocalTransform() const {
    const float rx = (rotation + shearX) * kRadians;
    const float ry = (rotation + 90.f + shearY) * kRadians;
    return {std::cos(rx) * scaleX,
            std::sin(rx) * scaleX,
            std::cos(ry) * scaleY,
            std::sin(ry) * scaleY,
            x,
            y};
}

float Bone::getWorldRotation() const { return std::atan2(world_.b, world_.a) / kRadians; }
float Bone::getWorldScaleX() const { return std::sqrt(world_.a * world_.a + world_.b * world_.b); }
float Bone::getWorldScaleY() const { return std::sqrt(world_.c * world_.c + world_.d * world_.d); }

}  // namespace engine
