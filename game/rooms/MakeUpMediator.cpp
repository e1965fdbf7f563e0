// The makeup room: set-up, the side panel with its item lists, and the click ends of the
// tool bar's boxes. Painting and the face capture are in MakeUpMediatorPaint.cpp.
#include "game/rooms/MakeUpMediator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TableView.h"
#include "game/app/GameMain.h"
#include "game/app/GameSoundManager.h"
#include "game/draw/DrawImageManager.h"
#include "game/mediators/GameListIconMediator.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/ListMediator.h"
#include "game/mediators/Names.h"
#include "game/state/GameData.h"
#include "game/state/GameStatic.h"

using namespace engine;

// Loads the tool bar and a hidden side panel, dresses the girl in the stored choices, and turns
// presses on boxes into an item list or a brush hop. A touch first passes roomTouchBegan, which
// may slide the panel out; its end reaches touchEndFunc through onVirtualEnd or roomTouchEnded,
// and the box's branch there calls initListContent or releaseFromBox. A picked list item arrives
// in onListClick, which reads DropMediator::_curListType to know which part to change.
// _isPanelShown and the slide's action tag keep panel slides from overlapping. onRun has to come
// first, as it loads the nodes the rest works on.
Node* MakeUpMediator::_node = nullptr;
MakeUpMediator* MakeUpMediator::makeupMediatorInstance = nullptr;
// Both pointers are static and outlive a room, so they are cleared here together; a stale one
// would point into a node tree that is gone.
const StaticReset kReset{[] {
    MakeUpMediator::makeupMediatorInstance = nullptr;
    MakeUpMediator::_node = nullptr;
}};

namespace {
// Measured sideways only, while kTapDistance below applies to both axes. An end 30 units to the
// side is therefore no tap, yet no swipe either, and still counts as a press on the box.
constexpr float kMoveJudgeDistance = 50.f;
constexpr float kTapDistance = 20.f;
constexpr float kTeaserDelay = 0.02f;
// More items than this get the end-to-start slide that shows the list goes on.
constexpr int kTeaserMinItems = 5;

// The pattern must hold exactly two int conversions. Results longer than 127 characters are cut
// off by snprintf.
std::string format2(const char* pattern, int a, int b) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

// The boxes whose press keeps the side panel in (the panel then shows their list).
bool keepsPanel(const std::string& name) {
    // The four list boxes must match exactly; rfind at position 0 is a prefix test, since the
    // bottles carry a number after their name.
    return name == "eyebox_makeup" || name == "hairbox_makeup" || name == "earringbox_makeup" ||
           name == "necklacebox_makeup" || name.rfind("eyeliner_bottle", 0) == 0;
}

// The boxes and bottles whose click-end rules test moveJudge (and the earring box).
bool isBoxRule(const std::string& name) {
    // Uses the same mix of substring and exact tests as touchEndFunc, so a name accepted here
    // finds its branch there.
    return contains(name, "eyebox_makeup") || contains(name, "eyeliner_bottle") ||
           name == "hairbox_makeup" || name == "earringbox_makeup" || name == "necklacebox_makeup";
}

// Describes one list: how many items it has and how the picture name of each is formed.
struct ListType {
    int items;
    // Icon picture of item i: `zeroIcon` for i = 0 when given, else `icon` with i + shift.
    const char* icon;
    const char* zeroIcon;
    // Added to the item index before it goes into `icon`: 1 where the pictures count from 1, 0
    // where item 0 has its own zeroIcon.
    int shift;
};

// The type numbers are those touchEndFunc passes and onListClick switches on, so the three must
// change together. An unknown type gives an empty list.
ListType listType(int type) {
    switch (type) {
        case 0:
            return {12, "eye_box%d.png", nullptr, 1};
        case 2:
            return {10, "_hair%d.png", nullptr, 1};
        case 3:
            return {13, "_earring%d.png", "x.png", 0};
        case 4:
            return {13, "_necklace%d.png", "x.png", 0};
        default:
            return {0, "", nullptr, 0};
    }
}
}  // namespace

MakeUpMediator::~MakeUpMediator() = default;

// --- Set-up ---------------------------------------------------------------------------

void MakeUpMediator::onEnter() {
    // Cleared before onRun loads a hidden panel, so that flag and panel agree when the first list
    // is opened.
    _isPanelShown = false;
    onRun();
    ButtonMediator::onEnter();
}

void MakeUpMediator::onExit() {
    // Flushes the queued paint and blanks the painted surfaces before the base class handles the
    // exit.
    refresh();
    ButtonMediator::onExit();
}

void MakeUpMediator::onRun() {
    // The tool bar, which is the room's UI for the tray and the photo layer.
    _toolBarNode = GameReaderManager::getNodeReaderFile("makeup_ui.csb", "bottom", 2);
    if (_toolBarNode) {
        addChild(_toolBarNode);
        setReaderUINode(_toolBarNode);
        // jiaziMoveOut searches the children of this node's children for boxes; when it is null
        // that search is skipped and any touch may close the panel.
        _node = GameReaderManager::getNodeFromParent(_toolBarNode, "page");
    } else {
        logMissing("MAKEUP", "makeup room: no tool bar (\"makeup_ui.csb\")");
        // Being static, the pointer could still hold the previous room's node, so a failed load
        // has to clear it.
        _node = nullptr;
    }
    if (GameMain::gameMainInstance) GameMain::gameMainInstance->uiNode1 = this;

    // The side panel waits off screen to the right.
    _sidePanel = GameReaderManager::getNodeReaderFile("makeup_ui2.csb", "right_center", 2);
    if (_sidePanel) {
        addChild(_sidePanel);
        _sidePanel->setVisible(false);
        // Shifts the panel right by half its scaled width, the distance both slides use. At width
        // 400 and scale 1 it starts 200 to the right, and jiaziMoveIn brings it back by 200;
        // change the three places together.
        _sidePanel->setPositionX(_sidePanel->getPositionX() + _sidePanel->getContentSize().width *
                                                                  _sidePanel->getScaleX() * 0.5f);
        _listArea = GameReaderManager::getNodeFromParent(_sidePanel, "quyu_zhuomian2_makeup");
    } else {
        logMissing("MAKEUP", "makeup room: no side panel (\"makeup_ui2.csb\")");
        // With no list area initListContent returns at once, so the boxes open nothing but the
        // room still runs.
        _listArea = nullptr;
    }

    showAs(makeupMediatorInstance);
    addJewel();
}

Node* MakeUpMediator::faceNode() {
    return GameReaderManager::getNodeFromParent(getPlayerNode(), "face_kongbai_makeup");
}

Sprite* MakeUpMediator::faceChild(const std::string& name) {
    return GameReaderManager::getSpriteFromParent(faceNode(), name);
}

// Looks for the part on the girl first and on her face second, which lets one call serve both hair
// and eyes. A part found in neither place is logged and nothing changes, though the sound has
// already played.
void MakeUpMediator::dressUp(const std::string& name, const std::string& pattern, int index,
                             bool sound) {
    if (sound) GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
    auto* part = GameReaderManager::getSpriteFromParent(getPlayerNode(), name);
    if (!part) part = faceChild(name);
    if (!part) {
        logMissingOnce("MAKEUP", name, "makeup room: the girl has no \"%s\"", name.c_str());
        return;
    }
    part->setTexture(numbered(pattern.c_str(), index));
}

void MakeUpMediator::addJewel() {
    GameData* data = GameData::getInstance();
    Node* girl = getPlayerNode();
    // A stored hairstyle replaces the hair the girl arrived with, so that node is hidden or both
    // would show.
    if (data->getHairIndex() > 0)
        if (Node* arrived = GameReaderManager::getNodeFromParent(girl, "chushihair_makeup"))
            if (arrived->isVisible()) arrived->setVisible(false);
    // Hair is set even for index 0, which asks for hair0_makeup.png; earrings and necklace with
    // index 0 are left as they were loaded.
    dressUp("hair_makeup", "hair%d_makeup.png", data->getHairIndex(), false);
    if (data->getEarringIndex() != 0)
        dressUp("earring_makeup", "earring%d_makeup.png", data->getEarringIndex(), false);
    if (data->getNecklaceIndex() != 0)
        dressUp("necklace_makeup", "necklace%d_makeup.png", data->getNecklaceIndex(), false);
}

// --- Side panel -----------------------------------------------------------------------

void MakeUpMediator::slidePanel(float dx, bool showing) {
    Action* move;
    if (showing) {
        move = MoveBy::create(kPanelSlideTime, Vec2{dx, 0.f});
    } else {
        // The list is removed and the panel hidden only after the slide, so the items stay visible
        // while they move out.
        move = Sequence::create(MoveBy::create(kPanelSlideTime, Vec2{dx, 0.f}),
                                CallFunc::create([this] {
                                    if (_listArea) _listArea->removeChildByTag(kListTag);
                                    if (_sidePanel) _sidePanel->setVisible(false);
                                }));
    }
    // The tag sits on the whole action, so on the way out getActionByTag finds it until the
    // closing callback has run too.
    move->setTag(kPanelSlideTag);
    // The panel is used unchecked here; both callers test it for null first.
    _sidePanel->runAction(move);
}

void MakeUpMediator::jiaziMoveIn() {
    if (!_sidePanel) return;
    // Refused during a slide in either direction, because MoveBy is relative: two overlapping
    // slides would add up and leave the panel in the wrong place.
    if (_sidePanel->getActionByTag(kPanelSlideTag) || _isPanelShown) return;
    _sidePanel->setVisible(true);
    _isPanelShown = true;
    slidePanel(-_sidePanel->getContentSize().width * _sidePanel->getScaleX() * 0.5f, true);
}

// True means only that a list box or eyeliner bottle was hit. False covers both a panel that
// starts to leave and one that was already hidden or still sliding.
bool MakeUpMediator::jiaziMoveOut(Touch* touch) {
    if (!_sidePanel || !_isPanelShown || !_sidePanel->isVisible()) return false;
    if (touch && _node) {
        const Vec2& p = touch->getLocation();
        const std::vector<Node*>& pages = _node->getChildren();
        // Pages and their items are walked from last to first, so where boxes overlap the later
        // child wins.
        for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
            const std::vector<Node*>& items = (*page)->getChildren();
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                Node* item = *it;
                if (item->getName() == "noclick" || !keepsPanel(item->getName())) continue;
                if (!GameOther::getIsClickNode(item, p)) continue;
                // The box becomes the click target here, which is the node touchEndFunc and
                // roomTouchEnded later ask for.
                setClickTargetNode(item);
                return true;
            }
        }
    }
    if (_sidePanel->getActionByTag(kPanelSlideTag)) return false;
    // Drops when the slide starts, not when it ends; until then the action tag is what blocks a
    // new slide.
    _isPanelShown = false;
    slidePanel(_sidePanel->getContentSize().width * _sidePanel->getScaleX() * 0.5f, false);
    return false;
}

bool MakeUpMediator::decodeJiaziMove(Touch* touch) {
    // A touch inside the list area belongs to the list, so jiaziMoveOut is not called and the
    // panel stays.
    if (touch && _isPanelShown && _listArea &&
        GameOther::getIsClickNode(_listArea, touch->getLocation(), false))
        return true;
    return jiaziMoveOut(touch);
}

// Without a touch there is no box to test, so turning the page closes the panel unless it is still
// sliding.
void MakeUpMediator::onVirtualPage() { jiaziMoveOut(nullptr); }

// --- Item lists -----------------------------------------------------------------------

void MakeUpMediator::initListContent(int type) {
    if (!_listArea) return;
    // While the shown list is still scrolling, a new request is dropped before the sound and
    // before _curListType changes, so the type keeps matching the list on screen.
    if (auto* current = dynamic_cast<ListMediator*>(_listArea->getChildByTag(kListTag))) {
        TableView* table = current->getTableView();
        if (table && table->getContainer() &&
            table->getContainer()->getNumberOfRunningActions() > 0)
            return;
    }
    GameSoundManager::getInstance()->playEffect("jump.mp3");
    DropMediator::_curListType = type;

    const ListType kind = listType(type);
    std::vector<ListIconMediator*> icons;
    for (int i = 0; i < kind.items; ++i) {
        // For type 3, item 0 gets "x.png" and item 1 "_earring1.png"; for type 0, item 0 gets
        // "eye_box1.png".
        std::string file =
            i == 0 && kind.zeroIcon ? kind.zeroIcon : numbered(kind.icon, i + kind.shift);
        Sprite* picture = Sprite::create(file);
        picture->setName(file);
        GameListIconMediator* icon =
            GameListIconMediator::initSprite(i, picture, "", "", Size{0.f, 0.f});
        icon->setparentNode(this);
        icons.push_back(icon);
    }

    ListMediator* list = ListMediator::create();
    const Size size = _listArea->getContentSize();
    list->setListView(icons, true, size, false);
    TableView* table = list->getTableView();
    // The list answers taps only once its opening slide is over.
    if (table) table->setCellTouchReporting(false);
    // The known types have 10 to 13 items and all take this branch; the short branch serves the
    // empty list of an unknown type.
    if (kind.items > kTeaserMinItems) {
        _listTeaserPending = true;
        list->runSlideEnd(Vec2{0.f, size.height});
        // The sequence runs on the room and not on the list, so it goes on after the list is
        // replaced. That is why both callbacks check what is still shown before they act.
        runAction(Sequence::create(
            // Held: a list replaced within the delay must still be safe to look at.
            DelayTime::create(kTeaserDelay),
            CallFunc::create([this, held = RefPtr<ListMediator>(list)] {
                if (!_listTeaserPending) return;
                _listTeaserPending = false;
                if (held->getParent()) held->runEndSlideStart();
            }),
            DelayTime::create(ListMediator::kSlideDuration), CallFunc::create([this, type] {
                // Only the list that is still shown is woken up.
                auto* shown = _listArea
                                  ? dynamic_cast<ListMediator*>(_listArea->getChildByTag(kListTag))
                                  : nullptr;
                // If list 0 gives way to list 2 during the wait, the first sequence finds type 2
                // instead of 0 and leaves the new list to its own sequence.
                if (shown && shown->getTableView() && DropMediator::_curListType == type)
                    shown->getTableView()->setCellTouchReporting(true);
            })));
    } else if (table) {
        // A short list has no slide to wait for.
        table->setCellTouchReporting(true);
    }

    // The old list goes before the new one takes the same tag, so a lookup by kListTag finds a
    // single list. If the panel is already out, jiaziMoveIn does nothing and only the content
    // changes.
    _listArea->removeChildByTag(kListTag);
    _listArea->addChild(list, 0, kListTag);
    jiaziMoveIn();
}

// Sets the chosen picture according to the list that is open, then takes the grey off both the
// changed part and the tapped icon. An unknown type returns before either.
void MakeUpMediator::onListClick(Sprite* sprite, int index) {
    GameData* data = GameData::getInstance();
    Node* girl = getPlayerNode();
    Node* changed = nullptr;
    switch (DropMediator::_curListType) {
        case 0:
            // List items count from 0 and the eye pictures from 1, so the first item gives
            // eye1.png. Unlike the other three kinds, the eye choice is not stored in GameData.
            dressUp("eye_makeup", "eye%d.png", index + 1, true);
            changed = faceChild("eye_makeup");
            break;
        case 2:
            dressUp("hair_makeup", "hair%d_makeup.png", index + 1, true);
            // Stored with the same shift as the picture, so addJewel can put the number straight
            // into its pattern.
            data->setHairIndex(index + 1);
            if (Node* arrived = GameReaderManager::getNodeFromParent(girl, "chushihair_makeup"))
                if (arrived->isVisible()) arrived->setVisible(false);
            changed = GameReaderManager::getNodeFromParent(girl, "hair_makeup");
            break;
        case 3:
            // Item 0 takes the earring off by showing "touming.png". The index is stored
            // unshifted, and addJewel skips a stored 0.
            if (index == 0)
                dressUp("earring_makeup", "touming.png", 0, true);
            else
                dressUp("earring_makeup", "earring%d_makeup.png", index, true);
            data->setEarringIndex(index);
            changed = GameReaderManager::getNodeFromParent(girl, "earring_makeup");
            break;
        case 4:
            if (index == 0)
                dressUp("necklace_makeup", "touming.png", 0, true);
            else
                dressUp("necklace_makeup", "necklace%d_makeup.png", index, true);
            data->setNecklaceIndex(index);
            changed = GameReaderManager::getNodeFromParent(girl, "necklace_makeup");
            break;
        default:
            return;
    }
    GameOther::changeGRAYNodeToWhite(changed);
    GameOther::changeGRAYNodeToWhite(sprite);
}

// --- Click ends -----------------------------------------------------------------------

bool MakeUpMediator::moveJudge(Touch* touch) {
    // A sideways distance of 49 is still a press and 50 is a swipe; vertical movement is ignored.
    // Without a touch the answer is false, so callers treat it as a press.
    return touch && std::fabs(touch->getLocation().x - _beganPos.x) >= kMoveJudgeDistance;
}

int MakeUpMediator::boxNumber(const std::string& name, const std::string& prefix) {
    // "blush_box7" is one character longer than its prefix and gives 7; "blush_box12" falls
    // through to its last two characters and gives 12. A bare "blush_box" ends in "ox", which atoi
    // turns into 0. Numbers above 99 would lose their leading digits.
    if (name.size() == prefix.size() + 1) return std::atoi(name.substr(prefix.size()).c_str());
    if (name.size() < 2) return 0;
    return std::atoi(name.substr(name.size() - 2).c_str());
}

void MakeUpMediator::releaseFromBox(Node* box, const std::string& name) {
    // The brush is looked up among the box's siblings, so both must lie under the same parent
    // node.
    Node* brush = box && box->getParent() ? box->getParent()->getChildByName(name) : nullptr;
    if (!brush) {
        logMissingOnce("MAKEUP", name, "makeup room: no \"%s\" beside its box", name.c_str());
        return;
    }
    // The hop does not end the press (the base's hop would clear whatever is pressed then).
    if (brush->getNumberOfRunningActions() > 0) return;
    // Reached only when the brush has no action running, so pressing the box again during a hop
    // does not start a second one.
    hop(brush, [this](Node* n) { decodeYingZi(n, true); });
}

// Settles how a box behaves while held; what its release does is decided by name in touchEndFunc,
// so a new box usually needs an entry in both.
ButtonMediator::TrayRole MakeUpMediator::boxRole(const std::string& name) {
    using Press = TrayRole::Press;
    // The holders a brush hops out of, the boxes that open a list, the pencils' bottles (held
    // and released, never pulled out); each shows its shadow again when let go.
    static const TrayRow kRows[] = {
        {"eye_shadow_box",
         false,
         {.press = Press::Bottle, .staysInTray = true, .shadowShows = true}},
        {"browbrushtong",
         false,
         {.press = Press::Bottle, .staysInTray = true, .shadowShows = true}},
        {"blush_box", false, {.press = Press::Bottle, .staysInTray = true, .shadowShows = true}},
        {"eyebox_makeup",
         false,
         {.press = Press::Box, .staysInTray = true, .shadowShows = true, .flashPicks = true}},
        {"earringbox_makeup",
         false,
         {.press = Press::Box, .staysInTray = true, .shadowShows = true}},
        {"necklacebox_makeup",
         false,
         {.press = Press::Box, .staysInTray = true, .shadowShows = true}},
        {"hairbox_makeup", false, {.press = Press::Box, .staysInTray = true, .shadowShows = true}},
        {"eyeliner_bottle", false, {.staysInTray = true, .shadowShows = true}},
        {"eye_box", false, {.staysInTray = true}},
        // The desk under the tray takes the presses beside every tool.
        {"zhuomian_mask", true, {.staysInTray = true, .noShadow = true}},
    };
    return roleIn(kRows, name);
}

void MakeUpMediator::onVirtualEnd(Touch* touch, const std::string& name) {
    touchEndFunc(touch, name);
}

// Taps come in through onVirtualEnd and longer box presses through roomTouchEnded. Box branches
// take the grey off the box even after a swipe, so it never stays grey when nothing opens.
void MakeUpMediator::touchEndFunc(Touch* touch, const std::string& name) {
    Node* box = getClickTargetNode();
    // peekInstance can return null, and then there is no stroke to end.
    auto endStroke = [] {
        if (DrawImageManager* paint = DrawImageManager::peekInstance()) paint->onEndTouch();
    };
    if (contains(name, "eyeliner_pencil") || contains(name, "eyebrow_pencil")) {
        endStroke();
    } else if (contains(name, "eyebox_makeup")) {
        if (!moveJudge(touch)) initListContent(0);
        GameOther::changeGRAYNodeToWhite(box);
    } else if (contains(name, "eyeliner_bottle")) {
        if (!moveJudge(touch))
            releaseFromBox(box, numbered("eyeliner_pencil%d", boxNumber(name, "eyeliner_bottle")));
        GameOther::changeGRAYNodeToWhite(box);
    } else if (name == "hairbox_makeup") {
        if (!moveJudge(touch)) initListContent(2);
        GameOther::changeGRAYNodeToWhite(box);
    } else if (name == "earringbox_makeup") {
        // This box skips moveJudge, so its list opens even when the finger moved 50 or more
        // sideways.
        initListContent(3);
        GameOther::changeGRAYNodeToWhite(box);
    } else if (name == "necklacebox_makeup") {
        if (!moveJudge(touch)) initListContent(4);
        GameOther::changeGRAYNodeToWhite(box);
    } else if ((contains(name, "browbrush") && !contains(name, "browbrushtong")) ||
               contains(name, "eye_shadow_brush") || contains(name, "blush_brush") ||
               contains(name, "lipstick")) {
        endStroke();
    } else if (contains(name, "browbrushtong")) {
        // "browbrushtong" contains "browbrush", so the brush branch above excludes it by name. The
        // holder "browbrushtong3" releases "browbrush3_1".
        if (!moveJudge(touch))
            releaseFromBox(box, format2("browbrush%d_%d", boxNumber(name, "browbrushtong"), 1));
        GameOther::changeGRAYNodeToWhite(box);
    } else if (contains(name, "eye_shadow_box")) {
        if (!moveJudge(touch))
            releaseFromBox(box, numbered("eye_shadow_brush%d", boxNumber(name, "eye_shadow_box")));
        GameOther::changeGRAYNodeToWhite(box);
    } else if (contains(name, "blush_box")) {
        if (!moveJudge(touch))
            releaseFromBox(box, numbered("blush_brush%d", boxNumber(name, "blush_box")));
        GameOther::changeGRAYNodeToWhite(box);
    }
}

std::optional<bool> MakeUpMediator::roomTouchBegan(Touch* touch, Event*) {
    // The result is ignored and the answer is nullopt either way. The call is made for its
    // effects: sliding the panel out or making a box the click target.
    decodeJiaziMove(touch);
    return std::nullopt;
}

void MakeUpMediator::roomTouchEnded(Touch* touch, Event*) {
    // The base reports only taps (within 20 units) to onVirtualEnd; a box press that ended
    // further off is judged here, while it is still the pressed item.
    Node* target = getClickTargetNode();
    // Skips touches that ended a drag and items without box rules; brush holders such as
    // "blush_box" are not covered, so only onVirtualEnd serves them.
    if (!touch || !target || getDropTargetNode() || !isBoxRule(target->getName())) return;
    const Vec2& p = touch->getLocation();
    const bool tap =
        std::fabs(_beganPos.x - p.x) < kTapDistance && std::fabs(_beganPos.y - p.y) < kTapDistance;
    // Taps are left out because the base reports them already, and the box would act twice. An end
    // 30 to the side comes through here and opens the list; at 60 moveJudge stops it, though not
    // for the earring box.
    if (!tap) touchEndFunc(touch, target->getName());
}
