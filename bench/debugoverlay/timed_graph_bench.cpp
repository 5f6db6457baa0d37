// Recording into the overlay's timed graph: 3,072 changing values, one every
// 16 ms (the graph keeps them all, as a 60-second window would), into a graph
// emptied first; against appending the same (value, time) pairs to a vector
// kept at its capacity.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "graphics/marrow7/gui/debugoverlay/timed_graph.h"
#include "support/baseline.h"

namespace {

constexpr int kSamples = 3072;

void BM_TimedGraphRecordAgainstVectorAppend(benchmark::State& state) {
    tvk::TimedGraph graph(0, 1.0f);
    std::vector<tvk::TimedGraph::Element> plain;
    plain.reserve(kSamples);
    // Never drawn, the graph's window would be 0 and every record would trim
    // to two samples: a 60-second window, as a drawn section's could be.
    graph.SetDuration(60);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            graph.Reset();
            uint64_t t = 1;
            for (int i = 0; i < kSamples; ++i, t += 16) graph.RecordValue(t, i & 1 ? i : -i);
            benchmark::DoNotOptimize(graph.GetSamples().size());
        },
        [&] {
            plain.clear();
            uint64_t t = 1;
            for (int i = 0; i < kSamples; ++i, t += 16) plain.push_back({i & 1 ? i : -i, t});
            benchmark::DoNotOptimize(plain.data());
        });
    state.counters["samples_kept"] = double(graph.GetSamples().size());
}
BENCHMARK(BM_TimedGraphRecordAgainstVectorAppend);

}  // namespace
