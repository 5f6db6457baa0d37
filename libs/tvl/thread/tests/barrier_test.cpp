#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tvl/thread/barrier_with_completion.h"

namespace tvk {
namespace {

struct CountingCompletion {
    std::atomic<int>* count;
    void operator()() const { ++*count; }
};

TEST(BarrierWithCompletion, LastArrivalRunsCompletionOncePerPhase) {
    std::atomic<int> completions{0};
    BarrierWithCompletion<CountingCompletion> barrier(2, CountingCompletion{&completions});
    std::atomic<int> passes{0};
    std::thread other([&] {
        for (int i = 0; i < 50; ++i) {
            barrier.Wait();
            ++passes;
        }
    });
    for (int i = 0; i < 50; ++i) {
        barrier.Wait();
        // Both parties have arrived i + 1 times: the phase count tells it.
        EXPECT_GE(completions.load(), i + 1);
    }
    other.join();
    EXPECT_EQ(completions.load(), 50);
    EXPECT_EQ(passes.load(), 50);
    EXPECT_EQ(barrier.GetGeneration(), 50u);
}

TEST(BarrierWithCompletion, CompletionRunsBeforeAnyWaiterLeaves) {
    // The completion writes what both parties read after the wait.
    int shared = 0;
    struct Set {
        int* target;
        void operator()() const { *target += 1; }
    };
    BarrierWithCompletion<Set> barrier(2, Set{&shared});
    int seenByOther = -1;
    std::thread other([&] {
        barrier.Wait();
        seenByOther = shared;
    });
    barrier.Wait();
    const int seenHere = shared;
    other.join();
    EXPECT_EQ(seenHere, 1);
    EXPECT_EQ(seenByOther, 1);
}

TEST(BarrierWithCompletion, ArriveAndDropReleasesAWaiterAndLeavesOneParty) {
    std::atomic<int> completions{0};
    BarrierWithCompletion<CountingCompletion> barrier(2, CountingCompletion{&completions});
    std::thread waiter([&] { barrier.Wait(); });
    // Whichever comes first, the drop and the wait make one phase.
    barrier.ArriveAndDrop();
    waiter.join();
    EXPECT_EQ(completions.load(), 1);
    // One party left: every wait completes a phase on its own.
    barrier.Wait();
    barrier.Wait();
    EXPECT_EQ(completions.load(), 3);
}

TEST(BarrierWithCompletion, ForceOpenReleasesWaitersForGood) {
    BarrierWithCompletion<> barrier(3);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) waiters.emplace_back([&] { barrier.Wait(); });
    barrier.ForceOpen();
    for (auto& t : waiters) t.join();
    barrier.Wait();  // returns at once
    SUCCEED();
}

}  // namespace
}  // namespace tvk
