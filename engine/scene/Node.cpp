/*
 * Implements the scene tree: nodes that hold their children by reference count, place them through
 * nested transforms and draw them in z order. Adding, removing or re-ordering a child only marks
 * or edits the list; sorting waits until getChildren() is next called. Entering and leaving the
 * running state spreads from a node to its children, and the running flag decides whether new
 * actions and callbacks start paused. Those actions and callbacks live in the Director's managers,
 * keyed by the node, so a node has to be taken out of them when it is cleaned up or destroyed.
 * Drawing walks down from visit(), carrying transform and opacity along.
 */
#include "engine/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"

namespace engine {
namespace {

// Gives each insertion a higher number than the one before, so children of equal z keep the order
// they were added in. A child removed and added again gets a new number and moves behind its
// equals in the list.
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
    // A node may outlive the director, so the instance is only peeked at and skipped when null.
    if (Director* director = Director::peekInstance()) {
        director->getEventDispatcher().removeEventListenersForNode(this);
        director->getScheduler().unscheduleAllForTarget(this);
    }
    for (Node* child : children_) {
        // Someone else may still hold a reference to the child, so its pointer to this dying
        // parent is cleared before the release.
        child->parent_ = nullptr;
        child->release();
    }
}

// Geometry ----------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) { changeDrawn(position_, position); }
void Node::setAnchorPoint(const Vec2& anchor) { changeDrawn(anchorPoint_, anchor); }
void Node::setContentSize(const Size& size) { changeDrawn(contentSize_, size); }
void Node::setScale(float scale) {
    changeDrawn(scaleX_, scale);
    changeDrawn(scaleY_, scale);
}
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float sx) { changeDrawn(scaleX_, sx); }
void Node::setScaleY(float sy) { changeDrawn(scaleY_, sy); }
void Node::setRotation(float degrees) { changeDrawn(rotation_, degrees); }
void Node::setVisible(bool visible) { changeDrawn(visible_, visible); }
void Node::setOpacity(uint8_t opacity) { changeDrawn(opacity_, opacity); }
void Node::setColor(const Color3B& color) { changeDrawn(color_, color); }

// Multiplies up the parent chain in float and rounds once at the end, so deep trees don't add up
// rounding errors. Opacity 128 under a parent of 128 gives 128 * 128 / 255 = 64.25, returned as
// 64.
uint8_t Node::getDisplayedOpacity() const {
    float opacity = opacity_;
    for (const Node* n = parent_; n; n = n->parent_) opacity = opacity * n->opacity_ / 255.f;
    return static_cast<uint8_t>(opacity + 0.5f);
}

// The rightmost factor acts first: the anchor moves to the origin, then scale, rotation and the
// move to the position follow. With position (100, 50), scale 2 and an anchor at (10, 10) points,
// the corner (0, 0) becomes (-10, -10), (-20, -20) and at last (80, 30). Steps that would change
// nothing are skipped.
AffineTransform Node::getNodeToParentTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    AffineTransform t = AffineTransform::translation(position_.x, position_.y);
    if (rotation_ != 0.f) t = t * AffineTransform::rotationClockwise(rotation_);
    if (scaleX_ != 1.f || scaleY_ != 1.f) t = t * AffineTransform::scaling(scaleX_, scaleY_);
    if (anchor.x != 0.f || anchor.y != 0.f)
        t = t * AffineTransform::translation(-anchor.x, -anchor.y);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform acts first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measured from the anchor point instead of the content's corner: the anchor is subtracted after
// the conversion here, and added before it in convertToWorldSpaceAR().
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// In the parent's space, from this node's content size alone; children that reach outside it don't
// count.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(
        Rect{0.f, 0.f, contentSize_.width, contentSize_.height});
}

std::string Node::getTypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. If it fails, the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Keeps what follows the last "::", so "engine::Layer" becomes "Layer".
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Children ----------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder, child ? child->tag_ : kInvalidTag, nullptr);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    insertChild(child, localZOrder, tag, nullptr);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    insertChild(child, localZOrder, child ? child->tag_ : kInvalidTag, &name);
}

// The common end of the addChild() overloads; a null name leaves the child's name as it is. The
// retain here is balanced by detachChild() or the destructor.
void Node::insertChild(Node* child, int localZOrder, int tag, const std::string* name) {
    if (!child) return;
    if (child->parent_) {
        logWarning("NODE", "addChild: '%s' already has a parent; not added", child->name_.c_str());
        return;
    }
    if (child == this) return;
    child->retain();
    Director::notePictureChange();
    child->parent_ = this;
    child->tag_ = tag;
    if (name) child->name_ = *name;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last because onEnter() may run code that looks at the parent, the tag or the sibling
    // list. Under a parent that isn't running, the child enters later, with the parent's own
    // onEnter().
    if (running_) child->onEnter();
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Orders by z, then by arrival: z 0, 0, -1 with arrivals 5, 6, 7 sorts to arrivals 7, 5, 6.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// Returns the live list, not a copy: adding or removing children while looping over it invalidates
// the iterators, so code that calls hooks copies it first.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // An empty name would otherwise match the first child without a name.
    if (name.empty()) return nullptr;
    for (Node* child : getChildren())
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    Director::notePictureChange();
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Callers have already taken the child out of children_. Its parent_ stays set through both hooks,
// so they can still reach the parent, and the final release gives back the reference taken in
// insertChild().
void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its exit and cleanup hooks.
    RefPtr<Node> keep(child);
    Director::notePictureChange();
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    // A hook run by detachChild() may ask for the same removal again while parent_ is still set.
    // The child is no longer listed by then, so the call ends here and the reference isn't
    // released twice.
    if (it == children_.end()) return;
    children_.erase(it);
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // Emptying the list first keeps the loop steady whatever the hooks do: children they add go
    // into the new list and stay, and removing a sibling still waiting its turn does nothing.
    children.swap(children_);
    for (Node* child : children) detachChild(child, cleanup);
}

// Lifecycle ---------------------------------------------------------------------------

void Node::onEnter() {
    RefPtr<Node> keep(this);
    // Set before the children enter, so a child added by one of their hooks enters at once through
    // insertChild(). It isn't in the copy below.
    running_ = true;
    // Copy: an onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> children(getChildren().begin(), getChildren().end());
    for (auto& child : children)
        if (child->parent_ == this && !child->running_) child->onEnter();
    resume();
}

// Actions and callbacks are only paused here, so a node removed without cleanup takes them up
// again at its next onEnter().
void Node::onExit() {
    RefPtr<Node> keep(this);
    pause();
    running_ = false;
    std::vector<RefPtr<Node>> children(getChildren().begin(), getChildren().end());
    for (auto& child : children)
        if (child->parent_ == this && child->running_) child->onExit();
}

// Drops actions and callbacks for the whole subtree; unlike after onExit(), a later onEnter() has
// nothing left to resume.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> children(getChildren().begin(), getChildren().end());
    for (auto& child : children) child->cleanup();
}

void Node::pause() {
    Director& director = Director::getInstance();
    director.getScheduler().pauseTarget(this);
    director.getActionManager().pauseTarget(this);
}

void Node::resume() {
    Director& director = Director::getInstance();
    director.getScheduler().resumeTarget(this);
    director.getActionManager().resumeTarget(this);
}

// Actions -----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node that isn't running is added paused; resume() in onEnter() starts
    // it.
    Director::getInstance().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::getInstance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance().getActionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance().getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsByTag(this, tag);
}

// Scheduling --------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    // The lambda holds a bare `this`, which is sound only because the destructor unschedules
    // everything for this target.
    Director::getInstance().getScheduler().scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() { Director::getInstance().getScheduler().unscheduleUpdate(this); }

void Node::schedule(SchedulerCallback callback, const std::string& key) {
    schedule(std::move(callback), 0.f, Scheduler::kRepeatForever, 0.f, key);
}

void Node::schedule(SchedulerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0.f, key);
}

void Node::schedule(SchedulerCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance().getScheduler().schedule(std::move(callback), this, interval, repeat,
                                                    delay, !running_, key);
}

void Node::scheduleOnce(SchedulerCallback callback, float delay, const std::string& key) {
    // Repeat 0 means no further run after the first.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance().getScheduler().unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance().getScheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(key, this);
}

// Drawing -----------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentOpacity) {
    // A hidden node hides its whole subtree, since the children are visited from here.
    if (!visible_) return;
    AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    // Passed down unrounded, unlike getDisplayedOpacity(): 128 under 128 reaches the children as
    // 64.25.
    float opacity = parentOpacity * opacity_ / 255.f;
    visitChildrenAround(renderer, nodeToWorld, opacity,
                        [&] { draw(renderer, nodeToWorld, opacity); });
}

// Relies on the sorted list: children with negative z are drawn before the node and so lie behind
// it, the rest after. With z -1, 0 and 2 the order is -1, the node itself, 0, 2. Drawing code must
// not add or remove children, as the loops use the live list.
void Node::visitChildrenAround(Renderer& renderer, const AffineTransform& nodeToWorld,
                               float opacity, const std::function<void()>& drawSelf) {
    const auto& children = getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i)
        children[i]->visit(renderer, nodeToWorld, opacity);
    drawSelf();
    for (; i < children.size(); ++i) children[i]->visit(renderer, nodeToWorld, opacity);
}

// A plain node has no picture of its own and serves to group and move its children.
void Node::draw(Renderer&, const AffineTransform&, float) {}

}  // namespace engine
