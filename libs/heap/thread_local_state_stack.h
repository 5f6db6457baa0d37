#pragma once
// A small value stack over a default: Get() is the top, or the default when
// nothing is pushed. The heap interface keeps its state, alignment, proxy and
// warning stacks in these; with PerThread false there is one stack shared by
// all threads, pushed and popped only by single-threaded set-up code.
#include <cstddef>
#include <cstdint>

#include "core/assert.h"

namespace tvk {

template <class T, size_t Capacity, size_t OverflowCapacity, bool PerThread>
class ThreadLocalStateStack {
    static_assert(!PerThread, "only the shared form is used: one stack per heap interface");
    static_assert(OverflowCapacity == Capacity, "the stack never overflows to the heap");

public:
    explicit ThreadLocalStateStack(T defaultValue) : m_default(defaultValue) {}
    ThreadLocalStateStack(const ThreadLocalStateStack&) = delete;
    ThreadLocalStateStack& operator=(const ThreadLocalStateStack&) = delete;

    T Get() const { return m_count == 0 ? m_default : pStack[m_count - 1]; }

    void Push(T value) {
        TVK_ASSERT(pStack);
        if (!TVK_VERIFY(m_count < Capacity)) return;
        pStack[m_count++] = value;
    }
    void Pop() {
        TVK_ASSERT(pStack);
        if (!TVK_VERIFY(m_count > 0)) return;
        --m_count;
    }
    // Replaces the value seen when the stack is empty.
    void SetGlobal(T value) { m_default = value; }
    size_t Depth() const { return m_count; }

private:
    T m_default;
    T m_values[Capacity] = {};
    size_t m_count = 0;
    T* pStack = m_values;
};

}  // namespace tvk
