// Cost of a log call that is filtered out and of one that is written, to a
// sink that discards the line. Each runs beside its baseline: a filtered call
// beside a bare level test in a function that is not inlined (ns_per_call is
// the filtered call's own cost), a written line beside snprintf of the same
// text with the same time stamp (the source tag and the date and time of the
// second made once, outside the loop).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "logger/logger.h"
#include "support/baseline.h"

namespace {

using namespace tvk::logger;

constexpr int kCalls = 10000;

class DiscardSink final : public Sink {
public:
    void Write(const LogString& line, LogLevel) override { benchmark::DoNotOptimize(line.data()); }
};

// The logger lives on the heap, as the default logger does.
struct BenchLogger {
    tvk::shared_ptr<DiscardSink> sink = tvk::make_shared<DiscardSink>();
    std::unique_ptr<Logger> owned = std::make_unique<Logger>(SinkPtr(sink));
    Logger& logger = *owned;
    explicit BenchLogger(LogLevel uncategorised) {
        logger.RegisterStream(" Uncategorised", " Uncategorised", uncategorised);
        logger.RegisterStream("Routing", "Scene", LOGLEVEL_WARN);
    }
};

// Volatile and not inlined: a real call and a real read each time, never
// folded or hoisted out of the loop by the optimiser.
volatile LogLevel g_threshold = LOGLEVEL_WARN;

__attribute__((noinline)) bool PlainLevelTest(LogLevel level) { return level <= g_threshold; }

template <class Call>
void FilteredAgainstLevelTest(benchmark::State& state, Call call) {
    int i = 0;
    int passed = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int n = 0; n < kCalls; ++n) call(++i);
        },
        [&] {
            for (int n = 0; n < kCalls; ++n) passed += PlainLevelTest(LOGLEVEL_DEBUG) ? ++i : 0;
            benchmark::DoNotOptimize(passed);
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
    state.counters["ns_per_call"] = state.counters["path_ns"].value / kCalls;
}

void BM_FilteredByLoggerThreshold(benchmark::State& state) {
    BenchLogger b(LOGLEVEL_DEBUG);
    FilteredAgainstLevelTest(state, [&](int i) {
        b.logger.Log(false, static_cast<LogLevel>(9), __FILE__, __LINE__, "value %d", i);
    });
}
BENCHMARK(BM_FilteredByLoggerThreshold)->UseManualTime();

void BM_FilteredByUncategorisedStream(benchmark::State& state) {
    BenchLogger b(LOGLEVEL_WARN);
    FilteredAgainstLevelTest(state, [&](int i) { b.logger.Log(false, LOGLEVEL_DEBUG, __FILE__, __LINE__, "value %d", i); });
}
BENCHMARK(BM_FilteredByUncategorisedStream)->UseManualTime();

void BM_FilteredByNamedStream(benchmark::State& state) {
    BenchLogger b(LOGLEVEL_DEBUG);
    FilteredAgainstLevelTest(state, [&](int i) {
        b.logger.Log(false, LOGGER_ROUTE, LOGLEVEL_DEBUG, __FILE__, __LINE__, "value %d", i);
    });
}
BENCHMARK(BM_FilteredByNamedStream)->UseManualTime();

void BM_Written(benchmark::State& state) {
    BenchLogger b(LOGLEVEL_DEBUG);
    b.logger.SetLoggingIdentifier(&Logger::ThreadNameLoggingID);
    ThreadTagString tag;
    Logger::ThreadNameLoggingID(tag);
    LogString sourceTag;
    sourceTag.sprintf("%s(%d):", "logger_bench.cpp", 1234);
    char second[64];
    {
        const std::time_t secs = std::time(nullptr);
        std::tm tm {};
        localtime_r(&secs, &tm);
        std::strftime(second, sizeof second, "%d/%m/%Y %H:%M:%S", &tm);
    }
    int i = 0;
    constexpr int kLines = 100;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int n = 0; n < kLines; ++n)
                b.logger.Log(false, LOGLEVEL_INFO, "/src/bench/logger_bench.cpp", 1234, "value %d of %s", ++i, "bench");
        },
        [&] {
            for (int n = 0; n < kLines; ++n) {
                using namespace std::chrono;
                const long long ms =
                    duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000;
                LogString message;
                message.sprintf("value %d of %s", ++i, "bench");
                LogString line;
                line.sprintf("%-37s %s.%03lld [%s]%s %s", sourceTag.c_str(), second, ms, "INFO", tag.c_str(),
                             message.c_str());
                b.sink->Write(line, LOGLEVEL_INFO);
            }
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * kLines);
}
BENCHMARK(BM_Written)->UseManualTime();

void BM_WrittenPrintf(benchmark::State& state) {
    BenchLogger b(LOGLEVEL_DEBUG);
    int i = 0;
    for (auto _ : state) b.logger.Log(false, LOGLEVEL_PRINTF, __FILE__, __LINE__, "value %d of %s", ++i, "bench");
}
BENCHMARK(BM_WrittenPrintf);

void BM_OnceAlreadySeen(benchmark::State& state) {
    BenchLogger b(LOGLEVEL_DEBUG);
    for (auto _ : state) b.logger.Log(true, LOGLEVEL_INFO, __FILE__, __LINE__, "the same text");
}
BENCHMARK(BM_OnceAlreadySeen);

}  // namespace
