#pragma once
// A store's failures to write, said once: the first failure after a success
// (or after the start) is to be logged, with what could not be written, where
// and why; the failures after it are not, until a write succeeds again. A
// full disk is then one line, not one a second, and a disk that fills again
// later is said again. Any thread.
#include <atomic>

namespace tvk::logger {

class SaidUntilSuccess {
public:
    // True for the first failure since the last success: the caller says it.
    bool FirstFailure() { return !m_said.exchange(true, std::memory_order_relaxed); }
    void Succeeded() { m_said.store(false, std::memory_order_relaxed); }
    // Whether a failure has been said and no success has come since.
    bool IsFailing() const { return m_said.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_said {false};
};

}  // namespace tvk::logger
