// Pooled MakeShared against the standard library's make_shared and the
// program's heap make_shared, with several threads creating and releasing
// objects at once (the pool serialises on one mutex per type).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk {
struct BenchPacket {
    explicit BenchPacket(int v) : value(v) {}
    int value;
    unsigned char payload[48];
};
}  // namespace tvk

namespace {

using BenchPool = tvk::MakeSharedPool<tvk::BenchPacket, 4096>;
constexpr int BATCH = 32;  // objects alive at once per thread

void BM_PoolMakeShared(benchmark::State& state) {
    std::vector<tvk::shared_ptr<tvk::BenchPacket>> live(BATCH);
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i) {
            live[i] = BenchPool::MakeShared(i);
        }
        benchmark::DoNotOptimize(live.data());
        for (auto& p : live) {
            p.reset();
        }
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

void BM_TvkMakeShared(benchmark::State& state) {
    std::vector<tvk::shared_ptr<tvk::BenchPacket>> live(BATCH);
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i) {
            live[i] = tvk::make_shared<tvk::BenchPacket>(i);
        }
        benchmark::DoNotOptimize(live.data());
        for (auto& p : live) {
            p.reset();
        }
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

void BM_StdMakeShared(benchmark::State& state) {
    std::vector<std::shared_ptr<tvk::BenchPacket>> live(BATCH);
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i) {
            live[i] = std::make_shared<tvk::BenchPacket>(i);
        }
        benchmark::DoNotOptimize(live.data());
        for (auto& p : live) {
            p.reset();
        }
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

BENCHMARK(BM_PoolMakeShared)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(BM_TvkMakeShared)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(BM_StdMakeShared)->ThreadRange(1, 8)->UseRealTime();

}  // namespace
