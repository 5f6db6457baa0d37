// The asset caches' costs on the owner thread: a look-up, hit and miss,
// against a plain hash map's; the bounded walk of the loading list with 500
// builds in flight against a walk of six map entries; and cleaning full
// caches (1024 models, 16 animations) against cleaning an empty one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <unordered_map>

#include "game/marrow5/config/asset_lru_hash_cache.h"
#include "support/baseline.h"

namespace {

using namespace tvk;

// A build that never finishes: the walk passes over it.
struct RunningJob {
    bool IsFinished() const { return false; }
    bool IsSuccessful() const { return false; }
    bool IsAssetConstructed() const { return false; }
    const shared_ptr<int>& GetConstructedAsset() const { return m_asset; }
    shared_ptr<int> m_asset;
};

template <size_t N>
using Cache = game::AssetLRUHashCache<int, RunningJob, N>;

template <size_t N>
void Fill(Cache<N>& cache, std::unordered_map<uint64_t, shared_ptr<int>>& map) {
    for (uint64_t key = 0; key < N; ++key) {
        auto asset = make_shared<int>(int(key));
        cache.m_cache.Put(asset, 1, key * 7919);
        map.emplace(key * 7919, asset);
    }
}

// A full cache of 128 and a hash map holding the same assets, under the
// same keys (multiples of 7919).
struct FilledCacheAndMap {
    FilledCacheAndMap() { Fill(cache, map); }
    Cache<128> cache{128, "bench"};
    std::unordered_map<uint64_t, shared_ptr<int>> map;
};

void BM_FindHitAgainstHashMap(benchmark::State& state) {
    FilledCacheAndMap filled;
    uint64_t i = 0;
    int64_t sink = 0;
    tvk::bench::CompareWithBaseline(
        state, [&] { sink += *filled.cache.Find((i++ % 128) * 7919); },
        [&] { sink += *filled.map.find((i++ % 128) * 7919)->second; });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_FindHitAgainstHashMap);

void BM_FindMissAgainstHashMap(benchmark::State& state) {
    FilledCacheAndMap filled;
    uint64_t i = 0;
    int64_t sink = 0;
    tvk::bench::CompareWithBaseline(
        state, [&] { sink += filled.cache.Find((i++ % 128) * 7919 + 1) == nullptr; },
        [&] { sink += filled.map.find((i++ % 128) * 7919 + 1) == filled.map.end(); });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_FindMissAgainstHashMap);

void BM_UpdateWith500InFlightAgainstSixEntryWalk(benchmark::State& state) {
    Cache<1024> cache(1024, "bench");
    auto job = make_shared<RunningJob>();
    for (uint64_t key = 0; key < 500; ++key) cache.AddLoadingAsset(key, job);
    std::map<uint64_t, shared_ptr<RunningJob>> six;
    for (uint64_t key = 0; key < 6; ++key) six.emplace(key, job);
    int64_t sink = 0;
    tvk::bench::CompareWithBaseline(
        state, [&] { cache.UpdateLoadingAssetList(5); },
        [&] {
            for (const auto& entry : six) sink += entry.second->IsFinished();
        });
    benchmark::DoNotOptimize(sink);
    benchmark::DoNotOptimize(cache.GetLoadingCount());
}
BENCHMARK(BM_UpdateWith500InFlightAgainstSixEntryWalk);

void BM_CleanFullCachesAgainstEmpty(benchmark::State& state) {
    Cache<1024> models(1024, "bench");
    Cache<16> animations(16, "bench");
    Cache<1024> empty(1024, "bench");
    std::unordered_map<uint64_t, shared_ptr<int>> held;  // nothing ever ages out
    Fill(models, held);
    Fill(animations, held);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            models.Clean(1000);
            animations.Clean(1000);
        },
        [&] { empty.Clean(1000); });
}
BENCHMARK(BM_CleanFullCachesAgainstEmpty);

}  // namespace
