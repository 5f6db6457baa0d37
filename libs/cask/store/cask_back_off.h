#pragma once
// The pause an asset connection keeps after faults: 250 ms after the first
// failure in a row, doubled after each further one up to 16 s, gone after a
// success (other first pauses and ceilings where a caller names them). Times
// are milliseconds on whatever clock the caller reads; the caller passes its
// time in, so the same object serves the reconnects of a connection, the
// retries of one group and its long pauses once given up.
#include <algorithm>
#include <cstdint>

namespace tvk {

class CaskBackOff {
public:
    static constexpr uint64_t FIRST_PAUSE_MS = 250;
    static constexpr uint64_t PAUSE_CAP_MS = 16000;

    // The pause after the first failure, and the one doubling stops at.
    struct Pauses {
        uint64_t firstMs = FIRST_PAUSE_MS;
        uint64_t capMs = PAUSE_CAP_MS;
    };

    CaskBackOff() = default;
    explicit CaskBackOff(const Pauses& pauses) : m_pauses(pauses) {}

    // One more failure at nowMs: the pause it starts.
    uint64_t Fail(uint64_t nowMs) {
        m_pauseMs = m_pauseMs == 0 ? m_pauses.firstMs : std::min(2 * m_pauseMs, m_pauses.capMs);
        m_notBeforeMs = nowMs + m_pauseMs;
        ++m_failures;
        return m_pauseMs;
    }
    void Succeed() {
        m_pauseMs = 0;
        m_notBeforeMs = 0;
        m_failures = 0;
    }
    // True once the pause of the last failure has run out (always after a success).
    bool Ready(uint64_t nowMs) const { return nowMs >= m_notBeforeMs; }
    // What is left of the pause at nowMs, 0 once Ready.
    uint64_t LeftMs(uint64_t nowMs) const { return Ready(nowMs) ? 0 : m_notBeforeMs - nowMs; }
    uint64_t PauseMs() const { return m_pauseMs; }
    uint32_t Failures() const { return m_failures; }

private:
    Pauses m_pauses;
    uint64_t m_pauseMs = 0;
    uint64_t m_notBeforeMs = 0;
    uint32_t m_failures = 0;
};

}  // namespace tvk
