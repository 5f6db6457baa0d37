#pragma once
// Bounded ring of input events that the device callbacks fill and game logic
// drains once per frame. One slot always stays free: when a write meets the
// read index the oldest unread event is dropped, so N slots hold N - 1 events.
#include <array>
#include <cstdint>

namespace tvk::game {

template <class T, uint32_t N>
class EventRing {
    static_assert(N >= 2, "a ring needs a free slot");

public:
    static constexpr uint32_t CAPACITY = N;

    void Push(const T& event) {
        m_events[m_write] = event;
        m_write = Next(m_write);
        if (m_write == m_read) {
            m_read = Next(m_read);
        }
    }
    // The oldest unread event, or null when the ring is empty.
    const T* Oldest() const { return m_read == m_write ? nullptr : &m_events[m_read]; }
    void RemoveOldest() {
        if (m_read != m_write) {
            m_read = Next(m_read);
        }
    }
    // Marks every event read.
    void Drain() { m_read = m_write; }

private:
    static uint32_t Next(uint32_t index) { return index + 1 == N ? 0 : index + 1; }

    std::array<T, N> m_events{};
    uint32_t m_write = 0;
    uint32_t m_read = 0;
};

}  // namespace tvk::game
