#pragma once
// What a group is owed whose downloaded copies fail their check or do not
// decode: asked again after the short doubling pauses of CaskBackOff until
// its fifth bad copy, then given up: asked again only after a long pause (a
// minute, doubled at each later give-up up to an hour), once, and given up
// again when that copy is bad too. A good copy ends it (the record is
// dropped); so does a new login, whose caller drops the records. Times are
// milliseconds on the caller's clock.
#include <cstdint>

#include "cask/store/cask_back_off.h"

namespace tvk {

class CaskCheckRetry {
public:
    static constexpr uint32_t MAX_FAILURES = 5;
    static constexpr uint64_t GIVE_UP_PAUSE_MS = 60000;
    static constexpr uint64_t GIVE_UP_PAUSE_CAP_MS = 3600000;

    // The short pauses between bad copies and the long ones once given up.
    struct Pauses {
        CaskBackOff::Pauses retry;
        CaskBackOff::Pauses givenUp{GIVE_UP_PAUSE_MS, GIVE_UP_PAUSE_CAP_MS};
    };

    enum Verdict {
        RETRY,          // asked again after the short pause
        GIVE_UP,        // the fifth failure: given up, the one to report
        GIVE_UP_AGAIN,  // the copy after a long pause failed too
    };

    // A record with the pauses in force (SetPausesForTesting).
    CaskCheckRetry() : CaskCheckRetry(CurrentPauses()) {}
    explicit CaskCheckRetry(const Pauses& pauses) : m_shortPause(pauses.retry), m_longPause(pauses.givenUp) {}

    // The pauses new records take: the defaults above, unless a test that
    // cannot wait minutes shortened them. Default Pauses put the defaults
    // back. Any thread may read them; a test sets them while no store runs.
    static Pauses CurrentPauses();
    static void SetPausesForTesting(const Pauses& pauses);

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
        m_longPause.Fail(nowMs);
        m_givenUp = true;
    }
    // True once the pause of the last failure has run out.
    bool Ready(uint64_t nowMs) const { return m_givenUp ? m_longPause.Ready(nowMs) : m_shortPause.Ready(nowMs); }
    bool GivenUp() const { return m_givenUp; }
    // Given up, and its long pause still runs: a caller sees the group missing.
    bool Withheld(uint64_t nowMs) const { return m_givenUp && !m_longPause.Ready(nowMs); }
    uint32_t Failures() const { return m_shortPause.Failures(); }
    uint64_t PauseMs() const { return m_givenUp ? m_longPause.PauseMs() : m_shortPause.PauseMs(); }

private:
    CaskBackOff m_shortPause;
    CaskBackOff m_longPause;
    bool m_givenUp = false;
};

}  // namespace tvk
