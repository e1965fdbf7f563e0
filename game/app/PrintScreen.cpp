/*
 * Shows the current screenshot with its three buttons and passes their presses on to
 * PrintScreenManager or to close. open adds the layer to the running scene, and the first onEnter
 * hides the banner and builds the content, which also takes the screenshot. current_ marks the one
 * layer allowed: the constructor sets it, and leaving the scene frees it. Closing shows the room's
 * panels again, and onExit then brings back the banner and an ad unless the room is being left
 * too.
 */
#include "game/app/PrintScreen.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "game/app/ADManager.h"
#include "game/app/GameMain.h"
#include "game/app/GameSoundManager.h"
#include "game/app/PrintScreenManager.h"
#include "game/mediators/GameOther.h"

using namespace engine;

PrintScreen* PrintScreen::current_ = nullptr;

namespace {
// Above everything in the running scene (the paint engine is at 1000).
constexpr int kPhotoLayerZ = 2000;
}  // namespace

// The camera sound plays even if no layer follows, as when one is already open.
void PrintScreen::open() {
    GameSoundManager::getInstance()->playEffect("takephotos.mp3");
    if (Scene* running = Director::getInstance().getRunningScene())
        if (PrintScreen* photo = create()) running->addChild(photo, kPhotoLayerZ);
}

PrintScreen* PrintScreen::create() {
    if (current_) {
        logWarning("PHOTO", "photo: a photo layer is already open; no second one is made");
        return nullptr;
    }
    return createAutoreleased<PrintScreen>();
}

PrintScreen::PrintScreen() { current_ = this; }

PrintScreen::~PrintScreen() {
    // onExit may have freed the slot already and a newer layer may hold it by now, so only this
    // layer's own entry is cleared.
    if (current_ == this) current_ = nullptr;
}

void PrintScreen::onEnter() {
    ADManager::hideBanner();
    // A second entry of the same layer keeps its children and its screenshot.
    if (!built_) build();
    setSwallowTouches(true);
    GameMediator::onEnter();
}

void PrintScreen::onExit() {
    GameMediator::onExit();
    // Closed: the next photo button may make a new layer at once.
    if (current_ == this) current_ = nullptr;
    if (closingWithRoom_) return;
    ADManager::showBanner();
    ADManager::showCBInterstial();
}

void PrintScreen::build() {
    built_ = true;
    const Size win = Director::getInstance().getWinSize();
    const float W = win.width;
    const float H = win.height;
    const Vec2 centre{W / 2.f, H / 2.f};

    Sprite* background = Sprite::create("print_bg.png");
    const Size bgSize = background->getContentSize();
    // A missing background keeps the layout at the window's own scale.
    const float bx = bgSize.width > 0.f ? W / bgSize.width : 1.f;
    const float by = bgSize.height > 0.f ? H / bgSize.height : 1.f;
    background->setAnchorPoint(Vec2{0.5f, 0.5f});
    background->setScale(bx, by);
    background->setPosition(centre);
    addChild(background);

    Sprite* panel = Sprite::create("print_white.png");
    panel->setAnchorPoint(Vec2{0.5f, 0.5f});
    // The scale is the wanted size in window units, so the margin of 30 * bx on each side holds
    // for a picture of one pixel.
    panel->setScale(W - 60.f * bx, H - 60.f * by);
    panel->setPosition(centre);
    addChild(panel);

    // The room host is drawn, not the scene, so this layer does not appear in its own photo.
    // Without a texture the buttons are still built.
    if (RenderTexture* shot = PrintScreenManager::getInstance()->printScreen()) {
        // The texture is shared by every photo layer; the last one may still hold it.
        if (shot->getParent()) shot->removeFromParent();
        shot->setPosition(W / 2.f, H / 2.f + 25.f * by);
        shot->setScale(0.85f);
        addChild(shot);
    }

    closeButton = Sprite::create("print_close.png");
    closeButton->setPosition(W - 30.f * bx, H - 30.f * by);
    addChild(closeButton);

    emailButton = Sprite::create("print_email.png");
    emailButton->setAnchorPoint(Vec2{0.f, 0.f});
    emailButton->setPosition(60.f * bx, 45.f * by);
    addChild(emailButton);

    photosButton = Sprite::create("print_photos.png");
    photosButton->setAnchorPoint(Vec2{1.f, 0.f});
    photosButton->setPosition(W - 60.f * bx, 45.f * by);
    addChild(photosButton);
}

bool PrintScreen::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    if (GameOther::getIsClickNode(closeButton, p)) {
        close();
        return true;
    }
    if (GameOther::getIsClickNode(photosButton, p)) {
        PrintScreenManager::getInstance()->savePrintScreen();
        return true;
    }
    if (GameOther::getIsClickNode(emailButton, p)) {
        PrintScreenManager::getInstance()->sendEmailPrintScreen();
        return true;
    }
    return false;
}

void PrintScreen::closeWithRoom() {
    if (!current_) return;
    // Set before close(), because the removal there leads to onExit, which reads the flag.
    current_->closingWithRoom_ = true;
    current_->close();
}

void PrintScreen::close() {
    if (GameMain* girlLayer = GameMain::gameMainInstance) {
        // Taking the screenshot may have hidden some of these panels; all three are shown again,
        // however many that was.
        for (Node* panel : {girlLayer->uiNode1, girlLayer->uiNode2, girlLayer->uiNode3})
            if (panel) panel->setVisible(true);
    }
    // Comes last, since the layer may be destroyed once its parent lets go of it.
    removeFromParent();
}
