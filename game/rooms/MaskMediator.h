// The spa room (HOUSE_SPA): facial care on the girl's face from "mask.csb" with the tools of
// "mask_ui.csb" on five tray pages. Only the hair-clip tray answers until both clips are in;
// then the tool bar opens, and the tray pages scroll once every mud spot is wiped. Each tool
// is one row of the room's tool table (MaskMediatorTools.cpp), found by the dragged or
// tapped node's name; the
// three face masks are painted on "zangwu"/"mianmo_kongbai" by the paint engine, and every
// page change washes the half-painted mask away.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/input/EventListener.h"
#include "engine/particle/ParticleSystem.h"
#include "game/draw/DrawType.h"
#include "game/mediators/ButtonMediator.h"

class MaskMediator : public ButtonMediator {
public:
    static MaskMediator* create();

    ~MaskMediator() override;
    void onEnter() override;
    void onExit() override;
    // Used once, 1.5 s after set-up, to slide the clip tray in.
    void update(float dt) override;
    std::optional<bool> roomTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // All touches at once: the two-finger squeeze under the magnifier.
    virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onVirtualDropBegin(engine::Touch* touch) override;
    void onVirtualDropMove(engine::Touch* touch) override;
    void onVirtualDropEnd(engine::Touch* touch) override;
    DragLook dragLook(const std::string& name) override { return toolLook(name); }
    TrayRole trayRole(const std::string& name) override;
    const char* trayDeskName() override { return "zhuomian_mask"; }
    void onRun() override;
    void onVirtualEnd(engine::Touch* touch, const std::string& name) override;
    void onVirtualPage() override;
    // The tray pages stay still until the last mud spot is gone.
    bool allowsTrayScroll() override { return _allMudWiped; }

    // The tool bar's "page", through which the eye masks find their page-4 icons again.
    static engine::Node* _node;

    void refresh();
    // Registers "zangwu"/spriteName with the paint engine and starts a stroke at the touch.
    void initMianmo(const std::string& spriteName, const std::string& initImage,
                    const std::string& drawImage, DRAWTYPE type, int radius, bool isAuto,
                    const std::string& loopSound, engine::Touch* touch);
    // Washes the painted face mask off: blank picture, canvas reloaded, steam stopped.
    void clearMainMo();
    void setColorGray(bool gray);
    static void setPointMuti();
    static void setPointSingle();
    // A tap on a tool (no drag).
    void touchEndFunc(engine::Touch* touch, const std::string& name, int index);
    // The drag dispatch of every finger move.
    void decodeGameEffect(engine::Touch* touch);

    // One tool of the room: its name (whole, or a part of it), how it looks while dragged,
    // and what the room does when its drag begins, at every move, when the drag ends (then
    // too whether the girl looks ahead again) and when it is tapped. Rows are matched in
    // table order; a step left null does nothing.
    using Step = void (MaskMediator::*)(engine::Touch*);
    struct Tool {
        const char* name;
        bool whole;
        DragLook look;
        Step dropBegin = nullptr;
        Step effect = nullptr;
        Step dropEnd = nullptr;
        bool facesAhead = false;
        Step tapped = nullptr;
        TrayRole tray;
    };
    static const std::vector<Tool>& tools();
    // The row of the tool named `name`, or null.
    static const Tool* toolNamed(const std::string& name);
    static DragLook toolLook(const std::string& name);

    // Tool behaviours (MaskMediatorTools.cpp).
    void toolsFuncXifu(engine::Touch* touch);
    void toolsFuncZhijin(engine::Touch* touch);
    void toolsFuncMianmo(engine::Touch* touch);
    void toolsFuncMianmopentou(engine::Touch* touch);
    void toolsFuncNiezi(engine::Touch* touch);
    void toolsFuncShoutao(engine::Touch* touch);
    void toolsFuncYanmo(engine::Touch* touch);
    void decodeZaMei(const engine::Vec2& tip, engine::Sprite* icon);
    void decodeQueBan(engine::Touch* touch);
    void toolsFuncQuebanFenpu(engine::Touch* touch);
    void toolsFuncDingxing(engine::Touch* touch);
    void toolsFuncBitie(engine::Touch* touch);
    void toolsFuncZamei(engine::Touch* touch);

    // Read-only views for tests and the state dump.
    int getStepCount() const { return _stepCount; }
    bool isAllMudWiped() const { return _allMudWiped; }
    bool isHolding() const { return _isHolding; }
    engine::Node* getHeldItem() const { return _heldItem; }
    bool isPinchReady() const { return _pinchReady; }
    bool isGloveSqueezeReady() const { return _gloveSqueezeReady; }
    int getAcneIndex() const { return _acneIndex; }
    engine::Node* getOverlayNode() const { return _overlayNode; }
    engine::Node* getToolBarNode() const { return _toolBarNode; }
    engine::ParticleSystem* getSteamParticle() const { return _steamParticle.get(); }

    // The tool tips, offset from the finger by the icon's size and scale.
    enum class Tip {
        Sponge,
        Brush,
        JewelBrush,
        Spray,
        Tweezers,
        BrowTweezer,
        SettingSpray,
        SettingSprayBegin
    };
    engine::Vec2 tipOf(Tip tool, const engine::Vec2& touch) const;

private:
    // The tools' drag begins and ends and taps (MaskMediatorTools.cpp).
    void beginClips(engine::Touch* touch);
    void beginSponge(engine::Touch* touch);
    void beginShower(engine::Touch* touch);
    void beginTweezers(engine::Touch* touch);
    void beginBrush(engine::Touch* touch);
    void beginJewelBrush(engine::Touch* touch);
    void beginStrip(engine::Touch* touch);
    void beginPowder(engine::Touch* touch);
    void beginSettingSpray(engine::Touch* touch);
    void endClips(engine::Touch* touch);
    void endMaskBrush(engine::Touch* touch);
    void endShower(engine::Touch* touch);
    void endTweezers(engine::Touch* touch);
    void endJewelBrush(engine::Touch* touch);
    void endStrip(engine::Touch* touch);
    void endPowder(engine::Touch* touch);
    void endSettingSpray(engine::Touch* touch);
    void tapMaskBrush(engine::Touch* touch);
    void tapPencil(engine::Touch* touch);
    // Snap steps of the hair clips and the eye-mask cycle.
    void placeClip(int outlineTag);
    void startEyeMaskCycle();
    void closeMagnifier();
    void slideTray(float x, float duration, bool easeIn);
    // Applies every queued paint piece now, so a reset canvas stays reset.
    static void flushPaint();

    engine::Node* face() const;
    engine::Node* faceChild(const std::string& name) const;
    engine::Node* zangwuChild(const std::string& name) const;
    engine::Node* magnifierChild(const std::string& name) const;
    engine::Node* page(const std::string& name) const;

    bool _gloveSqueezeReady = false;
    int32_t _stepCount = 0;
    bool _isHolding = false;
    engine::Vec2 _heldHomePos;
    // The copy of a picked piece following the tweezers; a child of _overlayNode.
    engine::Node* _heldItem = nullptr;
    bool _pinchReady = false;
    int32_t _acneIndex = 0;
    bool _allMudWiped = false;
    engine::Node* _overlayNode = nullptr;
    // Held: it may finish and leave the room before the mask is washed again.
    engine::RefPtr<engine::ParticleSystem> _steamParticle;
    engine::Node* _toolBarNode = nullptr;

    engine::RefPtr<engine::EventListenerTouchAllAtOnce> multiTouch_;
};
