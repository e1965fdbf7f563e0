/*
 * Keeps one process-wide assertion handler and routes failed assertions to it, or to stderr and
 * abort when none is set.
 */
#include "engine/base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

AssertHandler& handlerSlot() {
    static AssertHandler handler;
    return handler;
}

}  // namespace

AssertHandler setAssertHandler(AssertHandler handler) {
    AssertHandler old = std::move(handlerSlot());
    // Passing an empty handler restores the default.
    handlerSlot() = std::move(handler);
    return old;
}

void assertionFailed(const char* condition, const char* message, const char* file, int line) {
    if (handlerSlot()) {
        // If the handler returns, execution continues after the failed ENGINE_ASSERT.
        handlerSlot()(condition, message, file, line);
        return;
    }
    std::fprintf(stderr, "engine assertion failed: %s (%s) at %s:%d\n", condition, message, file,
                 line);
    std::abort();
}

}  // namespace engine
