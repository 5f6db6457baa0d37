// The asset builder's throughput and its owner's cost: a batch of jobs
// through four worker threads (submitted, worked, finished by Service)
// against the same job bodies run inline on one thread; and the owner's
// Service with a thousand jobs waiting in the queue against an empty one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/marrow5/assetbuilder/asset_builder.h"
#include "support/baseline.h"
#include "tvl/memory/bucket_make_shared.h"

namespace {

using namespace tvk;
using namespace tvk::game;

constexpr int kBatch = 256;

// Some tens of microseconds of work: a hash over a small block.
uint64_t JobBody(uint64_t seed) {
    uint64_t h = seed * 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull + uint64_t(i);
    return h;
}

struct BenchResult {
    uint64_t value = 0;
};

class BenchWorker final : public AssetWorker {
public:
    AssetJobType GetWorkerJobType() const override { return 98; }
    const DataStatus* Service(int) override {
        auto result = make_shared<BenchResult>();
        result->value = JobBody(*static_pointer_cast<uint64_t>(GetRequestData()));
        SetResult(result);
        return &DataStatus::READY;
    }
};

class BenchJob final : public AssetJob {
public:
    BenchJob(uint64_t seed, bool ready) : AssetJob(98, 1, -1), m_seed(seed), m_ready(ready) {}
    const DataStatus* RunFirst(CaskResourceProvider*, ConfigProvider*) override {
        if (!m_ready) return &DataStatus::NOTLOADED;
        SetJobRequestData(bucket_make_shared<uint64_t>(m_seed));
        return &DataStatus::READY;
    }
    shared_ptr<AssetWorker> CreateWorker() override { return bucket_make_shared<BenchWorker>(); }
    shared_ptr<void> GetRequestData() const override { return GetJobRequestData(); }

private:
    uint64_t m_seed;
    bool m_ready;
};

char g_standIns[2];
void Initialise(AssetBuilder& builder) {
    builder.Initialise(reinterpret_cast<CaskResourceProvider*>(&g_standIns[0]),
                       reinterpret_cast<ConfigProvider*>(&g_standIns[1]));
}

void BM_JobsOnFourWorkersAgainstInline(benchmark::State& state) {
    AssetBuilder builder(4);
    Initialise(builder);
    uint64_t sink = 0;
    std::vector<shared_ptr<BenchJob>> jobs;
    jobs.reserve(kBatch);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            jobs.clear();
            for (int i = 0; i < kBatch; ++i) {
                jobs.push_back(bucket_make_shared<BenchJob>(uint64_t(i), true));
                builder.SubmitJob(jobs.back());
            }
            while (builder.GetPendingJobCount() != 0) builder.Service();
            sink += static_pointer_cast<BenchResult>(jobs.back()->GetFinalResult())->value;
        },
        [&] {
            for (int i = 0; i < kBatch; ++i) sink += JobBody(uint64_t(i));
        },
        tvk::bench::RoundClock::Wall);
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_JobsOnFourWorkersAgainstInline)->UseRealTime();

void BM_ServiceWithAThousandQueuedAgainstNone(benchmark::State& state) {
    // No threads: the jobs stay queued (state 3) and every Service walks them.
    AssetBuilder busy(0);
    AssetBuilder idle(0);
    Initialise(busy);
    Initialise(idle);
    for (int i = 0; i < 1000; ++i) busy.SubmitJob(bucket_make_shared<BenchJob>(uint64_t(i), true));
    busy.Service();
    tvk::bench::CompareWithBaseline(state, [&] { busy.Service(); }, [&] { idle.Service(); });
}
BENCHMARK(BM_ServiceWithAThousandQueuedAgainstNone);

void BM_ServiceWithAThousandWaitingForInputsAgainstNone(benchmark::State& state) {
    // Jobs whose inputs never come: RunFirst is asked for each in every Service.
    AssetBuilder busy(0);
    AssetBuilder idle(0);
    Initialise(busy);
    Initialise(idle);
    for (int i = 0; i < 1000; ++i) busy.SubmitJob(bucket_make_shared<BenchJob>(uint64_t(i), false));
    tvk::bench::CompareWithBaseline(state, [&] { busy.Service(); }, [&] { idle.Service(); });
}
BENCHMARK(BM_ServiceWithAThousandWaitingForInputsAgainstNone);

}  // namespace
