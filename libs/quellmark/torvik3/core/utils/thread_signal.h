#pragma once
// An auto-reset event: RaiseSignal wakes one waiter; WaitForAndLowerSignal
// blocks until the signal is up and lowers it (at once when already up).
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tvk::quellmark::torvik3 {

class ThreadSignal {
public:
    void RaiseSignal() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_raised = true;
        }
        m_condition.notify_one();
    }
    void WaitForAndLowerSignal() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_raised; });
        m_raised = false;
    }
    // The same, giving up after ms milliseconds; true when it was raised.
    bool WaitForAndLowerSignal(int ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool raised = m_condition.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_raised; });
        m_raised = false;
        return raised;
    }

private:
    std::mutex m_mutex;  // guards m_raised
    std::condition_variable m_condition;
    bool m_raised = false;
};

}  // namespace tvk::quellmark::torvik3
