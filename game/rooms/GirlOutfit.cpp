/*
 * Dresses the girl in two ways: by swapping skeleton slots, and by hanging pictures on her as
 * tagged children. createGirl has to come first, since the steps that hang things on her add
 * nothing while girl_ is null. addBagHolder and addFace then add the children that setBagSprite
 * fills and updateBag moves. addJewel replays the choices kept in GameData through dressUp and
 * setBagSprite. The pictures are plain children, so they follow a bone only as often as updateBag
 * is called.
 */
#include "game/rooms/GirlOutfit.h"

#include <cstdio>

#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/Bone.h"
#include "game/app/GameSoundManager.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/RoomHost.h"
#include "game/mediators/SpineNode.h"
#include "game/state/GameData.h"

using namespace engine;

namespace {

// Turns a zero-based index into a one-based skin name: 0 gives "pifu1", the skin createLooping
// starts with, and 3 gives "pifu4".
std::string skinName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "pifu%d", index + 1);
    return name;
}

SpineNode* createLooping(const char* skeleton, const char* atlas) {
    SpineNode* node = SpineNode::createWithFile(skeleton, atlas, 1.f);
    if (!node) return nullptr;
    node->update(0.f);
    node->setSkin("pifu1");
    node->setAnimation(0, "animation", true);
    return node;
}

}  // namespace

// The hair hangs on the girl, so it is not even loaded when she is absent. A null parent takes the
// same path as a missing skeleton file.
void GirlOutfit::createGirl(Node* parent, int z) {
    // Only what is added is kept: the scene graph owns both skeletons.
    girl_ = nullptr;
    // Both pointers are cleared before loading, so a failed load leaves null for the other
    // methods' checks instead of nodes from an earlier call.
    hair_ = nullptr;
    if (SpineNode* girl = parent ? createLooping("renwu.json", "renwu.atlas") : nullptr) {
        girl->setStartListener([](int) { log("start kaichang animation"); });
        girl->setEndListener([](int) { log("end kaichang animation"); });
        parent->addChild(girl, z);
        girl_ = girl;
    } else {
        logMissing("DRESSUP", "renwu skeleton missing; the girl is not shown");
    }
    log("go kaichang animation");
    if (!girl_) return;

    if (SpineNode* hair = createLooping("toufashangceng.json", "toufashangceng.atlas")) {
        hair->setName("hair");
        girl_->addChild(hair, 50);
        hair_ = hair;
    }
}

// Both children are found again by tag alone and get their places from updateBag. The hand at z 15
// draws over the bag at 10, and the hair at 50 over both.
void GirlOutfit::addBagHolder() {
    if (!girl_) return;
    girl_->addChild(Node::create(), 10, kBagHolderTag);
    Sprite* hand = Sprite::create("shouzhi.png");
    girl_->addChild(hand, 15, kHandTag);
}

void GirlOutfit::dressUp(Sprite* sprite, const std::string& slot, int index, bool playSound) {
    if (playSound) GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
    // The match is exact: "_hair_dressup", with its leading underscore, goes to the girl and not
    // to the hair skeleton. A slot whose skeleton is null is skipped, yet the list picture still
    // turns white.
    SpineNode* onto = (slot == "hair_dressup" || slot == "erhuan2") ? hair_ : girl_;
    if (onto) onto->replacementParts(skinName(index), slot);
    if (sprite) GameOther::changeGRAYNodeToWhite(sprite);
}

void GirlOutfit::addJewel(Fields fields) {
    GameData* data = GameData::getInstance();
    const bool mession = fields == Fields::Mession;
    // A mission wears its fields whatever they hold (0 is her own skin); the normal outfit
    // only what was chosen.
    auto wear = [&](int normal, int messionIndex, std::initializer_list<const char*> slots) {
        const int index = mession ? messionIndex : normal;
        // A normal 0 leaves the slot as it is and does not reset it, while a mission 0 goes on to
        // dressUp and puts "pifu1" back.
        if (!mession && index == 0) return;
        for (const char* slot : slots) dressUp(nullptr, slot, index, false);
    };
    wear(data->getNecklaceIndex(), data->getMessionNeckIndex(), {"necklace_dressup"});
    wear(data->getDressIndex(), data->getMessionDressIndex(),
         {"dress_dressup", "dress7_1_kongbai_dressup"});
    wear(data->getHairIndex(), data->getMessionHairIndex(), {"hair_dressup", "_hair_dressup"});
    wear(data->getEarringIndex(), data->getMessionEarringIndex(), {"erhuan2"});
    // Heel, toe and bag have no mission fields here, so both modes read the same values, and 0
    // changes nothing.
    if (data->getXiegengIndex() != 0)
        dressUp(nullptr, "shoes1_dressup", data->getXiegengIndex(), false);
    if (data->getXiejianIndex() != 0)
        dressUp(nullptr, "shoes2_dressup", data->getXiejianIndex(), false);
    // The bag index is stored one-based with 0 for none, so 1 asks for saved entry 0.
    if (data->getBagIndex() != 0) setBagSprite(data->getBagIndex() - 1);
}

// Gives null without a current host, for a negative or too large index, and for an empty entry;
// setBagSprite treats all of these as no bag.
Sprite* GirlOutfit::getBagSprite(int i) {
    RoomHost* host = RoomHost::current();
    if (!host || i < 0) return nullptr;
    auto& bags = host->savedBags();
    if (i >= static_cast<int>(bags.size()) || !bags[i]) return nullptr;
    RenderTexture* picture = bags[i].get();
    // A sprite of its own per call, so the pendant is added once to each and never piles up
    // on the picture's shared sprite.
    Sprite* sprite = Sprite::createWithTexture(picture->getTexture());
    if (!sprite) return nullptr;
    sprite->setTag(picture->getTag());
    if (GameOther::zhuangshiImageIndex != 0) {
        char name[48];
        // The pendant index is one-based with 0 for none, while the file names count from 0: index
        // 3 loads "guashi2_bag.png".
        std::snprintf(name, sizeof name, "guashi%d_bag.png", GameOther::zhuangshiImageIndex - 1);
        Sprite* pendant = Sprite::create(name);
        const Size size = sprite->getContentSize();
        pendant->setPosition(size.width / 2.f + 30.f, size.height / 2.f - 50.f);
        sprite->addChild(pendant);
    }
    return sprite;
}

void GirlOutfit::setBagSprite(int i) {
    Node* holder = girl_ ? girl_->getChildByTag(kBagHolderTag) : nullptr;
    Sprite* bag = getBagSprite(i);
    if (!bag) {
        // The worn bag was pushed out of the store (or a new host started empty): she
        // carries none rather than a stale picture.
        logWarning("DRESSUP", "saved bag %d is not in the store; no bag is worn", i);
        if (holder) holder->removeAllChildren();
        return;
    }
    Sprite* clone = GameOther::cloneSprite(bag);
    clone->setScale(0.3f);
    if (!holder) return;
    holder->removeAllChildren();
    if (clone->getTag() > 3) clone->setPosition(5.f, 35.f);
    holder->addChild(clone);
}

Sprite* GirlOutfit::addFace() {
    RenderTexture* face = GameData::getInstance()->getMakeUpRender();
    if (!girl_ || !face) return nullptr;
    // The face picture outlives the rooms: take it from wherever it was last worn.
    if (face->getParent()) face->removeFromParent();
    girl_->addChild(face, 10, kFaceTag);
    face->setAnchorPoint(Vec2{0.5f, 0.5f});
    Sprite* sprite = face->getSprite();
    sprite->setAnchorPoint(Vec2{0.5f, 0.03f});
    // Our render texture has the picture's size, so its anchor moves its corner off the
    // bone; the picture is held at the anchor instead, its chin on the face bone.
    sprite->setPosition(face->getAnchorPointInPoints());
    const Size size = sprite->getContentSize();
    // Each axis is scaled on its own to fit 103 by 121: a picture of 412 by 484 gets 0.25 on both.
    // An empty picture skips the division and keeps its scale.
    if (size.width > 0.f && size.height > 0.f)
        face->setScale(103.f / size.width, 121.f / size.height);

    // One overlay per face, however many visits have worn it.
    while (Node* old = sprite->getChildByName(kBiyanName)) old->removeFromParent();
    biyan_ = Sprite::create("biyan_dressup.png");
    biyan_->setName(kBiyanName);
    // The overlay sits inside the scaled face, so dividing by the face's scale cancels it: at 0.25
    // the overlay gets 4, and 4 times 0.25 is 1. Its position below is not corrected and counts in
    // the picture's unscaled points.
    if (face->getScaleX() != 0.f && face->getScaleY() != 0.f)
        biyan_->setScale(biyan_->getScaleX() / face->getScaleX(),
                         biyan_->getScaleY() / face->getScaleY());
    biyan_->setPosition(203.f, 246.f);
    biyan_->setVisible(false);
    sprite->addChild(biyan_);
    return biyan_;
}

void GirlOutfit::updateBiyan() {
    if (!biyan_) return;
    const float r = random01();
    // The cast drops the fraction, so 0.3 gives 0 and no blink, while 0.7 gives 1 and a blink.
    if (static_cast<int>(2.f * r) > 0) biyan_->runAction(Blink::create(0.3f, 1));
}

// Children are looked up by tag on each call, so this may run before the bag holder or face
// exists; a missing bone or child is skipped.
void GirlOutfit::updateBag(const Vec2& hairOffset) {
    if (!girl_) return;
    if (Bone* hand = girl_->findBone("bone12")) {
        const Vec2 at = hand->getWorldPosition();
        if (Node* picture = girl_->getChildByTag(kHandTag))
            picture->setPosition(at + Vec2{-15.f, -5.f});
        if (Node* holder = girl_->getChildByTag(kBagHolderTag))
            holder->setPosition(at + Vec2{-40.f, -70.f});
    }
    if (Bone* faceBone = girl_->findBone("lian_guge")) {
        const Vec2 at = faceBone->getWorldPosition();
        if (Node* face = girl_->getChildByTag(kFaceTag)) {
            face->setPosition(at + Vec2{-1.f + 2.f, -4.f});
            // The picture turns against the bone's angle: 8.4 on the bone leaves it upright, 18.4
            // gives -10. Turning the inner sprite pivots it on the chin anchor set in addFace.
            if (auto* texture = dynamic_cast<RenderTexture*>(face))
                texture->getSprite()->setRotation(kFaceRotationBase - faceBone->rotation);
        }
        if (hair_) hair_->setPosition(at + hairOffset);
    }
}
