/*
 * Steady readings come from a replaceable function when one is set, while wall-clock seconds
 * always bypass it.
 */
#include "hal/time/system_timer.h"

#include <ctime>

namespace tvk {

namespace {
SystemTimer::TimeSourceNS g_timeSource = nullptr;
}

uint64_t SystemTimer::GetTimeNS() {
    if (g_timeSource != nullptr) {
        return g_timeSource();
    }
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Casting first makes the product 64-bit whatever the width of time_t; 2 s and 5 ns give
    // 2000000005.
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

int64_t SystemTimer::GetTimeSecs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec);
}

void SystemTimer::SetTimeSourceForTesting(TimeSourceNS source) { g_timeSource = source; }

}  // namespace tvk
