/*
 * Implements a slot's name lookups and the switching of its attachment. Attachment and source skin
 * are set together, and the name getters read from them.
 */
#include "engine/skeleton/Slot.h"

#include "engine/director/Director.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {
// The getters return references, so the empty case needs a string that outlives the call.
const std::string kEmpty;
}  // namespace

Slot::Slot(const SlotData& data, Bone& bone) : color(data.color), data_(&data), bone_(&bone) {}

const std::string& Slot::getName() const { return data_->name; }
int Slot::getIndex() const { return data_->index; }

const std::string& Slot::getAttachmentName() const {
    return attachment_ ? attachment_->name : kEmpty;
}

const std::string& Slot::getAttachmentSkinName() const {
    return attachment_ && attachmentSkin_ ? attachmentSkin_->getName() : kEmpty;
}

void Slot::setAttachment(const RegionAttachment* attachment, const Skin* fromSkin) {
    // Compared before the assignment; setting the same attachment again reports no change.
    if (attachment != attachment_) Director::notePictureChange();
    attachment_ = attachment;
    attachmentSkin_ = attachment ? fromSkin : nullptr;
}

}  // namespace engine
