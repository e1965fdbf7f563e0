// The wardrobe's function buttons, the clip panel that slides in with a list, the lists
// themselves and what a pick records.
#include <cstdio>

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TableView.h"
#include "game/app/GameSoundManager.h"
#include "game/mediators/GameListIconMediator.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/ListMediator.h"
#include "game/mediators/Names.h"
#include "game/mediators/RoomHost.h"
#include "game/rooms/DressUpMediator.h"
#include "game/state/GameData.h"

using namespace engine;

namespace {

constexpr float kJiaziSlideTime = 0.2f;
constexpr float kHintMoveTime = 0.8f;

// One list: how many items, which way it runs, and the picture of item i.
struct ListSpec {
    int count = 0;
    bool vertical = true;
    // Null for the bag list, whose pictures come from _bagSprites; initListContent tells the types
    // apart before calling it.
    std::string (*picture)(int item) = nullptr;
};

// Item numbers start at 0 and picture numbers at 1: item 0 is "_hair1_dressup.png".
std::string hairPicture(int i) { return numbered("_hair%d_dressup.png", i + 1); }
std::string dressPicture(int i) { return numbered("_dress%d_dressup.png", i + 1); }
// Item 0 has a picture of its own, so the numbers need no shift: item 3 is
// "_earring3_dressup.png". The necklaces work the same way, and wearPick follows both numberings.
std::string earringPicture(int i) {
    return i == 0 ? "x.png" : numbered("_earring%d_dressup.png", i);
}
std::string necklacePicture(int i) {
    return i == 0 ? "x.png" : numbered("_necklace%d_dressup.png", i);
}
std::string heelPicture(int i) { return numbered("_shoes1_%d_shoes.png", i + 1); }
std::string toePicture(int i) { return numbered("_shoes2_%d_shoes.png", i + 1); }

ListSpec listSpec(int type, int savedBags) {
    switch (type) {
        case DressUpMediator::kListHair:
            return {10, true, hairPicture};
        case DressUpMediator::kListDress:
            return {12, true, dressPicture};
        case DressUpMediator::kListEarring:
            return {13, true, earringPicture};
        case DressUpMediator::kListNecklace:
            return {13, true, necklacePicture};
        case DressUpMediator::kListBag:
            // One entry more than there are bags, for the leading one that opens the purse room.
            return {savedBags + 1, true, nullptr};
        case DressUpMediator::kListHeel:
            return {12, false, heelPicture};
        case DressUpMediator::kListToe:
            return {20, false, toePicture};
        default:
            // A count of 0 keeps the loop in initListContent from running, so the null picture
            // function is not called.
            return {};
    }
}

// Which list each function button opens: hair, earrings, necklace, dress, bag.
constexpr int kButtonLists[5] = {DressUpMediator::kListHair, DressUpMediator::kListEarring,
                                 DressUpMediator::kListNecklace, DressUpMediator::kListDress,
                                 DressUpMediator::kListBag};

// The in and out slides use this distance with opposite signs, so the panel ends where it began. A
// panel 400 wide at scale 0.5 travels 100.
float halfWidth(Node* node) { return node->getContentSize().width * node->getScaleX() / 2.f; }

}  // namespace

Node* DressUpMediator::buttonPanel(const char* name) const {
    return GameReaderManager::getNodeFromParent(_leftUINode, name);
}

Node* DressUpMediator::listArea() const { return _isShoesMode ? shoesListArea() : _quyuNode; }

// --- Function buttons ---------------------------------------------------------------------

void DressUpMediator::refreshButton() {
    Node* rest = buttonPanel("weidianji");
    Node* pressed = buttonPanel("dianji");
    for (const std::string& name : _buttonNames) {
        if (Node* b = GameReaderManager::getNodeFromParent(rest, name)) b->setVisible(true);
        // The pressed picture has the resting button's name with an underscore in front:
        // "_button2_dressup" belongs to "button2_dressup".
        if (Node* b = GameReaderManager::getNodeFromParent(pressed, "_" + name))
            b->setVisible(false);
    }
}

void DressUpMediator::funcButtonShow() {
    if (_isShoesMode) return;
    Node* rest = buttonPanel("weidianji");
    if (!rest) return;
    rest->setVisible(true);
    int k = 0;
    for (Node* child : rest->getChildren()) {
        const std::string& name = child->getName();
        if (contains(name, "button")) {
            child->setVisible(true);
            // Only the starting point is relative. The move ends at the fixed x 52, so repeated
            // calls do not make the buttons drift.
            child->setPositionX(child->getPositionX() - child->getContentSize().width);
            child->stopAllActions();
            child->runAction(EaseBackOut::create(MoveTo::create(
                0.6f * static_cast<float>(k + 1), Vec2{52.f, child->getPositionY()})));
        } else if (contains(name, "_press")) {
            child->setVisible(false);
        }
        // Counts the other children too, so the time depends on the place among all of them: a
        // button in third place takes 1.8 seconds.
        ++k;
    }
}

void DressUpMediator::funcButtonHide() {
    if (_isShoesMode) return;
    // With no touch the button test is skipped and an open panel simply slides out.
    jiaziMoveOut(nullptr);
    // jiaziMoveOut refreshes the buttons only when it starts a slide, so the pressed pictures are
    // put away here as well. It has to precede the loop, because it makes the resting buttons
    // visible again.
    refreshButton();
    if (Node* rest = buttonPanel("weidianji")) {
        for (Node* child : rest->getChildren()) {
            const std::string& name = child->getName();
            if (contains(name, "button") || contains(name, "_press")) child->setVisible(false);
        }
    }
}

void DressUpMediator::touchDownButton(Node* sprite) {
    // Releases the button pressed before, so that one at most looks pressed.
    refreshButton();
    if (!sprite) return;
    const std::string& name = sprite->getName();
    const size_t at = name.find("button");
    // Stops for a child that is no button and for a name ending right after "button", where there
    // would be no digit to read.
    if (at == std::string::npos || at + 6 >= name.size()) return;
    // Takes a single digit: "button4_dressup" gives 4 and leads to "_button4_dressup". A button
    // numbered 10 would be read as 1.
    const int n = name[at + 6] - '0';
    sprite->setVisible(false);
    Node* pressed = GameReaderManager::getNodeFromParent(buttonPanel("dianji"),
                                                         numbered("_button%d_dressup", n));
    if (!pressed) return;
    pressed->setVisible(true);
    pressed->stopAllActions();
    // Starts one width to the left of its last place and lands at x 66, level with the button it
    // replaces.
    pressed->setPositionX(pressed->getPositionX() - pressed->getContentSize().width);
    pressed->runAction(
        EaseBackOut::create(MoveTo::create(0.5f, Vec2{66.f, sprite->getPositionY()})));
}

// Finds the child under the point and returns true if there is one, whether or not it opens a
// list. `fromPanel` is true when jiaziMoveOut asks while the panel is in.
bool DressUpMediator::buttonTouch(const Vec2& point, bool fromPanel) {
    Node* rest = buttonPanel("weidianji");
    if (!rest) return false;
    const auto& children = rest->getChildren();
    // Goes backwards so that, where two children overlap, the one drawn later gets the touch.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* child = *it;
        // Lets the touch through to whatever lies beneath such a child.
        if (child->getName() == "noclick") continue;
        if (!GameOther::getIsClickNode(child, point, true)) continue;
        for (size_t b = 0; b < _buttonNames.size(); ++b) {
            if (child->getName() != _buttonNames[b]) continue;
            initListContent(kButtonLists[b]);
            GameOther::changeGRAYNodeToWhite(child);
            // Comes after initListContent, since jiaziMoveIn may refresh the buttons during a
            // slide and would undo the pressed look.
            touchDownButton(child);
            return true;
        }
        // With the panel in, a hit on another child must not release the button whose list is
        // still open.
        if (!fromPanel) touchDownButton(child);
        return true;
    }
    return false;
}

// --- The clip panel -----------------------------------------------------------------------

void DressUpMediator::jiaziMoveIn() {
    if (!_jiaziNode) return;
    if (_jiaziNode->getActionByTag(kJiaziActionTag)) refreshButton();
    // With the panel already in, switching lists only replaces the content and nothing slides.
    if (_isJiaziIn) return;
    _jiaziNode->setVisible(true);
    _isJiaziIn = true;
    Action* slide =
        _jiaziNode->runAction(MoveBy::create(kJiaziSlideTime, Vec2{-halfWidth(_jiaziNode), 0.f}));
    // Lets jiaziMoveOut recognise a slide under way and not start the opposite one on top of it.
    slide->setTag(kJiaziActionTag);
    if (GameOther::isMession && _messionHint) {
        Sprite* back = RoomHost::backButton();
        const float backX = back ? back->getPositionX() : _messionHint->getPositionX() - 5.f;
        const float big = GameOther::getWindowBigScale();
        // Stops only the earlier sideways move. The pulse from addMessionHint runs on the same
        // node without this tag and goes on.
        _messionHint->stopActionByTag(kHintActionTag);
        // Measured from the back button, not from the hint's present place, so an interrupted move
        // adds no error. With the back button at 890, a hint 80 high and a window scale of 1 the
        // target is 890 + 5 + 100 = 995.
        const Vec2 to{backX + 5.f + (_messionHint->getContentSize().height + 20.f) * big,
                      _messionHint->getPositionY()};
        Action* move =
            _messionHint->runAction(EaseBackOut::create(MoveTo::create(kHintMoveTime, to)));
        move->setTag(kHintActionTag);
    }
}

// Returns 0 when there is no open panel, which leaves the touch to the caller, and 1 when the
// touch is used up. A null touch means close without looking at the buttons.
int DressUpMediator::jiaziMoveOut(Touch* touch) {
    if (!_isJiaziIn || !_jiaziNode || !_jiaziNode->isVisible()) return 0;
    // A function button under the finger changes the list and keeps the panel in.
    if (touch && buttonTouch(touch->getLocation(), true)) return 1;
    if (_jiaziNode->getActionByTag(kJiaziActionTag)) return 1;
    // Cleared as the slide starts, not when it ends, so isJiaziIn and isListReady already report
    // the panel as closed while it moves.
    _isJiaziIn = false;
    _isListReady = false;
    Action* slide = _jiaziNode->runAction(Sequence::create(
        MoveBy::create(kJiaziSlideTime, Vec2{halfWidth(_jiaziNode), 0.f}), CallFunc::create([this] {
            // The list goes only after the slide, so the panel does not leave empty.
            if (_quyuNode)
                if (Node* list = _quyuNode->getChildByTag(kListTag)) list->removeFromParent();
            _jiaziNode->setVisible(false);
            _isTouchEnabled = true;
        })));
    slide->setTag(kJiaziActionTag);
    refreshButton();
    if (GameOther::isMession && _messionHint) {
        Sprite* back = RoomHost::backButton();
        const float backX = back ? back->getPositionX() : _messionHint->getPositionX() - 5.f;
        _messionHint->stopActionByTag(kHintActionTag);
        Action* move = _messionHint->runAction(EaseBackOut::create(
            MoveTo::create(kHintMoveTime, Vec2{backX + 5.f, _messionHint->getPositionY()})));
        move->setTag(kHintActionTag);
    }
    return 1;
}

// Tells whether the list's container or the clip panel is still being moved by an action.
// roomTouchBegan swallows touches meanwhile, and initListContent opens no new list in the
// wardrobe. With no list in the area only the panel counts.
bool DressUpMediator::judgeListMove() {
    if (_quyuNode) {
        auto* list = dynamic_cast<ListMediator*>(_quyuNode->getChildByTag(kListTag));
        TableView* table = list ? list->getTableView() : nullptr;
        if (table && table->getContainer() &&
            table->getContainer()->getNumberOfRunningActions() > 0)
            return true;
    }
    return _jiaziNode && _jiaziNode->getNumberOfRunningActions() > 0;
}

// --- Lists --------------------------------------------------------------------------------

void DressUpMediator::initListContent(int type) {
    // Shoe mode skips the test, as it does not slide the clip panel in.
    if (!_isShoesMode && judgeListMove()) return;
    Node* area = listArea();
    GameSoundManager::getInstance()->playEffect("jump.mp3");
    // wearPick depends on this later, because an item's index does not say which list it came
    // from.
    DropMediator::_curListType = type;

    const ListSpec spec = listSpec(type, static_cast<int>(_bagSprites.size()));
    const std::string frame = _isShoesMode ? "" : "2ban_dressup.png";
    std::vector<ListIconMediator*> icons;
    for (int i = 0; i < spec.count; ++i) {
        Sprite* picture = nullptr;
        if (type == kListBag) {
            // The first entry shifts the bags by one: item 2 shows _bagSprites[1].
            picture = i == 0 ? Sprite::create("jiahao_dressup.png") : _bagSprites[i - 1].get();
            if (picture) picture->setName(i == 0 ? "jiahao_dressup.png" : "privatebag");
        } else {
            const std::string file = spec.picture(i);
            picture = Sprite::create(file);
            picture->setName(file);
        }
        if (!picture) continue;
        // The icon gets the item's own number, so an entry skipped for want of a picture does not
        // renumber those after it.
        GameListIconMediator* icon =
            GameListIconMediator::initSprite(i, picture, "", frame, Size{10.f, 0.f});
        if (!icon) continue;
        icon->setisvertical(spec.vertical);
        icon->setparentNode(this);
        icons.push_back(icon);
    }

    ListMediator* list = ListMediator::create();
    const Size areaSize = area ? area->getContentSize() : Size{};
    list->setListView(icons, spec.vertical, areaSize, false);
    TableView* table = list->getTableView();

    // Among the known types only a bag list with two saved bags or fewer stays at three entries
    // and appears without this slide.
    if (spec.count > 3) {
        _isListSliding = true;
        list->runSlideEnd(Vec2{0.f, areaSize.height});
        // Dragging stays off until the opening slide has had its time, so the finger and the slide
        // do not both move the table.
        if (table) table->setTouchEnabled(false);
        // The callbacks run up to about half a second later. This reference keeps the list alive
        // if it has been replaced or removed by then.
        RefPtr<ListMediator> held(list);
        // Both callbacks run on later frames, by which time the code below has put the list in its
        // area.
        runAction(Sequence::create(DelayTime::create(0.02f), CallFunc::create([this, held] {
                                       if (!_isListSliding) return;
                                       _isListSliding = false;
                                       if (_isShoesMode)
                                           held->runStartSlideEnd();
                                       else
                                           held->runEndSlideStart();
                                   }),
                                   DelayTime::create(0.5f), CallFunc::create([this, held] {
                                       _isListReady = true;
                                       if (TableView* t = held->getTableView())
                                           t->setTouchEnabled(true);
                                   })));
    }

    if (area) {
        // Switching lists with the panel in leaves the old one here. Removing it keeps the tag
        // unique, and judgeListMove and jiaziMoveOut find the list by that tag.
        if (Node* previous = area->getChildByTag(kListTag)) previous->removeFromParent();
        area->addChild(list, 0, kListTag);
    } else {
        logMissing("DRESSUP", "no list area for list %d; the list is not shown", type);
    }
    // Called once the list hangs in the area, so the panel comes in already filled.
    if (!_isShoesMode) jiaziMoveIn();
}

// Puts the pick on the girl and stores its number. Hair and dresses count from 1, earrings and
// necklaces keep 0 for their first entry: item 4 is stored as hair 5 but as earring 4. These four
// go to separate fields during a mission, so an answer does not overwrite the everyday outfit.
void DressUpMediator::wearPick(Sprite* sprite, int item) {
    GameData* data = GameData::getInstance();
    const bool mession = GameOther::isMession;
    GameSoundManager* sound = GameSoundManager::getInstance();
    switch (DropMediator::_curListType) {
        case kListHair:
            dressUp(sprite, "hair_dressup", item + 1, true);
            // Hair fills two slots, which must get the same number to match; the dress below does
            // likewise.
            dressUp(sprite, "_hair_dressup", item + 1, true);
            mession ? data->setMessionHairIndex(item + 1) : data->setHairIndex(item + 1);
            sound->playEffect("liftbutton.mp3");
            break;
        case kListDress:
            dressUp(sprite, "dress_dressup", item + 1, true);
            dressUp(sprite, "dress7_1_kongbai_dressup", item + 1, true);
            mession ? data->setMessionDressIndex(item + 1) : data->setDressIndex(item + 1);
            break;
        case kListEarring:
            dressUp(sprite, "erhuan2", item, true);
            sound->playEffect("liftbutton.mp3");
            mession ? data->setMessionEarringIndex(item) : data->setEarringIndex(item);
            // Takes back the gray tint that onTouchListBegan gave the icon.
            if (sprite) GameOther::changeGRAYNodeToWhite(sprite);
            break;
        case kListNecklace:
            dressUp(sprite, "necklace_dressup", item, true);
            mession ? data->setMessionNeckIndex(item) : data->setNecklaceIndex(item);
            if (sprite) GameOther::changeGRAYNodeToWhite(sprite);
            sound->playEffect("liftbutton.mp3");
            break;
        case kListBag:
            if (item == 0) {
                // Cleared before the switch, so that the return is not taken for a visit from the
                // street and does not start shoe mode.
                RoomHost::setEnteredFromStreet(false);
                RoomHost::switchRoom(HOUSE_PURSE);
                break;
            }
            // The icon keeps its gray tint: the worn bag stays marked.
            setBagSprite(item - 1);
            // Item 3 wears saved bag 2, counted from 0, and stores 3. The same field is written
            // during a mission, unlike in the cases above.
            data->setBagIndex(item);
            sound->playEffect("liftbutton.mp3");
            break;
        case kListHeel:
        case kListToe:
            onShoesListClick(sprite, item);
            break;
        default:
            break;
    }
}
