/*
 * Builds a room from a single UI file, so that tray handling can be driven and observed without a
 * real room. init loads the file and hands its node and page count to the base, and the drop and
 * tap callbacks only record what reaches them. roomClass packs the maker together with the state
 * that can be read by name. dragLook and trayRole decide how a named tool behaves, asking this
 * room's own table first and then the mask, dress-up and make-up rooms.
 */
#include "testroom/TrayTestRoom.h"

#include "engine/base/Log.h"
#include "game/app/RoomTable.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/Names.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/MakeUpMediator.h"
#include "game/rooms/MaskMediator.h"

bool TrayTestRoom::init(const std::string& file, int pages) {
    if (!ButtonMediator::init()) return false;
    engine::Node* ui = GameReaderManager::getNodeReaderFile(file, "center", 0);
    // Stops before anything is attached, and the maker in roomClass logs the file name when it
    // gets no room.
    if (!ui) return false;
    addChild(ui);
    setReaderUINode(ui);
    setPageMaxNum(pages);
    return true;
}

void TrayTestRoom::onVirtualDropBegin(engine::Touch*) { ++dropBegins; }
void TrayTestRoom::onVirtualDropMove(engine::Touch*) { ++dropMoves; }
void TrayTestRoom::onVirtualDropEnd(engine::Touch*) { ++dropEnds; }
void TrayTestRoom::onVirtualEnd(engine::Touch*, const std::string& name) { taps.push_back(name); }

engine::Node* TrayTestRoom::item(const std::string& name) {
    return GameOther::seekNodeByName(getReaderUINode(), name);
}

namespace {
// Having no target is a normal state between touches, so it reads as an empty value and the null
// node is not followed.
RoomStateValue nameOrNull(const engine::Node* node) {
    return node ? RoomStateValue{node->getName()} : RoomStateValue{};
}
}  // namespace

RoomClass TrayTestRoom::roomClass(const std::string& file, int pages) {
    using Key = RoomStateKey;
    using R = TrayTestRoom;
    std::vector<RoomStateKey> keys = {
        Key::read<R>("TrayTestRoom.taps", [](R& r) { return static_cast<int>(r.taps.size()); }),
        Key::read<R>("TrayTestRoom.tapped", [](R& r) { return r.taps; }),
        Key::member("TrayTestRoom.dropBegins", &R::dropBegins),
        Key::member("TrayTestRoom.dropMoves", &R::dropMoves),
        Key::member("TrayTestRoom.dropEnds", &R::dropEnds),
        Key::member("TrayTestRoom.pageChanges", &R::pageChanges),
        Key::member("TrayTestRoom.endActions", &R::endActions),
        Key::read<R>("TrayTestRoom.currentPage", [](R& r) { return r.getCurrentPage(); }),
        Key::read<R>("TrayTestRoom.clickTarget",
                     [](R& r) { return nameOrNull(r.getClickTargetNode()); }),
        Key::read<R>("TrayTestRoom.dropTarget",
                     [](R& r) { return nameOrNull(r.getDropTargetNode()); }),
        Key::member("TrayTestRoom.autoDrop", &R::autoDrop),
        Key::member("TrayTestRoom.allowDrop", &R::allowDrop),
    };
    // The maker holds its own copies of the file name and page count, because it runs after
    // roomClass has returned.
    return {"TrayTestRoom",
            [file, pages](int, engine::Node* girlNode) -> engine::Node* {
                TrayTestRoom* room = TrayTestRoom::create(file, pages);
                if (!room) {
                    engine::logWarning("TESTROOM", "cannot build the test room from %s",
                                       file.c_str());
                    return nullptr;
                }
                room->setPlayerNode(girlNode);
                engine::log("test room built from %s", file.c_str());
                return room;
            },
            std::move(keys)};
}

DropMediator::DragLook TrayTestRoom::dragLook(const std::string& name) {
    struct Row {
        const char* name;
        bool whole;
        DragLook look;
    };
    static const Row kRows[] = {
        {"naiping", true, {.copiesFrame = true}},
        {"kuang_xguang_gongju", true, {.fliesHome = false}},
    };
    if (const Row* row = firstMatch(kRows, name)) return row->look;
    if (MaskMediator::toolNamed(name)) return MaskMediator::toolLook(name);
    // Only this exact name goes to the dress-up room; other names not matched so far fall through
    // to make-up, whose answer is final.
    if (name == "mobang_shoes") return DressUpMediator::toolLook(name);
    return MakeUpMediator::toolLook(name);
}

ButtonMediator::TrayRole TrayTestRoom::trayRole(const std::string& name) {
    using Press = TrayRole::Press;
    static const TrayRow kRows[] = {
        {"pingzi", true, {.press = Press::Flash, .staysInTray = true}},
        {"yingzi", true, {.press = Press::Ignored}},
        {"naiping", true, {.shadowIsChild = true}},
        {"tuopan_yueqi", false, {.ignoredGroup = true}},
        {"_muchai_xue_dongwu", false, {.press = Press::PicksOther, .other = "muchai_dongwu"}},
        {"dahuoshi1_dongwu", false, {.press = Press::Refused}},
        {"tuopan_dongwu", false, {.press = Press::Refused}},
        {"naifen_dongwu", false, {.press = Press::Box}},
        {"reshuihu_dongwu", false, {.press = Press::Box}},
    };
    // The first matching row wins, so this room's rows override what the shared rooms would say
    // about the same name.
    for (const TrayRow& row : kRows)
        if (nameMatches(name, row.name, row.whole)) return row.role;
    if (MaskMediator::toolNamed(name)) return MaskMediator::toolNamed(name)->tray;
    const TrayRole dressUp = DressUpMediator::boxRole(name);
    // Pick is taken to mean that dress-up has no special role for the name, so make-up is asked
    // next. Any other press settles it here.
    if (dressUp.press != Press::Pick) return dressUp;
    return MakeUpMediator::boxRole(name);
}
