#pragma once
// Test helper: counts the OpenGL calls the device makes to change fixed-
// function state, by forwarding wrappers in front of the real entry points
// (GLEW's pointers for the newer calls, interposed symbols for the OpenGL 1.1
// calls that GLEW takes straight from the library). Counting is on while an
// instance lives; calls are always forwarded unchanged.
#include <cstdint>

namespace tvk::test {

class GlCallCounter {
public:
    // Needs GLEW initialised (a current context made by the device).
    GlCallCounter();
    ~GlCallCounter();
    GlCallCounter(const GlCallCounter&) = delete;
    GlCallCounter& operator=(const GlCallCounter&) = delete;

    uint64_t Count() const;
    void Reset();
};

}  // namespace tvk::test
