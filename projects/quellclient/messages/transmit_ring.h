#pragma once
// The last 32 ids of one kind of server data that changed (variables,
// inventories, stats, clan variables), with the count of changes ever pushed.
// The interface loop compares a component's last-seen count with it to decide
// whether the component's transmit hook runs; the count only grows.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tvk::quellmark {

struct TransmitRing {
    static constexpr int32_t SIZE = 32;

    void Push(int32_t id) {
        ids[size_t(count & (SIZE - 1))] = id;
        ++count;
    }
    // The id pushed as change number n (n below count, at most SIZE behind).
    int32_t At(int32_t n) const { return ids[size_t(n & (SIZE - 1))]; }

    // Whether a hook that last saw change number lastSeen runs: with changes
    // since, when it names no ids, when the ring no longer holds all of
    // them (33 or more behind), or when one of them is among its ids.
    bool HookDue(int32_t lastSeen, const std::vector<int32_t>& triggers) const {
        if (lastSeen >= count) return false;
        if (triggers.empty() || count - lastSeen > SIZE) return true;
        for (int32_t n = lastSeen; n < count; ++n) {
            if (std::find(triggers.begin(), triggers.end(), At(n)) != triggers.end()) return true;
        }
        return false;
    }

    std::array<int32_t, SIZE> ids {};
    int32_t count = 0;
};

}  // namespace tvk::quellmark
