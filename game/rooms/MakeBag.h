// The bag workshop (HOUSE_PURSE). The player picks one of six shapes, which flies onto the
// stage layer by layer; colours it with the arrow on the colour strip; puts a pattern or
// motifs on its front, cut to the front by a stencil clip; and hangs a pendant on it. The
// menu's left button saves the finished bag as a picture into the room host's store
// (SavedBagStore), which the dress-up room and the show stage show.
//
// The stage is the girl layer's girl node ("bag.csb"); the colour strip, the lists with
// their desk and the button panel are its three UI panels.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Object.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Image.h"
#include "game/mediators/ButtonMediator.h"

namespace engine {
class RenderTexture;
}
class ListMediator;

class MakeBag : public ButtonMediator {
public:
    static MakeBag* create() { return engine::createAutoreleased<MakeBag>(); }
    ~MakeBag() override;

    void onEnter() override;
    void onExit() override;
    void onVirtualDropBegin(engine::Touch* touch) override;
    void onVirtualDropMove(engine::Touch* touch) override;
    // Only ends a paint stroke, as every room's drop end does.
    void onVirtualDropEnd(engine::Touch* touch) override;
    void onRun() override;
    void onBeginTouch(engine::Sprite* sprite, engine::Touch* touch, int item) override;
    void onMoveTouch(engine::Touch* touch, engine::Sprite* sprite, int item) override;
    void onEndTouch(engine::Touch* touch, engine::Sprite* sprite, int item) override;
    void onTouchListBegan(engine::Sprite* sprite, engine::Touch* touch, int item) override;
    void onListClick(engine::Sprite* sprite, int item) override;
    void onVirtualEnd(engine::Touch* touch, const std::string& name) override;

    // The room's own touch steps, run by the tool-room base after the menu had its turn.
    // Began claims touches on the function buttons and the colour arrow only, so touches
    // on the list reach its table view below.
    std::optional<bool> roomTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void roomTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void roomTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Used by the menu: renders the bag into a new saved picture (the left button), and
    // slides the button panel out of the way of the open menu and back.
    void saveBagInfo() override;
    void moveJiazi(bool out) override;
    // The left button shows only once there is a shape to save.
    void setSaveShow();

    // Opens list 0 (shapes), 1 (patterns and motifs) or 2 (pendants) in "quyu_bag".
    void initListContent(int list);
    void listMoveIn();
    // Flies a new copy of `pattern` (with n) from the icon to its holder; see landFlight.
    void dressFlyUp(engine::Sprite* icon, const std::string& pattern, int n, bool coloured,
                    bool playSound, bool clear);
    // Stamps `pattern` into the front's clip where the dragged copy was let go.
    void dressUp(const std::string& pattern);
    void removeAllBag();
    void remvoeAllZhuangshi();
    // Shows the newest saved picture where the live bag was (the frame after a save).
    void updateSprite(float dt);

    // The girl layer's uiNode2, the root of "bag_ui.csb".
    static engine::Node* _node;
    // The room while it is in the running scene, else null.
    static MakeBag* makeBagMediatorInstance;

    // Default colour of each shape, 1 to 6.
    static const engine::Color3B kDefaultColors[6];
    static constexpr int kShapeCount = 6;
    static constexpr int kClipTag = 120;
    static constexpr int kListTag = 100;
    // Patterns on the handbags (shapes 1 to 3) sit this far below the front's middle.
    static constexpr float kHandbagPatternDrop = 130.f;

    int getBagIndex() const { return _bagIndex; }
    int getGuashiIndex() const { return _guashiIndex; }
    bool isButtonEnabled() const { return _isButtonEnabled; }
    bool isListClickEnabled() const { return _isListClickEnabled; }
    bool isColorMoving() const { return _isColorMoving; }
    engine::ClippingNode* getClipNode() const { return _clipNode.get(); }
    // The stage ("bag.csb"), a holder on it, and the list shown, or null.
    engine::Node* stage() const;
    engine::Node* holder(const std::string& name) const;
    engine::Node* bagHolder(int shape) const;
    ListMediator* currentList() const;
    // Layers and pieces still flying to the stage.
    size_t flightsInAir() const { return flights_.size(); }
    // The row marker a list is placed on.
    static const char* markerOf(int list);

private:
    // A piece on its way to the stage: its flying copy and what happens when it lands.
    struct Flight {
        int id = 0;
        engine::RefPtr<engine::Sprite> picture;
        std::function<void()> land;
    };
    // Lands every flight up to `id` in the order they started, so that layers arriving in
    // one frame never land out of order; `id` -1 lands all (a save while they fly).
    void landFlights(int id);
    void arrive(const std::string& pattern, int n, int list, bool coloured, bool clear,
                engine::Node* target, engine::Sprite* flown);
    void flyShape(engine::Sprite* icon, int shape);
    // The picture of pattern-list item k (patterns 1 to 10, motifs 11 to 20).
    static std::string patternPicture(int item);
    void recolour(const uint8_t* rgba);
    engine::Node* colourStrip() const;
    // The list's touched mark: a pattern icon began a drag, so a click that follows it is
    // not a pick.
    void markListTouched(bool touched);
    bool isListTouched() const;
    // Draws the holder of the chosen shape into a new picture of its first layer's size.
    engine::RenderTexture* renderBag(engine::Node* bag, engine::Sprite* firstLayer);

    int _bagIndex = 0;
    int _guashiIndex = 0;
    std::vector<engine::Color3B> _bagColors;
    bool _isColorMoving = false;
    bool _isListClickEnabled = true;
    engine::RefPtr<engine::Image> _colorImage;
    engine::Node* _buttonPanel = nullptr;
    // Held: a new shape clears the holders, and with them the clip, while a motif may be
    // on its way into it.
    engine::RefPtr<engine::ClippingNode> _clipNode;
    engine::Node* _colorArrow = nullptr;
    float _arrowOffset = 0.f;
    bool _isListSliding = false;
    bool _isButtonEnabled = true;
    engine::Vec2 _bagPosition{0.f, 0.f};

    std::vector<Flight> flights_;
    int nextFlightId_ = 0;
};
