/*
 * Checks that sending and the calls that need the notification centre log one warning each, that
 * the remaining setters and cancel stay silent, and that a scheduled query answers no.
 */
#include <gtest/gtest.h>

#include "hal/notifications/local_notifications.h"
#include "log_capture.h"

namespace tvk::notifications {
namespace {

constexpr const char* NO_BUNDLE = "OsxNotifications: Currently running MAC client as an executable";

TEST(PlatformNotifications, SendingOutsideAnApplicationBundleFailsWithMinusOne) {
    test::LogCapture log;
    // Zero, negative and positive delays must all fail alike. These three sends and the grouped
    // one below, which forwards to the same function, make up the four warnings counted.
    for (int delay : {0, -5, 60}) {
        EXPECT_EQ(SendLocalNotification("Heyo!", "This is a friendly local notification!", 0, delay), -1);
    }
    EXPECT_EQ(SendGroupedLocalNotification("t", "b", 1, 2, "group", 10), -1);
    EXPECT_EQ(log.Count(NO_BUNDLE), 4u);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines()[0].find("WARN"), std::string::npos);
}

TEST(PlatformNotifications, OperationsThatNeedTheCentreSayWhyTheyDoNothing) {
    test::LogCapture log;
    OpenNotificationSettings();
    InitialisePushNotificationsService();
    EXPECT_EQ(log.Count(NO_BUNDLE), 2u);
    // Drops the two warnings above, so that the check for an empty log covers only the four calls
    // that follow.
    log.Clear();
    CancelLocalNotification(12);
    SetAppName("quell", "Quellmark");
    SetNotificationUserID(42);
    DestroyNotificationSystem();
    EXPECT_TRUE(log.Lines().empty());
}

TEST(PlatformNotifications, ScheduledQueryAnswersNotScheduled) {
    for (int id : {-1, 0, 123456}) {
        IsLocalNotificationScheduledStart(id);
        EXPECT_EQ(IsLocalNotificationScheduled(id), SCHEDULED_NO);
        EXPECT_EQ(IsLocalNotificationScheduled(id + 1), SCHEDULED_NO);  // the state is the last query's
    }
}

}  // namespace
}  // namespace tvk::notifications
