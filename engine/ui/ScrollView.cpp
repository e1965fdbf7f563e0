/*
 * Shows a container through a view rectangle and moves it by touch, by inertia and by animated
 * offsets. The content offset is the container's position; drags, glides and offset animations
 * reach it through applyOffset(), which reports changes to the delegate and onScroll. A tracked
 * touch becomes a drag past a threshold, and its release starts a glide or a spring back.
 * stopGliding() ends either one before a new touch or a programmed offset takes over.
 * applyOffset() enforces no limits, so drags and glides clamp for themselves.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Shared by the offset actions, so that stopGliding() and isGliding() find a running animation by
// its tag without keeping a pointer to it.
constexpr int kOffsetActionTag = 0x5C011;
const char* const kGlideKey = "scrollview.glide";
// Velocity kept per 1/60 s of gliding, and the speed (points per second) at which it stops.
constexpr float kDecelerationPerFrame = 0.95f;
constexpr float kStopSpeed = 10.f;
// A finger that rested this long before lifting throws nothing.
constexpr double kRestBeforeRelease = 0.1;

bool movesX(ScrollDirection d) {
    return d == ScrollDirection::Horizontal || d == ScrollDirection::Both;
}
bool movesY(ScrollDirection d) {
    return d == ScrollDirection::Vertical || d == ScrollDirection::Both;
}

}  // namespace

// Moves a container linearly to an offset; the view it belongs to is found through the
// container's parent at every step, so a container taken out of its view just moves.
class ScrollOffsetAction : public ActionInterval {
public:
    static ScrollOffsetAction* create(float duration, const Vec2& to) {
        auto* action = createAutoreleased<ScrollOffsetAction>(duration, to);
        if (action) action->setTag(kOffsetActionTag);
        return action;
    }
    bool init(float duration, const Vec2& to) {
        to_ = to;
        return initWithDuration(duration);
    }
    // from_ is left out because startWithTarget() sets it for each run.
    ScrollOffsetAction* clone() const override { return create(duration_, to_); }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // Read when the action begins, not when it is created, so the move sets off from where the
        // container is then.
        from_ = target->getPosition();
    }
    void update(float t) override {
        if (!target_) return;
        Vec2 p = from_ + (to_ - from_) * t;
        // Lands on to_ exactly. The sum above can miss it by a rounding error, which could leave a
        // spring back just outside the limits.
        if (t >= 1.f) p = to_;
        if (auto* view = dynamic_cast<ScrollView*>(target_->getParent());
            view && view->getContainer() == target_)
            view->applyOffset(p);
        else
            target_->setPosition(p);
    }

private:
    Vec2 from_, to_;
};

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createAutoreleased<ScrollView>(viewSize, container);
}

bool ScrollView::init() { return init(Size{}, nullptr); }

bool ScrollView::init(const Size& viewSize, Node* container) {
    setAnchorPoint(Vec2{0.f, 0.f});
    setContentSize(viewSize);
    // The default container is as large as the view, so there is nothing to scroll until it is
    // made larger.
    if (!container) {
        container = Node::create();
        container->setContentSize(viewSize);
    }
    // A container that already has a parent is refused here, which leaves container_ null on a new
    // view; the methods below therefore check for null.
    setContainer(container);

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The callbacks capture a bare this, which holds no reference to the view and so makes no
    // ownership cycle with listener_.
    listener_->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { touchCancelled(t); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_,
                                                                                        this);
    return true;
}

ScrollView::~ScrollView() {
    // An offset action still running on a container that outlives us must not find us.
    if (container_ && Director::peekInstance()) container_->stopActionByTag(kOffsetActionTag);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_.get()) return;
    if (container->getParent()) {
        logWarning("UI", "scroll view: container '%s' already has a parent; kept the old one",
                   container->getName().c_str());
        return;
    }
    // The new container takes over the old one's offset, so swapping the content keeps the scroll
    // position.
    Vec2 offset = container_ ? container_->getPosition() : Vec2{};
    if (container_) removeChild(container_, true);
    container_ = container;
    // With the anchor in the corner the position is the offset itself, and a scaled container
    // grows away from that corner; getMinContainerOffset() relies on both.
    container_->setAnchorPoint(Vec2{0.f, 0.f});
    container_->setPosition(offset);
    addChild(container_);
}

void ScrollView::setContainerSize(const Size& size) {
    if (container_) container_->setContentSize(size);
}

Size ScrollView::getContainerSize() const {
    return container_ ? container_->getContentSize() : Size{};
}

// Offsets ---------------------------------------------------------------------------------

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2{};
}

Vec2 ScrollView::getMaxContainerOffset() const {
    // A container lower than the view stays top aligned (both limits equal).
    return {0.f, std::max(0.f, getMinContainerOffset().y)};
}

// For a view 100 high, a container 300 high gives y limits of -200 and 0; at -200 the two top
// edges meet. A container 60 high gives 40 for both limits, which pins its top to the view's top.
Vec2 ScrollView::getMinContainerOffset() const {
    if (!container_) return {};
    const Size& view = getContentSize();
    const Size& inner = container_->getContentSize();
    float w = inner.width * container_->getScaleX();
    float h = inner.height * container_->getScaleY();
    // A container narrower than the view stays left aligned (both limits 0).
    return {std::min(0.f, view.width - w), view.height - h};
}

// std::clamp needs lo <= hi. The x minimum is never above 0 and the y maximum is never below the y
// minimum, so a change to one of the limit methods must keep step with the other.
Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    Vec2 lo = getMinContainerOffset();
    Vec2 hi = getMaxContainerOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated)
        setContentOffsetInDuration(offset, kAnimationDuration);
    else
        setContentOffsetInDuration(offset, 0.f);
}

// The offset is taken as given, even past the limits. A glide or an earlier animation is stopped
// first, or it would go on moving the container away from the new offset.
void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    if (!container_) return;
    stopGliding();
    if (duration <= 0.f) {
        applyOffset(offset);
        return;
    }
    container_->runAction(ScrollOffsetAction::create(duration, offset));
}

void ScrollView::applyOffset(const Vec2& offset) {
    if (!container_) return;
    // Without a change there is no report, so setting the same offset twice calls the listeners
    // once.
    if (container_->getPosition() == offset) return;
    container_->setPosition(offset);
    didScroll();
}

void ScrollView::didScroll() {
    // Keep ourselves alive if a callback removes the view from its parent.
    RefPtr<ScrollView> keep(this);
    if (delegate_) delegate_->scrollViewDidScroll(this);
    if (onScroll) onScroll(this);
}

// Switches and state ----------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    // trackedTouch_ stays set, so the end of this finger is still recognized and releaseTouch()
    // can spring the content back.
    if (!enabled && dragging_) dragging_ = false;
}

void ScrollView::setSwallowTouches(bool swallow) {
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool ScrollView::isSwallowTouches() const { return listener_ && listener_->isSwallowTouches(); }

// True for inertia and for a running offset animation, the spring back included.
bool ScrollView::isGliding() const {
    return gliding_ || (container_ && container_->getActionByTag(kOffsetActionTag) != nullptr);
}

void ScrollView::stopGliding() {
    if (gliding_) {
        gliding_ = false;
        unschedule(kGlideKey);
    }
    // Cleared even when no glide runs, so a new touch does not inherit speed from the one before.
    velocity_ = {};
    if (container_) container_->stopActionByTag(kOffsetActionTag);
}

// Asks each ancestor as well, since a view inside a hidden parent still has its own flag set and
// must not catch touches.
bool ScrollView::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Rect ScrollView::getViewRectInWorld() const {
    const Size& view = getContentSize();
    return getNodeToWorldTransform().apply(Rect{0.f, 0.f, view.width, view.height});
}

// Touches ---------------------------------------------------------------------------------

bool ScrollView::touchBegan(Touch* touch) {
    // One finger at a time; a second finger is left to whoever wants it.
    if (!touchEnabled_ || trackedTouch_ || !isRunning() || !isVisibleInTree()) return false;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    const Size& view = getContentSize();
    if (!Rect{0.f, 0.f, view.width, view.height}.containsPoint(local)) return false;
    // A touch catches moving content. If it caught a spring back and ends without a drag,
    // releaseTouch() starts the spring back again.
    stopGliding();
    trackedTouch_ = touch;
    touchStart_ = local;
    lastLocation_ = touchStart_;
    lastMoveTime_ = Director::getInstance().getTotalTime();
    offsetAtStart_ = getContentOffset();
    dragging_ = false;
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (touch != trackedTouch_ || !touchEnabled_ || direction_ == ScrollDirection::None) return;
    // In the view's own space, so a scaled view keeps its content under the finger.
    Vec2 location = convertToNodeSpace(touch->getLocation());
    if (!dragging_) {
        // Only the axes that scroll count: in a horizontal view a move of (3, 40) has gone 3
        // along, so an up and down swipe does not start a drag by its height.
        Vec2 moved = location - touchStart_;
        float along =
            std::hypot(movesX(direction_) ? moved.x : 0.f, movesY(direction_) ? moved.y : 0.f);
        // Until the threshold is reached lastLocation_ and lastMoveTime_ keep their touch-down
        // values, so the first velocity is averaged over the whole way since then.
        if (along < kDragThreshold) return;
        dragging_ = true;
        offsetAtStart_ = getContentOffset();
    }
    double now = Director::getInstance().getTotalTime();
    // The clock may not have advanced between two moves, so at least one frame is counted, which
    // avoids dividing by zero. With frames of 1/60 s a step of 12 points gives at most 720 points
    // per second.
    double elapsed = std::max(now - lastMoveTime_, Director::getInstance().getAnimationInterval());
    Vec2 step = location - lastLocation_;
    velocity_ = step / static_cast<float>(elapsed);
    lastLocation_ = location;
    lastMoveTime_ = now;
    // Passes the whole way since the touch, not the last step, because dragBy() starts again from
    // offsetAtStart_ each time.
    dragBy(location - touchStart_);
}

void ScrollView::touchEnded(Touch* touch) {
    if (touch != trackedTouch_) return;
    releaseTouch(true);
}

// A cancelled touch throws nothing, but content left past a limit still springs back.
void ScrollView::touchCancelled(Touch* touch) {
    if (touch != trackedTouch_) return;
    releaseTouch(false);
}

void ScrollView::dragBy(const Vec2& delta) {
    Vec2 target = offsetAtStart_;
    if (movesX(direction_)) target.x += delta.x;
    if (movesY(direction_)) target.y += delta.y;
    // With y limits of -200 and 0, a target of 40 ends at 20 with bounce and at 0 without. The
    // halving works on the undamped target each time, so it does not compound from move to move.
    Vec2 inside = clampOffset(target);
    // Past the limits the content follows at half speed (bounce) or not at all.
    target = bounceable_ ? inside + (target - inside) * 0.5f : inside;
    applyOffset(target);
}

void ScrollView::releaseTouch(bool withInertia) {
    bool wasDragging = dragging_;
    trackedTouch_ = nullptr;
    dragging_ = false;
    double now = Director::getInstance().getTotalTime();
    if (!wasDragging || !withInertia || !touchEnabled_ || now - lastMoveTime_ > kRestBeforeRelease)
        velocity_ = {};
    // Cleared before the speed is measured: a vertical view released at (500, 3) has a speed of 3
    // and does not glide.
    if (!movesX(direction_)) velocity_.x = 0.f;
    if (!movesY(direction_)) velocity_.y = 0.f;
    if (velocity_.length() >= kStopSpeed) {
        gliding_ = true;
        schedule([this](float dt) { glide(dt); }, kGlideKey);
    } else {
        // Too slow to glide, but content dragged past a limit still has to come back.
        velocity_ = {};
        springBack();
    }
}

void ScrollView::glide(float dt) {
    Vec2 offset = getContentOffset() + velocity_ * dt;
    Vec2 inside = clampOffset(offset);
    // dt * 60 turns the time into 1/60 s frames, so the slowdown follows time and not the number
    // of updates: one step of 1/30 s keeps 0.95 squared, about 0.90.
    velocity_ *= std::pow(kDecelerationPerFrame, dt * 60.f);
    // The exact comparison works because std::clamp returns a value within the limits unchanged.
    bool outside = inside != offset;
    // Without bounce only the axis that hit its limit loses its speed; the other one may glide on.
    if (outside && !bounceable_) {
        // Stop at the limit on the axis that hit it.
        if (inside.x != offset.x) velocity_.x = 0.f;
        if (inside.y != offset.y) velocity_.y = 0.f;
        offset = inside;
    }
    applyOffset(offset);
    // With bounce the first step past a limit ends the glide. That overshoot has been applied
    // already, and springBack() animates the way back from it.
    if (velocity_.length() < kStopSpeed || (outside && bounceable_)) {
        gliding_ = false;
        velocity_ = {};
        unschedule(kGlideKey);
        springBack();
    }
}

void ScrollView::springBack() {
    Vec2 offset = getContentOffset();
    Vec2 inside = clampOffset(offset);
    // Does nothing for content within the limits, so callers need not check before calling.
    if (inside == offset || !container_) return;
    container_->runAction(ScrollOffsetAction::create(kBounceDuration, inside));
}

// Lifecycle and drawing -------------------------------------------------------------------

void ScrollView::onExit() {
    // A finger still down is forgotten; otherwise touchBegan() would refuse new touches for as
    // long as the end of this one did not arrive.
    trackedTouch_ = nullptr;
    dragging_ = false;
    stopGliding();
    Node::onExit();
}

void ScrollView::cleanup() {
    stopGliding();
    Node::cleanup();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                       float parentOpacity) {
    if (!isVisible()) return;
    if (!clipping_) {
        Node::visit(renderer, parentToWorld, parentOpacity);
        return;
    }
    const Size& view = getContentSize();
    AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    // Pushed around the whole Node::visit(), so the clip covers the children, and popped
    // afterwards so that nodes drawn later are not cut. The early returns above come before the
    // push, which keeps push and pop paired.
    renderer.pushClipRect(nodeToWorld.apply(Rect{0.f, 0.f, view.width, view.height}));
    Node::visit(renderer, parentToWorld, parentOpacity);
    renderer.popClip();
}

}  // namespace engine
