#include "quellmark/vd2lib/configdecoder/headbar_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace tvk::quellmark::configdecoder {
namespace {

std::vector<int32_t> Starts(const HeadbarQueue& q) {
    std::vector<int32_t> out;
    for (const auto& e : q.GetEvents()) out.push_back(e->m_startCycle);
    return out;
}

shared_ptr<HeadbarType> TypeWithDisplayTime(int32_t displayTime) {
    shared_ptr<HeadbarType> type = make_shared<HeadbarType>();
    type->m_displayTime = displayTime;
    return type;
}

TEST(HeadbarQueue, SameStartOverwritesTheEvent) {
    HeadbarQueue q(TypeWithDisplayTime(70));
    q.EventAdd(10, 1, 2, 3);
    q.EventAdd(10, 4, 5, 6);
    ASSERT_EQ(q.GetEvents().size(), 1u);
    const Headbar& e = *q.GetEvents()[0];
    EXPECT_EQ(e.m_startFill, 4);
    EXPECT_EQ(e.m_endFill, 5);
    EXPECT_EQ(e.m_duration, 6);
}

TEST(HeadbarQueue, KeepsFourEventsInStartOrder) {
    struct Case {
        std::vector<int32_t> adds;
        std::vector<int32_t> starts;
    };
    const Case cases[] = {
        {{30, 10, 20}, {10, 20, 30}},
        // A fifth later event pushes the earliest out.
        {{10, 20, 30, 40, 50}, {20, 30, 40, 50}},
        // Inserted in the middle of a full queue: still the earliest goes.
        {{10, 20, 40, 50, 30}, {20, 30, 40, 50}},
        // Earlier than everything in a full queue: dropped.
        {{10, 20, 30, 40, 5}, {10, 20, 30, 40}},
        // Earlier than everything with room: at the front.
        {{10, 20, 5}, {5, 10, 20}},
    };
    for (const Case& c : cases) {
        HeadbarQueue q(TypeWithDisplayTime(70));
        for (int32_t start : c.adds) q.EventAdd(start, 0, 0, 0);
        EXPECT_EQ(Starts(q), c.starts);
    }
}

TEST(HeadbarQueue, CurrentIsTheLastStartedUntilItsTimeIsOver) {
    HeadbarQueue q(TypeWithDisplayTime(70));
    q.EventAdd(10, 0, 30, 5);
    q.EventAdd(20, 30, 10, 5);
    EXPECT_FALSE(q.EventCurrent(9));
    ASSERT_TRUE(q.EventCurrent(15));
    EXPECT_EQ(q.EventCurrent(15)->m_startCycle, 10);
    // The second has started: the first is dropped.
    ASSERT_TRUE(q.EventCurrent(20));
    EXPECT_EQ(Starts(q), std::vector<int32_t> {20});
    // Shown through start + duration + display time - 1, then gone.
    EXPECT_TRUE(q.EventCurrent(94));
    EXPECT_FALSE(q.EventCurrent(95));
    EXPECT_TRUE(q.ListEmpty());
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
