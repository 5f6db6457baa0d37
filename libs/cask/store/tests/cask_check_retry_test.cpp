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

// Other pauses keep the same steps: the short ones double from their first
// to their ceiling, the long ones likewise; records made while a test has
// shortened them take the shorter ones, and the defaults come back.
TEST(CaskCheckRetry, NamedPausesKeepTheStepsAndNewRecordsTakeThePausesInForce) {
    const CaskCheckRetry::Pauses quick{{10, 30}, {100, 250}};
    const uint64_t kPauses[] = {10, 20, 30, 30, 100, 200, 250, 250};
    const auto walk = [&](CaskCheckRetry& retry) {
        uint64_t now = 0;
        for (const uint64_t pause : kPauses) {
            retry.Fail(now);
            EXPECT_EQ(retry.PauseMs(), pause) << now;
            EXPECT_FALSE(retry.Ready(now + pause - 1)) << now;
            now += pause;
            EXPECT_TRUE(retry.Ready(now)) << now;
        }
        EXPECT_TRUE(retry.GivenUp());
    };
    CaskCheckRetry named(quick);
    walk(named);
    CaskCheckRetry::SetPausesForTesting(quick);
    CaskCheckRetry inForce;
    walk(inForce);
    CaskCheckRetry::SetPausesForTesting({});
    CaskCheckRetry usual;
    usual.Fail(0);
    EXPECT_EQ(usual.PauseMs(), CaskBackOff::FIRST_PAUSE_MS);
    usual.GiveUp(0);
    EXPECT_EQ(usual.PauseMs(), CaskCheckRetry::GIVE_UP_PAUSE_MS);
}

}  // namespace
}  // namespace tvk
