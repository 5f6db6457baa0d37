#pragma once
// Test helper: tells when another thread of this process has come to wait
// in a system call (a poll, a sleep, a futex), as the kernel reports it, so
// that a test acts on that thread while it is there, rather than after a
// sleep that only hopes it has got that far.
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "wait_for.h"

namespace tvk::test {

// The waits a thread can be found in, by the calls the C library makes for them.
inline const std::vector<long>& PollCalls() {
    static const std::vector<long> calls = {
#ifdef SYS_poll
        SYS_poll,
#endif
        SYS_ppoll};
    return calls;
}
inline const std::vector<long>& SleepCalls() {
    static const std::vector<long> calls = {
#ifdef SYS_nanosleep
        SYS_nanosleep,
#endif
        SYS_clock_nanosleep};
    return calls;
}
// A wait for a signal (pause, sigsuspend).
inline const std::vector<long>& PauseCalls() {
    static const std::vector<long> calls = {
#ifdef SYS_pause
        SYS_pause,
#endif
        SYS_ppoll, SYS_rt_sigsuspend};
    return calls;
}
// A lock's or a condition's wait.
inline const std::vector<long>& FutexCalls() {
    static const std::vector<long> calls = {SYS_futex};
    return calls;
}

// The system call the thread `tid` of this process waits in; -1 while it
// runs (or is runnable outside any call), or once it has ended.
inline long BlockedIn(pid_t tid) {
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return -1;
    long call = -1;
    if (std::fscanf(file, "%ld", &call) != 1) call = -1;  // "running"
    std::fclose(file);
    return call;
}

// True once the thread `tid` waits in one of `calls`; false when it has not
// within `limit` (a hang, not a speed check).
inline bool WaitUntilBlockedIn(pid_t tid, const std::vector<long>& calls,
                               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return WaitFor(
        [&] {
            const long call = BlockedIn(tid);
            for (const long wanted : calls) {
                if (call == wanted) return true;
            }
            return false;
        },
        limit);
}

}  // namespace tvk::test
