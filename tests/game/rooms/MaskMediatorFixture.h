// The spa room on the room fixture, with the player's gestures at hand: press-and-hold
// drags, moves aimed by a tool's tip, and the steps that open the tool bar (both clips) and
// the tray pages (all mud wiped), played by input as a player would.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/Sprite.h"
#include "game/app/GameScene.h"
#include "game/draw/DrawImageManager.h"
#include "game/mediators/GameReaderManager.h"
#include "game/rooms/MaskMediator.h"
#include "rooms/RoomFixture.h"

namespace game::testing {

class MaskMediatorFixture : public RoomFixture<MaskMediator> {
protected:
    void enterSpa() {
        ASSERT_NE(enterRoom(), nullptr);
        // The clip tray slides in after 1.5 s; the tool strip's opening slide ends at 3 s.
        app().advance(3.2f);
        ASSERT_NE(room(), nullptr);
    }

    engine::Node* face() { return room() ? room()->getPlayerNode() : nullptr; }
    engine::Node* faceChild(const std::string& name) {
        return GameReaderManager::getNodeFromParent(face(), name);
    }
    engine::Node* zangwu(const std::string& name) {
        return GameReaderManager::getNodeFromParent(faceChild("zangwu"), name);
    }
    engine::Node* tray(const std::string& name) {
        return GameReaderManager::getNodeFromParent(faceChild("tuopanneifaka"), name);
    }
    engine::Node* magnifier(const std::string& name) {
        return GameReaderManager::getNodeFromParent(faceChild("fangdajing"), name);
    }
    engine::Node* tool(int page, const std::string& name) {
        return GameReaderManager::getNodeFromParent(
            GameReaderManager::getNodeFromParent(MaskMediator::_node,
                                                 "page" + std::to_string(page)),
            name);
    }
    engine::Node* acne(int i) {
        engine::Node* group = GameReaderManager::getNodeFromParent(zangwu("brow"), "acne");
        return GameReaderManager::getNodeFromParent(group, "acne" + std::to_string(i));
    }
    engine::Sprite* mask() {
        return GameReaderManager::getSpriteFromParent(faceChild("zangwu"), "mianmo_kongbai");
    }

    // Press and hold until the drag starts.
    void hold(const engine::Vec2& p) {
        app().touchDown(0, p);
        app().advance(0.35f);
    }
    void moveTo(const engine::Vec2& p, int frames = 1) {
        app().touchMove(0, p);
        for (int i = 1; i < frames; ++i) app().frame();
    }
    void release(const engine::Vec2& p) { app().touchUp(0, p); }

    // The finger position that puts the tool's icon (grab offset (0.5 w, -0.5 h)) over p.
    static engine::Vec2 iconOver(const engine::Vec2& p, float w, float h) {
        return p + engine::Vec2{w / 2, -h / 2};
    }

    void placeClip(int outlineTag) {
        engine::Node* outline = faceChild("faka")->getChildByTag(outlineTag);
        hold(centre(tray("kazi2_mask")));
        moveTo({400, 700});
        moveTo(iconOver(outline->getPosition(), 90, 34), 20);
        release(iconOver(outline->getPosition(), 90, 34));
        app().advance(1.1f);
    }
    void placeBothClips() {
        placeClip(68);
        placeClip(67);
    }
    // Wipes the first `spots` mud spots (all by default) with the sponge.
    void wipeMud(size_t spots = SIZE_MAX) {
        hold(centre(tool(1, "shijinbox1_mask")));
        for (engine::Node* spot : zangwu("niba")->getChildren()) {
            if (spots-- == 0) break;
            moveTo(iconOver(spot->getPosition(), 100, 80), 3);
        }
        release({490, 400});
        app().advance(1.3f);
    }
    // A leftward swipe on the desk, from a point no tool covers.
    void nextPage(float fromX) {
        app().touchDown(0, {fromX, 200});
        for (int i = 1; i <= 10; ++i) app().touchMove(0, {fromX - 30.f * i, 200.f - i});
        app().touchUp(0, {fromX - 300.f, 190});
        app().advance(0.4f);
    }
    // Through both clips and the mud, onto page `page` (2..5).
    void openToolPages(int page = 1) {
        placeBothClips();
        wipeMud();
        const float freeX[] = {560, 650, 650, 680};
        for (int p = 1; p < page; ++p) nextPage(freeX[p - 1]);
    }

    // Whether any pixel of the face-mask canvas is painted.
    bool maskPainted() {
        DrawImageManager* paint = DrawImageManager::peekInstance();
        engine::Image* canvas = paint ? paint->getInitImageIcon("mianmo_kongbai.png") : nullptr;
        if (!canvas) return false;
        const uint8_t* bytes = canvas->getData();
        for (size_t i = 3; i < canvas->getDataLen(); i += 4)
            if (bytes[i] != 0) return true;
        return false;
    }
};

}  // namespace game::testing
