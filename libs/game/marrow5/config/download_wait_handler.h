#pragma once
// Wait states of the groups (or records) a preloading list fetches, so that
// one still downloading is asked for again only once a period instead of on
// every pass. One byte an entry: two state bits and a six-bit countdown.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace tvk {

class DownloadWaitHandler {
public:
    enum State : uint8_t { NONE = 0, EXISTS = 1, REQUESTED = 2, COMPLETED = 3 };

    // The period is a tenth of the main loop's rate, at least 2.
    explicit DownloadWaitHandler(int count, int mainLoopRate = 50)
        : m_entries(static_cast<size_t>(std::max(count, 0)), 0),
          m_period(static_cast<uint8_t>(std::max(2, mainLoopRate / 10) & 0x3F)) {}

    void SetExists(int i) { Set(i, EXISTS, Tick(i)); }
    void Request(int i) { Set(i, REQUESTED, m_period); }
    void Completed(int i) { Set(i, COMPLETED, Tick(i)); }
    bool IsComplete(int i) const { return StateOf(i) == COMPLETED; }
    // Whether entry i may be looked at now: existing ones always, requested
    // ones once their countdown has run out (then it restarts).
    bool CanCheck(int i) {
        switch (StateOf(i)) {
            case EXISTS:
                return true;
            case REQUESTED:
                if (Tick(i) == 0) {
                    Set(i, REQUESTED, m_period);
                    return true;
                }
                Set(i, REQUESTED, static_cast<uint8_t>(Tick(i) - 1));
                return false;
            default:
                return false;
        }
    }
    State StateOf(int i) const { return Valid(i) ? static_cast<State>(m_entries[size_t(i)] >> 6) : NONE; }
    size_t Size() const { return m_entries.size(); }
    uint8_t GetPeriod() const { return m_period; }

private:
    bool Valid(int i) const { return i >= 0 && size_t(i) < m_entries.size(); }
    uint8_t Tick(int i) const { return Valid(i) ? (m_entries[size_t(i)] & 0x3F) : 0; }
    void Set(int i, State state, uint8_t tick) {
        if (Valid(i)) m_entries[size_t(i)] = static_cast<uint8_t>((state << 6) | (tick & 0x3F));
    }

    std::vector<uint8_t> m_entries;
    uint8_t m_period;
};

}  // namespace tvk
