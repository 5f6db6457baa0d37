/*
 * Runs work under RunCrashGuarded on worker threads and checks both outcomes: a normal return
 * leaves the crash callback uncalled, and a real fault reaches it as an exception. The faulting
 * case ends its process, so it runs in a death-test child, and the parent matches what the
 * callback and then the program handler print to stderr.
 */
#include "hal/system/callstack/crash_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "hal/system/callstack/crash_handler.h"
#include "hal/thread/thread.h"

namespace tvk::callstack {
namespace {

// Volatile, so the compiler cannot treat the address as a known constant and drop or change the
// write.
volatile uintptr_t g_unmapped = 0x10;

struct PrintingHandler : CrashHandlerInterface {
    void HandleProgramCrash(const TvkException& e) override {
        std::fprintf(stderr, "program handler: %s\n", e.GetMessage().c_str());
    }
    void HandleProgramCrash(const std::exception&) override {}
};

TEST(CrashGuard, WorkThatReturnsLeavesTheHandlerUnused) {
    int ran = 0;
    bool crashed = false;
    Thread worker("Guarded", [&] {
        RunCrashGuarded([&] { ++ran; }, [&](const TvkException&) { crashed = true; });
    });
    // The worker writes both locals by reference, so they may be read only after the join.
    worker.Join();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(crashed);
}

TEST(CrashGuard, ACrashReachesTheGuardOutsideTheSignalAndThenEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PrintingHandler handler;
            CrashHandler::Set(&handler);
            CrashHandler::SetTopLevelExceptionHandler();
            Thread worker("Guarded", [&] {
                RunCrashGuarded([] { *reinterpret_cast<volatile int*>(g_unmapped) = 1; },
                                [](const TvkException& e) {
                                    // Outside the handler: formatting and the listing are safe.
                                    std::fprintf(stderr, "guard: %s\n", e.what());
                                    // Handing the exception on produces the second half of the
                                    // expected output.
                                    CrashHandler::DispatchProgramCrash(e);
                                });
            });
            worker.Join();
            _exit(3);
        },
        ::testing::KilledBySignal(SIGABRT),
        "guard: Signal Segmentation fault \\(Invalid pointer access\\).*program handler: Signal Segmentation");
}

}  // namespace
}  // namespace tvk::callstack
