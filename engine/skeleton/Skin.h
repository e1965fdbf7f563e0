// A named set of attachments, keyed by (slot index, attachment name). The skin named
// "default" holds what every other skin leaves out.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/skeleton/RegionAttachment.h"

namespace engine {

class Skin {
public:
    explicit Skin(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }
    // False when the skin already has an attachment under that key (the first is kept).
    bool addAttachment(int slot, RegionAttachment attachment);
    // Null when the skin has no attachment of that name for that slot.
    const RegionAttachment* getAttachment(int slot, const std::string& name) const;
    size_t getAttachmentCount() const { return attachments_.size(); }

private:
    std::string name_;
    // Pointers to attachments stay valid for the skin's life: slots hold them.
    std::map<std::pair<int, std::string>, std::unique_ptr<RegionAttachment>> attachments_;
};

}  // namespace engine
