/*
 * Checks the time helpers against fixed inputs: day numbers, date and duration texts, leap years
 * and conversions between dates and seconds. Results that depend on local time run in a fixture
 * that sets TZ to UTC and puts the old value back afterwards. Without it the expected texts would
 * change with the machine's time zone.
 */
#include "game/shared/time_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "constants/constants.h"

namespace tvk::game {
namespace {

TEST(TimeTools, VoskDayCountsFromItsDayZero) {
    struct Case {
        int64_t seconds;
        int32_t day;
    };
    // The day is seconds / 86400 - 11745. For -1 the division gives 0 and the result is -11745,
    // where flooring would give -11746.
    const Case cases[] = {
        {11745LL * 86400, 0},
        {11745LL * 86400 + 86399, 0},  // the last second of day zero
        {11746LL * 86400, 1},
        {0, -11745},
        {-1, -11745},  // truncated toward zero, not floored
        {1700000000, 19675 - 11745},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeTools::VoskDay(c.seconds), c.day) << c.seconds;
    EXPECT_GT(TimeTools::VoskDay(), 8000);  // any run after 2024
}

// Local time is pinned to UTC for the texts and dates.
class TimeToolsInUtc : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        // The value is copied because the pointer from getenv may no longer be valid once setenv
        // has changed the variable.
        if (m_hadTz) m_tz = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (m_hadTz)
            setenv("TZ", m_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool m_hadTz = false;
    std::string m_tz;
};

constexpr int64_t kTuesday = 1700000000;  // 14 November 2023, 22:13:20 UTC

TEST_F(TimeToolsInUtc, DateTextsByLanguageAndForm) {
    EXPECT_EQ(TimeTools::FormatRealDate(kTuesday, Language::PT), "14/11/23");
    EXPECT_EQ(TimeTools::FormatRealDate(kTuesday, Language::EN), "14-Nov-2023");
    EXPECT_EQ(TimeTools::FormatRealDate(kTuesday, Language::DE), "14-Nov-2023");
    EXPECT_EQ(TimeTools::FormatRealDateShort(kTuesday), "14/11/23");
    EXPECT_EQ(TimeTools::FormatRealDateTime(kTuesday, Language::PT), "14/11/23 22:13");
    EXPECT_EQ(TimeTools::FormatRealDateTime(kTuesday, Language::FR), "14-Nov-2023 22:13");
    EXPECT_EQ(TimeTools::FormatRealDateTimeShort(kTuesday), "14/11/23 22:13");
    EXPECT_EQ(TimeTools::FormatRealTimeSeconds(kTuesday), "22:13:20");
    EXPECT_EQ(TimeTools::FormatRealDateLogFileName(kTuesday), "2023-11-14-22-13-20");
    EXPECT_EQ(TimeTools::FormatDate(kTuesday, "%A"), "Tuesday");
}

TEST(TimeTools, DurationsCountDaysThenTheClock) {
    struct Case {
        int64_t ms;
        const char* text;
    };
    // The clock reads hours:minutes.seconds, so 3661000 ms is 01:01.01. Part seconds are cut off,
    // not rounded: 59999 ms stays at 59. The day count appears from one full day on, with its own
    // singular.
    const Case cases[] = {{0, "00:00.00"},
                          {59999, "00:00.59"},
                          {3661000, "01:01.01"},
                          {86400000, "1 Day 00:00.00"},
                          {2 * 86400000LL + 3600000, "2 Days 01:00.00"}};
    for (const Case& c : cases) EXPECT_EQ(TimeTools::FormatDurationSeconds(c.ms), c.text) << c.ms;
}

TEST(TimeTools, LeapYearsByCalendar) {
    struct Case {
        int32_t year;
        bool leap;
    };
    // 1900 fails the century rule, but 1500, before the change of calendar in 1582, is leap by
    // divisibility by 4 alone. Negative years are shifted by one first: -5 + 1 = -4 is leap, -2 +
    // 1 = -1 is not.
    const Case cases[] = {{1900, false}, {2000, true}, {2024, true}, {2023, false}, {1500, true},
                          {1582, false}, {1584, true}, {4, true},    {0, true},     {-1, true},
                          {-2, false},   {-5, true}};
    for (const Case& c : cases) EXPECT_EQ(TimeTools::IsLeapYear(c.year), c.leap) << c.year;
}

TEST_F(TimeToolsInUtc, DatesAndDayDeltas) {
    // The arguments run from seconds up to the year, and months count from 0, so 10 is November.
    EXPECT_EQ(TimeTools::TimeFromDate(20, 13, 22, 14, 10, 2023), kTuesday);
    int32_t year = 0, month = 0, day = 0;
    ASSERT_TRUE(TimeTools::GetDateParts(kTuesday, year, month, day));
    EXPECT_EQ(year, 2023);
    EXPECT_EQ(month, 10);
    EXPECT_EQ(day, 14);
    EXPECT_EQ(TimeTools::DayDeltaDueToTimezone(kTuesday, kTuesday + 3600), 0);
    // Two hours after 22:13:20 is 00:13:20 on the next day. The result is positive when the first
    // time falls on the later day, negative when the second does.
    EXPECT_EQ(TimeTools::DayDeltaDueToTimezone(kTuesday + 7200, kTuesday), 1);  // past midnight
    EXPECT_EQ(TimeTools::DayDeltaDueToTimezone(kTuesday, kTuesday + 7200), -1);
    // The 31st of December against the 1st of January: the year decides.
    EXPECT_EQ(TimeTools::DayDeltaDueToTimezone(TimeTools::TimeFromDate(0, 0, 0, 1, 0, 2024),
                                               TimeTools::TimeFromDate(0, 0, 23, 31, 11, 2023)),
              1);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // The argument is in seconds, the result in minutes. The tolerance of 1 covers a minute that
    // turns between the two clock readings.
    EXPECT_NEAR(double(TimeTools::DateMinutes(120)), double((now + 120) / 60), 1.0);
    const std::tm record = TimeTools::InitialiseTM(1, 2, 3, 4, 5, 123, 6, 7, 0);
    EXPECT_EQ(record.tm_mday, 4);
    EXPECT_EQ(record.tm_yday, 7);
}

}  // namespace
}  // namespace tvk::game
