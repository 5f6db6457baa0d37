#pragma once
// A one-shot gate: Wait blocks until Signal has been called, and keeps
// returning at once until Reset closes the gate again.
#include <condition_variable>
#include <mutex>

namespace tvk {

class Fence {
public:
    void Wait();
    void Signal();
    void Reset();

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
};

}  // namespace tvk
