#include "hal/thread/fence.h"

namespace tvk {

void Fence::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return m_signalled; });
}

void Fence::Signal() {
    // Notified under the lock: a waiter that sees the gate open may end the
    // fence at once (a request's fence lives on the waiter's stack), and
    // cannot return from Wait before the lock is given back.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = true;
    m_condition.notify_all();
}

void Fence::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
}

}  // namespace tvk
