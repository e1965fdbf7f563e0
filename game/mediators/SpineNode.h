// The skeleton-animation node of the game's characters: the engine's node plus flips and
// swapping single parts (slots) to the attachment another skin has for them.
#pragma once

#include <string>

#include "engine/skeleton/SkeletonAnimation.h"

class SpineNode : public engine::SkeletonAnimation {
public:
    static SpineNode* createWithData(engine::SkeletonData* skeletonData);
    static SpineNode* createWithFile(const std::string& skeletonFile, engine::Atlas* atlas,
                                     float scale);
    static SpineNode* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                     float scale);
    ~SpineNode() override;

    bool isFlippedX() const;
    void setFlippedX(bool flip);
    bool isFlippedY() const;
    void setFlippedY(bool flip);

    // Puts on `slotName` what skin `skinName` holds for that slot under the slot's default
    // attachment name. False when the skin or the slot does not exist; true otherwise,
    // even when the skin has nothing for the slot (then nothing changes).
    bool replacementParts(const std::string& skinName, const std::string& slotName);
};
