// The list icon the rooms use: it hands every touch its list reports to the room (a
// ButtonMediator, its parent node) with its item picture and its index in the list, and
// marks the picture while it is pressed.
//
// Z-order marks on the item picture: kPressedZ while pressed in the list; kKeepTintZ, set
// by a room, keeps the picture's tint and actions when the touch ends.
#pragma once

#include "game/mediators/ListIconMediator.h"

class ButtonMediator;

class GameListIconMediator : public ListIconMediator {
public:
    static constexpr int kPressedZ = 1119;
    static constexpr int kKeepTintZ = 1120;

    static GameListIconMediator* create() {
        return engine::createAutoreleased<GameListIconMediator>();
    }
    // An icon built from the template sprite, numbered `index` and retained for the list
    // that will show it (ListMediator gives the reference up).
    static GameListIconMediator* initSprite(int index, engine::Sprite* sprite,
                                            const std::string& bgName, const std::string& frameName,
                                            const engine::Size& spacing);
    ~GameListIconMediator() override;

    void onBeginTouch(engine::Touch* touch) override;
    void onMoveTouch(engine::Touch* touch) override;
    void onEndTouch(engine::Touch* touch) override;
    bool onIconTouchBegan(engine::Touch* touch) override;
    // The picture is white again unless it carries the keep-tint mark.
    void onPressEnd() override;
    void onClick(bool recover) override;
    virtual int getnum();
    virtual void setnum(int value);
    virtual bool getisvertical();
    virtual void setisvertical(bool value);
    virtual engine::Node* getparentNode();
    virtual void setparentNode(engine::Node* node);
    // Only unschedules itself.
    void update(float dt) override;

    // Back to white with no actions, unless the picture carries the keep-tint mark.
    void setSpriteRecoverTexture(engine::Sprite* picture);

protected:
    int num = 0;
    bool isvertical = false;
    engine::Node* parentNode = nullptr;

private:
    // The room to report to; null (and one log line) when the parent node is none.
    ButtonMediator* room();
};
