// A room for the mediator tests: loads a test UI file as its reader UI and records every
// hook the tool room calls. What the hooks answer can be set per test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/mediators/ButtonMediator.h"

struct RoomClass;

class TrayTestRoom : public ButtonMediator {
public:
    static TrayTestRoom* create(const std::string& file, int pages) {
        return engine::createAutoreleased<TrayTestRoom>(file, pages);
    }
    // The test room as a room class the room host can build (RoomTable's test override),
    // on `file` with `pages` tray pages whatever the room's own count, with its state keys.
    static RoomClass roomClass(const std::string& file, int pages);
    bool init(const std::string& file, int pages);

    void onVirtualDropBegin(engine::Touch* touch) override;
    void onVirtualDropMove(engine::Touch* touch) override;
    void onVirtualDropEnd(engine::Touch* touch) override;
    // The test content's own tools, then the rooms' tables, so the framework's drags can be
    // tried on any room's tool names.
    DragLook dragLook(const std::string& name) override;
    TrayRole trayRole(const std::string& name) override;
    const char* trayDeskName() override { return "zhuomian_mask"; }
    bool onVirtualAutoDrop() override { return autoDrop; }
    bool onVirtualDrop() override { return allowDrop; }
    void onVirtualEnd(engine::Touch* touch, const std::string& name) override;
    void onVirtualPage() override { ++pageChanges; }
    void onVirtualEndAction() override { ++endActions; }
    // The room's own touch steps, run by the base while this room is the host's room.
    std::optional<bool> roomTouchBegan(engine::Touch*, engine::Event*) override {
        ++roomSteps;
        return ownTouchBegan;
    }
    void roomTouchMoved(engine::Touch*, engine::Event*) override { ++roomSteps; }
    void roomTouchEnded(engine::Touch*, engine::Event*) override { ++roomSteps; }
    bool allowsTrayScroll() override { return trayScrolls; }

    engine::Node* item(const std::string& name);

    bool autoDrop = true;
    bool allowDrop = true;
    // Set: the room answers every touch-began itself, as the workshop does.
    std::optional<bool> ownTouchBegan;
    bool trayScrolls = true;
    int roomSteps = 0;
    int dropBegins = 0;
    int dropMoves = 0;
    int dropEnds = 0;
    int pageChanges = 0;
    int endActions = 0;
    std::vector<std::string> taps;
};
