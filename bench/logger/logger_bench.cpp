// Cost of a log call that is filtered out and of one that is written, to a
// sink that discards the line.
#include <benchmark/benchmark.h>

#include "logger/logger.h"

namespace {

using namespace tvk::logger;

class DiscardSink final : public Sink {
public:
    void Write(const LogString& line, LogLevel) override { benchmark::DoNotOptimize(line.data()); }
};

struct BenchLogger {
    Logger logger{SinkPtr(tvk::make_shared<DiscardSink>())};
    explicit BenchLogger(LogLevel uncategorised) {
        logger.RegisterStream(" Uncategorised", " Uncategorised", uncategorised);
        logger.RegisterStream("Routing", "Scene", LOGLEVEL_WARN);
    }
};

void BM_FilteredByLoggerThreshold(benchmark::State& state) {
    BenchLogger b(LOGLEVEL_DEBUG);
    int i = 0;
    for (auto _ : state) b.logger.Log(false, static_cast<LogLevel>(9), __FILE__, __LINE__, "value %d", ++i);
}
BENCHMARK(BM_FilteredByLoggerThreshold);

void BM_FilteredByUncategorisedStream(benchmark::State& state) {
    BenchLogger b(LOGLEVEL_WARN);
    int i = 0;
    for (auto _ : state) b.logger.Log(false, LOGLEVEL_DEBUG, __FILE__, __LINE__, "value %d", ++i);
}
BENCHMARK(BM_FilteredByUncategorisedStream);

void BM_FilteredByNamedStream(benchmark::State& state) {
    BenchLogger b(LOGLEVEL_DEBUG);
    int i = 0;
    for (auto _ : state) b.logger.Log(false, LOGGER_ROUTE, LOGLEVEL_DEBUG, __FILE__, __LINE__, "value %d", ++i);
}
BENCHMARK(BM_FilteredByNamedStream);

void BM_Written(benchmark::State& state) {
    BenchLogger b(LOGLEVEL_DEBUG);
    b.logger.SetLoggingIdentifier(&Logger::ThreadNameLoggingID);
    int i = 0;
    for (auto _ : state) b.logger.Log(false, LOGLEVEL_INFO, __FILE__, __LINE__, "value %d of %s", ++i, "bench");
}
BENCHMARK(BM_Written);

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
