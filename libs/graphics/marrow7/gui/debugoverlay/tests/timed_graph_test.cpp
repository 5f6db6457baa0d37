// The timed graph's record keeping: what a fresh graph reports, which
// samples are stored, how the window trims them, and the window totals.
#include "graphics/marrow7/gui/debugoverlay/timed_graph.h"

#include <gtest/gtest.h>

#include <memory>

namespace tvk {
namespace {

TEST(TimedGraphTest, AFreshGraphHasZeroStatisticsAndACeilingOfOne) {
    TimedGraph graph(0, 1.0f);
    EXPECT_EQ(graph.GetMean(), 0);
    EXPECT_EQ(graph.GetMin(), 0);
    EXPECT_EQ(graph.GetMax(), 0);
    EXPECT_EQ(graph.GetMaximum(), 1);
    EXPECT_TRUE(graph.GetSamples().empty());
    EXPECT_TRUE(graph.GetRecorder().GetRecordedData().empty());
    TimedGraph reserved(16, 2.0f);
    EXPECT_GE(reserved.GetRecorder().GetRecordedData().capacity(), 16u);
    EXPECT_FLOAT_EQ(reserved.GetRecorder().GetInterval(), 2.0f);
}

TEST(TimedGraphTest, StoresOnlyChangesAndNothingAtTimeZero) {
    TimedGraph graph(0, 1.0f);
    graph.RecordValue(0, 5);
    EXPECT_TRUE(graph.GetSamples().empty());
    graph.RecordValue(10, 5);
    graph.RecordValue(20, 5);
    ASSERT_EQ(graph.GetSamples().size(), 1u);
    EXPECT_EQ(graph.GetSamples().front().m_time, 10u);
    graph.RecordValue(30, 6);
    EXPECT_EQ(graph.GetSamples().size(), 2u);
}

TEST(TimedGraphTest, ALargerValueRaisesTheCeilingUntilReset) {
    TimedGraph graph(0, 1.0f);
    graph.SetMaximum(100);
    graph.RecordValue(1, 50);
    EXPECT_EQ(graph.GetMaximum(), 100);
    graph.RecordValue(2, 150);
    EXPECT_EQ(graph.GetMaximum(), 150);
    graph.Reset();
    EXPECT_EQ(graph.GetMaximum(), 0);
    EXPECT_TRUE(graph.GetSamples().empty());
}

// Never drawn, the window is 0 s: every record keeps the newest sample and
// the one before it.
TEST(TimedGraphTest, AnUndrawnGraphKeepsTheNewestTwoSamples) {
    TimedGraph graph(0, 1.0f);
    for (int i = 1; i <= 10; ++i) graph.RecordValue(uint64_t(i) * 100, i);
    ASSERT_EQ(graph.GetSamples().size(), 2u);
    EXPECT_EQ(graph.GetSamples().front().m_value, 9);
    EXPECT_EQ(graph.GetOldestTime(), 900u);
}

TEST(TimedGraphTest, AWindowKeepsItsSamplesAndOneOlder) {
    TimedGraph graph(0, 1.0f);
    graph.SetDuration(1);  // trims below time - 1100 ms
    for (int i = 1; i <= 30; ++i) graph.RecordValue(uint64_t(i) * 100, i);
    // Inside the cut-off of 3000 - 1100: times 1900 to 3000, and 1800.
    ASSERT_EQ(graph.GetSamples().size(), 13u);
    EXPECT_EQ(graph.GetSamples().front().m_time, 1800u);
}

TEST(TimedGraphTest, MoreSamplesThanTheRoomInPlaceKeepTheirOrder) {
    auto graph = std::make_unique<TimedGraph>(0, 1.0f);
    graph->SetDuration(3600);
    const int count = int(TimedGraph::IN_PLACE_SAMPLES) + 1000;
    for (int i = 1; i <= count; ++i) graph->RecordValue(uint64_t(i) * 10, i);
    ASSERT_EQ(graph->GetSamples().size(), size_t(count));
    for (int i = 0; i < count; ++i) ASSERT_EQ(graph->GetSamples()[size_t(i)].m_value, i + 1);
    // Trimmed after the growth, it keeps the window and one older sample.
    graph->SetDuration(1);
    graph->RecordValue(uint64_t(count + 1) * 10, 0);
    EXPECT_EQ(graph->GetSamples().front().m_time, uint64_t(count + 1) * 10 - 1110);
    EXPECT_EQ(graph->GetSamples().back().m_value, 0);
}

TEST(TimedGraphTest, TotalsTheWindowFromTheNewest) {
    TimedGraph graph(0, 1.0f);
    graph.RecordValue(100, 1);
    graph.RecordValue(200, 2);
    graph.RecordValue(300, 4);
    EXPECT_EQ(graph.GetTotal(300, 100), 6u);
    EXPECT_EQ(graph.GetTotal(300, 99), 4u);
    EXPECT_EQ(TimedGraph(0, 1.0f).GetTotal(300, 1000), 0u);
}

}  // namespace
}  // namespace tvk
