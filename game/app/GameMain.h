// The girl layer: the node a room works on (the girl, or the workshop's design stage) and
// up to three UI panels of the room that the photo layer hides while it is open.
#pragma once

#include "engine/scene/Layer.h"

struct RoomUiFile;

class GameMain : public engine::Layer {
public:
    // The girl layer built last.
    static GameMain* gameMainInstance;

    static GameMain* create();
    bool init() override;
    ~GameMain() override;

    // Open and close the girl's eyes ("zangwu"/"biyan_mask" inside the girl node).
    void Renwuzhengyan();
    void RenwuBiyan();

    int houseIndex = 0;
    engine::Node* girlNode = nullptr;
    engine::Node* uiNode1 = nullptr;
    engine::Node* uiNode2 = nullptr;
    engine::Node* uiNode3 = nullptr;

private:
    void setEyesClosed(bool closed);
    engine::Node* addFromFile(const RoomUiFile& ui);
};
