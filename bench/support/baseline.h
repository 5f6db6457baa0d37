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
// process's CPU time when only the work done counts, not the waiting.
//
// A CPU-time clock is a system call (about a microsecond on a virtual
// machine), so a short path would measure mostly the clock. A round therefore
// runs the path, then the baseline, as many times as it takes for each to
// last at least a hundred reads of the clock (the clock's share under 1 %):
// the count starts at one and doubles while either side is shorter. Each
// call counts as an iteration, so times and counters stay per call. A side
// that cannot do its work skips the run (the library's SkipWithError): the
// rounds end at that call.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>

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

// What one read of the clock costs, measured once per process.
inline double ClockReadNs(RoundClock clock) {
    static const std::array<double, 3> costs = [] {
        std::array<double, 3> out {};
        for (int c = 0; c < 3; ++c) {
            const auto which = static_cast<RoundClock>(c);
            constexpr int kReads = 256;
            double best = 1e18;
            for (int attempt = 0; attempt < 5; ++attempt) {
                const double t0 = NowNs(which);
                for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(NowNs(which));
                best = std::min(best, (NowNs(which) - t0) / (kReads + 1));
            }
            out[size_t(c)] = best;
        }
        return out;
    }();
    return costs[size_t(clock)];
}

// The figures of timed rounds: each side's mean time over `rounds` (none
// counts as one) and the baseline's time over the path's, averaged over the
// benchmark's threads.
inline void ReportAgainstBaseline(benchmark::State& state, double pathNs, double baselineNs, double rounds) {
    const double n = rounds > 0 ? rounds : 1.0;
    state.counters["path_ns"] = benchmark::Counter(pathNs / n, benchmark::Counter::kAvgThreads);
    state.counters["baseline_ns"] = benchmark::Counter(baselineNs / n, benchmark::Counter::kAvgThreads);
    state.counters["speed_ratio"] =
        benchmark::Counter(pathNs > 0 ? baselineNs / pathNs : 0, benchmark::Counter::kAvgThreads);
}

template <class Path, class Baseline>
void CompareWithBaseline(benchmark::State& state, Path&& path, Baseline&& baseline,
                         RoundClock clock = RoundClock::ThreadCpu) {
    constexpr double kReadsPerRound = 100;
    constexpr int64_t kMostCallsPerRound = int64_t(1) << 20;
    const double shortestRoundNs = kReadsPerRound * ClockReadNs(clock);
    double pathNs = 0;
    double baselineNs = 0;
    int64_t calls = 0;
    int64_t callsPerRound = 1;
    // Each round counts as that many iterations, so the library's own time
    // and the items a benchmark reports stay per call.
    for (;;) {
        // Never past the library's count: repetitions must run alike.
        const int64_t left = int64_t(state.max_iterations) - int64_t(state.iterations());
        const int64_t round = std::max<int64_t>(1, std::min(callsPerRound, left));
        if (!state.KeepRunningBatch(round)) break;
        const double t0 = NowNs(clock);
        for (int64_t i = 0; i < round && !state.error_occurred(); ++i) path();
        const double t1 = NowNs(clock);
        for (int64_t i = 0; i < round && !state.error_occurred(); ++i) baseline();
        const double t2 = NowNs(clock);
        // A side that could not do its work (a write to a full disk) has
        // skipped the run: its rounds end there.
        if (state.error_occurred()) break;
        pathNs += t1 - t0;
        baselineNs += t2 - t1;
        calls += round;
        state.SetIterationTime((t1 - t0) * 1e-9);
        if (std::min(t1 - t0, t2 - t1) < shortestRoundNs && callsPerRound < kMostCallsPerRound) callsPerRound *= 2;
    }
    ReportAgainstBaseline(state, pathNs, baselineNs, double(calls));
}

}  // namespace tvk::bench
