#pragma once
// How long logins take, how long the server was silent before the connection
// was lost, and how many logins completed and failed: one 14-byte report for
// the server after each completed login or reconnection. Times are ms of the
// never-decreasing clock. Logic thread only.
#include <cstdint>

#include "bytepacking/packet.h"

namespace tvk::quellmark::shared {

class ConnectionTelemetry {
public:
    static constexpr int32_t REPORT_SIZE = 14;

    void MarkServerDataSeen();
    void MarkLostCon();
    void MarkLoginStarted(int32_t value);
    void MarkLoginComplete();
    void MarkReconnectComplete() { MarkLoginComplete(); }
    void MarkLoginFailure();
    void MarkTelemetrySent();
    bool IsReportPending() const { return m_reportPending; }

    // Durations in 10 ms units clamped to 0 to 65535, then the counters'
    // low 16 bits; all big-endian.
    template <class ArrayT>
    void SerialiseTelemetry(PacketT<ArrayT>& packet) const {
        packet.p2(Units(m_silentTimeBeforeLoss));
        packet.p2(Units(m_loginDuration));
        packet.p2(Units(m_failedLoginDuration));
        packet.p2(m_loginStartValue & 0xFFFF);
        packet.p2(m_failuresSinceReport & 0xFFFF);
        packet.p2(m_completedLogins & 0xFFFF);
        packet.p2(m_totalFailures & 0xFFFF);
    }
    // Reads a report back; false when it is cut short.
    template <class ArrayT>
    bool Deserialise(PacketT<ArrayT>& packet) {
        const int64_t silent = int64_t(packet.g2()) * 10;
        const int64_t login = int64_t(packet.g2()) * 10;
        const int64_t failed = int64_t(packet.g2()) * 10;
        const int32_t startValue = packet.g2();
        const int32_t failures = packet.g2();
        const int32_t completed = packet.g2();
        const int32_t total = packet.g2();
        if (!packet.Ok()) return false;
        m_silentTimeBeforeLoss = silent;
        m_loginDuration = login;
        m_failedLoginDuration = failed;
        m_loginStartValue = startValue;
        m_failuresSinceReport = failures;
        m_completedLogins = completed;
        m_totalFailures = total;
        return true;
    }

    int64_t GetLoginDuration() const { return m_loginDuration; }
    int64_t GetSilentTimeBeforeLoss() const { return m_silentTimeBeforeLoss; }
    int64_t GetFailedLoginDuration() const { return m_failedLoginDuration; }
    int32_t GetLoginStartValue() const { return m_loginStartValue; }
    int32_t GetFailuresSinceReport() const { return m_failuresSinceReport; }
    int32_t GetCompletedLogins() const { return m_completedLogins; }
    int32_t GetTotalFailures() const { return m_totalFailures; }

private:
    static int32_t Units(int64_t ms);

    bool m_reportPending = false;
    int64_t m_lastServerDataTime = -1;
    int64_t m_loginStartTime = -1;
    int64_t m_loginDuration = 0;
    int64_t m_silentTimeBeforeLoss = 0;
    int64_t m_failedLoginDuration = 0;
    int32_t m_loginStartValue = 0;
    int32_t m_failuresSinceReport = 0;
    int32_t m_completedLogins = 0;
    int32_t m_totalFailures = 0;
};

}  // namespace tvk::quellmark::shared
