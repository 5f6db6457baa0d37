#pragma once
// Measures a path against its baseline in the same run: every round runs the
// path once and the baseline once, each timed on its own, so both see the same
// machine load. The benchmark's own time is the path's; the counters give both
// times per round and "speed_ratio", the baseline's time over the path's
// (above 1: the path is faster). In a benchmark on several threads each thread
// compares its own rounds and the counters are the threads' average.
//
// Rounds are timed by the calling thread's CPU time, which leaves out the time
// the thread waits for a core on a busy machine; work that runs on other
// threads (a thread pool) is timed by the wall clock instead, or by the whole
// process's CPU time when only the work done counts, not the waiting. Either way a
// round should take some microseconds, well above the clock's own cost.
#include <benchmark/benchmark.h>

#include <time.h>

namespace tvk::bench {

enum class RoundClock { ThreadCpu, Wall, ProcessCpu };

inline double NowNs(RoundClock clock) {
    timespec ts;
    const clockid_t id = clock == RoundClock::ThreadCpu    ? CLOCK_THREAD_CPUTIME_ID
                         : clock == RoundClock::ProcessCpu ? CLOCK_PROCESS_CPUTIME_ID
                                                           : CLOCK_MONOTONIC;
    clock_gettime(id, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

template <class Path, class Baseline>
void CompareWithBaseline(benchmark::State& state, Path&& path, Baseline&& baseline,
                         RoundClock clock = RoundClock::ThreadCpu) {
    double pathNs = 0;
    double baselineNs = 0;
    for (auto _ : state) {
        const double t0 = NowNs(clock);
        path();
        const double t1 = NowNs(clock);
        baseline();
        const double t2 = NowNs(clock);
        pathNs += t1 - t0;
        baselineNs += t2 - t1;
        state.SetIterationTime((t1 - t0) * 1e-9);
    }
    const double rounds = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["path_ns"] = benchmark::Counter(pathNs / rounds, benchmark::Counter::kAvgThreads);
    state.counters["baseline_ns"] = benchmark::Counter(baselineNs / rounds, benchmark::Counter::kAvgThreads);
    state.counters["speed_ratio"] =
        benchmark::Counter(pathNs > 0 ? baselineNs / pathNs : 0, benchmark::Counter::kAvgThreads);
}

}  // namespace tvk::bench
