#pragma once
// What a group whose downloads fail their check is owed: asked again after
// the short doubling pauses of CaskBackOff until its fifth failure, then
// given up: asked again only after a long pause (a minute, doubled at each
// later give-up up to an hour), once, and given up again when that copy
// fails too. A good copy ends it (the record is dropped); so does a new
// login, whose caller drops the records. Times are milliseconds on the
// caller's clock.
#include <algorithm>
#include <cstdint>

#include "cask/store/cask_back_off.h"

namespace tvk {

class CaskCheckRetry {
public:
    static constexpr uint32_t MAX_FAILURES = 5;
    static constexpr uint64_t GIVE_UP_PAUSE_MS = 60000;
    static constexpr uint64_t GIVE_UP_PAUSE_CAP_MS = 3600000;

    enum Verdict {
        RETRY,          // asked again after the short pause
        GIVE_UP,        // the fifth failure: given up, the one to report
        GIVE_UP_AGAIN,  // the copy after a long pause failed too
    };

    Verdict Fail(uint64_t nowMs) {
        if (m_givenUp) {
            GiveUp(nowMs);
            return GIVE_UP_AGAIN;
        }
        m_shortPause.Fail(nowMs);
        if (m_shortPause.Failures() < MAX_FAILURES) return RETRY;
        GiveUp(nowMs);
        return GIVE_UP;
    }
    // Gives up at once (the first time with a minute's pause, then doubling):
    // for a holder that learns only of the give-up.
    void GiveUp(uint64_t nowMs) {
        m_longPauseMs = m_givenUp ? std::min(2 * m_longPauseMs, GIVE_UP_PAUSE_CAP_MS) : GIVE_UP_PAUSE_MS;
        m_givenUp = true;
        m_notBeforeMs = nowMs + m_longPauseMs;
    }
    // True once the pause of the last failure has run out.
    bool Ready(uint64_t nowMs) const { return m_givenUp ? nowMs >= m_notBeforeMs : m_shortPause.Ready(nowMs); }
    bool GivenUp() const { return m_givenUp; }
    // Given up, and its long pause still runs: a caller sees the group missing.
    bool Withheld(uint64_t nowMs) const { return m_givenUp && nowMs < m_notBeforeMs; }
    uint32_t Failures() const { return m_shortPause.Failures(); }
    uint64_t PauseMs() const { return m_givenUp ? m_longPauseMs : m_shortPause.PauseMs(); }

private:
    CaskBackOff m_shortPause;
    bool m_givenUp = false;
    uint64_t m_longPauseMs = 0;
    uint64_t m_notBeforeMs = 0;
};

}  // namespace tvk
