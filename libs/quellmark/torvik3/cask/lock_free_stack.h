#pragma once
// An intrusive stack of records whose first member is the link `m_next`:
// any thread pushes, one consumer takes the whole stack at once (newest
// first). A record is owned by exactly one thread at a time.
#include <atomic>

namespace tvk::quellmark::torvik3 {

template <class T>
class LockFreeStack {
public:
    // True when the stack was not empty before.
    bool PushHead(T* item) {
        T* head = m_head.load(std::memory_order_relaxed);
        do {
            item->m_next = head;
        } while (!m_head.compare_exchange_weak(head, item, std::memory_order_release, std::memory_order_relaxed));
        return head != nullptr;
    }
    // The whole stack, newest first; null when empty.
    T* TakeStack() { return m_head.exchange(nullptr, std::memory_order_acquire); }
    bool IsEmpty() const { return m_head.load(std::memory_order_relaxed) == nullptr; }

private:
    std::atomic<T*> m_head{nullptr};
};

}  // namespace tvk::quellmark::torvik3
