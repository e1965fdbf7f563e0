// Stands in for a room that is not built yet: it takes what the room host hands a room,
// shows nothing of its own (the backdrop and girl layer around it stay visible) and only
// lets the menu look at touches. The operations other parts ask of the real room are
// skipped, each with one log line.
#pragma once

#include "engine/scene/Layer.h"
#include "game/mediators/RoomHooks.h"

class RoomStandIn : public engine::Layer, public RoomHooks {
public:
    bool init() override;
    void onEnter() override;

    void setPageMaxNum(int pages) { pageMaxNum_ = pages; }
    int getPageMaxNum() const { return pageMaxNum_; }
    void setPlayerNode(engine::Node* node) { playerNode_ = node; }
    engine::Node* getPlayerNode() const { return playerNode_; }
    void setReaderUINode(engine::Node* node) { readerUINode_ = node; }
    engine::Node* getReaderUINode() const { return readerUINode_; }

protected:
    // Logs, once per step, that the room for `step` is not built.
    static void skipped(const char* step);

private:
    int pageMaxNum_ = 1;
    engine::Node* playerNode_ = nullptr;
    engine::Node* readerUINode_ = nullptr;
};

// One stand-in class per room name, so the room host creates rooms by their own classes.
#define MAKEOVER_ROOM_STAND_IN_CREATE(Name) \
    static Name* create() { return engine::createAutoreleased<Name>(); }
