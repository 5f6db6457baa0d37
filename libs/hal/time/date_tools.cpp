/*
 * Converts between calendar text and time_t through the C library: the build date is parsed field
 * by field and handed to mktime, while the clock readers use the reentrant localtime_r and
 * gmtime_r and share no state.
 */
#include "hal/time/date_tools.h"

#include <cstdio>
#include <cstring>

#include "core/assert.h"

namespace tvk::datetools {

bool ParseCompilationDate(const char* dateText, const char* timeText, time_t& out) {
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char month[8] = {};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // The length test matters because a shorter text such as "Ja" would also be found at offset 0
    // below.
    if (std::sscanf(dateText, "%7s %d %d", month, &day, &year) != 3 || std::strlen(month) != 3) {
        return false;
    }
    const char* found = std::strstr(kMonths, month);
    // Only offsets on a name boundary count: "Mar" at 6 gives month 2, while "anF" at 1 is
    // refused.
    if (found == nullptr || (found - kMonths) % 3 != 0) {
        return false;
    }
    if (std::sscanf(timeText, "%d:%d:%d", &hour, &minute, &second) != 3) {
        return false;
    }
    tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = static_cast<int>((found - kMonths) / 3);
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // Negative makes mktime work out whether daylight saving applies on that date.
    parts.tm_isdst = -1;
    out = mktime(&parts);
    return true;
}

time_t GetCompilationDate() {
    time_t when = 0;
    if (!ParseCompilationDate(__DATE__, __TIME__, when)) {
        TVK_FATAL("cannot parse the build date '%s %s'", __DATE__, __TIME__);
    }
    return when;
}

std::string GetLocalDateAndTimeWithDashes() {
    const time_t now = time(nullptr);
    tm local {};
    char text[31] = {};
    // A failed conversion or format yields an empty string.
    if (localtime_r(&now, &local) == nullptr || strftime(text, sizeof(text) - 1, "%F_%T", &local) == 0) {
        return std::string();
    }
    for (char* c = text; *c != '\0'; ++c) {
        if (*c == ':') {
            *c = '-';
        }
    }
    return text;
}

int GetCurrentMonth() {
    const time_t now = time(nullptr);
    tm utc {};
    if (gmtime_r(&now, &utc) == nullptr) {
        return 0;
    }
    return utc.tm_mon;
}

}  // namespace tvk::datetools
