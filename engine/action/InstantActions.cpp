/*
 * Carries out one-shot changes on the target node, or calls a function, from update(), which
 * ignores the progress it is given. What to do is fixed at creation and the target's earlier state
 * is not recorded, so a reverse defined here is either the opposite action or another of the same
 * kind. Actions that change the node do nothing while target_ is null.
 */
#include "engine/action/InstantActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() { return createAutoreleased<Show>(); }
Show* Show::clone() const { return create(); }
// The reverse hides the node even if it was already visible before the Show ran.
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return createAutoreleased<Hide>(); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return createAutoreleased<ToggleVisibility>(); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float) {
    // The state is read when the action runs, so two toggles in a row cancel out.
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }
bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}
Place* Place::clone() const { return create(position_); }
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createAutoreleased<RemoveSelf>(cleanup); }
bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::update(float) {
    // Must stay the last step: with cleanup this action is itself stopped during the call.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}
bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}
CallFunc* CallFunc::clone() const { return create(function_); }
// Reversing does not undo the call; the same function is called again.
CallFunc* CallFunc::reverse() const { return clone(); }
void CallFunc::update(float) {
    if (!function_) return;
    // A copy: the call may release the last reference to this action.
    auto function = function_;
    function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}
bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}
CallFuncN* CallFuncN::clone() const { return create(function_); }
CallFuncN* CallFuncN::reverse() const { return clone(); }
void CallFuncN::update(float) {
    // Unlike CallFunc, this needs a target: without one the function is not called.
    if (!function_ || !target_) return;
    auto function = function_;
    function(target_);
}

}  // namespace engine
