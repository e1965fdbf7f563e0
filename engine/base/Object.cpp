/*
 * Counts holders and deletes the object when the last one releases.
 */
#include "engine/base/Object.h"

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"

namespace engine {

Object::~Object() = default;

void Object::retain() {
    ENGINE_ASSERT(referenceCount_ > 0, "retain of a released object");
    ++referenceCount_;
}

void Object::release() {
    ENGINE_ASSERT(referenceCount_ > 0, "release of a released object");
    if (--referenceCount_ == 0) delete this;
}

Object* Object::autorelease() {
    // No retain here: the pool takes over a reference the caller already owns.
    AutoreleasePool::current().add(this);
    return this;
}

}  // namespace engine
