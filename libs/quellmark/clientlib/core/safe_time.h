#pragma once
// A millisecond clock that never runs backwards: a step back of the steady
// clock is logged once and absorbed into a correction added to every later
// reading. Process-wide; any thread.
#include <cstdint>

namespace tvk::quellmark::core {

class SafeTime {
public:
    using Source = int64_t (*)();

    static int64_t CurrentTimeMillis();

    // The reading taken by CurrentTimeMillis; null restores the steady
    // clock. For tests that need a clock they control.
    static void SetSource(Source source);
};

}  // namespace tvk::quellmark::core
