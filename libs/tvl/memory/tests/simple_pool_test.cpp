/*
 * Tests a pool of fixed capacity that constructs objects in its own slots, destroys them on Free
 * and returns null once it is full. The static live count is shared by the tests, so they free
 * what they allocate and the next one starts from zero.
 */
#include "tvl/memory/simple_pool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "assert_capture.h"

namespace {

struct Counted {
    static inline int s_live = 0;
    explicit Counted(int v) : value(v) { ++s_live; }
    ~Counted() { --s_live; }
    int value;
    double pad[3] = {};
};

TEST(SimplePoolTest, HandsOutEverySlotOnceThenNull) {
    tvk::SimplePool<Counted> pool(3);
    EXPECT_TRUE(pool.empty());
    std::set<Counted*> seen;
    for (int i = 0; i < 3; ++i) {
        Counted* c = pool.Allocate(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->value, i);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % alignof(Counted), 0u);
        seen.insert(c);
    }
    // The set drops duplicates, so 3 means three different addresses.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(pool.full());
    EXPECT_EQ(pool.Allocate(9), nullptr);
    // The refused request constructed nothing, so the count is still 3.
    EXPECT_EQ(Counted::s_live, 3);
    for (Counted* c : seen) pool.Free(c);
    EXPECT_TRUE(pool.empty());
    EXPECT_EQ(Counted::s_live, 0);
}

TEST(SimplePoolTest, FreedSlotIsHandedOutNextAndDestroysItsObject) {
    tvk::SimplePool<Counted> pool(4);
    Counted* a = pool.Allocate(1);
    Counted* b = pool.Allocate(2);
    pool.Free(a);
    EXPECT_EQ(Counted::s_live, 1);
    EXPECT_FALSE(pool.empty());
    // The freed slot is reused although two slots were never used.
    EXPECT_EQ(pool.Allocate(3), a);
    EXPECT_EQ(a->value, 3);
    pool.Free(a);
    pool.Free(b);
    EXPECT_TRUE(pool.empty());
}

// Never-used slots are taken in address order after the freed ones; a pool
// is full only when neither is left.
TEST(SimplePoolTest, FreedSlotsComeFirstThenUnusedOnesInOrder) {
    tvk::SimplePool<Counted> pool(3);
    Counted* a = pool.Allocate(1);
    Counted* b = pool.Allocate(2);
    EXPECT_EQ(b, a + 1);
    pool.Free(a);
    EXPECT_FALSE(pool.full());
    EXPECT_EQ(pool.Allocate(3), a);
    Counted* c = pool.Allocate(4);
    // The new object for a went into its old slot, so the third slot is still the first unused
    // one.
    EXPECT_EQ(c, a + 2);
    EXPECT_TRUE(pool.full());
    pool.Free(b);
    EXPECT_FALSE(pool.full());
    EXPECT_EQ(pool.Allocate(5), b);
    EXPECT_EQ(pool.Allocate(6), nullptr);
    for (Counted* p : {a, b, c}) pool.Free(p);
    EXPECT_TRUE(pool.empty());
}

TEST(SimplePoolTest, FreeingAForeignObjectAsserts) {
    tvk::test::AssertCapture capture;
    tvk::SimplePool<Counted> pool(1);
    Counted outside(5);
    EXPECT_FALSE(pool.Owns(&outside));
    Counted* inside = pool.Allocate(1);
    EXPECT_TRUE(pool.Owns(inside));
    // The foreign object is reported and otherwise left alone: it is not destroyed, and the pool's
    // size stays at 1.
    pool.Free(&outside);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(outside.value, 5);
    EXPECT_EQ(pool.size(), 1u);
    pool.Free(inside);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(SimplePoolTest, ZeroCapacityHandsOutNothing) {
    tvk::SimplePool<int> pool(0);
    // With no slots, the first request already gets null, yet the pool still counts as empty.
    EXPECT_EQ(pool.Allocate(1), nullptr);
    EXPECT_TRUE(pool.empty());
}

}  // namespace
