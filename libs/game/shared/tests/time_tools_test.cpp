#include "game/shared/time_tools.h"

#include <gtest/gtest.h>

namespace tvk::game {
namespace {

TEST(TimeTools, VoskDayCountsFromItsDayZero) {
    struct Case {
        int64_t seconds;
        int32_t day;
    };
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

}  // namespace
}  // namespace tvk::game
