#pragma once
// A millisecond clock that never runs backwards: a backward step of the
// steady clock is logged once and absorbed into a process-wide correction.
#include <cstdint>

namespace tvk::quellmark::core {

class SafeTime {
public:
    // Any thread.
    static int64_t CurrentTimeMillis();
    // Both values back to 0 (tests).
    static void ResetForTesting();

private:
    static int64_t m_lastTime;
    static int64_t m_offset;
};

}  // namespace tvk::quellmark::core
