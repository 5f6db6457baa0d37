/*
 * Checks the date helpers against the C library: the time stamp by its shape, the parser by a
 * table of good and malformed texts, and the build date and current month against the present
 * clock. Parsed times are turned back into local calendar fields, so the expected values do not
 * depend on the time zone the test runs in.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "hal/time/date_tools.h"

namespace tvk::datetools {
namespace {

TEST(DateToolsTest, LocalTimeStampHasNoColons) {
    const std::string stamp = GetLocalDateAndTimeWithDashes();
    // Fatal on a mismatch, so the fixed positions below are indexed only in a string long enough.
    ASSERT_EQ(stamp.size(), 19u);  // YYYY-MM-DD_hh-mm-ss
    EXPECT_EQ(stamp.find(':'), std::string::npos);
    EXPECT_EQ(stamp[10], '_');
    EXPECT_EQ(stamp[13], '-');
    EXPECT_EQ(stamp[16], '-');
}

TEST(DateToolsTest, ParsesCompilerDateTexts) {
    struct Case {
        const char* date;
        const char* time;
        bool ok;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    };
    const Case kCases[] = {
        {"Jan 31 2024", "23:59:07", true, 2024, 0, 31, 23, 59, 7},
        {"Dec  5 2023", "00:00:00", true, 2023, 11, 5, 0, 0, 0},
        {"Jun 15 2025", "12:30:45", true, 2025, 5, 15, 12, 30, 45},
        {"Foo 15 2025", "12:30:45", false},
        {"anF 15 2025", "12:30:45", false},  // inside the month table, not on a month
        {"Janu 15 2025", "12:30:45", false},
        {"Jun 2025", "12:30:45", false},
        {"Jun 15 2025", "12:30", false},
        {"", "", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.date);
        time_t when = 0;
        ASSERT_EQ(ParseCompilationDate(c.date, c.time, when), c.ok);
        // Rejected texts carry no expected fields, and what the call leaves in when is not
        // checked.
        if (!c.ok) {
            continue;
        }
        tm local {};
        ASSERT_NE(localtime_r(&when, &local), nullptr);
        EXPECT_EQ(local.tm_year + 1900, c.year);
        // Both sides count months from 0, so Jan is 0 and Dec 11, whereas tm_year needs 1900
        // added.
        EXPECT_EQ(local.tm_mon, c.month);
        EXPECT_EQ(local.tm_mday, c.day);
        EXPECT_EQ(local.tm_hour, c.hour);
        EXPECT_EQ(local.tm_min, c.minute);
        EXPECT_EQ(local.tm_sec, c.second);
    }
}

TEST(DateToolsTest, CompilationDateIsInThePast) {
    const time_t built = GetCompilationDate();
    EXPECT_LE(built, time(nullptr));
    EXPECT_GT(built, 1577836800);  // 2020-01-01
}

TEST(DateToolsTest, CurrentMonthIsTheUtcMonth) {
    const time_t now = time(nullptr);
    tm utc {};
    gmtime_r(&now, &utc);
    const int month = GetCurrentMonth();
    EXPECT_GE(month, 0);
    EXPECT_LE(month, 11);
    EXPECT_EQ(month, utc.tm_mon);
}

}  // namespace
}  // namespace tvk::datetools
