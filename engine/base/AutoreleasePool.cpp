/*
 * Holds objects awaiting a release and picks the pool that receives them: the innermost scoped
 * pool, or a static frame pool when no scope is open.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Object.h"

namespace engine {
namespace {

AutoreleasePool& framePool() {
    static AutoreleasePool pool;
    return pool;
}

std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}

}  // namespace

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    return stack.empty() ? framePool() : *stack.back();
}

void AutoreleasePool::add(Object* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Object*> batch;
    // Swapping first keeps the loop valid if a release adds to this pool.
    batch.swap(objects_);
    for (Object* object : batch) object->release();
}

bool AutoreleasePool::contains(const Object* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

ScopedAutoreleasePool::ScopedAutoreleasePool() { poolStack().push_back(&pool_); }

ScopedAutoreleasePool::~ScopedAutoreleasePool() {
    // Popped before draining, so objects autoreleased meanwhile through current() go to the
    // enclosing pool.
    poolStack().pop_back();
    pool_.drain();
}

}  // namespace engine
