// Both asset caches with their loading lists: finished jobs hand their assets
// to the LRU when looked at, a bounded number of entries a walk, failures and
// jobs that built nothing are forgotten without caching, a full cache drops
// its least recently used asset.
#include <gtest/gtest.h>

#include "game/marrow5/config/asset_lru_cache.h"
#include "game/marrow5/config/asset_lru_hash_cache.h"

namespace tvk::game {
namespace {

// The four questions the cache asks of a job, answered as a test sets them.
struct Job {
    // A default job is still running, is marked successful and owns an int of its own, so each
    // test changes only what it is about.
    bool finished = false;
    bool successful = true;
    shared_ptr<int> asset = make_shared<int>(0);
    bool IsFinished() const { return finished; }
    bool IsSuccessful() const { return successful; }
    // Resetting the pointer is how a test makes a job that built nothing, independently of the
    // success flag.
    bool IsAssetConstructed() const { return asset != nullptr; }
    const shared_ptr<int>& GetConstructedAsset() const { return asset; }
};

// The value travels with the asset, so a later look-up can tell which job it came from.
shared_ptr<Job> FinishedJob(int value) {
    auto job = make_shared<Job>();
    job->finished = true;
    *job->asset = value;
    return job;
}

// The hash cache takes this both as template argument and in its constructor, the plain cache only
// in the constructor. Eight also lets the first test cache all its keys without dropping one.
constexpr uint32_t kCapacity = 8;

template <class Cache>
class AssetCache : public ::testing::Test {};
using Kinds = ::testing::Types<AssetLRUHashCache<int, Job, kCapacity>, AssetLRUCache<int, Job>>;
// The index is the position in Kinds, so the names must be kept in the same order as that list.
struct KindName {
    template <class T>
    static std::string GetName(int index) {
        return index == 0 ? "Hash" : "Plain";
    }
};
TYPED_TEST_SUITE(AssetCache, Kinds, KindName);

// A limit of 5 looks at six entries: keys 1 to 6 move to the LRU, while 7 and 8 stay in the
// loading list.
TYPED_TEST(AssetCache, AWalkLooksAtLimitPlusOneEntriesInKeyOrder) {
    TypeParam cache(kCapacity, "test");
    for (uint64_t key : {8, 3, 5, 1, 7, 2, 6, 4}) cache.AddLoadingAsset(key, FinishedJob(int(key)));  // out of order
    cache.UpdateLoadingAssetList(5);
    EXPECT_EQ(cache.GetLoadingCount(), 2u);
    for (uint64_t key = 1; key <= 8; ++key) {
        // Find reads only what is cached. Job 7 is finished but has not been walked, so its asset
        // is not found yet.
        const shared_ptr<int>& asset = cache.Find(key);
        if (key <= 6) {
            ASSERT_NE(asset, nullptr) << key;
            EXPECT_EQ(*asset, int(key));
        } else {
            EXPECT_EQ(asset, nullptr) << key;  // beyond the walk's bound
        }
    }
    cache.UpdateLoadingAssetList(0);  // a limit of 0 still looks at the first entry
    EXPECT_EQ(cache.GetLoadingCount(), 1u);
    EXPECT_NE(cache.Find(7), nullptr);
    EXPECT_EQ(cache.Find(8), nullptr);
}

TYPED_TEST(AssetCache, UnfinishedJobsCountTowardsTheBoundAndStay) {
    TypeParam cache(kCapacity, "test");
    auto running = make_shared<Job>();
    cache.AddLoadingAsset(1, running);
    cache.AddLoadingAsset(2, running);
    cache.AddLoadingAsset(3, FinishedJob(3));
    cache.UpdateLoadingAssetList(1);  // looks at keys 1 and 2 only
    EXPECT_EQ(cache.GetLoadingCount(), 3u);
    EXPECT_EQ(cache.Find(3), nullptr);
    // Three entries are looked at now, which reaches key 3. Running jobs at low keys use up the
    // bound on each walk and can hold back finished jobs behind them.
    cache.UpdateLoadingAssetList(2);
    EXPECT_EQ(cache.GetLoadingCount(), 2u);
    EXPECT_NE(cache.Find(3), nullptr);
}

TYPED_TEST(AssetCache, ALookUpHandsOverAFinishedJobOnce) {
    struct Case {
        const char* name;
        bool successful;
        bool constructed;
        bool cached;
    } const cases[] = {
        {"built", true, true, true},
        {"failed", false, true, false},
        {"built nothing", true, false, false},
    };
    for (const Case& c : cases) {
        TypeParam cache(kCapacity, "test");
        // This bystander goes straight into the LRU, so the size tells the outcomes apart: 2 when
        // the job's asset was added, 1 when it was not.
        cache.m_cache.Put(make_shared<int>(5), 1, 5);
        auto job = make_shared<Job>();
        job->successful = c.successful;
        if (!c.constructed) job->asset.reset();
        cache.AddLoadingAsset(42, job);
        EXPECT_TRUE(cache.IsLoadingAsset(42)) << c.name;
        EXPECT_FALSE(cache.IsLoadingAsset(41)) << c.name;  // no entry at all
        job->finished = true;
        // This question has a side effect: it sees the finished job, takes it off the list and
        // caches its asset if there is one to cache. It has to come before the Find below, which
        // hands nothing over.
        EXPECT_FALSE(cache.IsLoadingAsset(42)) << c.name;
        EXPECT_EQ(cache.GetLoadingCount(), 0u) << c.name;
        // The failed job does own an asset, so a pointer that is set is not enough; success is
        // required as well.
        EXPECT_EQ(cache.Find(42) != nullptr, c.cached) << c.name;
        EXPECT_EQ(cache.m_cache.size(), c.cached ? 2u : 1u) << c.name;  // nothing else touched
        EXPECT_FALSE(cache.IsLoadingAsset(42)) << c.name;               // forgotten: the next ask builds
    }
}

TYPED_TEST(AssetCache, AKeyAlreadyLoadingKeepsItsFirstJob) {
    TypeParam cache(kCapacity, "test");
    auto first = make_shared<Job>();
    cache.AddLoadingAsset(9, first);
    // Had this replaced the first job, the key would count as finished at the next question and
    // the asset would be 2 instead of 1.
    cache.AddLoadingAsset(9, FinishedJob(2));
    EXPECT_EQ(cache.GetLoadingCount(), 1u);
    EXPECT_TRUE(cache.IsLoadingAsset(9));  // still the running one
    first->finished = true;
    *first->asset = 1;
    EXPECT_FALSE(cache.IsLoadingAsset(9));
    EXPECT_EQ(*cache.Find(9), 1);
}

TYPED_TEST(AssetCache, AFullCacheDropsItsLeastRecentlyUsedAsset) {
    TypeParam cache(kCapacity, "test");
    for (uint64_t key = 1; key <= kCapacity; ++key) cache.AddLoadingAsset(key, FinishedJob(int(key)));
    // The limit covers all eight entries. Walking in key order makes key 1 the oldest, until the
    // Find below refreshes it.
    cache.UpdateLoadingAssetList(kCapacity);
    ASSERT_EQ(cache.m_cache.size(), kCapacity);
    ASSERT_NE(cache.Find(1), nullptr);  // 1 is now the most recent, 2 the least
    cache.AddLoadingAsset(100, FinishedJob(100));
    // The hand-over happens inside this call and needs a slot in the full cache, so key 2 is
    // pushed out here.
    EXPECT_FALSE(cache.IsLoadingAsset(100));
    EXPECT_EQ(cache.m_cache.size(), kCapacity);
    EXPECT_NE(cache.Find(100), nullptr);
    EXPECT_NE(cache.Find(1), nullptr);
    EXPECT_EQ(cache.Find(2), nullptr);
}

TYPED_TEST(AssetCache, CleaningDropsWhatNobodyHoldsAfterItsAge) {
    TypeParam cache(kCapacity, "test");
    // No local variable keeps these jobs, because a job's own pointer would count as an outside
    // holder of its asset.
    cache.AddLoadingAsset(1, FinishedJob(1));
    cache.AddLoadingAsset(2, FinishedJob(2));
    cache.UpdateLoadingAssetList(1);
    // This has to be a copy; a reference to the cache's pointer would not add an owner.
    shared_ptr<int> held = cache.Find(2);
    cache.Clean(3);
    EXPECT_EQ(cache.m_cache.size(), 2u) << "not yet old enough";
    // Together with the call above that makes eleven rounds, well past an age of 3; the test does
    // not pin the round in which the asset goes.
    for (int i = 0; i < 10; ++i) cache.Clean(3);
    EXPECT_EQ(cache.m_cache.size(), 1u);
    EXPECT_EQ(cache.Find(1), nullptr);
    EXPECT_NE(cache.Find(2), nullptr) << "held outside the cache";
}

TYPED_TEST(AssetCache, ResetForgetsJobsAndAssets) {
    TypeParam cache(kCapacity, "test");
    cache.AddLoadingAsset(1, FinishedJob(1));
    cache.AddLoadingAsset(2, make_shared<Job>());
    // Looking at one entry caches key 1 and leaves key 2 loading, so Reset has something to forget
    // on both sides.
    cache.UpdateLoadingAssetList(0);
    ASSERT_NE(cache.Find(1), nullptr);
    cache.Reset();
    EXPECT_EQ(cache.GetLoadingCount(), 0u);
    EXPECT_FALSE(cache.IsLoadingAsset(2));
    EXPECT_EQ(cache.Find(1), nullptr);
}

}  // namespace
}  // namespace tvk::game
