// A benchmark whose set-up fails in one repetition of three, run by the
// library with three repetitions as tools/bench-all.sh runs every program:
// stopped with SkipRun the program goes on and reports the failed run;
// stopped with the library's own SkipWithError before the loop, the
// statistics of the repetitions end the process.
#include "support/skip_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/baseline.h"

namespace {

// Collects what the library reports.
class Collected final : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                ++errors;
            else if (run.run_type == Run::RT_Aggregate)
                ++aggregates;
            else
                ++good;
        }
    }
    int errors = 0, good = 0, aggregates = 0;
};

int g_call = 0;

// Three repetitions of `body`, which is given its call's number (0, 1, 2);
// exits 0 once the library has reported them, 1 if anything is missing.
template <class Body>
[[noreturn]] void RunThreeRepetitions(Body body, int iterations) {
    std::vector<std::string> args = {"skip_run_test", "--benchmark_repetitions=3"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int argc = int(argv.size());
    benchmark::Initialize(&argc, argv.data());
    benchmark::RegisterBenchmark("BM_FailsInTheSecondRepetition", [body](benchmark::State& state) {
        body(state, g_call++);
    })->Iterations(iterations);
    Collected collected;
    benchmark::RunSpecifiedBenchmarks(&collected);
    benchmark::ClearRegisteredBenchmarks();
    // Two good runs and their statistics (mean, median, deviation, variation),
    // and the failed run.
    const bool whole = collected.good == 2 && collected.errors == 1 && collected.aggregates == 4;
    std::exit(whole ? 0 : 1);
}

void Loop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(g_call);
}

TEST(SkipRunDeathTest, AFailedSetUpInOneRepetitionLeavesTheOthersReported) {
    for (int iterations : {1, 5}) {
        SCOPED_TRACE(iterations);
        EXPECT_EXIT(RunThreeRepetitions(
                        [](benchmark::State& state, int call) {
                            if (call == 1) return tvk::bench::SkipRun(state, "the set-up failed");
                            Loop(state);
                        },
                        iterations),
                    ::testing::ExitedWithCode(0), "");
    }
}

// A set-up that keeps what failed skips the run only when that is set: an
// empty message and a null one let the run go on.
TEST(SkipRunDeathTest, ASetUpsKeptFailureSkipsOnlyTheRunWhereItIsSet) {
    EXPECT_EXIT(RunThreeRepetitions(
                    [](benchmark::State& state, int call) {
                        const std::string failure = call == 1 ? "the set-up failed" : "";
                        if (tvk::bench::SkipRunIf(state, failure)) return;
                        if (tvk::bench::SkipRunIf(state, static_cast<const char*>(nullptr))) return;
                        Loop(state);
                    },
                    5),
                ::testing::ExitedWithCode(0), "");
}

// A check that fails after the rounds (CompareWithBaseline's batches, or a
// range-for that ran out) is the library's plain skip.
TEST(SkipRunDeathTest, AFailedCheckAfterTheLoopIsReportedAsTheRunsError) {
    EXPECT_EXIT(RunThreeRepetitions(
                    [](benchmark::State& state, int call) {
                        while (state.KeepRunningBatch(2)) benchmark::DoNotOptimize(call);
                        if (call == 1) tvk::bench::SkipRun(state, "the rounds gave a wrong result");
                    },
                    6),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunThreeRepetitions(
                    [](benchmark::State& state, int call) {
                        Loop(state);
                        if (call == 1) tvk::bench::SkipRun(state, "the rounds gave a wrong result");
                    },
                    5),
                ::testing::ExitedWithCode(0), "");
}

// A side of CompareWithBaseline that cannot do its work (a write to a full
// disk) skips the run with the library's SkipWithError inside the rounds:
// the rounds end at once, neither side is called again, and the other
// repetitions are reported.
TEST(SkipRunDeathTest, ASideThatFailsInsideTheRoundsEndsThem) {
    for (const bool pathFails : {true, false}) {
        SCOPED_TRACE(pathFails ? "the path fails" : "the baseline fails");
        EXPECT_EXIT(RunThreeRepetitions(
                        [pathFails](benchmark::State& state, int call) {
                            // Rounds of 1, then 2 calls a side (trivial calls double the
                            // count): the failing side fails at its second call, the
                            // first of the second round.
                            int failing = 0, other = 0;
                            const auto fail = [&] {
                                if (++failing == 2 && call == 1) tvk::bench::SkipRoundsIf(state, "a write failed");
                            };
                            const auto work = [&] { ++other; };
                            if (pathFails) {
                                tvk::bench::CompareWithBaseline(state, fail, work, tvk::bench::RoundClock::Wall);
                            } else {
                                tvk::bench::CompareWithBaseline(state, work, fail, tvk::bench::RoundClock::Wall);
                            }
                            // Stopped at the failing call: the path's second round
                            // not run on, the baseline not run after the path failed.
                            if (call == 1 && (failing != 2 || other != (pathFails ? 1 : 3))) std::exit(2);
                        },
                        1000),
                    ::testing::ExitedWithCode(0), "");
    }
}

// What SkipRun is for: the library's own skip before the loop, in one
// repetition, ends the program in the statistics.
TEST(SkipRunDeathTest, TheLibrarysSkipBeforeTheLoopAbortsTheStatistics) {
    EXPECT_DEATH(RunThreeRepetitions(
                     [](benchmark::State& state, int call) {
                         if (call == 1) return state.SkipWithError("the set-up failed");
                         Loop(state);
                     },
                     5),
                 "ComputeStats");
}

}  // namespace
