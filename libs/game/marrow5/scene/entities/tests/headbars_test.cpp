#include <gtest/gtest.h>

#include <vector>

#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/tests/config_provider_fixture.h"
#include "game/marrow5/config/tests/decode_record.h"
#include "game/marrow5/scene/entities/hitmarks_and_headbars.h"
#include "game/marrow5/types/headbar_type.h"
#include "log_capture.h"

namespace tvk {
namespace {

using game::HeadbarType;

// A bar type with its display order, priority value and stick time.
shared_ptr<HeadbarType> BarType(int id, uint8_t displayOrder, uint8_t priority, uint16_t stick = 10) {
    return game::DecodeRecord<HeadbarType>({2, displayOrder, 3, priority, 5, uint8_t(stick >> 8), uint8_t(stick), 0},
                                           id);
}

Headbar Bar(const shared_ptr<HeadbarType>& type, unsigned start, unsigned duration = 20) {
    return Headbar(type, nullptr, start, 1, 2, 3, 4, duration);
}

// Per queue: the front bar's type id and the start times, front first.
struct Shown {
    int type;
    std::vector<unsigned> starts;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> Queues(const HitmarksAndHeadbars& h) {
    std::vector<Shown> out;
    for (const std::vector<Headbar>& q : h.GetHeadbarQueues()) {
        if (q.empty()) continue;
        Shown s{q.front().GetType()->GetMyID(), {}};
        for (const Headbar& b : q) s.starts.push_back(b.GetStartTime());
        out.push_back(s);
    }
    return out;
}

TEST(Headbars, OneQueueATypeNewestFirstWithinItsLimit) {
    HitmarksAndHeadbars h(4, 3, 4);
    const auto health = BarType(1, 0, 0);
    h.AddHeadbar(Bar(health, 10));
    h.AddHeadbar(Bar(health, 20));
    h.AddHeadbar(Bar(health, 30));
    EXPECT_EQ(Queues(h), (std::vector<Shown>{{1, {30, 20, 10}}}));
    h.AddHeadbar(Bar(health, 40));  // full: a newer bar is dropped
    EXPECT_EQ(Queues(h), (std::vector<Shown>{{1, {30, 20, 10}}}));
    h.AddHeadbar(Bar(health, 5));  // older than all: goes to the back, the front falls off
    EXPECT_EQ(Queues(h), (std::vector<Shown>{{1, {20, 10, 5}}}));
    h.AddHeadbar(Headbar(health, nullptr, 20, 9, 9, 9, 9, 99));  // the same start time replaces
    EXPECT_EQ(h.GetHeadbarQueues()[0][0].GetDuration(), 99u);
    EXPECT_EQ(Queues(h).size(), 1u);
}

TEST(Headbars, KeepsTheFourValuesInTheirDrawingOrder) {
    const Headbar b(BarType(1, 0, 0), nullptr, 0, 11, 22, 33, 44, 0);
    EXPECT_EQ(b.GetValue(0), 11u);
    EXPECT_EQ(b.GetValue(1), 33u);
    EXPECT_EQ(b.GetValue(2), 22u);
    EXPECT_EQ(b.GetValue(3), 44u);
}

TEST(Headbars, DisplayOrderPlacesANewQueueAndPriorityDecidesAtTheLimit) {
    const auto a = BarType(1, 1, 5);
    const auto b = BarType(2, 3, 3);
    struct Case {
        shared_ptr<HeadbarType> type;
        std::vector<int> shown;  // front type ids after adding a bar of `type`
    };
    const Case cases[] = {
        {BarType(3, 2, 4), {3, 2}},  // a's priority value 5 is above 4: a goes; display order 2 before b's 3
        {BarType(4, 0, 9), {1, 2}},  // nothing shown is above 9: dropped
        {BarType(5, 9, 1), {2, 5}},  // a goes; display order 9 goes last
    };
    for (const Case& c : cases) {
        HitmarksAndHeadbars h(4, 4, 2);
        h.AddHeadbar(Bar(a, 0));
        h.AddHeadbar(Bar(b, 0));
        ASSERT_EQ(Queues(h).size(), 2u);
        h.AddHeadbar(Bar(c.type, 0));
        std::vector<int> shown;
        for (const Shown& s : Queues(h)) shown.push_back(s.type);
        EXPECT_EQ(shown, c.shown) << c.type->GetMyID();
    }
    // Below the limit a lower display order goes first.
    HitmarksAndHeadbars h(4, 4, 3);
    h.AddHeadbar(Bar(b, 0));
    h.AddHeadbar(Bar(a, 0));
    EXPECT_EQ(Queues(h)[0].type, 1);
}

// The list of queues holds as many as may show at once, even when a queue
// may hold fewer bars than that.
TEST(Headbars, QueuesShownAtOnceDoNotDependOnTheQueueLength) {
    HitmarksAndHeadbars h(4, 1, 3);
    ASSERT_EQ(h.GetHeadbarQueues().size(), 3u);
    for (int id = 1; id <= 3; ++id) h.AddHeadbar(Bar(BarType(id, uint8_t(id), 0), 0));
    EXPECT_EQ(Queues(h).size(), 3u);
    h.AddHeadbar(Bar(BarType(4, 9, 0), 0));  // at the limit with nothing to give up
    EXPECT_EQ(Queues(h).size(), 3u);
}

TEST(Headbars, UpdatesDropOlderBarsOneACallThenTheNewestWhenItRunsOut) {
    HitmarksAndHeadbars h(4, 4, 4);
    const auto health = BarType(1, 0, 0, 10);
    const auto later = BarType(2, 1, 0, 10);
    h.AddHeadbar(Bar(health, 10));
    h.AddHeadbar(Bar(health, 20));
    h.AddHeadbar(Bar(health, 30));
    h.AddHeadbar(Bar(later, 500));
    EXPECT_FALSE(h.HasHeadbars(29));  // the front bar is the newest
    EXPECT_TRUE(h.HasHeadbars(30));
    h.UpdateHeadbarQueues(35);
    EXPECT_EQ(Queues(h), (std::vector<Shown>{{1, {30, 20}}, {2, {500}}}));
    h.UpdateHeadbarQueues(36);
    EXPECT_EQ(Queues(h), (std::vector<Shown>{{1, {30}}, {2, {500}}}));
    h.UpdateHeadbarQueues(60);  // 30 + 20 + 10 is not before 60
    EXPECT_EQ(Queues(h).size(), 2u);
    h.UpdateHeadbarQueues(61);
    EXPECT_EQ(Queues(h), (std::vector<Shown>{{2, {500}}}));
    EXPECT_EQ(h.GetHeadbarQueues().size(), 4u);  // the list keeps its length
    EXPECT_FALSE(h.HasHeadbars(61));
    h.ClearHeadbar(2);
    EXPECT_TRUE(Queues(h).empty());
}

class HeadbarTypesTest : public test::ConfigProviderFixture {};

TEST_F(HeadbarTypesTest, UnknownTypesAreLoggedAndIgnored) {
    Start();
    HitmarksAndHeadbars h(*m_config);
    test::LogCapture log;
    h.AddHeadbar(*m_config, 9, -1, 0, 1, 2, 3, 4, 10);
    EXPECT_TRUE(log.Contains("Unable to find headbar type with ID 9"));
    EXPECT_TRUE(Queues(h).empty());
}

}  // namespace
}  // namespace tvk
