#pragma once
// Test helper: polls a condition that another thread makes true, with a bound
// so a broken test fails instead of hanging.
#include <chrono>
#include <thread>

namespace tvk::test {

// Checks cond every interval until it holds (true) or limit has passed (false).
template <class Cond>
bool WaitFor(Cond cond, std::chrono::milliseconds limit = std::chrono::seconds(10),
             std::chrono::milliseconds interval = std::chrono::milliseconds(1)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(interval);
    }
    return true;
}

}  // namespace tvk::test
