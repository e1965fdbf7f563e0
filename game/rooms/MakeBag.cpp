// The workshop's set-up, its own touch steps (function buttons, colour arrow), the lists
// and the list callbacks. The pieces that fly, land and get stamped, and the save, are in
// MakeBagPieces.cpp.
#include "game/rooms/MakeBag.h"

#include <cstdio>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/TableView.h"
#include "game/app/GameMain.h"
#include "game/app/GameSoundManager.h"
#include "game/draw/DrawImageManager.h"
#include "game/mediators/GameListIconMediator.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/ListMediator.h"
#include "game/mediators/Names.h"
#include "game/mediators/RoomHost.h"
#include "game/state/GameStatic.h"

using namespace engine;

// Runs the bag-making room up to the moment a piece leaves its list. onRun finds the controls and
// resets the choice; a tap on a panel button calls initListContent, which fills a list and records
// its number in DropMediator::_curListType. The list callbacks branch on that number: a click
// launches a piece through flyShape or dressFlyUp, and a drag from the pattern list ends in
// dressUp. Dragging the arrow samples the colour strip and tints the bag. _bagIndex, 0 until a
// shape is picked, gates colouring, patterns and pendants.
Node* MakeBag::_node = nullptr;
MakeBag* MakeBag::makeBagMediatorInstance = nullptr;
const StaticReset kReset{[] {
    MakeBag::makeBagMediatorInstance = nullptr;
    MakeBag::_node = nullptr;
}};

const Color3B MakeBag::kDefaultColors[6] = {{246, 181, 223}, {239, 149, 116}, {232, 202, 199},
                                            {252, 91, 155},  {253, 148, 138}, {253, 116, 169}};

namespace {
// These numbers are repeated in MakeBagPieces.cpp and stored in _curListType, so both files have
// to agree on them.
constexpr int kShapeList = 0;
constexpr int kPatternList = 1;
constexpr int kPendantList = 2;
constexpr int kListSlideTag = 7501;
constexpr float kListSlideDelay = 0.02f;
constexpr float kDeskSlideTime = 0.2f;
constexpr float kPanelSlideTime = 0.4f;
// The sample is taken this many pixels in from the strip's right edge, and the arrow
// stops this many units inside either end.
constexpr int kStripInset = 5;

GameMain* girlLayer() { return GameMain::gameMainInstance; }

// A picture by name: a loaded sheet frame ("duihao_zhuzi_necklace.png" comes from the
// title's sheet) or else a content file.
void showPicture(Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    if (SpriteFrameCache::getInstance().getSpriteFrameByName(name))
        sprite->setSpriteFrame(name);
    else
        sprite->setTexture(name);
}
}  // namespace

MakeBag::~MakeBag() = default;

// --- Construction and layout ------------------------------------------------------------

void MakeBag::onEnter() {
    _isColorMoving = false;
    onRun();
    ButtonMediator::onEnter();
}

// The test has to come before the base call, which clears the instance it compares with. If
// another workshop has registered itself by then, _node belongs to that one and stays.
void MakeBag::onExit() {
    // The panel goes with the room's girl layer; the base forgets the instance.
    if (makeBagMediatorInstance == this) _node = nullptr;
    ButtonMediator::onExit();
}

void MakeBag::onRun() {
    // Zero means no shape; setSaveShow at the end of this method reads it and hides the back
    // button.
    _bagIndex = 0;
    _guashiIndex = 0;
    _colorImage = nullptr;
    _isButtonEnabled = true;
    _isListClickEnabled = true;

    GameMain* girl = girlLayer();
    _node = girl ? girl->uiNode2 : nullptr;
    _buttonPanel =
        GameReaderManager::getNodeFromParent(girl ? girl->uiNode3 : nullptr, "weidianji");
    _colorArrow = GameReaderManager::getNodeFromParent(girl ? girl->uiNode1 : nullptr,
                                                       "jiantou_tiaoseban_bag");
    if (!_buttonPanel) logMissing("BAG", "workshop: no button panel \"weidianji\"");
    if (!_colorArrow) logMissing("BAG", "workshop: no colour arrow \"jiantou_tiaoseban_bag\"");
    showAs(makeBagMediatorInstance);

    _bagColors.assign(std::begin(kDefaultColors), std::end(kDefaultColors));

    showPicture(RoomHost::backButton(),
                RoomHost::enteredFromStreet() ? "anniu1.png" : "duihao_zhuzi_necklace.png");
    setSaveShow();
}

// flyShape sets _bagIndex without calling this, so the button appears when the first layer lands,
// through arrive.
void MakeBag::setSaveShow() {
    if (RoomHost::backButton()) RoomHost::backButton()->setVisible(_bagIndex > 0);
}

// Moves x between 0 and minus the panel's drawn width: 120 wide at scale 1.5 goes to -180. A move
// still running is stopped first, so two moves never pull at the panel together.
void MakeBag::moveJiazi(bool out) {
    if (!_buttonPanel) return;
    _buttonPanel->stopAllActions();
    float width = _buttonPanel->getContentSize().width * _buttonPanel->getScaleX();
    float y = _buttonPanel->getPositionY();
    _buttonPanel->runAction(MoveTo::create(kPanelSlideTime, Vec2{out ? -width : 0.f, y}));
}

Node* MakeBag::stage() const {
    GameMain* girl = girlLayer();
    return girl ? girl->girlNode : nullptr;
}

Node* MakeBag::holder(const std::string& name) const {
    return GameReaderManager::getNodeFromParent(stage(), name);
}

Node* MakeBag::bagHolder(int shape) const { return holder(numbered("bag%d", shape)); }

Node* MakeBag::colourStrip() const {
    GameMain* girl = girlLayer();
    return GameReaderManager::getNodeFromParent(girl ? girl->uiNode1 : nullptr,
                                                "seban_tiaoseban_bag");
}

// --- The room's own touch steps -----------------------------------------------------------

std::optional<bool> MakeBag::roomTouchBegan(Touch* touch, Event*) {
    if (!touch) return false;
    const Vec2& p = touch->getLocation();
    // The buttons are dead from the start of a flight until a piece lands, so a tap cannot swap
    // the list in between. The arrow below stays live.
    if (_buttonPanel && _isButtonEnabled) {
        const std::vector<Node*> buttons = _buttonPanel->getChildren();
        for (size_t k = 0; k < buttons.size(); ++k) {
            if (!GameOther::getIsClickNode(buttons[k], p)) continue;
            for (Node* button : buttons) button->setColor(Color3B::white());
            buttons[k]->setColor(Color3B::gray());
            // The panel's children are, in order: pendants, patterns, shapes.
            if (k == 2) initListContent(kShapeList);
            if (k == 1) initListContent(kPatternList);
            if (k == 0) initListContent(kPendantList);
            return true;
        }
    }
    if (_colorArrow && GameOther::getIsClickNode(_colorArrow, p)) {
        // Keeps the distance between finger and arrow, so the arrow does not jump when grabbed.
        // With a window scale of 2, a touch at 620 is 310 in panel units; with the arrow at 300
        // the offset is 10, and a move to 660 puts it at 320.
        _arrowOffset = p.y / GameOther::getWindowSmallScale() - _colorArrow->getPositionY();
        if (!_colorImage)
            _colorImage = GameOther::createImageFromSprite(dynamic_cast<Sprite*>(colourStrip()));
        _isColorMoving = true;
        return true;
    }
    return false;
}

void MakeBag::roomTouchMoved(Touch* touch, Event*) {
    if (!_isColorMoving || !touch || !_colorArrow) return;
    Node* strip = colourStrip();
    if (!strip) return;
    const float y = touch->getLocation().y / GameOther::getWindowSmallScale() - _arrowOffset;
    // The strip's position is taken as its middle. At 300 with a drawn height of 400 the ends are
    // 100 and 500, so the arrow stays between 105 and 495.
    const float half = strip->getContentSize().height * strip->getScaleY() / 2.f;
    const float top = strip->getPositionY() + half;
    const float bottom = strip->getPositionY() - half;
    float arrowY = y;
    if (y + kStripInset > top)
        arrowY = top - kStripInset;
    else if (y - kStripInset < bottom)
        arrowY = bottom + kStripInset;
    _colorArrow->setPositionY(arrowY);

    if (!_colorImage) return;
    Node* parent = _colorArrow->getParent();
    Vec2 world = parent ? parent->convertToWorldSpace(_colorArrow->getPosition())
                        : _colorArrow->getPosition();
    // Only the arrow's height matters: the sample is always taken near the right edge.
    const long row = static_cast<long>(strip->convertToNodeSpace(world).y);
    // With a 40 by 300 image and row 100, 40 * 201 - 5 is pixel 8035: column 35 of row 200 counted
    // from the top, with its four bytes starting at 32140.
    const long w = _colorImage->getWidth();
    const long h = _colorImage->getHeight();
    // The pixel kStripInset in from the right edge, on the row at the arrow's height (rows
    // are stored top first).
    const long offset = 4 * (w * (h - row + 1) - kStripInset);
    // Row 0 works out to one line past the image, so that end is refused here and the bag keeps
    // its colour. The + 3 covers the alpha byte.
    if (offset <= 0 || static_cast<size_t>(offset + 3) >= _colorImage->getDataLen()) return;
    recolour(_colorImage->getData() + offset);
}

void MakeBag::recolour(const uint8_t* rgba) {
    if (_bagIndex <= 0) return;
    Node* bag = bagHolder(_bagIndex);
    if (!bag) return;
    for (Node* child : bag->getChildren()) {
        // arrive leaves a name on the coloured layers and blanks it on the others, so the name is
        // what marks a layer as open to tinting.
        if (child->getName().empty()) continue;
        // The sample goes onto the layers and not into _bagColors, so picking the shape again
        // brings back its default colour.
        child->setColor(Color3B{rgba[0], rgba[1], rgba[2]});
        child->setOpacity(rgba[3]);
    }
    engine::log("r: %f     g: %f      b: %f", double(rgba[0]), double(rgba[1]), double(rgba[2]));
}

void MakeBag::roomTouchEnded(Touch*, Event*) { _isColorMoving = false; }

// --- Lists ---------------------------------------------------------------------------------

const char* MakeBag::markerOf(int list) {
    // Each list sits on the row marker named after it.
    switch (list) {
        case kShapeList:
            return "_bag_bag";
        case kPatternList:
            return "_huawen_bag";
        case kPendantList:
            return "_guashi_bag";
    }
    return "";
}

// Motifs are numbered from 1 again: item 7 gives huawen7_bag.png, item 13 gives tuan3_bag.png.
// Item 0 is the clear entry, which callers sort out first.
std::string MakeBag::patternPicture(int item) {
    return item > 10 ? numbered("tuan%d_bag.png", item - 10) : numbered("huawen%d_bag.png", item);
}

namespace {
struct ListItem {
    std::string picture;
    Size spacing;
};

// An entry's position becomes its item number, so the order is a contract with onListClick and
// patternPicture. Item 0 of the shapes is shape 1, while the other two lists open with a clear
// entry, which makes their item 1 picture 1. An unknown list gives an empty result.
std::vector<ListItem> itemsOf(int list) {
    std::vector<ListItem> items;
    switch (list) {
        case kShapeList:
            for (int i = 0; i < MakeBag::kShapeCount; ++i)
                items.push_back({numbered("_bag%d_bag.png", i + 1),
                                 i >= 3 ? Size{25.f, -35.f} : Size{25.f, 5.f}});
            break;
        case kPatternList:
            items.push_back({"qingchu_bag.png", {15.f, 0.f}});
            for (int i = 1; i <= 10; ++i)
                items.push_back({numbered("_huawen%d_bag.png", i), {15.f, 0.f}});
            for (int i = 1; i <= 10; ++i)
                items.push_back({numbered("_tuan%d_bag.png", i), {15.f, 0.f}});
            break;
        case kPendantList:
            items.push_back({"qingchu_bag.png", {25.f, 0.f}});
            for (int i = 1; i <= 10; ++i)
                items.push_back({numbered("_guashi%d_bag.png", i), {0.f, 5.f}});
            break;
    }
    return items;
}
}  // namespace

ListMediator* MakeBag::currentList() const {
    Node* area = GameReaderManager::getNodeFromParent(_node, "quyu_bag");
    return area ? dynamic_cast<ListMediator*>(area->getChildByTag(kListTag)) : nullptr;
}

void MakeBag::initListContent(int list) {
    Node* area = GameReaderManager::getNodeFromParent(_node, "quyu_bag");
    if (!area) {
        logMissing("BAG", "workshop: no list area \"quyu_bag\"; list %d not shown", list);
        return;
    }
    GameSoundManager::getInstance()->playEffect("jump.mp3");
    // Set before the list is placed, because listMoveIn picks the row marker by it and the
    // callbacks choose their branch by it.
    DropMediator::_curListType = list;

    std::vector<ListIconMediator*> icons;
    for (size_t i = 0; i < itemsOf(list).size(); ++i) {
        const ListItem item = itemsOf(list)[i];
        Sprite* picture = Sprite::create(item.picture);
        picture->setName(item.picture);
        GameListIconMediator* icon =
            GameListIconMediator::initSprite(static_cast<int>(i), picture, "", "", item.spacing);
        icon->setparentNode(this);
        icons.push_back(icon);
    }
    ListMediator* view = ListMediator::create();
    view->setListView(icons, false, area->getContentSize(), list != kPendantList);

    // The list shows its end at once, then slides back to its start; it takes touches only
    // once the slide is over.
    _isListSliding = true;
    view->runSlideEnd(Vec2{area->getContentSize().width, 0.f});
    if (TableView* table = view->getTableView()) table->setTouchEnabled(false);
    // Cancels the opening slide of a list shown a moment ago. Its first step would otherwise clear
    // _isListSliding and move the old view, and the new list would never slide back.
    stopActionByTag(kListSlideTag);
    RefPtr<ListMediator> shown(view);
    auto* slide =
        Sequence::create(DelayTime::create(kListSlideDelay), CallFunc::create([this, shown] {
                             if (!_isListSliding) return;
                             _isListSliding = false;
                             shown->runStartSlideEnd();
                         }),
                         DelayTime::create(ListMediator::kSlideDuration), CallFunc::create([shown] {
                             if (TableView* table = shown->getTableView())
                                 table->setTouchEnabled(true);
                         }));
    slide->setTag(kListSlideTag);
    runAction(slide);

    // Old and new share kListTag, so the old one goes first; with both in the area, currentList
    // could find the wrong one.
    if (Node* old = area->getChildByTag(kListTag)) old->removeFromParent();
    // Placed on its marker's row: the area moves there (listMoveIn) with the list at its
    // origin, however the area moved for the list before.
    view->setPositionY(0.f);
    area->addChild(view, 0, kListTag);
    listMoveIn();
}

void MakeBag::listMoveIn() {
    Node* area = GameReaderManager::getNodeFromParent(_node, "quyu_bag");
    if (!area) return;
    if (Node* marker =
            GameReaderManager::getNodeFromParent(_node, markerOf(DropMediator::_curListType)))
        area->setPositionY(marker->getPositionY());
    Node* desk = GameReaderManager::getNodeFromParent(_node, "zhuomian_bag");
    if (!desk) return;
    // A lowered desk has its middle half its height below zero. At a height of 200 it waits at
    // -100 and rises to 100; once there, the sum below is 200 and the method stops. The half unit
    // absorbs rounding.
    const float deskHeight = desk->getContentSize().height * desk->getScaleY();
    // The desk rises with the first list of the visit, and the list with it.
    if (std::abs(desk->getPositionY() + deskHeight / 2.f) > 0.5f) return;
    desk->runAction(MoveTo::create(kDeskSlideTime, Vec2{desk->getPositionX(), deskHeight / 2.f}));
    if (ListMediator* view = currentList()) {
        // The list starts one desk height lower and moves for the same time, so both rise as one:
        // with a desk of 200, a list resting at 0 starts at -200.
        const Vec2 rest = view->getPosition();
        view->setPositionY(rest.y - deskHeight);
        view->runAction(MoveTo::create(kDeskSlideTime, rest));
    }
}

// --- List callbacks --------------------------------------------------------------------------

void MakeBag::onTouchListBegan(Sprite* sprite, Touch*, int) {
    if (sprite) sprite->setColor(Color3B::gray());
}

void MakeBag::onListClick(Sprite* sprite, int item) {
    // Off from the start of a flight until a piece lands, so a quick double tap does not send two
    // bags.
    if (!_isListClickEnabled) return;
    // Using up the mark here means that one click after a drag is swallowed and the next counts as
    // a pick.
    if (isListTouched()) {
        markListTouched(false);
        return;
    }
    switch (DropMediator::_curListType) {
        case kShapeList:
            flyShape(sprite, item + 1);
            break;
        case kPendantList:
            if (_bagIndex <= 0) return;
            if (item >= 1) {
                // The last argument asks arrive to clear the pendant holders, so the old pendant
                // hangs there until the new one lands.
                dressFlyUp(sprite, numbered("guashi%d_bag.png", item), item, false, true, true);
                // Stored one higher than the item: pendant 3 is kept as 4, and a cleared pendant
                // as 0. saveBagInfo passes the number on in this form.
                _guashiIndex = item + 1;
            } else {
                remvoeAllZhuangshi();
                _guashiIndex = 0;
            }
            break;
        case kPatternList:
            if (_bagIndex <= 0) return;
            // The clear item takes the same path with touming.png, which lands without travel time
            // and, as the newest pattern, displaces whatever the clip held.
            dressFlyUp(sprite, item >= 1 ? patternPicture(item) : std::string("touming.png"), item,
                       false, true, false);
            break;
    }
}

void MakeBag::onBeginTouch(Sprite* sprite, Touch* touch, int item) {
    if (!sprite) return;
    if (DropMediator::_curListType != kPatternList) {
        setDropTargetNode(sprite);
        sprite->setVisible(true);
        sprite->setColor(Color3B::gray());
        return;
    }
    markListTouched(true);
    // Nothing to drag for the clear item, and no front to stamp on before a shape: the
    // icon the list hid for the drag stays in the list.
    if (item == 0 || _bagIndex <= 0) {
        sprite->setVisible(true);
        return;
    }
    Sprite* picture = Sprite::create(patternPicture(item));
    picture->setUserString("frame");
    if (touch) addDropIconSprite(picture, touch->getLocation());
    setDropTargetNode(sprite);
    sprite->setVisible(true);
    sprite->setColor(Color3B::gray());
}

void MakeBag::onMoveTouch(Touch* touch, Sprite*, int) {
    if (DropMediator::_curListType != kPatternList || !touch) return;
    if (Sprite* icon = getDropIcon()) {
        Node* parent = icon->getParent();
        icon->setPosition(parent ? parent->convertToNodeSpace(touch->getLocation())
                                 : touch->getLocation());
    }
}

void MakeBag::onEndTouch(Touch*, Sprite*, int item) {
    // The mark is cleared on every list, so the first tap after a stamp is a pick again.
    markListTouched(false);
    if (DropMediator::_curListType != kPatternList) {
        onEndCallBackManural();
        return;
    }
    // Without a drop icon no drag was begun, as with the clear item or before a shape is picked,
    // so there is nothing to stamp.
    if (!getDropIcon()) return;
    GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
    // dressUp reads the drop icon's position, so it has to run before the drag is handed to the
    // closing callback.
    dressUp(item >= 1 ? patternPicture(item) : std::string("touming.png"));
    onEndCallBackManural();
}

void MakeBag::markListTouched(bool touched) {
    if (ListMediator* list = currentList()) list->setIsTouched(touched);
}

bool MakeBag::isListTouched() const {
    ListMediator* list = currentList();
    return list && list->getIsTouched();
}

// --- Hooks with nothing to do here ---------------------------------------------------------

void MakeBag::onVirtualDropBegin(Touch*) {}
void MakeBag::onVirtualDropMove(Touch*) {}

void MakeBag::onVirtualDropEnd(Touch*) {
    if (DrawImageManager* paint = DrawImageManager::peekInstance()) paint->onEndTouch();
}

void MakeBag::onVirtualEnd(Touch*, const std::string&) {}
