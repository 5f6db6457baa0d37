// The reporter: results by identifier, made on first use, sums, averages
// and their weighted forms over the identifiers found, the finished and
// succeeded queries, and the printed report.
#include "perf/perfmodule/perf_module_reporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"

namespace tvk::perf {
namespace {

// Builds a reporter whose entries look like finished runs, without any module. The pointer is used
// up before the next GetResult, which may move the entries.
PerfModuleReporter WithValues(std::initializer_list<std::pair<int32_t, uint32_t>> values) {
    PerfModuleReporter reporter;
    for (const auto& [id, value] : values) {
        PerfModuleResult* result = reporter.GetResult(id);
        result->m_result = value;
        result->m_state = PERF_MODULE_SUCCEEDED;
    }
    return reporter;
}

// FindResult must not create the entry, so the first lookup is null. The later pointer comparisons
// hold because nothing is inserted between them.
TEST(PerfModuleReporter, AResultIsMadeClearedOnFirstUse) {
    PerfModuleReporter reporter;
    EXPECT_EQ(reporter.FindResult(5), nullptr);
    PerfModuleResult* result = reporter.GetResult(5);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_desc, nullptr);
    EXPECT_EQ(result->m_state, -1);
    EXPECT_EQ(result->m_result, 0u);
    EXPECT_EQ(reporter.FindResult(5), result);
    EXPECT_EQ(reporter.GetResult(5), result);
    EXPECT_EQ(reporter.GetResultCount(), 1u);
}

TEST(PerfModuleReporter, SumsAndAveragesCountOnlyTheIdentifiersFound) {
    // Identifiers 7, 8 and 9 are left out on purpose; the cases use them as the missing ones.
    const PerfModuleReporter reporter = WithValues({{1, 10}, {2, 20}, {3, 3}, {4, 4}});
    struct Case {
        const char* what;
        std::vector<int32_t> ids;
        std::vector<float> weights;
        bool average;
        uint32_t expected;
    };
    // Empty weights select the unweighted functions, and `average` picks between sum and average.
    // The weighted sum is 10 x 0.25 + 20 x 0.5 = 12.5; these weights are exact in binary, so the
    // half is really reached and must round to 13.
    const Case cases[] = {
        {"sum of none found", {7, 8}, {}, false, 0},
        {"sum", {1, 2, 9}, {}, false, 30},
        {"average of 3 and 4", {3, 4}, {}, true, 3},
        {"average of none found", {9}, {}, true, 0},
        {"weighted sum 12.5 rounds up", {1, 2}, {0.25f, 0.5f}, false, 13},
        {"weighted sum skips the missing", {1, 9}, {1.0f, 100.0f}, false, 10},
        {"weighted average", {1, 2}, {1.0f, 3.0f}, true, 18},  // 70 / 4 = 17.5
        {"weighted average with zero weights", {1, 2}, {0.0f, 0.0f}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t got = 0;
        if (c.weights.empty()) {
            got = c.average ? reporter.GetAverageResult(c.ids.data(), c.ids.size())
                            : reporter.GetSummedResults(c.ids.data(), c.ids.size());
        } else {
            got = c.average ? reporter.GetWeightedAverageResult(c.ids.data(), c.weights.data(), c.ids.size())
                            : reporter.GetWeightedSummedResults(c.ids.data(), c.weights.data(), c.ids.size());
        }
        EXPECT_EQ(got, c.expected);
    }
}

// Walks one reporter through its stages: empty, where both queries hold; one success and one
// failure, which is finished but not succeeded; and then an entry that has not run.
TEST(PerfModuleReporter, FinishedAndSucceededLookAtEveryState) {
    PerfModuleReporter reporter;
    EXPECT_TRUE(reporter.AllFinished());
    EXPECT_TRUE(reporter.AllSucceeded());
    reporter.GetResult(1)->m_state = PERF_MODULE_SUCCEEDED;
    reporter.GetResult(2)->m_state = PERF_MODULE_FAILED;
    EXPECT_TRUE(reporter.AllFinished());
    EXPECT_FALSE(reporter.AllSucceeded());
    // Merely asking for the entry creates it with state -1, which is enough to make AllFinished
    // false.
    reporter.GetResult(3);
    EXPECT_FALSE(reporter.AllFinished());
}

// The higher identifier is added first, so the expected order can only come from the reporter's
// sorting and not from insertion.
TEST(PerfModuleReporter, TheReportListsResultsInIdentifierOrder) {
    PerfModuleDesc low, high;
    low.m_id = 2;
    low.m_name = "Low";
    low.m_units = "ops";
    high.m_id = 9;
    high.m_name = "High";
    high.m_units = "MB/s";
    PerfModuleReporter reporter;
    // All writes through `second` come before GetResult(2), since that call inserts ahead of this
    // entry and shifts it.
    PerfModuleResult* second = reporter.GetResult(9);
    second->m_desc = &high;
    second->m_result = 77;
    // Both times are exact in binary, so the six printed decimals can be compared as text.
    second->m_elapsedTime = 1.5f;
    second->m_runTime = 0.25f;
    PerfModuleResult* first = reporter.GetResult(2);
    first->m_desc = &low;
    first->m_result = 5;
    // Has to exist before PrintResults runs in order to catch its lines.
    test::LogCapture log;
    reporter.PrintResults();
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines()) {
        // Keeps the title, the rules and the tabbed lines. The module name line starts with a
        // newline; should the log split there, the empty piece has no tab and is dropped, so the
        // indices below stay the same.
        if (line.find("PERF MODULE") != std::string::npos || line.find("-----") != std::string::npos ||
            line.find("\t") != std::string::npos) {
            lines.push_back(line);
        }
    }
    // Title and opening rule, four lines for each of two modules, and the closing rule: 2 + 2 x 4
    // + 1 = 11. The first module therefore starts at index 2 and the second at 6.
    ASSERT_GE(lines.size(), 11u);
    EXPECT_NE(lines[0].find("PERF MODULE RESULTS"), std::string::npos);
    EXPECT_NE(lines[1].find("-------------------------------"), std::string::npos);
    EXPECT_NE(lines[2].find("\tModule Name: Low"), std::string::npos);
    EXPECT_NE(lines[3].find("\t\tResult: 5 ops"), std::string::npos);
    EXPECT_NE(lines[6].find("\tModule Name: High"), std::string::npos);
    EXPECT_NE(lines[7].find("\t\tResult: 77 MB/s"), std::string::npos);
    EXPECT_NE(lines[8].find("\t\tElapsed Time: 1.500000 seconds"), std::string::npos);
    EXPECT_NE(lines[9].find("\t\tRun Time: 0.250000 seconds"), std::string::npos);
    EXPECT_NE(lines[10].find("-------------------------------"), std::string::npos);
}

}  // namespace
}  // namespace tvk::perf
