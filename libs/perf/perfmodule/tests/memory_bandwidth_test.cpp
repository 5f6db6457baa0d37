// The memory-bandwidth module reports a figure: megabytes per second from
// the bytes it filled and the time the fill took.
#include "perf/perfmodule/memory_bandwidth.h"

#include <gtest/gtest.h>

#include "core/sanitizers.h"
#include "perf/perfmodule/perf_module_runner.h"

namespace tvk::perf {
namespace {

TEST(MemoryBandwidth, ReportsMegabytesPerSecond) {
    MemoryBandwidth module(size_t(64) << 20);
    EXPECT_STREQ(module.GetUnits(), "MB/s");
    PerfModuleRunner runner(1);
    runner.AddModule(&module);
    PerfModuleReporter reporter;
    runner.RunModules(reporter, 0.0f);
    const PerfModuleResult* result = reporter.FindResult(MemoryBandwidth::MODULE_ID);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_state, PERF_MODULE_SUCCEEDED);
    // Any machine this runs on writes more than 10 MB/s and less than 10 TB/s.
    EXPECT_GT(result->m_result, 10u);
    EXPECT_LT(result->m_result, 10000000u);
    // The figure agrees with the run time the runner measured, within the
    // runner's millisecond grain.
    if (result->m_runTime > 0.02f) {
        const float implied = 64.0f / result->m_runTime;
        EXPECT_GT(float(result->m_result), implied * 0.5f);
    }
}

TEST(MemoryBandwidth, ABufferThatCannotBeHadFails) {
#if TVK_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer stops on an allocation this size";
#endif
    MemoryBandwidth module(~size_t(0) >> 1);
    int value = 0;
    module.Run(value);
    EXPECT_EQ(module.GetState(), PERF_MODULE_FAILED);
    EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace tvk::perf
