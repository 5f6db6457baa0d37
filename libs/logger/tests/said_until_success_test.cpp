#include "logger/said_until_success.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tvk::logger {
namespace {

// A run of failures is said once; a success lets the next failure be said.
TEST(SaidUntilSuccess, ARunOfFailuresIsSaidOnceAndAgainAfterASuccess) {
    struct Step { bool failed; bool said; };
    const Step kSteps[] = {{false, false}, {true, true},  {true, false}, {true, false},
                           {false, false}, {false, false}, {true, true}, {true, false}};
    SaidUntilSuccess report;
    for (const Step& step : kSteps) {
        if (step.failed) {
            EXPECT_EQ(report.FirstFailure(), step.said);
            EXPECT_TRUE(report.IsFailing());
        } else {
            report.Succeeded();
            EXPECT_FALSE(report.IsFailing());
        }
    }
}

// Threads that fail at once say it once between them.
TEST(SaidUntilSuccess, FailuresOnSeveralThreadsAreSaidOnce) {
    SaidUntilSuccess report;
    std::atomic<int> said {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) said += report.FirstFailure() ? 1 : 0;
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(said.load(), 1);
}

}  // namespace
}  // namespace tvk::logger
