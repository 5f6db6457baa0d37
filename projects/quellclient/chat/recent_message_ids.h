#pragma once
// The ids of the last 100 player chat messages shown (friends chat, private,
// clan and clan system messages share them), so that a message the server
// delivers again, after a reconnection for example, is not shown twice. An id
// is (high << 32) | low. Slots not yet filled hold no id.
#include <array>
#include <cstdint>

namespace tvk::quellmark {

class RecentMessageIds {
public:
    static constexpr int32_t SIZE = 100;

    static uint64_t MakeId(uint32_t high, uint32_t low) { return uint64_t(high) << 32 | low; }

    bool Contains(uint64_t id) const {
        for (int32_t i = 0; i < m_filled; ++i)
            if (m_ids[size_t(i)] == id) return true;
        return false;
    }
    // Over the oldest id once all 100 are filled.
    void Record(uint64_t id) {
        m_ids[size_t(m_next)] = id;
        m_next = (m_next + 1) % SIZE;
        if (m_filled < SIZE) ++m_filled;
    }

private:
    std::array<uint64_t, SIZE> m_ids {};
    int32_t m_next = 0;
    int32_t m_filled = 0;
};

}  // namespace tvk::quellmark
