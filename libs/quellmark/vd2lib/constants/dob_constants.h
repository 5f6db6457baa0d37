#pragma once
// Dates of birth as the login and the server carry them: signed 24-bit day
// numbers (day 0 is 27 February 2002), with the top and bottom of the range
// kept for the states where no date is known, and the ages those states
// stand for.
#include <cstdint>

namespace tvk::quellmark::constants {

class DobConstants {
public:
    static constexpr int32_t DOB_MIN_VAL = -8388608;
    static constexpr int32_t DOB_MAX_VAL = 8388607;
    static constexpr int32_t DOB_UNKNOWN = -8388608;
    static constexpr int32_t DOB_UNKNOWN_OVER_13 = -8388607;
    static constexpr int32_t DOB_U13_UNKNOWN_DOB = 8388607;
    static constexpr int32_t DOB_U13_UNKNOWN_PENDING = 8388606;
    static constexpr int32_t DOB_NOT_SET_YET = 8388605;
    static constexpr int32_t DOB_HIGHEST_NORMAL_DOB = 8388352;

    static constexpr int32_t AGE_UNKNOWN = 127;
    static constexpr int32_t AGE_UNKNOWN_OVER_13 = 126;
    static constexpr int32_t AGE_U13_UNKNOWN_DOB = -1;
    static constexpr int32_t AGE_U13_DOB_NOT_SET = -2;
    static constexpr int32_t AGE_U13_UNKNOWN_PENDING = -3;

    // Seconds since 1970 of day 0 divided by a day's seconds.
    static constexpr int32_t DAY_ZERO_SINCE_EPOCH = 11745;
};

}  // namespace tvk::quellmark::constants
