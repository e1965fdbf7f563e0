// Engine invariants. A broken invariant calls the assertion handler, which by default
// logs and aborts; tests replace it to observe the failure. Callers' mistakes (null
// nodes, empty names, bad data) are not invariants: they log and return instead.
#pragma once

#include <functional>
#include <string>

namespace engine {

using AssertHandler =
    std::function<void(const char* condition, const char* message, const char* file, int line)>;

// Returns the previous handler.
AssertHandler setAssertHandler(AssertHandler handler);
void assertionFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine

#define ENGINE_ASSERT(cond, msg)                                                \
    do {                                                                        \
        if (!(cond)) ::engine::assertionFailed(#cond, msg, __FILE__, __LINE__); \
    } while (0)
