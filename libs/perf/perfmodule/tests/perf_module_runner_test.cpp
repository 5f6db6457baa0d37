// The runner: registration limits, removal, running every module once with
// its time measured on the steady clock, results adding up over runs, and
// the success and failure hooks.
#include "perf/perfmodule/perf_module_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "assert_capture.h"

namespace tvk::perf {
namespace {

class CountingModule : public PerfModule {
public:
    CountingModule(int32_t id, int value, int32_t state, int sleepMs = 0)
        : PerfModule(MakeDesc(id)), m_value(value), m_endState(state), m_sleepMs(sleepMs) {}
    void Run(int& result) override {
        ++m_runs;
        if (m_sleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_sleepMs));
        result += m_value;
        SetState(m_endState);
    }
    void OnSucceeded(PerfModuleResult&) override { ++m_succeeded; }
    void OnFailed(PerfModuleResult&) override { ++m_failed; }

    int m_runs = 0, m_succeeded = 0, m_failed = 0;

private:
    static PerfModuleDesc MakeDesc(int32_t id) {
        PerfModuleDesc desc;
        desc.m_id = id;
        desc.m_name = "counting";
        return desc;
    }
    int m_value;
    int32_t m_endState;
    int m_sleepMs;
};

TEST(PerfModuleRunner, ARunnerForTwoIgnoresAThirdAndARepeatedModule) {
    CountingModule a(1, 1, PERF_MODULE_SUCCEEDED), b(2, 1, PERF_MODULE_SUCCEEDED), c(3, 1, PERF_MODULE_SUCCEEDED);
    PerfModuleRunner runner(2);
    runner.AddModule(&a);
    runner.AddModule(&a);
    EXPECT_EQ(runner.GetModuleCount(), 1u);
    runner.AddModule(&b);
    runner.AddModule(&c);
    EXPECT_EQ(runner.GetModuleCount(), 2u);
    PerfModuleReporter reporter;
    EXPECT_TRUE(runner.RunModules(reporter, 0.0f));
    EXPECT_EQ(a.m_runs, 1);
    EXPECT_EQ(b.m_runs, 1);
    EXPECT_EQ(c.m_runs, 0);
    EXPECT_EQ(reporter.FindResult(3), nullptr);
    // Removing one makes room again.
    runner.RemoveModule(&a);
    runner.AddModule(&c);
    EXPECT_EQ(runner.GetModuleCount(), 2u);
    test::AssertCapture asserts;
    runner.AddModule(nullptr);
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST(PerfModuleRunner, RunsAddUpInTheSameResult) {
    CountingModule module(4, 7, PERF_MODULE_SUCCEEDED, 20);
    PerfModuleRunner runner(1);
    runner.AddModule(&module);
    PerfModuleReporter reporter;
    runner.RunModules(reporter, 0.5f);
    runner.RunModules(reporter, 0.5f);
    const PerfModuleResult* result = reporter.FindResult(4);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_desc, &module.GetDesc());
    EXPECT_EQ(result->m_state, PERF_MODULE_SUCCEEDED);
    EXPECT_FLOAT_EQ(result->m_elapsedTime, 1.0f);
    EXPECT_EQ(result->m_result, 14u);
    // Two sleeps of 20 ms, measured on the steady clock in whole milliseconds.
    EXPECT_GE(result->m_runTime, 0.039f);
    EXPECT_LT(result->m_runTime, 5.0f);
    EXPECT_EQ(module.m_succeeded, 2);
    EXPECT_EQ(module.m_failed, 0);
}

TEST(PerfModuleRunner, AFailedModuleCallsItsFailureHookOnly) {
    CountingModule failing(5, 0, PERF_MODULE_FAILED), unfinished(6, 0, 0);
    PerfModuleRunner runner(2);
    runner.AddModule(&failing);
    runner.AddModule(&unfinished);
    PerfModuleReporter reporter;
    runner.RunModules(reporter, 0.0f);
    EXPECT_EQ(failing.m_failed, 1);
    EXPECT_EQ(failing.m_succeeded, 0);
    EXPECT_EQ(unfinished.m_failed + unfinished.m_succeeded, 0);
    EXPECT_EQ(reporter.FindResult(5)->m_state, PERF_MODULE_FAILED);
    EXPECT_FALSE(reporter.AllFinished());
}

}  // namespace
}  // namespace tvk::perf
