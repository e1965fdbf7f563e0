/*
 * Builds the dressed girl once and then keeps her loose pieces on her face. showGirl turns four
 * request numbers into picture and skin names, fills the holder, moves it into the clip and hangs
 * the hair layer on the girl. The returned object holds plain pointers into the card's scene
 * graph, so it must not be used after those nodes are gone. updateHair depends on the pointers
 * showGirl stored.
 */
#include "game/mission/MessionPortrait.h"

#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/Bone.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/Names.h"
#include "game/mediators/SpineNode.h"

using namespace engine;

namespace {

void addPicture(Node* icon, const std::string& file) {
    if (!icon) return;
    if (Sprite* s = Sprite::create(file)) {
        // A child's position is measured from its parent's lower left corner, so the icon's anchor
        // in points puts the picture on the icon's own position.
        s->setPosition(icon->getAnchorPointInPoints());
        icon->addChild(s);
    }
}

}  // namespace

MessionPortrait MessionPortrait::showGirl(Node* frameBox, ClippingRectangleNode* clip,
                                          const int (&request)[4]) {
    const int hair = request[0];
    const int earring = request[1];
    const int necklace = request[2];
    const int dress = request[3];
    auto inFrame = [frameBox](const char* name) {
        return GameReaderManager::getNodeFromParent(frameBox, name);
    };
    addPicture(inFrame("earring_renwu"), numbered("earring%d_renwu.png", earring));
    addPicture(inFrame("necklace_renwu"), numbered("necklace%d_renwu.png", necklace));

    MessionPortrait portrait;
    portrait.holder = inFrame("girl_dressup");
    // The girl lives in the holder; without one she is not made at all, so nothing keeps a
    // pointer to a skeleton the card never owned.
    SpineNode* girl = nullptr;
    if (portrait.holder)
        girl = SpineNode::createWithFile("renwu.json", "renwu.atlas", 1.f);
    else
        logMissing("MISSION", "the request card has no girl_dressup; no girl is shown");
    if (girl) {
        girl->update(0.f);
        const Rect box = girl->getBoundingBox();
        girl->setPosition({box.size.width - 30.f,
                           box.size.height / 2 + 70.f * GameOther::getWindwoHeightScale()});
        girl->setSkin("pifu1");
        girl->replacementParts(numbered("pifu%d", hair), "_hair_dressup");
        // Necklace and earring skins are numbered one above their pictures: necklace 2 shows
        // necklace2_renwu.png but wears pifu3. Hair and dress use the request number unchanged.
        girl->replacementParts(numbered("pifu%d", necklace + 1), "necklace_dressup");
        girl->replacementParts(numbered("pifu%d", dress), "dress_dressup");
        girl->replacementParts(numbered("pifu%d", dress), "dress7_1_kongbai_dressup");
        girl->setAnimation(0, "animation", true);
        portrait.holder->addChild(girl);
        portrait.girl = girl;
    }

    if (portrait.holder && clip) {
        Node* holder = portrait.holder;
        Vec2 at = clip->convertToWorldSpaceAR(holder->getPosition());
        // The holder's position is first read through the clip, then adjusted for its new parent:
        // a world height of 400 becomes 400 * 0.5 - 30 = 170, and x is divided by the small window
        // scale.
        at.y = at.y * 0.5f - 30.f;
        at.x = at.x / GameOther::getWindowSmallScale();
        // Leaving the old parent drops its reference, and this one keeps the holder, with the girl
        // inside it, alive until the clip takes it.
        RefPtr<Node> keep(holder);
        // Without cleanup: the girl keeps her animation step.
        holder->removeFromParentAndCleanup(false);
        holder->setPosition(at);
        clip->addChild(holder);
    }

    if (girl) {
        SpineNode* layer =
            SpineNode::createWithFile("toufashangceng.json", "toufashangceng.atlas", 1.f);
        if (layer) {
            layer->update(0.f);
            layer->setSkin("pifu1");
            layer->setAnimation(0, "animation", true);
            layer->setName("hair");
            // As a child of the girl the layer moves with her, and order 50 puts it above children
            // of lower order.
            girl->addChild(layer, 50);
            layer->replacementParts(numbered("pifu%d", hair), "hair_dressup");
            layer->replacementParts(numbered("pifu%d", earring + 1), "erhuan2");
            portrait.hairLayer = layer;
        }
    }
    return portrait;
}

void MessionPortrait::updateHair(float faceRotationBase) const {
    if (!girl) return;
    Bone* face = girl->findBone("lian_guge");
    if (!face) {
        logMissingOnce("MISSION", "lian_guge",
                       "renwu has no bone lian_guge; the hair layer stays put");
        return;
    }
    const Vec2 at = face->getWorldPosition();
    // The captured face is the makeup room's render texture; its picture is the texture's
    // sprite, which turns with the face.
    if (Node* captured = girl->getChildByTag(5)) {
        captured->setPosition(at);
        // The picture turns by the difference between the base angle and the bone's: with a base
        // of 90 and a bone at 100 it is set to -10.
        if (auto* render = dynamic_cast<RenderTexture*>(captured))
            render->getSprite()->setRotation(faceRotationBase - face->rotation);
    }
    if (hairLayer) hairLayer->setPosition(at + Vec2{1.f, 1.f});
}
