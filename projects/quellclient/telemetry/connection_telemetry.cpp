/*
 * Event marks turn two stored start times, each -1 while nothing is being timed, into the
 * durations and counters that a report is written from. The first mark that ends a timing also
 * clears its start, so a repeated loss or completion leaves the last duration alone. A completion
 * raises the pending flag, and the sent mark lowers it.
 */
#include "quellclient/telemetry/connection_telemetry.h"

#include <algorithm>

#include "quellmark/torvik3/core/utils/safe_time.h"

namespace tvk::quellmark::shared {

int32_t ConnectionTelemetry::Units(int64_t ms) {
    // Clamped before the cast, since narrowing a huge quotient could wrap into range. The division
    // drops the remainder: 1234 ms gives 123, 9 ms gives 0.
    const int64_t units = std::clamp<int64_t>(ms / 10, INT32_MIN, INT32_MAX);
    return std::clamp(static_cast<int32_t>(units), 0, 65535);
}

void ConnectionTelemetry::MarkServerDataSeen() { m_lastServerDataTime = core::SafeTime::CurrentTimeMillis(); }

void ConnectionTelemetry::MarkLostCon() {
    if (m_lastServerDataTime == -1) return;
    m_silentTimeBeforeLoss = core::SafeTime::CurrentTimeMillis() - m_lastServerDataTime;
    m_lastServerDataTime = -1;
}

void ConnectionTelemetry::MarkLoginStarted(int32_t value) {
    m_loginStartTime = core::SafeTime::CurrentTimeMillis();
    m_loginStartValue = value;
}

void ConnectionTelemetry::MarkLoginComplete() {
    if (m_loginStartTime != -1) {
        m_loginDuration = core::SafeTime::CurrentTimeMillis() - m_loginStartTime;
        m_loginStartTime = -1;
    }
    ++m_completedLogins;
    m_reportPending = true;
}

void ConnectionTelemetry::MarkLoginFailure() {
    if (m_loginStartTime != -1) {
        m_failedLoginDuration = core::SafeTime::CurrentTimeMillis() - m_loginStartTime;
        m_loginStartTime = -1;
    }
    ++m_failuresSinceReport;
    ++m_totalFailures;
}

void ConnectionTelemetry::MarkTelemetrySent() {
    m_reportPending = false;
    // Only this count starts again with each report; m_totalFailures runs on.
    m_failuresSinceReport = 0;
}

}  // namespace tvk::quellmark::shared
