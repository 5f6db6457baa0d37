#include <gtest/gtest.h>

#include <atomic>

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

}  // namespace
}  // namespace tvk
