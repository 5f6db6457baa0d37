#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <vector>

#include "console/snow.h"
#include "hal/time/frame_time.h"
#include "hal/time/system_timer.h"

namespace tvk::game::console {
namespace {

uint64_t g_fakeNowNS = 0;
uint64_t FakeNow() { return g_fakeNowNS; }

class TestSnow : public Snow {
public:
    void DrawSnowFlakes(int, int, int, int) override { ++flakeDraws; }
    void DrawSnowPiles(int, int, int, int) override { ++pileDraws; }

    int flakeDraws = 0;
    int pileDraws = 0;
};

// Drives the frame clock by hand, in milliseconds.
class SnowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fakeNowNS = SystemTimer::ConvertMStoNS(1000000);
        SystemTimer::SetTimeSourceForTesting(&FakeNow);
        FrameTime::NewFrame();
    }
    void TearDown() override { SystemTimer::SetTimeSourceForTesting(nullptr); }

    static void Advance(uint64_t ms) {
        g_fakeNowNS += SystemTimer::ConvertMStoNS(ms);
        FrameTime::NewFrame();
    }
    // Runs frames through the first gust; the next one is then at least ten
    // seconds away.
    static void PassAGust(TestSnow& snow, int width, int height) {
        while (!snow.IsGustActive()) {
            Advance(100);
            snow.MainDraw(0, 0, width, height);
        }
        while (snow.IsGustActive()) {
            Advance(100);
            snow.MainDraw(0, 0, width, height);
        }
    }
};

TEST_F(SnowTest, TheFirstFrameMakesOneFlakeAndMovesNothing) {
    TestSnow snow;
    snow.MainDraw(10, 20, 200, 100);
    ASSERT_EQ(snow.GetSnowFlakes().size(), 1u);
    EXPECT_EQ(snow.GetSnowFlakes()[0].m_y, 0.0f);
    EXPECT_EQ(snow.GetSnowFlakes()[0].m_drift, 0.0f);
    EXPECT_EQ(snow.GetSnowPiles().size(), 200u);
    EXPECT_EQ(snow.flakeDraws, 1);
    EXPECT_EQ(snow.pileDraws, 1);
    const Snow::SnowFlake& flake = snow.GetSnowFlakes()[0];
    EXPECT_GE(flake.m_fallSpeed, 50.0f);
    EXPECT_LT(flake.m_fallSpeed, 60.0f);
    EXPECT_LT(flake.m_shade, 120);
    EXPECT_GE(flake.m_x, 0.0f);
    EXPECT_LT(flake.m_x, 199.0f);
}

TEST_F(SnowTest, SteadySnowfallIsAboutOneHundredFlakesASecond) {
    TestSnow snow;
    snow.MainDraw(0, 0, 400, 100);
    PassAGust(snow, 400, 100);
    const size_t before = snow.GetSnowFlakes().size();
    for (int i = 0; i < 10; ++i) {
        Advance(50);
        snow.GenerateSnowFlakes(0, 0, 400, 100);
    }
    EXPECT_NEAR(static_cast<double>(snow.GetSnowFlakes().size() - before), 50.0, 1.0);
    EXPECT_FALSE(snow.IsGustActive());
}

TEST_F(SnowTest, AFullPoolMakesNoFlakesAndTheBudgetGrows) {
    TestSnow snow;
    snow.MainDraw(0, 0, 400, 1000000);
    Advance(12000);  // owes 1200 flakes; the pool holds 1000
    snow.MainDraw(0, 0, 400, 1000000);
    ASSERT_EQ(snow.GetSnowFlakes().size(), static_cast<size_t>(Snow::MAX_FLAKES));
    const float budget = snow.GetSpawnBudget();
    EXPECT_GE(budget, 199.0f);
    for (int i = 0; i < 5; ++i) {
        Advance(1000);
        snow.MainDraw(0, 0, 400, 1000000);
        EXPECT_EQ(snow.GetSnowFlakes().size(), static_cast<size_t>(Snow::MAX_FLAKES));
    }
    EXPECT_NEAR(snow.GetSpawnBudget(), budget + 500.0f, 1.0f);
}

TEST_F(SnowTest, FlakesOutsideTheWidthFallThroughWithoutPiling) {
    // A width of one column: nearly every flake sways outside it.
    TestSnow snow;
    snow.MainDraw(0, 0, 1, 50);
    for (int i = 0; i < 200; ++i) {
        Advance(20);
        snow.MoveSnowFlakes(0, 0, 1, 50);
        for (size_t f = 0; f < snow.GetSnowFlakes().size(); ++f) {
            const Snow::SnowFlake& flake = snow.GetSnowFlakes()[static_cast<int32_t>(f)];
            const int column = static_cast<int>(flake.m_x);
            if (column != 0) {
                EXPECT_LE(static_cast<int>(flake.m_y), 50 + 2) << "kept only while above the bottom";
            }
        }
    }
    EXPECT_EQ(snow.GetSnowFlakes().size(), 0u) << "the first flake has left the rectangle";
}

TEST_F(SnowTest, LandingFlakesBuildPilesAtTheBottom) {
    TestSnow snow;
    snow.MainDraw(0, 0, 300, 40);
    for (int i = 0; i < 300; ++i) {
        Advance(20);
        snow.MainDraw(0, 0, 300, 40);
    }
    const std::vector<uint16_t>& piles = snow.GetSnowPiles();
    const int grains = std::accumulate(piles.begin(), piles.end(), 0);
    EXPECT_GT(grains, 100);
    for (size_t i = 1; i < piles.size(); ++i) EXPECT_LE(std::abs(piles[i] - piles[i - 1]), 1);
}

TEST_F(SnowTest, GrainsSlideToLowerNeighboursLeftFirst) {
    TestSnow snow;
    snow.MainDraw(0, 0, 7, 100);
    snow.AddToPile(3);
    EXPECT_EQ(snow.GetSnowPiles(), (std::vector<uint16_t>{0, 0, 0, 1, 0, 0, 0}));
    snow.AddToPile(3);
    EXPECT_EQ(snow.GetSnowPiles(), (std::vector<uint16_t>{0, 0, 1, 1, 0, 0, 0})) << "left first";
    snow.AddToPile(3);
    EXPECT_EQ(snow.GetSnowPiles(), (std::vector<uint16_t>{0, 0, 1, 1, 1, 0, 0}));
    for (int i = 0; i < 30; ++i) snow.AddToPile(3);
    const std::vector<uint16_t>& piles = snow.GetSnowPiles();
    EXPECT_EQ(std::accumulate(piles.begin(), piles.end(), 0), 33);
    for (size_t i = 1; i < piles.size(); ++i) EXPECT_LE(std::abs(piles[i] - piles[i - 1]), 1);

    snow.AddToPile(0);  // the edge column only slides right
    snow.AddToPile(6);
    EXPECT_EQ(std::accumulate(piles.begin(), piles.end(), 0), 35);
}

TEST_F(SnowTest, ResizingKeepsOrDropsColumns) {
    TestSnow snow;
    snow.MainDraw(0, 0, 5, 100);
    for (int c = 0; c < 5; ++c) snow.AddToPile(c);
    snow.MainDraw(0, 0, 3, 100);
    EXPECT_EQ(snow.GetSnowPiles(), (std::vector<uint16_t>{1, 1, 1}));
    snow.MainDraw(0, 0, 6, 100);
    EXPECT_EQ(snow.GetSnowPiles(), (std::vector<uint16_t>{1, 1, 1, 0, 0, 0}));
}

TEST_F(SnowTest, GustsSweepAcrossThrowingFastSidewaysFlakes) {
    TestSnow snow;
    const int width = 600;
    snow.MainDraw(0, 0, width, 100000);
    const uint64_t gustAt = snow.GetNextGustTime();
    EXPECT_LT(gustAt, FrameTime::GetCurrentTimeMS() + 10000);
    while (FrameTime::GetCurrentTimeMS() <= gustAt) Advance(20);
    snow.GenerateSnowFlakes(0, 0, width, 100000);
    ASSERT_TRUE(snow.IsGustActive());
    EXPECT_EQ(snow.GetGustX(), -width / 2);
    EXPECT_GE(snow.GetNextGustTime(), FrameTime::GetCurrentTimeMS() + 15000);
    EXPECT_LT(snow.GetNextGustTime(), FrameTime::GetCurrentTimeMS() + 45000);

    int gustFlakes = 0;
    int lastX = snow.GetGustX();
    while (snow.IsGustActive()) {
        Advance(100);
        const size_t before = snow.GetSnowFlakes().size();
        snow.GenerateSnowFlakes(0, 0, width, 100000);
        if (!snow.IsGustActive()) break;
        EXPECT_EQ(snow.GetGustX(), lastX + 12) << "about 120 pixels a second";
        lastX = snow.GetGustX();
        for (size_t i = before; i < snow.GetSnowFlakes().size(); ++i) {
            const Snow::SnowFlake& flake = snow.GetSnowFlakes()[static_cast<int32_t>(i)];
            if (flake.m_drift == 0.0f) continue;
            ++gustFlakes;
            EXPECT_GE(flake.m_drift, 200.0f);
            EXPECT_LT(flake.m_drift, 300.0f);
            EXPECT_GE(flake.m_fallSpeed, 75.0f);
            EXPECT_GE(flake.m_x, static_cast<float>(lastX));
            EXPECT_LT(flake.m_x, static_cast<float>(lastX + width / 10));
        }
    }
    EXPECT_GT(gustFlakes, 0);
    EXPECT_EQ(snow.GetGustX(), -1);
    EXPECT_GT(lastX, width - 13);
}

}  // namespace
}  // namespace tvk::game::console
