// The scene-graph node: geometry, z-ordered children, naming, lifecycle, and the
// entry points for actions, scheduled callbacks and drawing.
//
// A parent retains its children. Children are kept sorted by z-order, ties in the order
// they were added; negative z draws before the parent. Local transform =
// translate(position) * rotate(clockwise degrees) * scale * translate(-anchor in points).
// Opacity cascades to children when drawn; colour does not; getters return own values.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/director/Director.h"
#include "engine/time/Scheduler.h"

namespace engine {

class Action;
class Renderer;

class Node : public Object {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    virtual bool init() { return true; }
    ~Node() override;

    // Geometry ------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Normalised: (0, 0) bottom-left, (1, 1) top-right of the content rectangle.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // The x scale; meaningful when both are equal.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, positive turns clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times every ancestor's, as drawn.
    uint8_t getDisplayedOpacity() const;

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }

    // Transforms --------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // Identity ----------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserString(const std::string& s) { userString_ = s; }
    const std::string& getUserString() const { return userString_; }
    // Most-derived class name without namespace ("Sprite", "MenuLayer").
    std::string getTypeName() const;

    // Children ----------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // Sorted by z-order, ties in order of addition.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    // First direct child with the tag / name; null when none (or the name is empty).
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    Node* getParent() const { return parent_; }

    // cleanup: stop the child's actions and callbacks (and its children's).
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Order of addition among siblings of equal z (larger = later).
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // Lifecycle ---------------------------------------------------------------------
    // onEnter when the node joins the running scene, onExit when it leaves; a node
    // outside the running scene has its actions, callbacks and listeners paused.
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and scheduled callbacks of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    void pause();
    void resume();

    // Actions (through the director's action manager) ---------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;

    // Scheduled callbacks (through the director's scheduler) -------------------------
    // Calls update(dt) every frame.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    void schedule(SchedulerCallback callback, const std::string& key);
    void schedule(SchedulerCallback callback, float interval, const std::string& key);
    void schedule(SchedulerCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(SchedulerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Drawing -----------------------------------------------------------------------
    // Walks the subtree in draw order: children with negative z, this node, the rest.
    // Invisible nodes and their subtrees are skipped. `parentOpacity` is the cascaded
    // opacity of the parent (0-255, as float).
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld,
                       float parentOpacity);
    // Draws this node alone; plain nodes draw nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float opacity);
    // Name of the picture the node shows, for dumps and script paths; empty if none.
    virtual std::string getPictureName() const { return {}; }

protected:
    // Sets a field that drawing reads. A change is noted only when the value differs, so a
    // room that sets the same value every frame still counts as still.
    template <typename T>
    static void changeDrawn(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Director::notePictureChange();
    }
    void sortChildrenIfNeeded() const;
    // Visits the children in z order around a draw of this node (used by visit()).
    void visitChildrenAround(Renderer& renderer, const AffineTransform& nodeToWorld, float opacity,
                             const std::function<void()>& drawSelf);

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;

private:
    void insertChild(Node* child, int localZOrder, int tag, const std::string* name);
    void detachChild(Node* child, bool cleanup);

    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    std::string userString_;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;  // each retained
    mutable bool childrenDirty_ = false;
    bool running_ = false;
};

}  // namespace engine
