// A group's failed checks on a clock the test moves: the short doubling
// pauses, the give-up at the fifth failure with its minute's pause, one
// copy asked after it and a doubled pause when that fails too.
#include "cask/store/cask_check_retry.h"

#include <gtest/gtest.h>

namespace tvk {
namespace {

TEST(CaskCheckRetry, GivesUpAtTheFifthFailureAndAsksOnceAfterEachLongPause) {
    struct Step {
        uint64_t failAt;
        CaskCheckRetry::Verdict verdict;
        uint64_t pause;  // after this failure
    };
    const Step kSteps[] = {
        {0, CaskCheckRetry::RETRY, 250},
        {250, CaskCheckRetry::RETRY, 500},
        {750, CaskCheckRetry::RETRY, 1000},
        {1750, CaskCheckRetry::RETRY, 2000},
        {3750, CaskCheckRetry::GIVE_UP, 60000},
        {63750, CaskCheckRetry::GIVE_UP_AGAIN, 120000},
        {183750, CaskCheckRetry::GIVE_UP_AGAIN, 240000},
    };
    CaskCheckRetry retry;
    EXPECT_TRUE(retry.Ready(0));
    for (const Step& s : kSteps) {
        EXPECT_TRUE(retry.Ready(s.failAt)) << s.failAt;
        EXPECT_EQ(retry.Fail(s.failAt), s.verdict) << s.failAt;
        EXPECT_EQ(retry.PauseMs(), s.pause) << s.failAt;
        EXPECT_FALSE(retry.Ready(s.failAt + s.pause - 1)) << s.failAt;
        EXPECT_EQ(retry.Withheld(s.failAt + s.pause - 1), s.verdict != CaskCheckRetry::RETRY) << s.failAt;
        EXPECT_FALSE(retry.Withheld(s.failAt + s.pause)) << s.failAt;
    }
    EXPECT_TRUE(retry.GivenUp());
    EXPECT_EQ(retry.Failures(), 5u);
}

TEST(CaskCheckRetry, TheLongPauseStopsDoublingAtAnHour) {
    CaskCheckRetry retry;
    retry.GiveUp(0);
    EXPECT_EQ(retry.PauseMs(), CaskCheckRetry::GIVE_UP_PAUSE_MS);
    for (int i = 0; i < 10; ++i) retry.GiveUp(0);
    EXPECT_EQ(retry.PauseMs(), CaskCheckRetry::GIVE_UP_PAUSE_CAP_MS);
    EXPECT_TRUE(retry.Withheld(CaskCheckRetry::GIVE_UP_PAUSE_CAP_MS - 1));
}

}  // namespace
}  // namespace tvk
