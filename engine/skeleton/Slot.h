// One drawable layer of a posable Skeleton: the bone it follows, its colour and the
// attachment it shows, together with the skin that attachment was taken from (the tree
// dump reports it; part swaps take attachments from skins other than the current one).
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/skeleton/RegionAttachment.h"

namespace engine {

class Bone;
class Skin;
struct SlotData;

class Slot {
public:
    Slot(const SlotData& data, Bone& bone);

    const SlotData& getData() const { return *data_; }
    const std::string& getName() const;
    int getIndex() const;
    Bone& getBone() const { return *bone_; }

    Color4B color;

    // Null when the slot shows nothing.
    const RegionAttachment* getAttachment() const { return attachment_; }
    // The skin the attachment was taken from (null with no attachment).
    const Skin* getAttachmentSkin() const { return attachmentSkin_; }
    // Empty when the slot shows nothing.
    const std::string& getAttachmentName() const;
    const std::string& getAttachmentSkinName() const;
    void setAttachment(const RegionAttachment* attachment, const Skin* fromSkin);

private:
    const SlotData* data_;
    Bone* bone_;
    const RegionAttachment* attachment_ = nullptr;
    const Skin* attachmentSkin_ = nullptr;
};

}  // namespace engine
