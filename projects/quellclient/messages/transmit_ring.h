#pragma once
// The last 32 ids of one kind of server data that changed (variables,
// inventories, stats, clan variables), with the count of changes ever pushed.
// The interface loop compares a component's last-seen count with it to decide
// whether the component's transmit hook runs; the count only grows.
#include <array>
#include <cstdint>

namespace tvk::quellmark {

struct TransmitRing {
    static constexpr int32_t SIZE = 32;

    void Push(int32_t id) {
        ids[size_t(count & (SIZE - 1))] = id;
        ++count;
    }
    // The id pushed as change number n (n below count, at most SIZE behind).
    int32_t At(int32_t n) const { return ids[size_t(n & (SIZE - 1))]; }

    std::array<int32_t, SIZE> ids {};
    int32_t count = 0;
};

}  // namespace tvk::quellmark
