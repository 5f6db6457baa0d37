/*
 * Checks the fixed-size FastPool and the growing VectorFastPool through their addresses, sizes and
 * contents. Where misuse is tested, an AssertCapture records the failed assertions, so a test can
 * go on and check that the pool is unchanged. Capture counts are cumulative within a test, so the
 * order of the calls matters. Allocated slots are raw storage: tests with a non-trivial type
 * construct in place and run the destructor themselves before giving a slot back.
 */
#include "tvl/memory/fast_pool.h"
#include "tvl/memory/vector_fast_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <set>
#include <vector>

#include "assert_capture.h"

namespace {

struct Item {
    // Shared by all instances, so a test has to reset it before counting.
    static inline int s_destroyed = 0;
    explicit Item(int v) : value(v) {}
    ~Item() { ++s_destroyed; }
    int value;
};

TEST(FastPoolTest, ReusesFreedSlotAndFailsWhenFull) {
    tvk::test::AssertCapture capture;
    tvk::FastPool<int> pool(2, 16);
    int* a = pool.allocate();
    int* b = pool.allocate();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    pool.deallocate(a);
    EXPECT_EQ(pool.size(), 1u);
    // With b still live, a's slot is the only free one, so the address is certain.
    EXPECT_EQ(pool.allocate(), a);
    // Nothing has asserted so far, which ties the single assertion below to the allocation from
    // the full pool.
    EXPECT_EQ(capture.Count(), 0u);

    EXPECT_EQ(pool.allocate(), nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(), "Run out of pool capacity for allocate()");
    EXPECT_EQ(pool.size(), 2u);
}

// Frees keep the live slots at the front of the slot list, whatever the order.
TEST(FastPoolTest, IndexingVisitsExactlyTheLiveObjects) {
    struct Case {
        std::vector<int> freeOrder;  // which allocations to free
    };
    // Covers no frees, the first slot, the last slot, separate gaps, a mixed order and a full
    // drain.
    const Case cases[] = {{{}}, {{0}}, {{4}}, {{1, 3}}, {{4, 0, 2}}, {{0, 1, 2, 3, 4}}};
    for (const Case& c : cases) {
        tvk::FastPool<int, int> pool(5, 16);
        std::vector<int*> taken;
        for (int i = 0; i < 5; ++i) {
            taken.push_back(pool.allocate());
            *taken.back() = i;
        }
        std::set<int> expected = {0, 1, 2, 3, 4};
        for (int index : c.freeOrder) {
            pool.deallocate(taken[index]);
            expected.erase(index);
        }
        std::set<int> seen;
        // After freeing 4, 0 and 2, size() is 2, so indices 0 and 1 must yield the values 1 and 3.
        for (int i = 0; i < static_cast<int>(pool.size()); ++i) {
            seen.insert(pool[i]);
        }
        // A live object visited twice would leave another one out, so comparing sets also catches
        // duplicates.
        EXPECT_EQ(seen, expected);
        // Every freed slot comes back before the pool runs out.
        std::set<int*> reused;
        for (size_t i = 0; i < c.freeOrder.size(); ++i) {
            reused.insert(pool.allocate());
        }
        std::set<int*> freed;
        for (int index : c.freeOrder) {
            freed.insert(taken[index]);
        }
        // Compared as sets because the order in which freed slots return is not part of the check.
        EXPECT_EQ(reused, freed);
    }
}

TEST(FastPoolTest, ForeignPointerAndBadIndexAreRejected) {
    tvk::test::AssertCapture capture;
    tvk::FastPool<int> pool(2, 16);
    pool.allocate();
    int outside = 0;
    pool.deallocate(&outside);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "is_owner(entity)");
    EXPECT_EQ(pool.size(), 1u);

    // The cast picks the index overload over the pointer one. Index 2 equals the capacity, the
    // first value out of range.
    pool.deallocate(static_cast<unsigned long>(2));
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[1].expression, "allocatedEntityIndex >= 0 && allocatedEntityIndex < m_capacity");
    EXPECT_EQ(pool.size(), 1u);

    // A signed index type makes it possible to try a negative index.
    tvk::FastPool<int, int> signedPool(2, 16);
    signedPool.deallocate(-1);
    EXPECT_EQ(capture.Count(), 3u);

    pool.deallocate(static_cast<unsigned long>(0));
    EXPECT_EQ(pool.size(), 0u);
    // Index 0 is still within capacity, but the pool is now empty, so a different check has to
    // reject it.
    pool.deallocate(static_cast<unsigned long>(0));
    ASSERT_EQ(capture.Count(), 4u);
    EXPECT_EQ(capture.Asserts()[3].expression, "m_numAllocated > 0");
}

TEST(FastPoolTest, ClearAndDestructionDestroyLiveObjects) {
    Item::s_destroyed = 0;
    {
        tvk::FastPool<Item> pool(4, 16);
        for (int i = 0; i < 3; ++i) {
            new (pool.allocate()) Item(i);
        }
        Item* last = pool.allocate();
        new (last) Item(3);
        last->~Item();
        // Item 3 was destroyed by hand, so the count is 1; clear() then destroys the three live
        // items, making 4.
        pool.deallocate(last);  // freed slots are not destroyed again
        EXPECT_EQ(Item::s_destroyed, 1);
        pool.clear();
        EXPECT_EQ(Item::s_destroyed, 4);
        EXPECT_EQ(pool.size(), 0u);
        // Left alive on purpose: the pool's destructor must destroy it, bringing the count to 5.
        new (pool.allocate()) Item(9);
    }
    EXPECT_EQ(Item::s_destroyed, 5);
}

TEST(FastPoolTest, ResizeChecksAlignmentAndKeepsSlotsAligned) {
    tvk::test::AssertCapture capture;
    struct alignas(32) Wide {
        char bytes[32];
    };
    tvk::FastPool<Wide> pool;
    EXPECT_EQ(pool.capacity(), 0u);
    // 16 is below Wide's alignment of 32, which asserts, yet the resize still takes effect and the
    // slots below must come out 32-aligned.
    pool.resize(3, 16);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(), "Using less strict alignment than that of the entity?");
    EXPECT_EQ(pool.capacity(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pool.allocate()) % 32, 0u);
    }

    tvk::FastPool<char> loose;
    // 8 is enough for a char, so only the check against the global alignment can fire.
    loose.resize(4, 8);
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.LastMessage(), "Using less strict alignment than the global alignment");
    EXPECT_EQ(tvk::FastPool<Wide>::GetTotalSize(3), 96u);
}

TEST(VectorFastPoolTest, DoublesTotalCapacityWhenFull) {
    tvk::VectorFastPool<int> pool(4, 16);
    std::vector<int*> taken;
    struct Step {
        size_t liveAfter;
        size_t capacityAfter;
        size_t pools;
    };
    // The fifth allocation adds a pool of 4 for a total of 8, and the ninth adds one of 8 for a
    // total of 16.
    const Step steps[] = {{4, 4, 1}, {5, 8, 2}, {8, 8, 2}, {9, 16, 3}};
    for (const Step& step : steps) {
        while (taken.size() < step.liveAfter) {
            taken.push_back(pool.allocate());
            ASSERT_NE(taken.back(), nullptr);
        }
        EXPECT_EQ(pool.size(), step.liveAfter);
        EXPECT_EQ(pool.capacity(), step.capacityAfter);
        EXPECT_EQ(pool.GetPoolCount(), step.pools);
    }
    // Sorting a copy puts equal addresses side by side for the duplicate check, while taken keeps
    // allocation order so that taken[1] is known to lie in the first pool.
    std::vector<int*> sorted = taken;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());

    // A slot freed in the first pool is handed out before the later pools' room.
    pool.deallocate(taken[1]);
    // The newest pool still has 7 unused slots at this point. Getting the same address back also
    // leaves taken valid for the loop that frees each slot once.
    EXPECT_EQ(pool.allocate(), taken[1]);

    for (int* p : taken) {
        pool.deallocate(p);
    }
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_EQ(pool.capacity(), 16u);  // pools never shrink
}

TEST(VectorFastPoolTest, FreeingForeignMemoryAsserts) {
    tvk::test::AssertCapture capture;
    tvk::VectorFastPool<int> pool(2, 16);
    int* mine = pool.allocate();
    int outside = 0;
    pool.deallocate(&outside);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(pool.size(), 1u);
    // The rejected pointer must not have disturbed the pool, so the genuine slot can still be
    // returned.
    pool.deallocate(mine);
    EXPECT_EQ(pool.size(), 0u);
}

}  // namespace
