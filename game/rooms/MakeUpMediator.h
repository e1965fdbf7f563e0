// The makeup room (HOUSE_MAKEUP). A tool bar of ten pages holds boxes that open item
// lists (eyes, hair, earrings, necklace) in a side panel sliding in from the right, and
// brushes, pencils and lipsticks that paint brows, eyeliner, eye shadow, blush and lips
// onto surfaces of the girl's face. Leaving through the menu's back button captures the
// made-up face into GameData for the dress-up room and the show stage.
//
// MakeUpMediator.cpp: set-up, side panel, lists and click ends.
// MakeUpMediatorPaint.cpp: the paint tools, refresh and the face capture.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/draw/DrawType.h"
#include "game/mediators/ButtonMediator.h"

struct RoomStateKey;

class MakeUpMediator : public ButtonMediator {
public:
    static MakeUpMediator* create() { return engine::createAutoreleased<MakeUpMediator>(); }
    ~MakeUpMediator() override;

    void onEnter() override;
    void onExit() override;
    void onVirtualDropBegin(engine::Touch* touch) override;
    // The paint tools' looks while dragged (the table of MakeUpMediatorPaint.cpp).
    DragLook dragLook(const std::string& name) override { return toolLook(name); }
    static DragLook toolLook(const std::string& name);
    // The boxes and bottles of the tray (MakeUpMediator.cpp's table).
    TrayRole trayRole(const std::string& name) override { return boxRole(name); }
    const char* trayDeskName() override { return "zhuomian_mask"; }
    static TrayRole boxRole(const std::string& name);
    void onVirtualDropMove(engine::Touch* touch) override;
    void onVirtualDropEnd(engine::Touch* touch) override;
    void onRun() override;
    void onListClick(engine::Sprite* sprite, int index) override;
    void onVirtualEnd(engine::Touch* touch, const std::string& name) override;
    void onVirtualPage() override;
    // Room hooks: every touch goes to the side panel first; a box press that ends without
    // being a tap still reaches the box rules, so that moveJudge can tell a sideways swipe
    // from a wobbly press; the menu's back button stores the face.
    std::optional<bool> roomTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void roomTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void decodePrintScreenFace() override;

    // Registers surface `spriteName` of the face with the paint engine and starts a stroke
    // at the touch.
    void initMianmo(const std::string& spriteName, const std::string& initImage,
                    const std::string& drawImage, DRAWTYPE type, int radius, bool isAuto,
                    const std::string& loopSound, engine::Touch* touch);
    // Builds the item list of `listType` (0 eyes, 2 hair, 3 earrings, 4 necklace) and
    // slides the panel in.
    void initListContent(int listType);
    void touchEndFunc(engine::Touch* touch, const std::string& name);
    // Paints at the tip of the dragged tool.
    void decodeGameEffect(engine::Touch* touch);

    // The side panel. jiaziMoveOut returns true when the touch lies on one of the boxes
    // that open a list (the panel stays); decodeJiaziMove keeps the panel for a touch in
    // the list area.
    void jiaziMoveIn();
    bool jiaziMoveOut(engine::Touch* touch);
    bool decodeJiaziMove(engine::Touch* touch);

    // Sets the picture of the girl's part `name` to `format` with `index`.
    void dressUp(const std::string& name, const std::string& format, int index, bool sound);
    // Puts the stored hair, earrings and necklace on the girl.
    void addJewel();
    // decodePrintScreenFace (above) captures the made-up face into GameData and releases
    // the previous picture.
    // Clears every painted surface back to its blank picture.
    void refresh();
    // The touch moved 50 or more sideways since it began.
    bool moveJudge(engine::Touch* touch);

    // Move behaviours: each paints at the tool's tip, given in world points.
    void toolsFuncJiemao(engine::Touch* touch);
    void toolsFuncYanying(engine::Touch* touch);
    void toolsFuncSaihong(engine::Touch* touch);
    void toolsFuncChuncai(engine::Touch* touch);
    void toolsFuncYanxian(engine::Touch* touch);
    void toolsFuncYanmei(engine::Touch* touch);

    bool isPanelShown() const { return _isPanelShown; }
    engine::Node* getSidePanel() const { return _sidePanel; }
    engine::Node* getListArea() const { return _listArea; }
    engine::Node* getToolBar() const { return _toolBarNode; }
    // The face sprite ("face_kongbai_makeup") and its children, or null.
    engine::Node* faceNode();
    engine::Sprite* faceChild(const std::string& name);

    // The tool bar's "page" child.
    static engine::Node* _node;
    // The live room, through which the menu's back button reaches it.
    static MakeUpMediator* makeupMediatorInstance;

    // Action tag of the panel's slides; a new slide is refused while one runs.
    static constexpr int kPanelSlideTag = 99;
    // Child tag of the current list in the list area.
    static constexpr int kListTag = 100;
    static constexpr float kPanelSlideTime = 0.2f;

    // Pictures of one paint surface; refresh puts every surface back to its blank.
    struct PaintSurface {
        const char* sprite;
        const char* blank;
    };
    static const PaintSurface kSurfaces[6];

    // For QA scripts: per surface, the colour ("#RRGGBBAA") the last captured face shows at
    // the middle of what was painted on it; empty when nothing was.
    struct FaceProbe {
        std::string surface;
        std::string color;
    };
    static std::vector<FaceProbe> lastFaceProbes;
    // The keys the room adds to the state dump (its entry in the room table).
    static std::vector<RoomStateKey> stateKeys();

private:
    // The number after a box's or bottle's prefix (one character, or the last two).
    static int boxNumber(const std::string& name, const std::string& prefix);
    // Hops the sibling `name` of `box`, the way the base releases a brush from its pot.
    void releaseFromBox(engine::Node* box, const std::string& name);
    // Applies the paint still queued, so a capture or a reset holds the whole last stroke.
    static void flushPaint();
    // Feeds the paint engine the tip (world point) in the surface's node space.
    void paintAt(const std::string& surface, const engine::Vec2& tip);
    // Offsets of the tip from the finger: fx·h·sx to the left, fy·h·sy up.
    void paintAtTip(engine::Touch* touch, const std::string& surface, double fx, double fy,
                    bool anchorRelative);
    void slidePanel(float dx, bool showing);

    engine::Node* _listArea = nullptr;
    engine::Node* _toolBarNode = nullptr;
    // A long list was just built and its slide back to the start has not begun.
    bool _listTeaserPending = false;
    bool _isPanelShown = false;
    engine::Node* _sidePanel = nullptr;
};
