// The dress-up room (HOUSE_DRESSUP). Entered from its house on the street it starts in shoe
// mode (DressUpMediatorShoes.cpp); otherwise it is the wardrobe: five function buttons on
// the left open item lists in the clip panel ("jiazi") sliding in from the right, and a
// pick is worn at once by the girl and recorded in GameData, in the mission fields during a
// princess mission, when a button also leads to the check of the answer.
//
// Sources: DressUpMediator.cpp (set-up, touches, per-frame steps), DressUpMediatorLists.cpp
// (the function buttons, the clip panel and its lists), DressUpMediatorShoes.cpp (shoe mode).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "game/mediators/ButtonMediator.h"
#include "game/rooms/GirlOutfit.h"

namespace engine {
class Sprite;
}
class SpineNode;

class DressUpMediator : public ButtonMediator {
public:
    // The room while it is in the running scene (the menu and the mission check reach it).
    static DressUpMediator* dressupMediatorInstance;

    // List types (DropMediator::_curListType).
    static constexpr int kListHair = 0;
    static constexpr int kListDress = 2;
    static constexpr int kListEarring = 3;
    static constexpr int kListNecklace = 4;
    static constexpr int kListBag = 6;
    static constexpr int kListHeel = 7;
    static constexpr int kListToe = 8;
    // Tag of the list in its area, of the panel's slide and of the mission button's moves.
    static constexpr int kListTag = 100;
    static constexpr int kJiaziActionTag = 99;
    static constexpr int kHintActionTag = 30;
    static constexpr int kModalTag = 200;
    // The shoe mode's check mark (a child of the room) and its guide arrows (on the shoe).
    static constexpr int kCheckMarkTag = 123;
    static constexpr int kArrowTags[2] = {998, 999};

    static DressUpMediator* create() { return engine::createAutoreleased<DressUpMediator>(); }
    DressUpMediator();
    ~DressUpMediator() override;

    void onEnter() override;
    void onExit() override;
    std::optional<bool> roomTouchBeforeMenu(engine::Touch* touch) override;
    std::optional<bool> roomTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onVirtualDropBegin(engine::Touch* touch) override;
    // The shoe repair's wand is held tilted back; the other tools look as they lie.
    DragLook dragLook(const std::string& name) override { return toolLook(name); }
    static DragLook toolLook(const std::string& name);
    // The crown box opens its list and shows its shadow again when let go.
    TrayRole trayRole(const std::string& name) override { return boxRole(name); }
    static TrayRole boxRole(const std::string& name);
    void onVirtualDropMove(engine::Touch* touch) override;
    void onVirtualDropEnd(engine::Touch* touch) override;
    void onRun() override;
    void onBeginTouch(engine::Sprite* sprite, engine::Touch* touch, int index) override;
    void onMoveTouch(engine::Touch* touch, engine::Sprite* sprite, int index) override;
    void onEndTouch(engine::Touch* touch, engine::Sprite* sprite, int index) override;
    void onTouchListBegan(engine::Sprite* sprite, engine::Touch* touch, int index) override;
    void onListClick(engine::Sprite* sprite, int index) override;

    // The menu's calls: the check of a mission (back button and back key; nothing while a
    // card is up), and the wardrobe's buttons making way for the open menu.
    void checkMession() override;
    void funcButtonShow() override;
    void funcButtonHide() override;

    void initListContent(int type);
    void dressUp(engine::Sprite* sprite, const std::string& slot, int index, bool playSound);
    void addJewel();
    void setBagSprite(int i);
    static engine::Sprite* getBagSprite(int i);

    // Read access for the host's tests and the shoe mode.
    bool isShoesMode() const { return _isShoesMode; }
    bool isJiaziIn() const { return _isJiaziIn; }
    bool isListReady() const { return _isListReady; }
    bool isRoomTouchEnabled() const { return _isTouchEnabled; }
    void setRoomTouchEnabled(bool enabled) { _isTouchEnabled = enabled; }
    SpineNode* getGirlSkeleton() const { return _girlSkeleton; }
    SpineNode* getHairSkeleton() const { return _hairSkeleton; }
    engine::Sprite* getMessionHint() const { return _messionHint; }
    engine::Sprite* getBiyanSprite() const { return _biyanSprite; }
    engine::Node* getLeftUINode() const { return _leftUINode; }
    engine::Node* getJiaziNode() const { return _jiaziNode; }
    engine::Node* getQuyuNode() const { return _quyuNode; }
    engine::Node* getShoesNode() const { return _shoesNode; }
    const std::vector<engine::RefPtr<engine::Sprite>>& getBagSprites() const { return _bagSprites; }

private:
    void initData();
    void initAnimation();
    void initListSpriteVector();
    void addFace();
    void addMessionHint();
    void refreshButton();
    void touchDownButton(engine::Node* sprite);
    bool buttonTouch(const engine::Vec2& point, bool fromPanel);
    void jiaziMoveIn();
    int jiaziMoveOut(engine::Touch* touch);
    bool judgeListMove();
    void autoOpenList();
    void updateBag(float dt);
    void updateBiyan(float dt);
    // The pick of item `index` of the open list, recorded in GameData.
    void wearPick(engine::Sprite* sprite, int index);
    engine::Node* buttonPanel(const char* name) const;
    engine::Node* listArea() const;

    // Shoe mode (DressUpMediatorShoes.cpp): its set-up, its list area and its touch
    // handling (before the menu: the done button; began: the whole answer; moved and ended:
    // true when a shoe tool took it).
    void initShoesMode();
    engine::Node* shoesListArea() const;
    std::optional<bool> shoesTouchBeforeMenu(engine::Touch* touch);
    bool shoesTouchBegan(engine::Touch* touch);
    bool shoesTouchMoved(engine::Touch* touch);
    bool shoesTouchEnded(engine::Touch* touch, engine::Event* event);
    // A pick in the heel or toe list.
    void onShoesListClick(engine::Sprite* sprite, int index);
    void updateShoes(float dt);
    void toolsFuncTumo(engine::Touch* touch);
    void cachu(engine::Node* node, const engine::Vec2& point);
    void showMofabang();
    void dressFlyUp(engine::Sprite* icon, const char* pattern, int number, bool playSound);
    // The steps that follow the last dirt spot and the last crack, and the done button.
    void endOfWiping();
    void endOfHealing();
    void shoesDone();
    engine::Node* shoesChild(const char* name) const;
    bool isShoeTool(engine::Node* node) const;
    // The end of shoe mode (and the start of every other visit): the girl on stage, the
    // function buttons in, dressed from GameData, and the mission button during a mission.
    void turnIntoWardrobe();

    // Names of the five function buttons, "button1_dressup" to "button5_dressup".
    std::vector<std::string> _buttonNames;
    // The saved bag pictures, fetched once when the room starts.
    std::vector<engine::RefPtr<engine::Sprite>> _bagSprites;
    SpineNode* _girlSkeleton = nullptr;
    SpineNode* _hairSkeleton = nullptr;
    float _faceRotationBase = GirlOutfit::kFaceRotationBase;
    bool _isShoesMode = false;
    // The mission-request button, only during a mission.
    engine::Sprite* _messionHint = nullptr;
    engine::Sprite* _biyanSprite = nullptr;
    bool _isTouchEnabled = true;
    // "dressup_ui.csb": the buttons at rest ("weidianji") and pressed ("dianji").
    engine::Node* _leftUINode = nullptr;
    engine::Node* _shoesNode = nullptr;
    // "dressup_jiazi.csb": the clip panel with the list area "quyu_dressup".
    engine::Node* _jiaziNode = nullptr;
    engine::Node* _quyuNode = nullptr;
    bool _isJiaziIn = false;
    bool _isListSliding = false;
    bool _isListReady = false;

    GirlOutfit _outfit;
};
