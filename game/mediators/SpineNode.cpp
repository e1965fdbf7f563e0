/*
 * Builds skeleton-animation nodes and swaps single parts between skins. Both file factories load
 * the skeleton data and hand it to createWithData, where the node is made, set up and given to the
 * autorelease pool, so a caller that wants to keep it must retain it or add it to a parent.
 */
#include "game/mediators/SpineNode.h"

#include "engine/skeleton/Skin.h"

using namespace engine;

SpineNode* SpineNode::createWithData(SkeletonData* skeletonData) {
    if (!skeletonData) return nullptr;
    auto* node = new SpineNode();
    // A node that fails here is not in the pool yet, so it is deleted directly.
    if (!node->initWithData(skeletonData)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SpineNode* SpineNode::createWithFile(const std::string& skeletonFile, Atlas* atlas, float scale) {
    return createWithData(SkeletonData::loadFile(skeletonFile, atlas, scale));
}

SpineNode* SpineNode::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                     float scale) {
    return createWithData(SkeletonData::loadFile(skeletonFile, atlasFile, scale));
}

SpineNode::~SpineNode() = default;

bool SpineNode::isFlippedX() const { return SkeletonAnimation::isFlippedX(); }
void SpineNode::setFlippedX(bool flip) { SkeletonAnimation::setFlippedX(flip); }
bool SpineNode::isFlippedY() const { return SkeletonAnimation::isFlippedY(); }
void SpineNode::setFlippedY(bool flip) { SkeletonAnimation::setFlippedY(flip); }

bool SpineNode::replacementParts(const std::string& skinName, const std::string& slotName) {
    if (skinName.empty()) return false;
    Skeleton* skeleton = getSkeleton();
    const Skin* skin = skeleton->getData()->findSkin(skinName);
    Slot* slot = skeleton->findSlot(slotName);
    if (!skin || !slot) return false;
    // Looked up by the default name, not by what the slot wears now, so repeated swaps use the
    // same key.
    const std::string& defaultName = slot->getData().attachment;
    if (const RegionAttachment* attachment = skin->getAttachment(slot->getIndex(), defaultName))
        slot->setAttachment(attachment, skin);
    return true;
}
