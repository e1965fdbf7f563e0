// The in-room menu. Collapsed it shows the menu button (top left) and, in rooms built
// with one, the back button (top right); open it fans out home, the sound switch, refresh
// and, except on the show stage, photo. It has no touch listener: every room offers each
// touch to menuButton first and handles it itself only when the menu did not use it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class MenuLayer : public engine::Layer {
public:
    // The buttons of the current menu layer; empty when absent. The menu is open exactly
    // while homeMenuSprite exists.
    static engine::Sprite* XMenuSprite;
    static engine::Sprite* _XMenuSprite;
    static engine::Sprite* homeMenuSprite;
    static engine::Sprite* soundMenuSprite;
    static engine::Sprite* refreshMenuSprite;
    static engine::Sprite* photoMenuSprite;
    // The back button; on the street the princess's request button (the street sets it).
    static engine::Sprite* leftMenuSprite;

    static MenuLayer* create() { return engine::createAutoreleased<MenuLayer>(); }
    MenuLayer();
    ~MenuLayer() override;

    // Builds the buttons (first call, no touch) or handles a touch. Non-zero when the menu
    // used the touch. `flag` is the room host's and not used here.
    int menuButton(engine::Touch* touch, bool collapseOnly, bool flag, bool hasBack);
    void closeMenu();
    // Shows or hides the back (or request) button and the menu button.
    void setButtonShow(bool show);
    // The back button's per-room action.
    void backMenuFunc(engine::Node* button);

    bool isOpen() const { return homeMenuSprite != nullptr; }

private:
    void buildButtons(bool hasBack);
    void expand();
    void collapse(bool withSound);
    void removeOpenButtons();
    void pressHome();
    void pressSound();
    void pressRefresh();
    void pressPhoto();

    engine::Size win_;
};
