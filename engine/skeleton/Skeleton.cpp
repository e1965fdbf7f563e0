/*
 * Builds a posable skeleton from shared SkeletonData, poses it, resolves what its slots show and
 * measures the result. Bones and slots are created once, in data order, so an index found in the
 * data is also the index here. Attachment names go through findAttachment(), which tries the
 * current skin before the default one, except where a caller names the skin itself. Local poses
 * reach the bounds and corner queries only through updateWorldTransform(), so it has to run after
 * a pose or flip change and before those are read.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace engine {

Skeleton* Skeleton::create(SkeletonData* data) { return createAutoreleased<Skeleton>(data); }

bool Skeleton::init(SkeletonData* data) {
    if (!data) return false;
    data_ = data;
    // Bones and slots point at each other inside these vectors: reserve so they never move.
    bones_.reserve(data->getBones().size());
    // A parent is taken by address from the bones already built, so the data must list it before
    // its children. Bones without a parent have a negative index and get null.
    for (const BoneData& bone : data->getBones())
        bones_.emplace_back(bone, bone.parent >= 0 ? &bones_[bone.parent] : nullptr);
    slots_.reserve(data->getSlots().size());
    for (const SlotData& slot : data->getSlots()) slots_.emplace_back(slot, bones_[slot.bone]);
    // No skin is set yet, so the setup attachments come from the default skin.
    setSlotsToSetupPose();
    updateWorldTransform();
    return true;
}

Bone* Skeleton::findBone(const std::string& name) {
    if (name.empty()) return nullptr;
    int index = data_->findBoneIndex(name);
    if (index < 0) {
        logMissingOnce("SKELETON", data_->getName() + "/bone/" + name, "%s: no bone '%s'",
                       data_->getName().c_str(), name.c_str());
        return nullptr;
    }
    // The pointer refers into bones_, which is not resized after init(), so it stays good as long
    // as the skeleton lives.
    return &bones_[index];
}

Slot* Skeleton::findSlot(const std::string& name) {
    if (name.empty()) return nullptr;
    int index = data_->findSlotIndex(name);
    if (index < 0) {
        // The "/slot/" part of the key keeps a missing slot apart from a missing bone or skin of
        // the same name, so each gets its own log line.
        logMissingOnce("SKELETON", data_->getName() + "/slot/" + name, "%s: no slot '%s'",
                       data_->getName().c_str(), name.c_str());
        return nullptr;
    }
    return &slots_[index];
}

bool Skeleton::setSkin(const std::string& name) {
    if (name.empty()) {
        // The cast picks the pointer overload. Null leaves the default skin as the only one
        // searched.
        setSkin(static_cast<const Skin*>(nullptr));
        return true;
    }
    const Skin* skin = data_->findSkin(name);
    if (!skin) {
        logMissingOnce("SKELETON", data_->getName() + "/skin/" + name, "%s: no skin '%s'",
                       data_->getName().c_str(), name.c_str());
        return false;
    }
    setSkin(skin);
    return true;
}

void Skeleton::setSkin(const Skin* skin) {
    // Must be set before the loop, because findAttachment() reads it. The pointer is not owned:
    // the skin has to belong to data_, which keeps it alive.
    skin_ = skin;
    for (Slot& slot : slots_) {
        // Only the name is carried over, so an attachment put there by setAttachmentFromSkin() is
        // looked up again in the new skin. A slot left empty because neither skin had the name
        // forgets that name, and the next skin change starts from its setup attachment.
        const std::string& name =
            slot.getAttachment() ? slot.getAttachment()->name : slot.getData().attachment;
        if (name.empty()) continue;
        const Skin* from = nullptr;
        const RegionAttachment* attachment = findAttachment(slot.getIndex(), name, &from);
        slot.setAttachment(attachment, from);
    }
}

std::string Skeleton::getSkinName() const { return skin_ ? skin_->getName() : std::string(); }

// On a miss `from` is left untouched, so callers start it at null and can hand both results
// straight to the slot.
const RegionAttachment* Skeleton::findAttachment(int slot, const std::string& name,
                                                 const Skin** from) const {
    if (name.empty()) return nullptr;
    for (const Skin* skin : {skin_, data_->getDefaultSkin()}) {
        if (!skin) continue;
        if (const RegionAttachment* found = skin->getAttachment(slot, name)) {
            if (from) *from = skin;
            return found;
        }
    }
    return nullptr;
}

const RegionAttachment* Skeleton::getAttachment(const std::string& skinName,
                                                const std::string& slotName,
                                                const std::string& attachmentName) const {
    if (skinName.empty() || slotName.empty() || attachmentName.empty()) return nullptr;
    const Skin* skin = data_->findSkin(skinName);
    int slot = data_->findSlotIndex(slotName);
    if (!skin || slot < 0) {
        // When both names are unknown the skin is the one reported. A known skin and slot without
        // the attachment return null below with no log line.
        logMissingOnce("SKELETON", data_->getName() + "/skin-slot/" + skinName + "/" + slotName,
                       "%s: no %s '%s'", data_->getName().c_str(), skin ? "slot" : "skin",
                       skin ? slotName.c_str() : skinName.c_str());
        return nullptr;
    }
    return skin->getAttachment(slot, attachmentName);
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr, nullptr);
        return true;
    }
    const Skin* from = nullptr;
    const RegionAttachment* attachment = findAttachment(slot->getIndex(), attachmentName, &from);
    // A failed lookup returns before the slot is touched, so it goes on showing what it had.
    if (!attachment) {
        logMissingOnce("SKELETON",
                       data_->getName() + "/attachment/" + slotName + "/" + attachmentName,
                       "%s: slot '%s' has no attachment '%s'", data_->getName().c_str(),
                       slotName.c_str(), attachmentName.c_str());
        return false;
    }
    slot->setAttachment(attachment, from);
    return true;
}

// Resets local values only; world transforms stay as they were until updateWorldTransform() runs.
void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : bones_) bone.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (Slot& slot : slots_) {
        // Compared before the colour is overwritten, so a reset that alters no colour reports no
        // change from here.
        if (slot.color != slot.getData().color) Director::notePictureChange();
        slot.color = slot.getData().color;
        const Skin* from = nullptr;
        const RegionAttachment* attachment =
            findAttachment(slot.getIndex(), slot.getData().attachment, &from);
        // An empty setup name resolves to null, which clears the slot.
        slot.setAttachment(attachment, from);
    }
}

bool Skeleton::setAttachmentFromSkin(const std::string& slotName, const std::string& skinName,
                                     const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    const Skin* skin = skinName.empty() ? nullptr : data_->findSkin(skinName);
    if (!slot) return false;
    if (!skin) {
        logMissingOnce("SKELETON", data_->getName() + "/skin/" + skinName, "%s: no skin '%s'",
                       data_->getName().c_str(), skinName.c_str());
        return false;
    }
    // Asks the named skin directly, with no fall back to the default skin, and leaves skin_ as it
    // is.
    const RegionAttachment* attachment = skin->getAttachment(slot->getIndex(), attachmentName);
    if (!attachment) {
        logMissingOnce(
            "SKELETON",
            data_->getName() + "/attachment/" + skinName + "/" + slotName + "/" + attachmentName,
            "%s: skin '%s' has no attachment '%s' for slot '%s'", data_->getName().c_str(),
            skinName.c_str(), attachmentName.c_str(), slotName.c_str());
        return false;
    }
    slot->setAttachment(attachment, skin);
    return true;
}

// Parents come before their children in the bone list, so one pass suffices.
void Skeleton::updateWorldTransform() {
    // Applied to root bones only; children inherit it through their parent. With flipX, a root at
    // x 10 and its unrotated child at local x 5 land at -10 and -15 instead of 10 and 15.
    const AffineTransform flip = AffineTransform::scaling(flipX_ ? -1.f : 1.f, flipY_ ? -1.f : 1.f);
    bool moved = false;
    for (Bone& bone : bones_) {
        const AffineTransform local = bone.getLocalTransform();
        const AffineTransform world =
            bone.getParent() ? bone.getParent()->getWorldTransform() * local : flip * local;
        // A reference to the bone's stored transform, so the comparison has to come before
        // setWorldTransform() replaces it.
        const AffineTransform& was = bone.getWorldTransform();
        moved = moved || world.a != was.a || world.b != was.b || world.c != was.c ||
                world.d != was.d || world.tx != was.tx || world.ty != was.ty;
        bone.setWorldTransform(world);
    }
    // Posed every frame while it plays; a pose that holds still is no change.
    if (moved) Director::notePictureChange();
}

// The rightmost factor acts first: scale, then turn, then move to (x, y). The angle is negated
// because the helper turns clockwise while attachments turn counter-clockwise.
AffineTransform Skeleton::attachmentToBone(const RegionAttachment& attachment) {
    return AffineTransform::translation(attachment.x, attachment.y) *
           AffineTransform::rotationClockwise(-attachment.rotation) *
           AffineTransform::scaling(attachment.scaleX, attachment.scaleY);
}

bool Skeleton::getAttachmentCorners(const Slot& slot, Vec2 corners[4]) const {
    const RegionAttachment* attachment = slot.getAttachment();
    if (!attachment) return false;
    const AffineTransform toWorld =
        slot.getBone().getWorldTransform() * attachmentToBone(*attachment);
    // Half sizes, since the attachment is centred on its origin. A 40 x 20 attachment at (10, 0),
    // unturned and unscaled on an untransformed bone, spans (-10, -10) to (30, 10).
    const float hw = attachment->width / 2.f, hh = attachment->height / 2.f;
    corners[0] = toWorld.apply(Vec2{-hw, -hh});
    corners[1] = toWorld.apply(Vec2{hw, -hh});
    corners[2] = toWorld.apply(Vec2{hw, hh});
    corners[3] = toWorld.apply(Vec2{-hw, hh});
    return true;
}

namespace {
// The box around the shown attachments of the slots `take` accepts; none when none shows.
template <class Take>
std::optional<Rect> attachmentBounds(const Skeleton& skeleton, const std::vector<Slot>& slots,
                                     Take take) {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Slot& slot : slots) {
        Vec2 corners[4];
        // The corners are filled in only when the call returns true, so a slot showing nothing has
        // to be skipped here.
        if (!take(slot) || !skeleton.getAttachmentCorners(slot, corners)) continue;
        for (const Vec2& p : corners) {
            // The first corner seeds the box. Starting from the zeros would pull the origin in:
            // corners from x 10 to 30 must give x 10 and width 20, not x 0 and width 30.
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    if (!any) return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

Rect Skeleton::getBounds() const {
    return attachmentBounds(*this, slots_, [](const Slot&) { return true; }).value_or(Rect{});
}

// Slots are matched by the bone's address, so `bone` must be one of this skeleton's own; a copy
// matches nothing. Attachments on child bones are not counted.
std::optional<Rect> Skeleton::getBoundsOf(const Bone& bone) const {
    return attachmentBounds(*this, slots_,
                            [&bone](const Slot& slot) { return &slot.getBone() == &bone; });
}

}  // namespace engine
