/*
 * Follows reference counts through autorelease pools and RefPtr by counting live Probe objects.
 * Each test opens its own pool and ends with the count back at zero.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"

namespace engine {
namespace {

// Construction and destruction move the counter, so alive tells when an object is really freed.
// The two init overloads let a test choose success or failure.
struct Probe : Object {
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    bool init() { return true; }
    bool init(bool ok) { return ok; }
};
int Probe::alive = 0;

TEST(Object, AutoreleaseFreesAtDrainUnlessRetained) {
    ScopedAutoreleasePool pool;
    Probe* a = createAutoreleased<Probe>();
    Probe* b = createAutoreleased<Probe>();
    b->retain();
    EXPECT_EQ(Probe::alive, 2);
    AutoreleasePool::current().drain();
    EXPECT_EQ(Probe::alive, 1);  // a is gone, b survives its retain
    EXPECT_EQ(b->getReferenceCount(), 1u);
    (void)a;
    b->release();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Object, FailedInitReturnsNull) {
    ScopedAutoreleasePool pool;
    EXPECT_EQ(createAutoreleased<Probe>(false), nullptr);
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefPtr, HoldsOneReferenceAndSurvivesSelfAssignment) {
    ScopedAutoreleasePool pool;
    RefPtr<Probe> p = createAutoreleased<Probe>();
    // One reference belongs to the pool and one to p.
    EXPECT_EQ(p->getReferenceCount(), 2u);
    p = p.get();  // reassigning the same object must not free it
    RefPtr<Probe> q = std::move(p);
    EXPECT_FALSE(p);
    AutoreleasePool::current().drain();
    // The drain dropped the pool's reference, so the one moved into q is the last.
    EXPECT_EQ(Probe::alive, 1);
    q = nullptr;
    EXPECT_EQ(Probe::alive, 0);
}

}  // namespace
}  // namespace engine
