// The autorelease pool: objects handed to it lose one reference when it drains.
// The director drains the current pool at the end of every frame. Pools nest: a
// ScopedAutoreleasePool pushes a new current pool and drains it when it goes out of scope.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Object;

class AutoreleasePool {
public:
    static AutoreleasePool& current();

    void add(Object* object);
    // Releases every object added so far; objects autoreleased while draining wait
    // for the next drain.
    void drain();
    bool contains(const Object* object) const;
    size_t size() const { return objects_.size(); }

private:
    friend class ScopedAutoreleasePool;
    std::vector<Object*> objects_;
};

class ScopedAutoreleasePool {
public:
    ScopedAutoreleasePool();
    ~ScopedAutoreleasePool();
    ScopedAutoreleasePool(const ScopedAutoreleasePool&) = delete;
    ScopedAutoreleasePool& operator=(const ScopedAutoreleasePool&) = delete;

private:
    AutoreleasePool pool_;
};

}  // namespace engine
