#pragma once
// Fixed-capacity ring of the newest N items, oldest first by index. Pushing
// into a full ring overwrites the oldest item; the storage is taken once.
#include <cstddef>
#include <utility>
#include <vector>

#include "core/assert.h"

namespace tvk::console {

template <class T, size_t N>
class RingBuffer {
    static_assert(N > 0, "a ring needs room for one item");

public:
    RingBuffer() { m_items.reserve(N); }

    // True when the ring was full and the oldest item was dropped.
    bool push_back(T item) {
        if (m_items.size() < N) {
            m_items.push_back(std::move(item));
            return false;
        }
        m_items[m_head] = std::move(item);
        m_head = (m_head + 1) % N;
        return true;
    }
    void clear() {
        m_items.clear();
        m_head = 0;
    }

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    static constexpr size_t capacity() { return N; }

    // Index 0 is the oldest item.
    const T& operator[](size_t i) const {
        TVK_ASSERT(i < m_items.size());
        return m_items[(m_head + i) % N];
    }
    const T& back() const { return (*this)[m_items.size() - 1]; }

private:
    std::vector<T> m_items;
    size_t m_head = 0;  // index of the oldest item once the ring is full
};

}  // namespace tvk::console
