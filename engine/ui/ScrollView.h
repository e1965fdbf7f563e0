// A scrolling window onto a larger inner container.
//
// The view's content size is the visible rectangle; the container is the view's child,
// anchored at its bottom-left corner, and its position is the content offset. The offset
// limits are max = (0, 0) and min = view size - container size (scaled): the container's
// left/top edge at the view's left/top edge and its right/bottom edge at the view's
// right/bottom. On an axis where the container is smaller than the view both limits are
// the top/left alignment. A finger drags the content (after a small threshold), then it
// glides with inertia ticked by the scheduler and, with bounce on, springs back inside the
// limits. Children drawn are clipped to the view rectangle.
#pragma once

#include <functional>

#include "engine/base/Object.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

namespace engine {

class ScrollView;
class Touch;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset (drag, glide, animation or a call).
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    // Kept for delegates that also follow zooming; the view never zooms.
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

enum class ScrollDirection { None, Horizontal, Vertical, Both };

class ScrollView : public Node {
public:
    // Moves the finger must make before the content follows it.
    static constexpr float kDragThreshold = 8.f;
    // Duration of setContentOffset(offset, true) and of the spring back after a glide.
    static constexpr float kAnimationDuration = 0.15f;
    static constexpr float kBounceDuration = 0.2f;

    static ScrollView* create();
    // A null container gets a plain node of the view's size.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    bool init(const Size& viewSize, Node* container);
    ~ScrollView() override;

    // The visible rectangle (the node's content size).
    void setViewSize(const Size& size) { setContentSize(size); }
    const Size& getViewSize() const { return getContentSize(); }

    // The scrolled node. Replacing it removes the old one; null is ignored.
    void setContainer(Node* container);
    Node* getContainer() const { return container_.get(); }
    void setContainerSize(const Size& size);
    Size getContainerSize() const;

    // Offsets ---------------------------------------------------------------------------
    // The container's position. Placed exactly where asked (callers may go past the
    // limits); only touches are kept inside them. animated: over kAnimationDuration.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Over `duration` seconds as an action on the container (so the container reports a
    // running action meanwhile); a duration of 0 or less moves at once.
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const;
    Vec2 getMinContainerOffset() const;
    Vec2 getMaxContainerOffset() const;
    // The offset clamped into the limits.
    Vec2 clampOffset(const Vec2& offset) const;

    // Behaviour switches ----------------------------------------------------------------
    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    // With bounce on, a drag may pull past the limits (at half speed) and the content
    // springs back; with it off the content stops at the limits.
    void setBounceable(bool bounce) { bounceable_ = bounce; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clip) { changeDrawn(clipping_, clip); }
    bool isClippingToBounds() const { return clipping_; }
    // A view with touches off claims no new touch and ignores the moves of one it holds.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Swallowing (on by default) keeps a claimed touch from listeners below the view.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;

    // State -----------------------------------------------------------------------------
    // A finger holds the view (claimed, whether or not it has moved far enough yet).
    bool isTouching() const { return trackedTouch_ != nullptr; }
    // The content follows a finger.
    bool isDragging() const { return dragging_; }
    // Inertia, a spring back or an animated offset change is moving the content.
    bool isGliding() const;
    // Stops inertia and any offset animation where the content is.
    void stopGliding();

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }  // weak
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    // Called after the delegate on every offset change.
    std::function<void(ScrollView*)> onScroll;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               float parentOpacity) override;
    void cleanup() override;
    // Leaving the running scene drops the finger and stops gliding.
    void onExit() override;

    // The view rectangle in world space (axis-aligned bounds).
    Rect getViewRectInWorld() const;

protected:
    // Touch handling, in the order the listener calls it. Subclasses extend these.
    virtual bool touchBegan(Touch* touch);
    virtual void touchMoved(Touch* touch);
    virtual void touchEnded(Touch* touch);
    virtual void touchCancelled(Touch* touch);
    // Called after every offset change; the base informs the delegate and onScroll.
    virtual void didScroll();

    // Whether the view and all its ancestors are visible.
    bool isVisibleInTree() const;
    // Moves the content by a finger's delta, applying direction, limits and bounce.
    void dragBy(const Vec2& delta);
    // Offset change used by drags, glides and animations.
    void applyOffset(const Vec2& offset);

private:
    friend class ScrollOffsetAction;
    void releaseTouch(bool withInertia);
    void glide(float dt);
    void springBack();

    RefPtr<Node> container_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    ScrollViewDelegate* delegate_ = nullptr;
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool touchEnabled_ = true;

    Touch* trackedTouch_ = nullptr;  // weak: only while the dispatcher holds it
    Vec2 touchStart_;                // finger at touch began, in the view's space
    Vec2 offsetAtStart_;             // content offset when the drag began
    Vec2 lastLocation_;              // the same space
    double lastMoveTime_ = 0.0;
    bool dragging_ = false;
    Vec2 velocity_;  // points per second while gliding
    bool gliding_ = false;
};

}  // namespace engine
