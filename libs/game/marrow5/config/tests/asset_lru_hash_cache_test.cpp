// The asset cache with its loading list: finished jobs hand their assets to
// the LRU when looked at, a bounded number of entries a walk, failures and
// jobs that built nothing are forgotten without caching.
#include "game/marrow5/config/asset_lru_hash_cache.h"

#include <gtest/gtest.h>

namespace tvk::game {
namespace {

// The four questions the cache asks of a job, answered as a test sets them.
struct Job {
    bool finished = false;
    bool successful = true;
    shared_ptr<int> asset = make_shared<int>(0);
    bool IsFinished() const { return finished; }
    bool IsSuccessful() const { return successful; }
    bool IsAssetConstructed() const { return asset != nullptr; }
    const shared_ptr<int>& GetConstructedAsset() const { return asset; }
};

using Cache = AssetLRUHashCache<int, Job, 16>;

TEST(AssetLRUHashCache, AWalkLooksAtLimitPlusOneEntriesInKeyOrder) {
    Cache cache(16, "test");
    std::vector<shared_ptr<Job>> jobs;
    for (uint64_t key : {8, 3, 5, 1, 7, 2, 6, 4}) {  // added out of order
        auto job = make_shared<Job>();
        job->finished = true;
        *job->asset = int(key);
        jobs.push_back(job);
        cache.AddLoadingAsset(key, job);
    }
    cache.UpdateLoadingAssetList(5);
    EXPECT_EQ(cache.GetLoadingCount(), 2u);
    for (uint64_t key = 1; key <= 8; ++key) {
        const shared_ptr<int>& asset = cache.m_cache.Find(key);
        if (key <= 6) {
            ASSERT_NE(asset, nullptr) << key;
            EXPECT_EQ(*asset, int(key));
        } else {
            EXPECT_EQ(asset, nullptr) << key;  // beyond the walk's bound
        }
    }
    cache.UpdateLoadingAssetList(5);
    EXPECT_EQ(cache.GetLoadingCount(), 0u);
    EXPECT_NE(cache.m_cache.Find(8), nullptr);
}

TEST(AssetLRUHashCache, UnfinishedJobsCountTowardsTheBoundAndStay) {
    Cache cache(16, "test");
    auto running = make_shared<Job>();
    auto done = make_shared<Job>();
    done->finished = true;
    cache.AddLoadingAsset(1, running);
    cache.AddLoadingAsset(2, running);
    cache.AddLoadingAsset(3, done);
    cache.UpdateLoadingAssetList(1);  // looks at keys 1 and 2 only
    EXPECT_EQ(cache.GetLoadingCount(), 3u);
    EXPECT_EQ(cache.m_cache.Find(3), nullptr);
    cache.UpdateLoadingAssetList(2);
    EXPECT_EQ(cache.GetLoadingCount(), 2u);
    EXPECT_NE(cache.m_cache.Find(3), nullptr);
}

TEST(AssetLRUHashCache, ALookUpHandsOverAFinishedJobOnce) {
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
        Cache cache(16, "test");
        auto job = make_shared<Job>();
        job->successful = c.successful;
        if (!c.constructed) job->asset.reset();
        cache.AddLoadingAsset(42, job);
        EXPECT_TRUE(cache.IsLoadingAsset(42)) << c.name;
        EXPECT_FALSE(cache.IsLoadingAsset(41)) << c.name;  // no entry at all
        job->finished = true;
        EXPECT_FALSE(cache.IsLoadingAsset(42)) << c.name;
        EXPECT_EQ(cache.GetLoadingCount(), 0u) << c.name;
        EXPECT_EQ(cache.m_cache.Find(42) != nullptr, c.cached) << c.name;
    }
}

TEST(AssetLRUHashCache, ResetForgetsJobsAndAssets) {
    Cache cache(16, "test");
    auto job = make_shared<Job>();
    job->finished = true;
    cache.AddLoadingAsset(1, job);
    cache.AddLoadingAsset(2, make_shared<Job>());
    cache.UpdateLoadingAssetList(0);
    ASSERT_NE(cache.m_cache.Find(1), nullptr);
    cache.Reset();
    EXPECT_EQ(cache.GetLoadingCount(), 0u);
    EXPECT_EQ(cache.m_cache.Find(1), nullptr);
}

}  // namespace
}  // namespace tvk::game
