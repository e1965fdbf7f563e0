/*
 * Adds attachments to a skin and finds them by slot and name, with the first entry under a key
 * winning.
 */
#include "engine/skeleton/Skin.h"

namespace engine {

bool Skin::addAttachment(int slot, RegionAttachment attachment) {
    // Copies the name, as the attachment is moved below.
    auto key = std::make_pair(slot, attachment.name);
    if (attachments_.count(key)) return false;
    attachments_.emplace(std::move(key), std::make_unique<RegionAttachment>(std::move(attachment)));
    return true;
}

const RegionAttachment* Skin::getAttachment(int slot, const std::string& name) const {
    auto it = attachments_.find(std::make_pair(slot, name));
    return it == attachments_.end() ? nullptr : it->second.get();
}

}  // namespace engine
