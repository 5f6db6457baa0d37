// One frame's servicing of the location list's model cache: the cache full
// (1024 built models) with 500 model jobs still building, against the same
// walk over a cache with none building. The walk hands finished jobs over
// and stops after its limit, so the jobs in flight should cost little.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/types/loc_type.h"
#include "support/baseline.h"
#include "tvl/memory/bucket_make_shared.h"

namespace {

using namespace tvk;
using namespace tvk::game;

constexpr int kInFlight = 500;
// Finished jobs handed over per frame, as the sky list's walk does.
constexpr uint32_t kHandOverLimit = 5;

void Fill(LocTypeList::ModelCache& cache) {
    for (uint64_t key = 0; key < LocTypeList::MODEL_CACHE_SIZE; ++key) {
        cache.m_cache.Put(make_shared<graphics::Model>(), 1, key);
    }
}

void BM_FrameWithFullCacheAndJobsInFlightAgainstNone(benchmark::State& state) {
    LocTypeList::ModelCache busy(LocTypeList::MODEL_CACHE_SIZE, "busy");
    LocTypeList::ModelCache idle(LocTypeList::MODEL_CACHE_SIZE, "idle");
    Fill(busy);
    Fill(idle);
    // Jobs never submitted stay unfinished, as jobs still building do.
    std::vector<shared_ptr<BuildModelMain>> jobs;
    for (int i = 0; i < kInFlight; ++i) {
        jobs.push_back(bucket_make_shared<BuildModelMain>(1, graphics::ModelConstructedState::DATA_MAT_AND_ATLAS, true,
                                                          nullptr, fixed_vector<PacketView, 1>(),
                                                          make_shared<graphics::Model>()));
        busy.AddLoadingAsset(LocTypeList::MODEL_CACHE_SIZE + uint64_t(i), jobs.back());
    }
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            busy.UpdateLoadingAssetList(kHandOverLimit);
            benchmark::DoNotOptimize(busy.IsLoadingAsset(LocTypeList::MODEL_CACHE_SIZE + kInFlight / 2));
        },
        [&] {
            idle.UpdateLoadingAssetList(kHandOverLimit);
            benchmark::DoNotOptimize(idle.IsLoadingAsset(LocTypeList::MODEL_CACHE_SIZE + kInFlight / 2));
        });
    state.counters["in_flight"] = double(busy.GetLoadingCount());
}
BENCHMARK(BM_FrameWithFullCacheAndJobsInFlightAgainstNone);

}  // namespace
