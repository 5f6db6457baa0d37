#pragma once
// Two slots for data that one frame writes while the previous frame's copy is
// read; Advance swaps the roles. Not synchronised: one owner thread.
#include <cstddef>
#include <cstdint>

namespace tvk {

template <class T, size_t Count = 2>
class RoundRobin {
    static_assert(Count == 2, "RoundRobin alternates between exactly two slots");

public:
    T& GetRead() { return m_items[m_read]; }
    T& GetWrite() { return m_items[m_write]; }
    const T& GetRead() const { return m_items[m_read]; }
    const T& GetWrite() const { return m_items[m_write]; }

    void Advance() {
        m_read = 1 - m_read;
        m_write = 1 - m_write;
    }

private:
    T m_items[Count]{};
    uint64_t m_read = 0;
    uint64_t m_write = 1;
};

}  // namespace tvk
