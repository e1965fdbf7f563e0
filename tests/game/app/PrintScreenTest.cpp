// The photo layer through the real game: the screenshot with the room's panels hidden,
// one file per screenshot, the host calls 0.2 s after each press, no path from the host,
// touches that are not its own, and closing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/host/HostBridge.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/HostClasses.h"
#include "game/app/MenuLayer.h"
#include "game/app/PrintScreen.h"
#include "game/app/PrintScreenManager.h"
#include "game/draw/DrawImageManager.h"
#include "support/GameAppTest.h"

using engine::Node;
using engine::Vec2;

namespace {

class PrintScreenTest : public game::testing::GameAppTest {
protected:
    void enter(houseType house) {
        launchToStreet();
        if (house != HOUSE_STREET) switchTo(house);
        ASSERT_EQ(GameScene::_houseIndex, house);
    }
    static Vec2 centre(Node* node) {
        return node->convertToWorldSpace(node->getAnchorPointInPoints());
    }
    void openMenu() {
        ASSERT_NE(MenuLayer::XMenuSprite, nullptr);
        app().tap(centre(MenuLayer::XMenuSprite));
        app().advance(1.f);
        ASSERT_NE(MenuLayer::photoMenuSprite, nullptr);
    }
    // The menu's photo button, from a closed menu.
    PrintScreen* takePhoto() {
        openMenu();
        if (!MenuLayer::photoMenuSprite) return nullptr;
        app().tap(centre(MenuLayer::photoMenuSprite));
        return PrintScreen::current();
    }
    int calls(const std::string& method) {
        int n = 0;
        for (const auto& call : app().hostCalls()) n += call.method == method;
        return n;
    }
    // A panel of the room, standing in for the UI the rooms store on the girl layer.
    Node* addPanel(Node* parent) {
        Node* panel = Node::create();
        parent->addChild(panel);
        return panel;
    }
};

// The photo holds the end of a stroke still queued: the paint engine is flushed first.
TEST_F(PrintScreenTest, APhotoHoldsTheEndOfAStrokeStillQueued) {
    enter(HOUSE_SPA);
    DrawImageManager* paint = DrawImageManager::getInstance();
    ASSERT_NE(paint, nullptr);
    engine::Sprite* face = engine::Sprite::create("anniu5.png");
    face->setPosition(Vec2{400.f, 500.f});
    GameScene::gameScene->addChild(face, 50);
    paint->addDrawImage(face, "anniu5.png", "anniu6.png", "", DRAW_COPY, 6, true);
    paint->onBeganTouch(Vec2{20.f, 22.f});  // below the label, inside the round button
    paint->onMovedTouch(Vec2{60.f, 22.f}, true);
    paint->onEndTouch();
    ASSERT_FALSE(paint->getPendingRects().empty());
    engine::RenderTexture* shot = PrintScreenManager::getInstance()->printScreen();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(paint->getPendingRects().empty());
    // The stroke's far end shows the paint's colour, not the canvas's (both read from the
    // pictures themselves, at the stroke's end, 80 - 22 rows from their top).
    engine::RefPtr<engine::Image> picture(shot->newImage());
    engine::RefPtr<engine::Image> paintPicture(engine::Image::createWithFile("anniu6.png"));
    engine::RefPtr<engine::Image> canvasPicture(engine::Image::createWithFile("anniu5.png"));
    ASSERT_TRUE(paintPicture && canvasPicture);
    const uint8_t* px = picture->pixelAt(400 - 40 + 60, 1024 - (500 - 40 + 22));
    const uint8_t* paintPx = paintPicture->pixelAt(60, 80 - 22);
    const uint8_t* canvasPx = canvasPicture->pixelAt(60, 80 - 22);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(px[c], paintPx[c], 6) << c;
    }
    EXPECT_GT(std::abs(int(paintPx[2]) - int(canvasPx[2])), 40) << "the two pictures differ there";
}

TEST_F(PrintScreenTest, ThePhotoButtonShowsTheScreenshotWithTheRoomsPanelsHidden) {
    enter(HOUSE_SPA);
    GameMain* girlLayer = GameMain::gameMainInstance;
    ASSERT_NE(girlLayer, nullptr);
    girlLayer->uiNode1 = addPanel(girlLayer);
    girlLayer->uiNode2 = addPanel(girlLayer);
    app().clearRecords();
    PrintScreen* photo = takePhoto();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getParent(), app().scene()) << "above the room host";
    EXPECT_TRUE(app().wasCalled("hideAdmobJNI"));
    EXPECT_FALSE(girlLayer->uiNode1->isVisible());
    EXPECT_TRUE(girlLayer->uiNode2->isVisible()) << "the spa room hides its first panel only";
    EXPECT_TRUE(GameScene::gameScene->menuLayer->isVisible()) << "hidden only while drawing";

    engine::RenderTexture* shot = PrintScreenManager::getInstance()->getShotTexture();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getParent(), photo);
    EXPECT_EQ(shot->getPixelsWide(), 768);
    EXPECT_EQ(shot->getPixelsHigh(), 1024);
    EXPECT_FLOAT_EQ(shot->getScaleX(), 0.85f);
    EXPECT_FALSE(PrintScreenManager::getInstance()->getIsSaved());
    for (engine::Sprite* button : {photo->closeButton, photo->photosButton, photo->emailButton})
        ASSERT_NE(button, nullptr);
    EXPECT_EQ(photo->closeButton->getPictureName(), "print_close.png");
    EXPECT_GT(centre(photo->photosButton).x, centre(photo->emailButton).x)
        << "photos right, e-mail left";
}

TEST_F(PrintScreenTest, PhotosThenEmailWriteOneFileAndCallTheHostAfterEachPress) {
    enter(HOUSE_SPA);
    PrintScreen* photo = takePhoto();
    ASSERT_NE(photo, nullptr);
    app().clearRecords();
    const size_t pathsBefore = app().host().photoPaths().size();

    app().touchDown(0, centre(photo->photosButton));
    app().touchUp(0, centre(photo->photosButton));
    EXPECT_EQ(calls("getSDPictures"), 1);
    ASSERT_EQ(app().host().photoPaths().size(), pathsBefore + 1);
    const std::string path = app().host().photoPaths().back();
    EXPECT_TRUE(std::filesystem::exists(path)) << "written during the next frame";
    app().advance(0.15f);
    EXPECT_EQ(calls("savePrintScreen"), 0);
    app().advance(0.05f);
    EXPECT_EQ(calls("savePrintScreen"), 1);

    app().tap(centre(photo->emailButton));
    app().advance(0.15f);
    EXPECT_EQ(calls("sendEmailPrintScreen"), 0);
    app().advance(0.05f);
    EXPECT_EQ(calls("sendEmailPrintScreen"), 1);
    EXPECT_EQ(calls("getSDPictures"), 1) << "one file per screenshot";
    EXPECT_EQ(app().host().photoPaths().size(), pathsBefore + 1);
    EXPECT_EQ(calls("savePrintScreen"), 1);

    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[25], 6) << "colour type RGBA: the PNG keeps its alpha";
    engine::RefPtr<engine::Image> written(engine::Image::createWithEncoded(png.data(), png.size()));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->getWidth(), 768);
    EXPECT_EQ(written->getHeight(), 1024);
}

TEST_F(PrintScreenTest, WithoutAPathFromTheHostNoFileIsWrittenButTheHostIsStillAsked) {
    enter(HOUSE_SPA);
    engine::HostBridge::getInstance().unregisterMethod(hostclasses::kHelper, "getSDPictures",
                                                       "()Ljava/lang/String;");
    PrintScreen* photo = takePhoto();
    ASSERT_NE(photo, nullptr);
    app().clearRecords();
    app().tap(centre(photo->photosButton));
    app().advance(0.2f);
    EXPECT_TRUE(app().host().photoPaths().empty());
    EXPECT_EQ(calls("savePrintScreen"), 1);
    EXPECT_TRUE(PrintScreenManager::getInstance()->getIsSaved());
}

// A picture that never reached its file is not handed to the host, and the next press
// writes it again instead of repeating the call for a file that is not there.
TEST_F(PrintScreenTest, AnUnwrittenPhotoIsNotHandedToTheHost) {
    enter(HOUSE_SPA);
    const std::string unwritable = "/nonexistent-folder/photo.png";
    engine::HostBridge::getInstance().registerMethod(
        hostclasses::kHelper, "getSDPictures", "()Ljava/lang/String;",
        [&](const std::vector<engine::HostValue>&) { return engine::HostValue{unwritable}; });
    PrintScreen* photo = takePhoto();
    ASSERT_NE(photo, nullptr);
    app().clearRecords();
    app().tap(centre(photo->photosButton));
    app().advance(0.2f);
    EXPECT_EQ(PrintScreenManager::getInstance()->getPhotoFile(),
              PrintScreenManager::PhotoFile::kFailed);
    EXPECT_EQ(calls("savePrintScreen"), 0);
    EXPECT_FALSE(PrintScreenManager::getInstance()->getIsSaved());
    app().tap(centre(photo->photosButton));
    app().advance(0.2f);
    EXPECT_EQ(calls("getSDPictures"), 2) << "written again";
    EXPECT_EQ(calls("savePrintScreen"), 0);
}

TEST_F(PrintScreenTest, ATapOutsideThePhotoButtonsReachesTheRoom) {
    enter(HOUSE_SPA);
    PrintScreen* photo = takePhoto();
    ASSERT_NE(photo, nullptr);
    app().advance(0.2f);
    ASSERT_FALSE(GameScene::gameScene->menuLayer->isOpen());
    // The menu button lies under the photo layer but on none of its buttons: the room
    // offers the tap to its menu, which opens.
    app().tap(centre(MenuLayer::XMenuSprite));
    EXPECT_TRUE(GameScene::gameScene->menuLayer->isOpen());
    EXPECT_EQ(PrintScreen::current(), photo);

    // Its photo button makes no second layer while this one is open.
    app().advance(1.f);
    app().tap(centre(MenuLayer::photoMenuSprite));
    int layers = 0;
    for (Node* child : app().scene()->getChildren())
        layers += dynamic_cast<PrintScreen*>(child) != nullptr;
    EXPECT_EQ(layers, 1);
    EXPECT_EQ(PrintScreen::current(), photo);
}

TEST_F(PrintScreenTest, ClosingFromTheWorkshopShowsItsThreePanelsAndTheAds) {
    enter(HOUSE_PURSE);
    GameMain* girlLayer = GameMain::gameMainInstance;
    ASSERT_NE(girlLayer, nullptr);
    PrintScreen* photo = takePhoto();
    ASSERT_NE(photo, nullptr);
    for (Node* panel : {girlLayer->uiNode1, girlLayer->uiNode2, girlLayer->uiNode3}) {
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->isVisible());
    }
    app().clearRecords();
    app().tap(centre(photo->closeButton));
    EXPECT_EQ(PrintScreen::current(), nullptr);
    for (Node* panel : {girlLayer->uiNode1, girlLayer->uiNode2, girlLayer->uiNode3})
        EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(app().wasCalled("showAdmobJNI"));
    EXPECT_TRUE(app().wasCalled("showChartBoostJNI"));

    // A new photo layer takes a new screenshot, saved afresh (once the menu has closed).
    app().advance(0.2f);
    ASSERT_NE(takePhoto(), nullptr);
    EXPECT_FALSE(PrintScreenManager::getInstance()->getIsSaved());
}

TEST_F(PrintScreenTest, ClosingFromTheStreetHasNothingToShow) {
    enter(HOUSE_STREET);
    PrintScreen* photo = takePhoto();
    ASSERT_NE(photo, nullptr);
    app().tap(centre(photo->closeButton));
    app().frame();
    EXPECT_EQ(PrintScreen::current(), nullptr);
    for (Node* child : app().scene()->getChildren())
        EXPECT_EQ(dynamic_cast<PrintScreen*>(child), nullptr);
}

}  // namespace
