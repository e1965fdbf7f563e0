// A room for the mediator tests: loads a test UI file as its reader UI and records every
// hook the tool room calls. What the hooks answer can be set per test.
#pragma once

#include <string>
#include <vector>

#include "game/mediators/ButtonMediator.h"

class TrayTestRoom : public ButtonMediator {
public:
    static TrayTestRoom* create(const std::string& file, int pages) {
        return engine::createAutoreleased<TrayTestRoom>(file, pages);
    }
    bool init(const std::string& file, int pages);

    void onVirtualDropBegin(engine::Touch* touch) override;
    void onVirtualDropMove(engine::Touch* touch) override;
    void onVirtualDropEnd(engine::Touch* touch) override;
    bool onVirtualAutoDrop() override { return autoDrop; }
    bool onVirtualDrop() override { return allowDrop; }
    void onVirtualEnd(engine::Touch* touch, const std::string& name) override;
    void onVirtualPage() override { ++pageChanges; }
    void onVirtualEndAction() override { ++endActions; }

    engine::Node* item(const std::string& name);

    bool autoDrop = true;
    bool allowDrop = true;
    int dropBegins = 0;
    int dropMoves = 0;
    int dropEnds = 0;
    int pageChanges = 0;
    int endActions = 0;
    std::vector<std::string> taps;
};
