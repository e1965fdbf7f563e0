// The photo layer: the latest screenshot on a white panel with close, e-mail and photos
// buttons. It claims only touches on its three buttons; others reach the room below.
// One photo layer exists at a time, since every one shows the single shared screenshot
// texture: while one is in the running scene, create() makes none.
#pragma once

#include "game/mediators/GameMediator.h"

namespace engine {
class Sprite;
}

class PrintScreen : public GameMediator {
public:
    // Null (one log line) while another photo layer exists.
    static PrintScreen* create();
    // The camera click and a new photo layer above everything in the running scene (the
    // menu's photo button, the show stage's camera).
    static void open();
    // The photo layer that exists now, or null.
    static PrintScreen* current() { return current_; }
    // The room the photo shows is being left: the layer goes with it, without the banner
    // and the ad of a close (the next room asks for its own once it is built).
    static void closeWithRoom();
    PrintScreen();
    ~PrintScreen() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::Sprite* closeButton = nullptr;
    engine::Sprite* photosButton = nullptr;
    engine::Sprite* emailButton = nullptr;

private:
    void build();
    void close();

    static PrintScreen* current_;
    bool built_ = false;
    bool closingWithRoom_ = false;
};
