/*
 * Turns seconds since 1970 into local-time texts and converts between such times and calendar
 * fields. The date and clock formatters all end in FormatDate, and the two that take a language
 * only pick which pattern goes there. FormatDurationSeconds does its own arithmetic and knows no
 * time zone. Texts and TimeFromDate work in local time while GetDateParts and the comparison built
 * on it work in UTC, so near midnight they can name different days.
 */
#include "game/shared/time_tools.h"

#include <chrono>
#include <cstdio>

#include "constants/constants.h"
#include "core/assert.h"

namespace tvk::game {

uint64_t TimeTools::ActualTimeInMillis() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The fraction is already cut off, so 12.9 seconds after the epoch gives 12000, and two calls
    // within one second can return the same value.
    return static_cast<uint64_t>(seconds) * 1000u;
}

namespace {

bool IsPortuguese(const Language& language) { return language.id == Language::PT.id; }

}  // namespace

std::string TimeTools::FormatDate(int64_t time, const char* format) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local {};
    // localtime_r fills the caller's record, where localtime would hand out one shared by all
    // threads.
    if (localtime_r(&t, &local) == nullptr) return {};
    char buffer[256];
    const size_t n = std::strftime(buffer, sizeof(buffer), format, &local);
    // strftime returns 0 when the text does not fit, and the buffer's content is then unspecified;
    // taking the length from n gives an empty string instead of reading it.
    return std::string(buffer, n);
}

std::string TimeTools::FormatRealDate(int64_t time, const Language& language) {
    return IsPortuguese(language) ? FormatRealDateShort(time) : FormatDate(time, "%d-%b-%Y");
}

std::string TimeTools::FormatRealDateShort(int64_t time) { return FormatDate(time, "%d/%m/%y"); }

std::string TimeTools::FormatRealDateTime(int64_t time, const Language& language) {
    return IsPortuguese(language) ? FormatRealDateTimeShort(time) : FormatDate(time, "%d-%b-%Y %H:%M");
}

std::string TimeTools::FormatRealDateTimeShort(int64_t time) { return FormatDate(time, "%d/%m/%y %H:%M"); }

std::string TimeTools::FormatRealTimeSeconds(int64_t time) { return FormatDate(time, "%H:%M:%S"); }

std::string TimeTools::FormatRealDateLogFileName(int64_t time) { return FormatDate(time, "%Y-%m-%d-%H-%M-%S"); }

std::string TimeTools::FormatDurationSeconds(int64_t milliseconds) {
    // Fractions of a second are dropped. For 90061000 ms this is 90061 s: one day is taken off,
    // 3661 s remain, and the text is "1 Day 01:01.01".
    int64_t seconds = milliseconds / 1000;
    const int64_t days = seconds / SECONDS_PER_DAY;
    seconds -= days * SECONDS_PER_DAY;
    char text[96];
    std::string out;
    if (days >= 1) {
        std::snprintf(text, sizeof(text), "%d Day%s ", static_cast<int32_t>(days), days == 1 ? "" : "s");
        out = text;
    }
    std::snprintf(text, sizeof(text), "%02d:%02d.%02d", static_cast<int32_t>(seconds / 3600),
                  static_cast<int32_t>(seconds / 60 % 60), static_cast<int32_t>(seconds % 60));
    return out + text;
}

bool TimeTools::IsLeapYear(int32_t year) {
    // On a negative number the mask still gives 0 to 3, where % would give a negative remainder:
    // -1 and -5 both yield 3 and are leap, -4 yields 0 and is not.
    if (year < 0) return (year & 3) == 3;
    if (year < 1582) return year % 4 == 0;
    // 1900 is divisible by 100 but not by 400 and is common; 2000 is leap. The Julian branch above
    // makes 1500 leap.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int64_t TimeTools::DateMinutes(int64_t offsetSeconds) {
    // Offset and clock are added before the division: 30 + 90 seconds is minute 2, while dividing
    // each first would give 1.
    return (offsetSeconds + static_cast<int64_t>(std::time(nullptr))) / 60;
}

int64_t TimeTools::TimeFromDate(int32_t second, int32_t minute, int32_t hour, int32_t day, int32_t month,
                                int32_t year) {
    std::tm date {};
    date.tm_sec = second;
    date.tm_min = minute;
    date.tm_hour = hour;
    date.tm_mday = day;
    date.tm_mon = month;
    date.tm_year = year - 1900;
    // -1 lets mktime work out whether daylight saving applies on that date; a fixed 0 would put
    // summer dates an hour off where it is observed. mktime also carries fields past their range,
    // so 32 January becomes 1 February, and returns -1 when it cannot represent the time.
    date.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&date));
}

bool TimeTools::GetDateParts(int64_t time, int32_t& year, int32_t& month, int32_t& day) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm utc {};
    // The outputs are written only after this succeeds, so on false the caller's values are
    // unchanged.
    if (gmtime_r(&t, &utc) == nullptr) return false;
    year = utc.tm_year + 1900;
    month = utc.tm_mon;
    day = utc.tm_mday;
    return true;
}

int32_t TimeTools::DayDeltaDueToTimezone(int64_t a, int64_t b) {
    int32_t ya = 0, ma = 0, da = 0, yb = 0, mb = 0, db = 0;
    // A time without a UTC date also answers 0, so 0 alone does not prove that both dates were
    // read.
    if (!GetDateParts(a, ya, ma, da) || !GetDateParts(b, yb, mb, db) || da == db) return 0;
    // The larger unit decides first: 31 December 2023 against 1 January 2024 is -1, although 31 is
    // greater than 1.
    if (ya != yb) return ya > yb ? 1 : -1;
    if (ma != mb) return ma > mb ? 1 : -1;
    return da > db ? 1 : -1;
}

std::tm TimeTools::InitialiseTM(int32_t second, int32_t minute, int32_t hour, int32_t day, int32_t month,
                                int32_t year, int32_t weekDay, int32_t yearDay, int32_t daylight) {
    // The bound above 59 leaves room for leap seconds.
    TVK_ASSERT(second >= 0 && second <= 61);
    TVK_ASSERT(minute >= 0 && minute <= 59);
    TVK_ASSERT(hour >= 0 && hour <= 23);
    TVK_ASSERT(day >= 1 && day <= 31);
    TVK_ASSERT(month >= 0 && month <= 11);
    TVK_ASSERT(weekDay >= 0 && weekDay <= 6);
    TVK_ASSERT(yearDay >= 0 && yearDay <= 365);
    std::tm date {};
    date.tm_sec = second;
    date.tm_min = minute;
    date.tm_hour = hour;
    date.tm_mday = day;
    date.tm_mon = month;
    // Stored as given, in tm's own count from 1900; TimeFromDate, by contrast, takes the full year
    // and subtracts.
    date.tm_year = year;
    date.tm_wday = weekDay;
    date.tm_yday = yearDay;
    date.tm_isdst = daylight;
    return date;
}

}  // namespace tvk::game
