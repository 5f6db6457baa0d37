#pragma once
// Slots of one thread-safe bucket that one thread freed, kept for that
// thread's next allocations from the bucket, so that a thread that frees and
// allocates in turn takes no lock. The slots stay taken in the bucket while
// they are kept (its count includes them); they go back to it when the cache
// is full and when the thread ends. They are handed out in the order of the
// bucket's own free list: the first entry, the last moved into its place.
#include <cstddef>
#include <cstdint>

namespace tvk {

class SafeSlotCache {
public:
    static constexpr size_t MAX_SLOTS = 128;

    // A bucket of `capacity` slots lets a thread keep an eighth of them, so
    // that the threads' caches do not empty a small bucket.
    explicit SafeSlotCache(size_t capacity)
        : m_limit(capacity / 8 < MAX_SLOTS ? capacity / 8 : MAX_SLOTS) {}

    bool Take(uint32_t& slot) {
        if (m_count == 0) return false;
        slot = m_slots[0];
        m_slots[0] = m_slots[--m_count];
        return true;
    }
    bool Put(uint32_t slot) {
        if (m_count == m_limit) return false;
        m_slots[m_count++] = slot;
        return true;
    }
    // Moves the oldest half (at least one when there are any) to `out` and
    // answers how many.
    size_t TakeOldestHalf(uint32_t* out) {
        const size_t n = (m_count + 1) / 2;
        for (size_t i = 0; i < n; ++i) out[i] = m_slots[i];
        for (size_t i = n; i < m_count; ++i) m_slots[i - n] = m_slots[i];
        m_count -= n;
        return n;
    }
    const uint32_t* Slots() const { return m_slots; }
    size_t Count() const { return m_count; }
    size_t Limit() const { return m_limit; }
    void Clear() { m_count = 0; }

private:
    size_t m_limit;
    size_t m_count = 0;
    uint32_t m_slots[MAX_SLOTS];
};

}  // namespace tvk
