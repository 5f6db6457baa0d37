// The process's end: where it runs, with and without a process thread
// that takes the ends over. Each case runs in a child process.
#include "hal/platform/process_end.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "blocked_in.h"
#include "hal/thread/thread.h"
#include "wait_for.h"

namespace tvk {
namespace {

pid_t ThisThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

std::atomic<int> g_handedOver {-1};
std::atomic<pid_t> g_handedOverOn {0};

void TakeOver(int exitCode) {
    g_handedOverOn = ThisThreadId();
    g_handedOver = exitCode;
}

void SayWhereTheExitRuns() {
    fprintf(stderr, ThisThreadId() == ::getpid() ? "exit on the process thread\n" : "exit on another thread\n");
}

// Without a hand-over there is no process thread to wait for: the thread
// that ends the process ends it.
[[noreturn]] void EndOnAThreadWithoutAHandOver() {
    std::atexit(&SayWhereTheExitRuns);
    Thread thread("asker", [] { process_end::End(5); });
    thread.Join();
    std::abort();  // not reached
}

// With one, the code goes to the hand-over on the asking thread, which then
// waits, and the process thread goes on; here it ends the process itself.
[[noreturn]] void EndOnAThreadWithAHandOver() {
    std::atexit(&SayWhereTheExitRuns);
    process_end::SetHandOver(&TakeOver);
    pid_t asker = 0;
    Thread thread("asker", [&asker] {
        asker = ThisThreadId();
        process_end::End(6);
    });
    if (!test::WaitFor([] { return g_handedOver.load() >= 0; })) fprintf(stderr, "nothing handed over\n");
    if (g_handedOverOn.load() != asker) fprintf(stderr, "handed over on another thread\n");
    if (!test::WaitUntilBlockedIn(asker, test::PauseCalls())) fprintf(stderr, "the asker does not wait\n");
    fprintf(stderr, "handed over %d\n", g_handedOver.load());
    thread.Detach();
    process_end::End(g_handedOver.load() + 10);
}

[[noreturn]] void EndOnTheProcessThreadWithAHandOver() {
    std::atexit(&SayWhereTheExitRuns);
    process_end::SetHandOver(&TakeOver);
    process_end::End(7);
}

TEST(ProcessEnd, EndsOnTheProcessThreadOnceAHandOverIsSet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EndOnAThreadWithoutAHandOver(), ::testing::ExitedWithCode(5), "^exit on another thread\n");
    EXPECT_EXIT(EndOnAThreadWithAHandOver(), ::testing::ExitedWithCode(16),
                "^handed over 6\nexit on the process thread\n");
    EXPECT_EXIT(EndOnTheProcessThreadWithAHandOver(), ::testing::ExitedWithCode(7), "^exit on the process thread\n");
}

}  // namespace
}  // namespace tvk
