// The makeup room on the greybox content, driven by touches: which box presses open a list,
// when the side panel stays, the picks and what they store, the stored hair on entering,
// the face capture, and that each paint tool paints its own surface only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "game/draw/DrawImageManager.h"
#include "game/mediators/GameListIconMediator.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/ListMediator.h"
#include "game/rooms/MakeUpMediator.h"
#include "game/state/GameData.h"
#include "rooms/RoomFixture.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {
Vec2 centreOf(Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2{size.width / 2, size.height / 2});
}
}  // namespace

class MakeUpMediatorTest : public game::testing::RoomFixture<MakeUpMediator> {
protected:
    // Into the makeup room, with the tray's 3 s slide from its last page over.
    void enterMakeup() {
        ASSERT_NE(enterRoom(), nullptr);
        ASSERT_EQ(room(), MakeUpMediator::makeupMediatorInstance);
        app().advance(3.1f);
    }
    Node* tool(const std::string& name) {
        return GameOther::seekNodeByName(room()->getToolBar(), name);
    }
    Sprite* girlPart(const std::string& name) {
        auto* sprite =
            dynamic_cast<Sprite*>(GameOther::seekNodeByName(room()->getPlayerNode(), name));
        EXPECT_NE(sprite, nullptr) << name;
        return sprite;
    }
    ListMediator* list() {
        Node* area = room()->getListArea();
        return area ? dynamic_cast<ListMediator*>(area->getChildByTag(MakeUpMediator::kListTag))
                    : nullptr;
    }
    // Shows the page holding `name` at once (as a finished swipe would).
    void showPageOf(const std::string& name) {
        Node* item = tool(name);
        ASSERT_NE(item, nullptr) << name;
        Node* page = item->getParent()->getParent();
        page->stopAllActions();
        page->setPositionX(-item->getParent()->getPositionX());
    }
    // Opens the list of a box by tapping it and waits for the list to answer taps.
    void openList(const std::string& box) {
        app().tap(centreOf(tool(box)));
        app().advance(0.7f);
        ASSERT_NE(list(), nullptr) << box;
    }
    // Taps item `index` of the shown list.
    void pick(int index) {
        ASSERT_LT(index, static_cast<int>(list()->getListIcons().size()));
        Sprite* picture = list()->getListIcons()[static_cast<size_t>(index)]->getPicture();
        ASSERT_NE(picture, nullptr);
        app().tap(centreOf(picture));
        app().frame();
    }
    // Closes the panel by touching the face and lets the slide end.
    void closePanel() {
        app().tap(Vec2{384.f, 760.f});
        app().advance(0.3f);
    }
};

TEST_F(MakeUpMediatorTest, BoxPressesOpenTheirListUnlessTheyMovedFiftySideways) {
    enterMakeup();
    struct Case {
        const char* box;
        float dx;
        bool opens;
    };
    const Case cases[] = {
        {"eyebox_makeup", 0.f, true},
        {"eyebox_makeup", 30.f, true},
        {"eyebox_makeup", 60.f, false},
        {"hairbox_makeup", 60.f, false},
        {"necklacebox_makeup", 60.f, false},
        // The earring box tests no movement: a swipe from it opens its list as well.
        {"earringbox_makeup", 60.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " moved " + std::to_string(c.dx));
        ASSERT_EQ(list(), nullptr);
        const Vec2 from = centreOf(tool(c.box));
        drag(from, from + Vec2{c.dx, c.dx > 0.f ? 4.f : 0.f}, 0.1f);
        app().advance(0.5f);  // the tray snaps back, the panel slides
        EXPECT_EQ(list() != nullptr, c.opens);
        EXPECT_EQ(room()->isPanelShown(), c.opens);
        EXPECT_EQ(room()->getCurrentPage(), 0);
        if (c.opens) closePanel();
    }
}

TEST_F(MakeUpMediatorTest, TheToolBarClosesThePanelExceptOnItsBoxesAndTheListAreaKeepsIt) {
    enterMakeup();
    openList("eyebox_makeup");
    ASSERT_TRUE(room()->isPanelShown());

    // A touch inside the list area, and one on another box, keep the panel in.
    app().touchDown(0, centreOf(room()->getListArea()));
    EXPECT_TRUE(room()->isPanelShown());
    app().touchUp(0, centreOf(room()->getListArea()));
    app().advance(0.3f);
    for (const char* box : {"hairbox_makeup", "earringbox_makeup", "necklacebox_makeup"}) {
        app().touchDown(0, centreOf(tool(box)));
        EXPECT_TRUE(room()->isPanelShown()) << box;
        app().touchUp(0, centreOf(tool(box)));
        app().advance(0.7f);
    }
    EXPECT_EQ(DropMediator::_curListType, 4);

    // The bar itself (no box under the touch) sends the panel out and drops the list.
    app().tap(Vec2{384.f, 12.f});
    EXPECT_FALSE(room()->isPanelShown());
    app().advance(0.3f);
    EXPECT_FALSE(room()->getSidePanel()->isVisible());
    EXPECT_EQ(list(), nullptr);
}

TEST_F(MakeUpMediatorTest, APageChangeClosesThePanel) {
    enterMakeup();
    openList("hairbox_makeup");
    const Vec2 from = centreOf(tool("eyebox_makeup"));
    drag(from, from + Vec2{-300.f, 6.f}, 0.1f);
    app().advance(0.3f);
    EXPECT_EQ(room()->getCurrentPage(), 1);
    EXPECT_FALSE(room()->isPanelShown());
    EXPECT_FALSE(room()->getSidePanel()->isVisible());
}

// A swipe anywhere on the tray turns it, not only one that starts on a tool: from a gap
// on the first page, and on page 8, whose only tools are two thin lip brushes.
TEST_F(MakeUpMediatorTest, ASwipeFromAGapInTheTrayTurnsIt) {
    enterMakeup();
    Node* page = room()->getToolBar()->getChildByName("page");
    ASSERT_NE(page, nullptr);
    struct Case {
        int from;
        float dx;
        int to;
    };
    for (const Case& c : {Case{0, -300.f, 1}, Case{7, -300.f, 8}, Case{7, 300.f, 6}}) {
        SCOPED_TRACE(c.from);
        page->stopAllActions();
        page->setPositionX(-768.f * c.from);
        const Vec2 gap{384.f - c.dx / 2.f, 12.f};
        drag(gap, gap + Vec2{c.dx, 4.f}, 0.2f);
        app().advance(0.5f);
        EXPECT_EQ(room()->getCurrentPage(), c.to);
        EXPECT_NEAR(page->getPositionX(), -768.f * c.to, 1.f);
    }
}

TEST_F(MakeUpMediatorTest, PicksShowTheItemAndStoreItsIndexWithItemZeroTakingItOff) {
    enterMakeup();
    GameData* data = GameData::getInstance();
    openList("hairbox_makeup");
    pick(2);
    EXPECT_EQ(girlPart("hair_makeup")->getPictureName(), "hair3_makeup.png");
    EXPECT_EQ(data->getHairIndex(), 3);
    EXPECT_FALSE(girlPart("chushihair_makeup")->isVisible());

    openList("eyebox_makeup");
    pick(4);
    EXPECT_EQ(girlPart("eye_makeup")->getPictureName(), "eye5.png");

    struct Case {
        const char* box;
        const char* part;
        int (GameData::*index)() const;
    };
    for (const Case& c :
         {Case{"earringbox_makeup", "earring_makeup", &GameData::getEarringIndex},
          Case{"necklacebox_makeup", "necklace_makeup", &GameData::getNecklaceIndex}}) {
        SCOPED_TRACE(c.box);
        openList(c.box);
        pick(3);
        EXPECT_EQ((data->*c.index)(), 3);
        EXPECT_EQ(girlPart(c.part)->getPictureName(), std::string(c.part) == "earring_makeup"
                                                          ? "earring3_makeup.png"
                                                          : "necklace3_makeup.png");
        pick(0);
        EXPECT_EQ((data->*c.index)(), 0);
        EXPECT_EQ(girlPart(c.part)->getPictureName(), "touming.png");
    }
}

TEST_F(MakeUpMediatorTest, EnteringPutsTheStoredHairOnEvenIndexZero) {
    GameData* data = GameData::getInstance();
    data->setHairIndex(0);
    data->setEarringIndex(4);
    ASSERT_NE(enterRoom(), nullptr);
    EXPECT_EQ(girlPart("hair_makeup")->getPictureName(), "hair0_makeup.png");
    EXPECT_TRUE(girlPart("chushihair_makeup")->isVisible());
    EXPECT_EQ(girlPart("earring_makeup")->getPictureName(), "earring4_makeup.png");
    EXPECT_EQ(girlPart("necklace_makeup")->getPictureName(), "touming.png");

    data->setHairIndex(6);
    ASSERT_NE(enterRoom(), nullptr);
    EXPECT_EQ(girlPart("hair_makeup")->getPictureName(), "hair6_makeup.png");
    EXPECT_FALSE(girlPart("chushihair_makeup")->isVisible());
}

TEST_F(MakeUpMediatorTest, ASecondCaptureReleasesTheFirstPicture) {
    enterMakeup();
    room()->decodePrintScreenFace();
    app().frame();  // the frame's pool lets go of the new picture
    engine::RefPtr<engine::RenderTexture> first(GameData::getInstance()->getMakeUpRender());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 400);
    EXPECT_EQ(first->getReferenceCount(), 2u);  // GameData's and ours
    room()->decodePrintScreenFace();
    app().frame();
    engine::RenderTexture* second = GameData::getInstance()->getMakeUpRender();
    EXPECT_NE(second, first.get());
    EXPECT_EQ(first->getReferenceCount(), 1u);
    // Both hold the face: skin in the middle of the cheek, nothing outside the head.
    for (engine::RenderTexture* face : {first.get(), second}) {
        engine::RefPtr<engine::Image> picture(face->newImage());
        EXPECT_EQ(picture->pixelAt(100, 250)[3], 255);
        EXPECT_EQ(picture->pixelAt(2, 2)[3], 0);
    }
}

TEST_F(MakeUpMediatorTest, EachToolPaintsItsOwnSurfaceOnlyAndTheCaptureKeepsTheLastStroke) {
    enterMakeup();
    struct Case {
        const char* tool;
        const char* surface;
    };
    const Case cases[] = {
        {"browbrush1_1", "brow_kongbai"},
        {"eye_shadow_brush2", "eye_shadow_kongbai"},
        {"blush_brush1", "blush_kongbai"},
        {"blush_brush6", "blush_kongbai"},
        {"lipstick2", "mouth_makeup"},
        {"lipstickshua5", "mouth_makeup"},
        {"eyeliner_pencil1", "eyeliner_kongbai"},
        {"eyebrow_pencil2", "brow_makeup"},
    };
    // Canvas pixels that differ from the surface's blank picture.
    auto painted = [](const char* blank) {
        DrawImageManager* paint = DrawImageManager::peekInstance();
        if (!paint) return 0;
        engine::RefPtr<engine::Image> fresh(engine::Image::createWithFile(blank));
        for (const DrawImageIcon& icon : paint->getInitImageIcons()) {
            if (icon.fileName != blank) continue;
            int n = 0;
            for (size_t i = 0; i < fresh->getDataLen(); ++i)
                n += icon.image->getData()[i] != fresh->getData()[i];
            return n;
        }
        return 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        showPageOf(c.tool);
        app().frame();
        const Vec2 press = centreOf(tool(c.tool));
        // Pull the tool up, then sweep the finger over the whole face, row by row, so that
        // the tip crosses every surface.
        app().touchDown(0, press);
        app().touchMove(0, press + Vec2{0.f, 60.f});
        ASSERT_NE(room()->getDropTargetNode(), nullptr);
        for (float y = 320.f; y <= 740.f; y += 20.f)
            for (float x = 240.f; x <= 660.f; x += 30.f) app().touchMove(0, Vec2{x, y});
        app().touchUp(0, Vec2{660.f, 740.f});
        // No waiting: the capture applies what is still queued.
        ASSERT_NE(DrawImageManager::peekInstance(), nullptr);
        EXPECT_FALSE(DrawImageManager::peekInstance()->getPendingRects().empty());
        room()->decodePrintScreenFace();
        EXPECT_TRUE(DrawImageManager::peekInstance()->getPendingRects().empty());
        for (const MakeUpMediator::PaintSurface& surface : MakeUpMediator::kSurfaces) {
            const bool own = std::string(surface.sprite) == c.surface;
            EXPECT_EQ(painted(surface.blank) > 0, own) << surface.sprite;
        }
        EXPECT_FALSE(MakeUpMediator::lastFaceProbes.empty());
        for (const MakeUpMediator::FaceProbe& probe : MakeUpMediator::lastFaceProbes)
            EXPECT_EQ(!probe.color.empty(), probe.surface == c.surface) << probe.surface;
        app().advance(0.5f);  // the icon flies back
        // Start the next case from a fresh face.
        enterMakeup();
        for (const MakeUpMediator::PaintSurface& surface : MakeUpMediator::kSurfaces)
            EXPECT_EQ(painted(surface.blank), 0) << "left painted: " << surface.sprite;
    }
}

TEST_F(MakeUpMediatorTest, TheBackButtonStoresTheFaceAndLeavesForTheStreet) {
    enterMakeup();
    ASSERT_EQ(GameData::getInstance()->getMakeUpRender(), nullptr);
    pressBack();
    engine::RenderTexture* face = GameData::getInstance()->getMakeUpRender();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getPixelsWide(), 400);
    EXPECT_EQ(face->getPixelsHigh(), 440);
    EXPECT_TRUE(GameOther::islastMakeup);
    // The copy stands in for the captured face until the room goes.
    EXPECT_FALSE(room()->faceNode()->isVisible());
    app().advance(0.4f);
    EXPECT_EQ(room(), nullptr);
    EXPECT_EQ(MakeUpMediator::makeupMediatorInstance, nullptr);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET);
}
