#pragma once
// Local notifications: messages the system shows the user after a delay. The
// system only lets an application bundle post them; this program runs as a
// plain executable, so nothing is ever scheduled and sending answers -1.
#include <cstdint>
#include <string>

namespace tvk::notifications {

// States of the last scheduled-notification query.
enum ScheduledState : int {
    SCHEDULED_PENDING = 0,
    SCHEDULED_YES = 1,
    SCHEDULED_NO = 2,
};

// The id of the scheduled notification, or -1 when none could be scheduled.
// The third argument is not used.
int SendLocalNotification(const std::string& title, const std::string& body, int unused, int delaySeconds);
// As SendLocalNotification; the second int and the group are not used.
int SendGroupedLocalNotification(const std::string& title, const std::string& body, int first, int second,
                                 const std::string& group, int delaySeconds);
void CancelLocalNotification(int id);

// Starts a query of whether the notification is still pending; the answer is
// read with IsLocalNotificationScheduled (a ScheduledState, of the last
// query whatever its id).
void IsLocalNotificationScheduledStart(int id);
int IsLocalNotificationScheduled(int id);

void OpenNotificationSettings();
void InitialisePushNotificationsService();
void SetAppName(const std::string& name, const std::string& displayName);
void SetNotificationUserID(uint64_t userID);
void DestroyNotificationSystem();

}  // namespace tvk::notifications
