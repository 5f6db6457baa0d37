#pragma once
// The per-millisecond particle figures both particle benchmarks report: a
// scene ticked on several workers against the same scene on one, timed by
// the wall clock (the pool does the work), with the heap allocations of one
// frame and the live particles beside them.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "heap/heap_allocator_proxy.h"
#include "support/baseline.h"

namespace tvk::bench {

template <class Scene>
void MeasureParticleFrames(benchmark::State& state, Scene& one, Scene& many, int particles) {
    many.Frame();
    const uint64_t before = HeapAllocatorMonitorProxy::GetAllocationCount();
    many.Frame();
    const uint64_t allocations = HeapAllocatorMonitorProxy::GetAllocationCount() - before;
    CompareWithBaseline(
        state, [&] { many.Frame(); }, [&] { one.Frame(); }, RoundClock::Wall);
    state.SetItemsProcessed(int64_t(state.iterations()) * particles);
    state.counters["particles_per_ms"] =
        benchmark::Counter(double(particles) * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
    state.counters["heap_allocations_per_frame"] = double(allocations);
    state.counters["live_particles"] = double(many.m_manager.GetMetrics().m_numLiveParticles);
}

}  // namespace tvk::bench
