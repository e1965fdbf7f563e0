// One posable instance of a SkeletonData: bones with a local pose and a world transform,
// slots showing attachments, the current skin and the flips. Skeleton space is the space
// of the node that draws it (SkeletonAnimation): y up, degrees counter-clockwise.
// Poses change through animations or by hand; updateWorldTransform() must run after a
// change before world values are read (SkeletonAnimation does it every frame).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"

namespace engine {

class Skeleton : public Object {
public:
    // Autoreleased; null for null data. Starts in the setup pose with the default skin's
    // setup attachments and world transforms computed.
    static Skeleton* create(SkeletonData* data);
    bool init(SkeletonData* data);

    SkeletonData* getData() const { return data_.get(); }
    std::vector<Bone>& getBones() { return bones_; }
    const std::vector<Bone>& getBones() const { return bones_; }
    // In draw order.
    std::vector<Slot>& getSlots() { return slots_; }
    const std::vector<Slot>& getSlots() const { return slots_; }

    // Null for an empty or unknown name (unknown ones are logged once per name).
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    // Flips mirror the whole skeleton about its origin (world positions included); they
    // take effect at the next updateWorldTransform().
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool getFlipX() const { return flipX_; }
    bool getFlipY() const { return flipY_; }

    // Skins. A slot shows an attachment of the current skin when that skin has one under
    // the wanted name, else the default skin's. Changing skin re-resolves what every slot
    // shows by its current attachment name (or its setup name when it shows nothing):
    // the new skin's attachment where it has one, the default skin's otherwise, nothing
    // when neither has one.
    // False (logged) for an unknown name; an empty name goes back to the default skin alone.
    bool setSkin(const std::string& name);
    void setSkin(const Skin* skin);
    const Skin* getSkin() const { return skin_; }
    // The current skin's name; empty while only the default skin is in use.
    std::string getSkinName() const;

    // Looks in the current skin, then the default skin; `from` (if given) receives the
    // skin that had it. Null when neither has it.
    const RegionAttachment* findAttachment(int slot, const std::string& name,
                                           const Skin** from = nullptr) const;
    // Looks in the named skin only (any skin, not just the current one). Null when it
    // lacks the attachment; unknown skins and slots are also logged.
    const RegionAttachment* getAttachment(const std::string& skinName, const std::string& slotName,
                                          const std::string& attachmentName) const;
    // Shows the named attachment (current skin, then default) on the slot; an empty
    // attachment name clears the slot. False (logged) when the slot or attachment is unknown.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    // Shows on the slot the attachment the named skin holds for it under
    // `attachmentName`, remembering that skin. False (logged) when the skin, slot or
    // attachment is unknown; nothing changes then.
    bool setAttachmentFromSkin(const std::string& slotName, const std::string& skinName,
                               const std::string& attachmentName);

    void setToSetupPose();
    void setBonesToSetupPose();
    // Colours and setup attachments, resolved through the current skin.
    void setSlotsToSetupPose();

    void updateWorldTransform();

    // Axis-aligned bounds in skeleton space of every shown attachment; an empty rect at
    // the origin when nothing is shown. Uses the last world transform.
    Rect getBounds() const;
    // The box of the attachments shown by the slots `bone` holds; none when they show none.
    std::optional<Rect> getBoundsOf(const Bone& bone) const;
    // The four corners of a slot's attachment in skeleton space (bottom-left,
    // bottom-right, top-right, top-left); false when it shows nothing.
    bool getAttachmentCorners(const Slot& slot, Vec2 corners[4]) const;
    // Attachment space (centre at the origin, unscaled size) to bone space.
    static AffineTransform attachmentToBone(const RegionAttachment& attachment);

private:
    RefPtr<SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    const Skin* skin_ = nullptr;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
