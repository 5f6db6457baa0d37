/*
 * Derives a non-decreasing time from the system timer by summing up its backward steps. One lock
 * guards the last raw reading and that sum, which CurrentTimeMillis adds to each new reading.
 */
#include "quellmark/torvik3/core/utils/safe_time.h"

#include <mutex>

#include "hal/time/system_timer.h"
#include "logger/logger.h"

namespace tvk::quellmark::core {

namespace {
std::mutex g_safeTimeLock;  // the comparison and both updates are one step
}

int64_t SafeTime::m_lastTime = 0;
int64_t SafeTime::m_offset = 0;

int64_t SafeTime::CurrentTimeMillis() {
    std::lock_guard<std::mutex> lock(g_safeTimeLock);
    const int64_t now = static_cast<int64_t>(SystemTimer::GetTimeMS());
    if (now < m_lastTime) {
        const int64_t back = m_lastTime - now;
        LOG_WARN("WARNING: SafeTime: time jumped back by %lld ms", static_cast<long long>(back));
        m_offset += back;
    }
    // Keeps the raw reading, not the corrected one: otherwise the same step would be counted again
    // on the next call.
    m_lastTime = now;
    return now + m_offset;
}

void SafeTime::ResetForTesting() {
    std::lock_guard<std::mutex> lock(g_safeTimeLock);
    m_lastTime = 0;
    m_offset = 0;
}

}  // namespace tvk::quellmark::core
