/*
 * Exercises two least-recently-used caches: typed tests run the shared contract over both, and the
 * plain tests cover what one of them adds. Put takes a value, its size against the budget, and a
 * key. A successful Find makes the entry the most recent, so the order of Put and Find calls
 * decides which entry is evicted next. A budget of 0 sets no size limit, which lets the tests
 * isolate eviction by entry count or by age.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_capture.h"
#include "tvl/containers/lru_cache.h"
#include "tvl/containers/lru_hash_cache.h"

namespace tvk {
namespace {

// Both caches behave alike; each test runs over both.
template <class Cache>
class LRUBehaviourTest : public ::testing::Test {};
using CacheTypes = ::testing::Types<LRUHashCache<int, 8>, LRUCache<int>>;
// Instantiates each TYPED_TEST once per type in CacheTypes, with TypeParam as the cache type. Such
// a test may therefore use only what both classes offer; Resize, for example, is tested on
// LRUCache alone.
TYPED_TEST_SUITE(LRUBehaviourTest, CacheTypes);

// Passing the result straight to Put leaves no owner outside the cache, so the entry counts as
// unheld for Clean.
shared_ptr<int> Value(int v) { return make_shared<int>(v); }

// Three entries of 4 need 12 of a budget of 10, so the third Put evicts key 1 and leaves 10 - 8 =
// 2.
TYPED_TEST(LRUBehaviourTest, BudgetEvictsLeastRecentlyUsed) {
    TypeParam cache(10, "test");
    cache.Put(Value(1), 4, 1);
    cache.Put(Value(2), 4, 2);
    cache.Put(Value(3), 4, 3);
    EXPECT_FALSE(cache.Find(1));
    EXPECT_EQ(*cache.Find(2), 2);
    EXPECT_EQ(*cache.Find(3), 3);
    EXPECT_EQ(cache.GetSpaceLeft(), 2);
}

TYPED_TEST(LRUBehaviourTest, FindProtectsFromEviction) {
    TypeParam cache(10, "test");
    cache.Put(Value(1), 4, 1);
    cache.Put(Value(2), 4, 2);
    // Moves key 1 behind key 2 in age. Without this Find, the next Put would evict key 1 instead.
    EXPECT_EQ(*cache.Find(1), 1);
    cache.Put(Value(3), 4, 3);
    EXPECT_TRUE(cache.Find(1));
    EXPECT_FALSE(cache.Find(2));
    EXPECT_TRUE(cache.Find(3));
}

TYPED_TEST(LRUBehaviourTest, ItemBiggerThanCacheIsRefused) {
    TypeParam cache(10, "test");
    cache.Put(Value(1), 4, 1);
    // Capturing starts after the valid Put, so the count of 1 below belongs to the refused Put
    // alone.
    test::AssertCapture capture;
    EXPECT_FALSE(cache.Put(Value(2), 11, 2));
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "itemSize <= m_cacheSize");
    EXPECT_NE(capture.LastMessage().find("Tried to Put item bigger than entire cache!"), std::string::npos);
    EXPECT_FALSE(cache.Find(2));
    EXPECT_TRUE(cache.Find(1));
    // A refused Put must not evict on its way out: key 1 still takes 4 of the 10.
    EXPECT_EQ(cache.GetSpaceLeft(), 6);
}

TYPED_TEST(LRUBehaviourTest, PutReplacesAndRemoveGivesSpaceBack) {
    TypeParam cache(10, "test");
    cache.Put(Value(1), 4, 1);
    // Replacing a key must give back the old size before charging the new one: 10 - 6 = 4 left,
    // not 10 - 4 - 6 = 0.
    cache.Put(Value(11), 6, 1);
    EXPECT_EQ(*cache.Find(1), 11);
    EXPECT_EQ(cache.GetSpaceLeft(), 4);
    EXPECT_EQ(cache.size(), 1u);
    cache.Remove(1);
    // Removing an unknown key changes neither the free space nor the size.
    cache.Remove(42);
    EXPECT_EQ(cache.GetSpaceLeft(), 10);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.Find(1), TypeParam::NullCacheObj);
}

TYPED_TEST(LRUBehaviourTest, CleanDropsOnlyOldUnheldEntries) {
    TypeParam cache(0, "test");
    cache.Put(Value(1), 1, 1);
    shared_ptr<int> held = cache.Put(Value(2), 1, 2);
    cache.Put(Value(3), 1, 3);
    // Ages are counted in Clean calls. After two of them nothing has passed the limit of 3; the
    // third call drops key 1, spares key 2 because of the outside pointer, and spares key 3
    // because the Find in between renewed its stamp.
    cache.Clean(3);
    cache.Clean(3);
    EXPECT_TRUE(cache.Find(3));  // stamped at 2: young again
    cache.Clean(3);
    EXPECT_FALSE(cache.Find(1));
    EXPECT_EQ(*cache.Find(2), 2);  // still held outside the cache
    EXPECT_TRUE(cache.Find(3));
    // One count is this pointer, the other the cache's entry.
    EXPECT_EQ(held.use_count(), 2);
}

TYPED_TEST(LRUBehaviourTest, EvictedObjectIsReleased) {
    TypeParam cache(4, "test");
    shared_ptr<int> v = Value(1);
    cache.Put(v, 4, 1);
    EXPECT_EQ(v.use_count(), 2);
    // The new entry needs the whole budget of 4, so the cache must let go of its reference to the
    // first object, and the count falls from 2 to 1.
    cache.Put(Value(2), 4, 2);
    EXPECT_EQ(v.use_count(), 1);
    cache.Reset();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.GetSpaceLeft(), 4);
}

// With no budget, the four slots are the limit: six Puts push out keys 0 and 1 and keep 2 to 5.
TEST(LRUHashCacheTest, FullCacheWithoutOverflowDropsOldest) {
    LRUHashCache<int, 4> cache(0, "small");
    for (int i = 0; i < 6; ++i) cache.Put(Value(i), 1, i);
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_FALSE(cache.Find(0));
    EXPECT_FALSE(cache.Find(1));
    EXPECT_EQ(*cache.Find(5), 5);
}

// With the last flag set, the same four slots no longer cap the cache, and all 40 entries stay.
// Removing the even keys must leave the odd ones reachable.
TEST(LRUHashCacheTest, OverflowGrowsOnHeap) {
    LRUHashCache<int, 4, 5, true> cache(0, "growing");
    for (int i = 0; i < 40; ++i) cache.Put(Value(i), 1, i);
    EXPECT_EQ(cache.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(*cache.Find(i), i);
    for (int i = 0; i < 40; i += 2) cache.Remove(i);
    EXPECT_EQ(cache.size(), 20u);
    EXPECT_EQ(*cache.Find(39), 39);
}

TEST(LRUHashCacheTest, StringKeysAndListOrder) {
    LRUHashCache<int, 8, 9, false, std::string> cache(0, "named");
    cache.Put(Value(1), 1, "a");
    cache.Put(Value(2), 1, "b");
    cache.Put(Value(3), 1, "c");
    cache.Find("a");
    std::vector<std::string> order;
    const auto& dummy = cache.GetAsLinkedList();
    // The list is circular through a dummy node that holds no entry, so the walk ends on returning
    // to it. It runs from oldest to newest, which puts "a" last after its Find.
    for (auto* e = dummy.m_next; e != &dummy; e = e->m_next) order.push_back(e->m_key);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
}

TEST(LRUCacheTest, ResizeEvictsToFit) {
    LRUCache<int> cache(12, "configs");
    for (int i = 0; i < 3; ++i) cache.Put(Value(i), 4, static_cast<unsigned long long>(i));
    // Resizing to exactly the space in use evicts nothing; going down to 8 then drops the oldest
    // entry of 4.
    cache.Resize(12);
    EXPECT_EQ(cache.size(), 3u);
    cache.Resize(8);
    EXPECT_FALSE(cache.Find(0));
    EXPECT_TRUE(cache.Find(1));
    EXPECT_EQ(cache.GetSpaceLeft(), 0);
    cache.Resize(20);
    EXPECT_EQ(cache.GetSpaceLeft(), 12);
    // Growing freed 20 - 8 = 12, and an item of exactly that size fits without an eviction.
    cache.Put(Value(9), 12, 9);
    EXPECT_EQ(cache.size(), 3u);
}

TEST(LRUCacheTest, BudgetSetLaterCountsExistingEntries) {
    LRUCache<int> cache(0, "configs");
    for (int i = 0; i < 40; ++i) cache.Put(Value(i), 1, static_cast<unsigned long long>(i));
    EXPECT_EQ(cache.size(), 40u);
    // Sizes are tallied even while there is no budget, so setting one later can trim the 40
    // entries to the newest ten, keys 30 to 39.
    cache.Resize(10);
    EXPECT_EQ(cache.size(), 10u);
    EXPECT_EQ(cache.GetSpaceLeft(), 0);
    EXPECT_TRUE(cache.Find(39));
    EXPECT_FALSE(cache.Find(29));
}

// A cache far past its own buckets moves to a larger table: every entry is
// still found, replaced, removed and dropped by age and recency as before.
TEST(LRUCacheTest, ManyEntriesStayFoundAfterTheTableGrows) {
    LRUCache<int> cache(0, "test");
    constexpr int kEntries = 20000;
    std::vector<shared_ptr<int>> held;
    for (int i = 0; i < kEntries; ++i) {
        cache.Put(Value(i), 1, uint64_t(i));
        // Holds 20 entries, keys 1, 1001 and so on up to 19001. All are odd, so they outlast the
        // removal of the even keys below.
        if (i % 1000 == 1) held.push_back(cache.Find(uint64_t(i)));
    }
    EXPECT_EQ(cache.size(), size_t(kEntries));
    for (int i = 0; i < kEntries; ++i) {
        const shared_ptr<int>& found = cache.Find(uint64_t(i));
        ASSERT_TRUE(found) << i;
        ASSERT_EQ(*found, i);
    }
    cache.Put(Value(-7), 1, 7);  // replaced, not added
    EXPECT_EQ(*cache.Find(7), -7);
    EXPECT_EQ(cache.size(), size_t(kEntries));
    for (int i = 0; i < kEntries; i += 2) cache.Remove(uint64_t(i));
    EXPECT_EQ(cache.size(), size_t(kEntries / 2));
    EXPECT_FALSE(cache.Find(2));
    EXPECT_EQ(*cache.Find(3), 3);
    // Everything held by nobody else goes.
    cache.Clean(0);
    EXPECT_EQ(cache.size(), held.size());
    EXPECT_EQ(*cache.Find(1001), 1001);
    cache.Reset();
    cache.Put(Value(5), 1, 5);
    EXPECT_EQ(*cache.Find(5), 5);
}

}  // namespace
}  // namespace tvk
