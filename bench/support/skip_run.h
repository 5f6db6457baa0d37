#pragma once
// Stops a benchmark's run with an error so that its repetitions still add
// up. The library's statistics demand the same iteration count of every
// repetition, and a run that stopped before its loop began counts none: a
// set-up that failed in one repetition of three (a wait that ran out on a
// busy machine) aborted the whole program, with the figures of every
// benchmark still to come. Before the loop has begun the run enters it once,
// and so reports the count the other repetitions run. For a set-up before
// the loop, or a check after it (or after CompareWithBaseline's rounds);
// within a range-for over the state the library's own SkipWithError is
// right (the run has its count), and this one would begin the loop again.
#include <benchmark/benchmark.h>

#include <string>

namespace tvk::bench {

inline void SkipRun(benchmark::State& state, const char* why) {
    // Before the loop, and only there (or within a range-for, see above),
    // the run has counted no iteration.
    if (state.iterations() == 0) {
        for (auto _ : state) break;
    }
    state.SkipWithError(why);
}

// For a set-up that keeps what failed: skips the run when `failure` is set
// (not null, or not empty), and says whether it did.
inline bool SkipRunIf(benchmark::State& state, const char* failure) {
    if (failure == nullptr) return false;
    SkipRun(state, failure);
    return true;
}

inline bool SkipRunIf(benchmark::State& state, const std::string& failure) {
    return !failure.empty() && SkipRunIf(state, failure.c_str());
}

// For a side of CompareWithBaseline's rounds (or a range-for over the
// state) that keeps what failed: the library's own skip, once, when
// `failure` is set; CompareWithBaseline then ends its rounds.
inline void SkipRoundsIf(benchmark::State& state, const std::string& failure) {
    if (!failure.empty() && !state.error_occurred()) state.SkipWithError(failure.c_str());
}

}  // namespace tvk::bench
