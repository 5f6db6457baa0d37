// The keep-alive cache: an object its users dropped outlives them by the
// keep-alive time counted from the sweep that first saw it alone, a hit in
// between restarts the count, and a key holds one object.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "assert_capture.h"
#include "tvl/containers/keep_alive_cache.h"

namespace tvk {
namespace {

struct Thing {
    int value = 0;
};

TEST(KeepAliveCacheTest, DroppedObjectLivesKeepAliveSecondsFromTheSweepThatSawItAlone) {
    KeepAliveCache<uint64_t, Thing> cache("test", 16, 30.0f);
    shared_ptr<Thing> held = cache.Insert(7, make_shared<Thing>());
    EXPECT_FALSE(cache.Update(100.0f));  // still held: no stamp
    held.reset();
    EXPECT_FALSE(cache.Update(200.0f));  // first sweep alone: stamped at 200
    EXPECT_FALSE(cache.Update(230.0f));  // exactly 30 s: kept
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.Update(230.5f));
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_FALSE(cache.Find(7));
}

TEST(KeepAliveCacheTest, AHitTakesTheStampAway) {
    KeepAliveCache<uint64_t, Thing> cache("test", 0, 30.0f);
    cache.Insert(1, make_shared<Thing>());
    cache.Update(0.0f);                 // stamped at 0
    EXPECT_TRUE(cache.Find(1));         // found and dropped again at once
    EXPECT_FALSE(cache.Update(31.0f));  // a new stamp at 31, not erased
    EXPECT_FALSE(cache.Update(61.0f));
    EXPECT_TRUE(cache.Update(61.5f));
}

TEST(KeepAliveCacheTest, ObjectsStillHeldSurviveAnySweepAndClearDropsEveryEntry) {
    KeepAliveCache<uint64_t, Thing> cache("test", 0, 1.0f);
    shared_ptr<Thing> a = cache.Insert(1, make_shared<Thing>());
    cache.Insert(2, make_shared<Thing>());
    cache.Update(0.0f);
    EXPECT_TRUE(cache.Update(5.0f));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.Find(1).get(), a.get());
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_TRUE(a);  // the user's share is untouched
}

TEST(KeepAliveCacheTest, InsertingAnotherObjectUnderAHeldKeyAsserts) {
    KeepAliveCache<uint64_t, Thing> cache("test", 0, 30.0f);
    shared_ptr<Thing> first = cache.Insert(3, make_shared<Thing>());
    test::AssertCapture asserts;
    cache.Insert(3, make_shared<Thing>());
    EXPECT_GE(asserts.Count(), 1u);
    EXPECT_EQ(cache.Find(3).get(), first.get());
}

TEST(KeepAliveCacheTest, RacingBuildersKeepOneEntryAndShareIt) {
    KeepAliveCache<uint64_t, Thing> cache("test", 0, 30.0f);
    std::vector<std::thread> threads;
    std::vector<shared_ptr<Thing>> got(8);
    for (size_t i = 0; i < got.size(); ++i) {
        threads.emplace_back([&, i] { got[i] = cache.InsertOrFind(9, make_shared<Thing>()); });
    }
    for (std::thread& t : threads) t.join();
    for (const shared_ptr<Thing>& thing : got) EXPECT_EQ(thing.get(), got[0].get());
    EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace tvk
