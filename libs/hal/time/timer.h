#pragma once
// Delta timer over the steady clock: each Update() takes a new reading and
// GetTimeDelta() gives the seconds between the last two readings.
#include <chrono>

namespace tvk {

template <class Clock = std::chrono::steady_clock>
class TimerT {
public:
    TimerT() : m_current(Clock::now()), m_previous(m_current) {}

    void Update() {
        m_previous = m_current;
        m_current = Clock::now();
    }

    float GetTimeDelta() const { return std::chrono::duration<float>(m_current - m_previous).count(); }

private:
    typename Clock::time_point m_current;
    typename Clock::time_point m_previous;
};

using Timer = TimerT<>;

}  // namespace tvk
