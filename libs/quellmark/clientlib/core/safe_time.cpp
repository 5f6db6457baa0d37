/*
 * Turns readings of a replaceable millisecond source into a clock that absorbs backward steps, by
 * adding the sum of all steps seen so far.
 */
#include "quellmark/clientlib/core/safe_time.h"

#include <atomic>
#include <mutex>

#include "hal/time/system_timer.h"
#include "logger/logger.h"

namespace tvk::quellmark::core {

namespace {

int64_t SteadyMillis() { return static_cast<int64_t>(SystemTimer::GetTimeMS()); }

std::atomic<SafeTime::Source> g_source {&SteadyMillis};
// Guards the last reading and the correction, which change together.
std::mutex g_safeTimeLock;
int64_t g_lastTime = 0;
int64_t g_offset = 0;

}  // namespace

int64_t SafeTime::CurrentTimeMillis() {
    const int64_t reading = g_source.load()();
    std::lock_guard<std::mutex> lock(g_safeTimeLock);
    if (reading < g_lastTime) {
        const int64_t back = g_lastTime - reading;
        LOG_WARN("WARNING: SafeTime: time jumped back by %lld ms", static_cast<long long>(back));
        // After a reading of 1000, one of 400 adds 600 and returns 1000 again; a following 450
        // returns 1050.
        g_offset += back;
    }
    g_lastTime = reading;
    return reading + g_offset;
}

void SafeTime::SetSource(Source source) {
    g_source = source != nullptr ? source : &SteadyMillis;
    std::lock_guard<std::mutex> lock(g_safeTimeLock);
    // Another source has its own scale, so the history starts over.
    g_lastTime = 0;
    g_offset = 0;
}

}  // namespace tvk::quellmark::core
