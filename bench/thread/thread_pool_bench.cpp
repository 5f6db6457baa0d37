// Cost of handing small jobs to the pool and of a round over every worker.
#include <benchmark/benchmark.h>

#include <atomic>
#include <future>
#include <vector>

#include "hal/thread/thread_pool.h"

namespace {

void BM_AddTaskAndWait(benchmark::State& state) {
    tvk::ThreadPool pool(static_cast<unsigned>(state.range(0)), "Bench");
    std::atomic<int> counter{0};
    std::vector<std::future<void>> futures;
    futures.reserve(256);
    for (auto _ : state) {
        futures.clear();
        for (int i = 0; i < 256; ++i) {
            futures.push_back(pool.AddTask("inc", [&] { counter.fetch_add(1, std::memory_order_relaxed); }));
        }
        for (auto& future : futures) {
            future.wait();
        }
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_AddTaskAndWait)->Arg(1)->Arg(4)->UseRealTime();

void BM_RunOnceOnAllThreads(benchmark::State& state) {
    tvk::ThreadPool pool(static_cast<unsigned>(state.range(0)), "Bench");
    for (auto _ : state) {
        pool.RunOnceOnAllThreads("Flush", [] {});
    }
}
BENCHMARK(BM_RunOnceOnAllThreads)->Arg(4)->UseRealTime();

}  // namespace
