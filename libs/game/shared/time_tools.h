#pragma once
// Calendar time for values that are stored or compared across runs, and the
// day numbers of the clan system: days since day 11,745 after 1 January 1970
// (UTC), the day its records count from.
#include <cstdint>
#include <ctime>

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
};

}  // namespace tvk::game
