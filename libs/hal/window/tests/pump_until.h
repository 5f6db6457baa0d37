#pragma once
// The window thread's events pumped (the test's thread is that thread)
// until `cond` holds or ten seconds have passed: by the clock, not by a
// count of pumps, since a pump returns at once while events come (a
// manager framing a window sends many), and a display server under load
// may be slow to answer.
#include <chrono>

#include "hal/window/window_thread.h"

namespace tvk::test {

template <class Cond>
bool PumpUntil(Cond cond, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (!cond() && std::chrono::steady_clock::now() < until) window_thread::PumpEvents(10);
    return cond();
}

}  // namespace tvk::test
