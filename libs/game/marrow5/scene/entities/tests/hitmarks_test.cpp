#include <gtest/gtest.h>

#include <vector>

#include "game/marrow5/config/tests/config_provider_fixture.h"
#include "game/marrow5/scene/entities/hitmarks_and_headbars.h"

namespace tvk {
namespace {

constexpr unsigned kTick = 100;

// Four live slots: params 5, 3, 9, 3, expiring at 170, 160, 150, 180.
HitmarksAndHeadbars FourLive() {
    HitmarksAndHeadbars h(4, 4, 4);
    const int params[] = {5, 3, 9, 3};
    const unsigned delays[] = {20, 10, 0, 30};
    for (int i = 0; i < 4; ++i) h.AddHitmarkOfMode(0, 50, 7, params[i], -1, -1, kTick, delays[i]);
    return h;
}

std::vector<int> Params(const HitmarksAndHeadbars& h) {
    std::vector<int> out;
    for (const Hitmark& m : h.GetHitmarks()) out.push_back(m.GetParam());
    return out;
}

TEST(Hitmarks, WhenEverySlotIsLiveTheOverrideModeDecides) {
    struct Case {
        int mode;
        int param;
        std::vector<int> params;  // after the new hitmark
    };
    const Case cases[] = {
        {-1, 100, {5, 3, 9, 3}},  // dropped
        {0, 100, {5, 3, 100, 3}},  // the earliest to expire (slot 2, 150)
        {1, 2, {5, 3, 9, 3}},      // not above the smallest: dropped
        {1, 3, {5, 3, 9, 3}},
        {1, 4, {5, 4, 9, 3}},  // the first slot holding the smallest
        {6, 4, {4, 3, 9, 3}},  // any other mode: slot 0
    };
    for (const Case& c : cases) {
        HitmarksAndHeadbars h = FourLive();
        h.AddHitmarkOfMode(c.mode, 50, 8, c.param, -1, -1, kTick + 1, 0);
        EXPECT_EQ(Params(h), c.params) << "mode " << c.mode << " param " << c.param;
    }
}

TEST(Hitmarks, FreeSlotsGoRoundRobinAndRestartWhenNoneIsLive) {
    HitmarksAndHeadbars h(3, 4, 4);
    h.AddHitmarkOfMode(0, 10, 1, 1, -1, -1, kTick, 0);  // slot 0, expires 110
    h.AddHitmarkOfMode(0, 30, 1, 2, -1, -1, kTick, 5);  // slot 1, expires 135
    EXPECT_EQ(h.GetHitmarks()[1].GetExpiryTime(), kTick + 5 + 30);
    EXPECT_EQ(h.GetHitmarks()[1].GetDuration(), 30);
    // At 120 slot 0 has expired; the search goes on from slot 2 first.
    h.AddHitmarkOfMode(0, 10, 1, 3, -1, -1, 120, 0);
    h.AddHitmarkOfMode(0, 10, 1, 4, -1, -1, 120, 0);
    EXPECT_EQ(Params(h), (std::vector<int>{4, 2, 3}));
    // Once nothing is live the search starts at slot 0 again.
    h.AddHitmarkOfMode(0, 10, 1, 5, -1, -1, 1000, 0);
    EXPECT_EQ(Params(h), (std::vector<int>{5, 2, 3}));
    EXPECT_EQ(h.GetHitmarks()[0].GetSecondType(), -1);
}

TEST(Hitmarks, WithoutSlotsEveryHitmarkIsDropped) {
    HitmarksAndHeadbars h(0, 4, 4);
    h.AddHitmarkOfMode(0, 10, 1, 1, -1, -1, kTick, 0);
    EXPECT_TRUE(h.GetHitmarks().empty());
}

class HitmarkTypesTest : public test::ConfigProviderFixture {};

TEST_F(HitmarkTypesTest, AnUnloadedTypeLastsSeventyAndANegativeOneNothing) {
    Start();
    HitmarksAndHeadbars h(*m_config);
    ASSERT_EQ(h.GetHitmarks().size(), 4u);  // the defaults' own limit while their record is not read
    h.AddHitmark(*m_config, 12, 40, 3, 4, kTick, 2);
    h.AddHitmark(*m_config, -1, 41, -1, -1, kTick, 0);
    const Hitmark& unloaded = h.GetHitmarks()[0];
    EXPECT_EQ(unloaded.GetType(), 12);
    EXPECT_EQ(unloaded.GetDuration(), HitmarksAndHeadbars::UNLOADED_HITMARK_DURATION);
    EXPECT_EQ(unloaded.GetExpiryTime(), kTick + 2 + 70);
    EXPECT_EQ(unloaded.GetSecondType(), 3);
    EXPECT_EQ(unloaded.GetSecondParam(), 4);
    const Hitmark& untyped = h.GetHitmarks()[1];
    EXPECT_EQ(untyped.GetDuration(), 0);
    EXPECT_FALSE(untyped.IsValid());
}

}  // namespace
}  // namespace tvk
