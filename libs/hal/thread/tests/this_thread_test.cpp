#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>

#include "hal/thread/fence.h"
#include "hal/thread/signal_stack.h"
#include "hal/thread/thread.h"
#include "hal/thread/this_thread.h"
#include "blocked_in.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk {
namespace {

TEST(ThisThread, IdIsTheKernelThreadIdAndDiffersPerThread) {
    EXPECT_EQ(this_thread::GetThreadID(), static_cast<uint64_t>(gettid()));
    EXPECT_EQ(this_thread::GetThreadID(), this_thread::GetThreadID());
    uint64_t other = 0;
    Thread thread(nullptr, [&] { other = this_thread::GetThreadID(); });
    thread.Join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, this_thread::GetThreadID());
}

TEST(ThisThread, MainThreadIsTheLoadingThreadUntilReplaced) {
    EXPECT_TRUE(this_thread::IsMainThread());
    bool otherWasMain = true;
    bool otherBecameMain = false;
    std::string otherName;
    Thread thread(nullptr, [&] {
        otherWasMain = this_thread::IsMainThread();
        this_thread::SetMainThread(true);
        otherBecameMain = this_thread::IsMainThread();
        otherName = this_thread::GetThreadName();
    });
    thread.Join();
    EXPECT_FALSE(otherWasMain);
    EXPECT_TRUE(otherBecameMain);
    EXPECT_EQ(otherName, "Main");
    EXPECT_FALSE(this_thread::IsMainThread());

    // Once a thread has been marked, only a forced call moves the mark.
    this_thread::SetMainThread(false);
    EXPECT_FALSE(this_thread::IsMainThread());
    this_thread::SetMainThread(true);
    EXPECT_TRUE(this_thread::IsMainThread());
    EXPECT_STREQ(this_thread::GetThreadName(), "Main");
    EXPECT_NE(internal::GetSignalHandlerStack(), nullptr);
}

TEST(ThisThread, NamesAreCutToFifteenCharactersWithOneInfoLine) {
    struct Case {
        const char* name;
        const char* kept;
        bool logged;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO", true},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO", true},
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO", false},
        {"Worker", "Worker", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        test::LogCapture capture;
        std::string stored;
        char system[32] = {};
        Thread thread(nullptr, [&] {
            this_thread::SetThreadName(c.name);
            stored = this_thread::GetThreadName();
            pthread_getname_np(pthread_self(), system, sizeof system);
        });
        thread.Join();
        EXPECT_EQ(stored, c.kept) << c.name;
        EXPECT_STREQ(system, c.kept) << c.name;
        const std::string line = std::string("Truncated thread name from: ") + c.name + " to: " + c.kept;
        EXPECT_EQ(capture.Count("Truncated thread name from: "), c.logged ? 1u : 0u) << c.name;
        if (c.logged) {
            EXPECT_TRUE(capture.Contains(line)) << c.name;
        }
    }
}

TEST(ThisThread, NeverNamedThreadHasAnEmptyNameAndNamedThreadStartsNamed) {
    std::string unnamed = "x";
    std::string named;
    Thread a(nullptr, [&] { unnamed = this_thread::GetThreadName(); });
    Thread b("Loader", [&] { named = this_thread::GetThreadName(); });
    a.Join();
    b.Join();
    EXPECT_EQ(unnamed, "");
    EXPECT_EQ(named, "Loader");
}

size_t StackSizeOfNewThread(const pthread_attr_t* attr, int* error = nullptr) {
    size_t size = 0;
    Thread thread;
    const int result = thread.Start(nullptr, attr, [&] {
        pthread_attr_t actual;
        pthread_getattr_np(pthread_self(), &actual);
        pthread_attr_getstacksize(&actual, &size);
        pthread_attr_destroy(&actual);
    });
    if (error != nullptr) {
        *error = result;
    }
    if (thread.Joinable()) {
        thread.Join();
    }
    return size;
}

TEST(ThreadCreation, StackIsAtLeastOneMebibyte) {
    EXPECT_EQ(StackSizeOfNewThread(nullptr), internal::MIN_THREAD_STACK_SIZE);

    pthread_attr_t small;
    pthread_attr_init(&small);
    pthread_attr_setstacksize(&small, 0x10000);
    EXPECT_EQ(StackSizeOfNewThread(&small), internal::MIN_THREAD_STACK_SIZE);
    pthread_attr_destroy(&small);

    pthread_attr_t large;
    pthread_attr_init(&large);
    pthread_attr_setstacksize(&large, 8u << 20);
    EXPECT_EQ(StackSizeOfNewThread(&large), 8u << 20);
    pthread_attr_destroy(&large);
}

TEST(ThreadCreation, FailureIsReturnedUnchanged) {
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, size_t(1) << 50), 0);
    pthread_t raw;
    const int direct = internal::PThreadCreateHook(&raw, &huge, [](void*) -> void* { return nullptr; }, nullptr);
    EXPECT_NE(direct, 0);
    int viaThread = 0;
    StackSizeOfNewThread(&huge, &viaThread);
    EXPECT_EQ(viaThread, direct);
    pthread_attr_destroy(&huge);
}

TEST(ThreadCreation, EveryThreadHasItsOwnAlternateSignalStack) {
    stack_t seen = {};
    void* recorded = nullptr;
    Thread thread(nullptr, [&] {
        sigaltstack(nullptr, &seen);
        recorded = internal::GetSignalHandlerStack();
    });
    thread.Join();
    EXPECT_NE(seen.ss_sp, nullptr);
    EXPECT_EQ(seen.ss_sp, recorded);
    EXPECT_EQ(seen.ss_size, internal::SIGNAL_HANDLER_STACK_SIZE);
    EXPECT_EQ(seen.ss_flags & SS_DISABLE, 0);
}

TEST(Fence, WaitBlocksUntilSignalledAndStaysOpenUntilReset) {
    Fence fence;
    std::atomic<int> passed{0};
    std::atomic<pid_t> waiting{0};
    Thread waiter(nullptr, [&] {
        waiting = gettid();
        fence.Wait();
        passed = 1;
        fence.Wait();  // still signalled: returns at once
        passed = 2;
    });
    // Found waiting in the fence, not yet past it.
    EXPECT_TRUE(test::WaitFor([&] { return waiting.load() != 0; }));
    EXPECT_TRUE(test::WaitUntilBlockedIn(waiting, test::FutexCalls()));
    EXPECT_EQ(passed.load(), 0);
    fence.Signal();
    waiter.Join();
    EXPECT_EQ(passed.load(), 2);

    fence.Reset();
    std::atomic<bool> second{false};
    waiting = 0;
    Thread again(nullptr, [&] {
        waiting = gettid();
        fence.Wait();
        second = true;
    });
    EXPECT_TRUE(test::WaitFor([&] { return waiting.load() != 0; }));
    EXPECT_TRUE(test::WaitUntilBlockedIn(waiting, test::FutexCalls()));
    EXPECT_FALSE(second.load());
    fence.Signal();
    again.Join();
    EXPECT_TRUE(second.load());
}

TEST(ThisThread, SleepPreciseWaitsAtLeastTheDuration) {
    const auto start = std::chrono::steady_clock::now();
    this_thread::SleepPrecise(std::chrono::microseconds(2000));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(2000));
}

}  // namespace
}  // namespace tvk
