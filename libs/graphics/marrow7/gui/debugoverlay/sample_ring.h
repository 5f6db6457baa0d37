#pragma once
// The timed graph's samples, oldest first: a ring with room for N in place
// that moves to the heap (twice as large each time) only when it overflows,
// so a graph with a steady number of changes never allocates. Dropping from
// the front is constant time.
#include <array>
#include <cstddef>
#include <memory>

#include "core/assert.h"

namespace tvk {

template <class T, size_t N>
class SampleRing {
public:
    SampleRing() = default;
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    const T& operator[](size_t i) const {
        TVK_ASSERT(i < m_size);
        return Data()[Wrap(m_head + i)];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[m_size - 1]; }
    void push_back(const T& value) {
        if (m_size == m_capacity) Grow();
        Data()[Wrap(m_head + m_size)] = value;
        ++m_size;
    }
    // Drops the oldest count samples.
    void pop_front(size_t count) {
        TVK_ASSERT(count <= m_size);
        m_head = Wrap(m_head + count);
        m_size -= count;
    }
    // Keeps any heap room taken: a graph that overflowed once may again.
    void clear() {
        m_head = 0;
        m_size = 0;
    }

private:
    // i is below twice the capacity: a subtraction, not a division.
    size_t Wrap(size_t i) const { return i >= m_capacity ? i - m_capacity : i; }
    T* Data() { return m_heap ? m_heap.get() : m_inline.data(); }
    const T* Data() const { return m_heap ? m_heap.get() : m_inline.data(); }
    void Grow() {
        const size_t capacity = m_capacity * 2;
        std::unique_ptr<T[]> grown(new T[capacity]);
        for (size_t i = 0; i < m_size; ++i) grown[i] = (*this)[i];
        m_heap = std::move(grown);
        m_capacity = capacity;
        m_head = 0;
    }

    std::array<T, N> m_inline{};
    std::unique_ptr<T[]> m_heap;
    size_t m_capacity = N;
    size_t m_head = 0;
    size_t m_size = 0;
};

}  // namespace tvk
