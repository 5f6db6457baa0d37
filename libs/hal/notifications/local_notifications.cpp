#include "hal/notifications/local_notifications.h"

#include <atomic>

#include "logger/logger.h"

namespace tvk::notifications {
namespace {

// Written by the query, read by IsLocalNotificationScheduled on any thread.
std::atomic<int> g_scheduledState{SCHEDULED_PENDING};

// The system's notification centre serves application bundles only; the
// program never runs from one here, so every operation that needs the centre
// says so and stops.
void ReportNoNotificationCentre() {
    LOG_WARN("OsxNotifications: Currently running MAC client as an executable");
}

}  // namespace

int SendLocalNotification(const std::string& title, const std::string& body, int unused, int delaySeconds) {
    (void)title;
    (void)body;
    (void)unused;
    (void)delaySeconds;
    ReportNoNotificationCentre();
    return -1;
}

int SendGroupedLocalNotification(const std::string& title, const std::string& body, int first, int second,
                                 const std::string& group, int delaySeconds) {
    (void)second;
    (void)group;
    return SendLocalNotification(title, body, first, delaySeconds);
}

void CancelLocalNotification(int id) {
    (void)id;
}

void IsLocalNotificationScheduledStart(int id) {
    (void)id;
    g_scheduledState.store(SCHEDULED_PENDING);
    // No centre, so no pending request can carry the id: answer at once
    // rather than leave the caller waiting for a reply that never comes.
    g_scheduledState.store(SCHEDULED_NO);
}

int IsLocalNotificationScheduled(int id) {
    (void)id;
    return g_scheduledState.load();
}

void OpenNotificationSettings() {
    ReportNoNotificationCentre();
}

void InitialisePushNotificationsService() {
    ReportNoNotificationCentre();
}

void SetAppName(const std::string& name, const std::string& displayName) {
    (void)name;
    (void)displayName;
}

void SetNotificationUserID(uint64_t userID) {
    (void)userID;
}

void DestroyNotificationSystem() {}

}  // namespace tvk::notifications
