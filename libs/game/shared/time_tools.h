#pragma once
// Calendar time for values that are stored or compared across runs, the
// day numbers of the clan system (days since day 11,745 after 1 January 1970
// UTC, the day its records count from), and the date and time texts shown
// to the player, in local time. Times are seconds since 1970.
#include <cstdint>
#include <ctime>
#include <string>

namespace tvk {
class Language;
}

namespace tvk::game {

class TimeTools {
public:
    static constexpr int64_t SECONDS_PER_DAY = 86400;
    static constexpr int32_t VOSK_DAY_ZERO = 11745;

    // Whole days, truncated toward zero as the stored records expect.
    static int32_t VoskDay(int64_t seconds) { return static_cast<int32_t>(seconds / SECONDS_PER_DAY) - VOSK_DAY_ZERO; }
    // Today.
    static int32_t VoskDay() { return VoskDay(static_cast<int64_t>(std::time(nullptr))); }
    // The calendar time in whole seconds, times 1000.
    static uint64_t ActualTimeInMillis();

    // strftime of the local time into 256 bytes; "" when the time has no
    // local form.
    static std::string FormatDate(int64_t time, const char* format);
    // Day, month and year: "%d/%m/%y" in Portuguese, else "%d-%b-%Y".
    static std::string FormatRealDate(int64_t time, const Language& language);
    static std::string FormatRealDateShort(int64_t time);
    static std::string FormatRealDateTime(int64_t time, const Language& language);
    static std::string FormatRealDateTimeShort(int64_t time);
    static std::string FormatRealTimeSeconds(int64_t time);
    static std::string FormatRealDateLogFileName(int64_t time);
    // "N Days " (or "1 Day ") when a day or more, then hours:minutes.seconds.
    static std::string FormatDurationSeconds(int64_t milliseconds);
    // Before year 0 the proleptic rule of the old calendar (year & 3 == 3),
    // the Julian one before 1582, the Gregorian one from 1582.
    static bool IsLeapYear(int32_t year);
    // (offset + now) in minutes.
    static int64_t DateMinutes(int64_t offsetSeconds);
    // The local time of a calendar date (month 0 to 11).
    static int64_t TimeFromDate(int32_t second, int32_t minute, int32_t hour, int32_t day, int32_t month,
                                int32_t year);
    // The UTC year, month (0 to 11) and day; false when the time has none.
    static bool GetDateParts(int64_t time, int32_t& year, int32_t& month, int32_t& day);
    // 0 on the same day of the month, else 1 when a's date is after b's, -1
    // when before.
    static int32_t DayDeltaDueToTimezone(int64_t a, int64_t b);
    // A calendar record; each field is asserted to be in its range.
    static std::tm InitialiseTM(int32_t second, int32_t minute, int32_t hour, int32_t day, int32_t month, int32_t year,
                                int32_t weekDay, int32_t yearDay, int32_t daylight);
};

}  // namespace tvk::game
