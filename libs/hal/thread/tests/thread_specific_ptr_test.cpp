#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "hal/thread/thread.h"
#include "hal/thread/thread_specific_ptr.h"

namespace tvk {
namespace {

std::atomic<int> g_destroyed{0};
void CountingDestructor(void* data) {
    ++g_destroyed;
    delete static_cast<int*>(data);
}

TEST(ThreadSpecificPtr, NullDataOnAMissingKeyDoesNothing) {
    g_destroyed = 0;
    int key = 0;
    detail::set_tls_data(&key, nullptr, &CountingDestructor);
    EXPECT_EQ(detail::get_tls_data(&key), nullptr);
    EXPECT_EQ(g_destroyed.load(), 0);
}

TEST(ThreadSpecificPtr, ReplacingAndErasingRunTheGivenDestructorOnTheOldDataOnce) {
    g_destroyed = 0;
    int key = 0;
    int* first = new int(1);
    int* second = new int(2);
    detail::set_tls_data(&key, first, &CountingDestructor);
    EXPECT_EQ(detail::get_tls_data(&key), first);
    detail::set_tls_data(&key, second, &CountingDestructor);
    EXPECT_EQ(g_destroyed.load(), 1);
    EXPECT_EQ(detail::get_tls_data(&key), second);
    // Storing the same pointer again keeps it alive.
    detail::set_tls_data(&key, second, &CountingDestructor);
    EXPECT_EQ(g_destroyed.load(), 1);
    detail::set_tls_data(&key, nullptr, &CountingDestructor);
    EXPECT_EQ(g_destroyed.load(), 2);
    EXPECT_EQ(detail::get_tls_data(&key), nullptr);
}

TEST(ThreadSpecificPtr, EachThreadHasItsOwnValueAndItsLeftoversAreDestroyedAtExit) {
    g_destroyed = 0;
    thread_specific_ptr<int> a;
    thread_specific_ptr<int> b;
    thread_specific_ptr<int> kept;  // no destructor: left alone at exit
    int local = 7;
    a.set_tls_data(new int(5), &CountingDestructor);
    int* seenInThread = reinterpret_cast<int*>(1);
    Thread thread(nullptr, [&] {
        seenInThread = a.get_tls_data();
        a.set_tls_data(new int(10), &CountingDestructor);
        b.set_tls_data(new int(11), &CountingDestructor);
        kept.set_tls_data(&local, nullptr);
        EXPECT_EQ(*a, 10);
    });
    thread.Join();
    EXPECT_EQ(seenInThread, nullptr);
    EXPECT_EQ(g_destroyed.load(), 2);
    EXPECT_EQ(*a, 5);
    EXPECT_EQ(b.get_tls_data(), nullptr);
    a.set_tls_data(nullptr, &CountingDestructor);
    EXPECT_EQ(g_destroyed.load(), 3);
}

// Users that outlive the first use of the map on their thread: a
// thread_local made before it and a static object. Each reads what it stored
// while the thread ran and stores more from its destructor; every value left
// at the thread's end is destroyed once, after all of them.
struct Leftover {
    int value;
};
std::atomic<int> g_leftoversDestroyed{0};
std::atomic<int> g_leftoverSum{0};
// Set in the exit tests' children: what the destructors saw goes to the
// parent through stderr, the child's one way out.
bool g_report = false;
void DestroyLeftover(void* data) {
    Leftover* leftover = static_cast<Leftover*>(data);
    ++g_leftoversDestroyed;
    g_leftoverSum += leftover->value;
    if (g_report) std::fprintf(stderr, "[leftover %d destroyed]", leftover->value);
    delete leftover;
}

thread_specific_ptr<Leftover> g_late;

// Reads and stores through g_late from its destructor.
struct LateUser {
    const char* what = "";
    int seen = -1;
    std::atomic<int>* seenOut = nullptr;
    ~LateUser() {
        Leftover* leftover = g_late.get_tls_data();
        seen = leftover != nullptr ? leftover->value : 0;
        if (seenOut != nullptr) *seenOut = seen;
        if (g_report) std::fprintf(stderr, "[%s saw %d]", what, seen);
        g_late.set_tls_data(new Leftover{seen + 1}, &DestroyLeftover);
    }
};

// Made at the first call on a thread, before anything of this thread has
// used the map: its destructor runs after the destructors of every
// thread_local made later.
LateUser& ThreadLateUser() {
    thread_local LateUser user;
    return user;
}

TEST(ThreadSpecificPtr, AThreadLocalDestructorUsesTheMapAtAWorkerThreadsEnd) {
    g_leftoversDestroyed = 0;
    g_leftoverSum = 0;
    std::atomic<int> seen{-1};
    Thread thread(nullptr, [&seen] {
        LateUser& user = ThreadLateUser();
        user.what = "thread_local";
        user.seenOut = &seen;
        g_late.set_tls_data(new Leftover{5}, &DestroyLeftover);
        // More entries, so that the map holds nodes of its own to free.
        thread_specific_ptr<Leftover> other;
        other.set_tls_data(new Leftover{100}, &DestroyLeftover);
        other.set_tls_data(nullptr, &DestroyLeftover);
    });
    thread.Join();
    EXPECT_EQ(seen.load(), 5);
    // The 100 went with its erase; the 5 was replaced by the destructor's 6,
    // which was left at the end.
    EXPECT_EQ(g_leftoversDestroyed.load(), 3);
    EXPECT_EQ(g_leftoverSum.load(), 100 + 5 + 6);
}

TEST(ThreadSpecificPtr, AThreadsLeftoversMayUseTheMapFromTheirDestructors) {
    g_leftoversDestroyed = 0;
    static thread_specific_ptr<int> chained;
    static std::atomic<int> chainedDestroyed{0};
    chainedDestroyed = 0;
    Thread thread(nullptr, [] {
        // A destructor that stores a value, which is left over in turn.
        chained.set_tls_data(new int(1), [](void* data) {
            delete static_cast<int*>(data);
            ++chainedDestroyed;
            chained.set_tls_data(new int(2), [](void* more) {
                delete static_cast<int*>(more);
                ++chainedDestroyed;
            });
        });
    });
    thread.Join();
    EXPECT_EQ(chainedDestroyed.load(), 2);
}

// The thread that ends the process: its thread_local destructors and then
// the static destructors run, and the map is still there for both.
TEST(ThreadSpecificPtrDeathTest, AThreadLocalDestructorUsesTheMapAtTheMainThreadsExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            g_report = true;
            ThreadLateUser().what = "thread_local";
            g_late.set_tls_data(new Leftover{5}, &DestroyLeftover);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[thread_local saw 5\\]\\[leftover 5 destroyed\\]\\[leftover 6 destroyed\\]");
}

TEST(ThreadSpecificPtrDeathTest, AStaticDestructorUsesTheMapAtTheMainThreadsExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            g_report = true;
            static LateUser user;
            user.what = "static";
            g_late.set_tls_data(new Leftover{7}, &DestroyLeftover);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[static saw 7\\]\\[leftover 7 destroyed\\]\\[leftover 8 destroyed\\]");
}

}  // namespace
}  // namespace tvk
