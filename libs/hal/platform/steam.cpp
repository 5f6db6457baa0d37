/*
 * Answers both achievement queries with false and resets the caller's output, so no earlier value
 * survives a failed query.
 */
#include "hal/platform/steam.h"

namespace tvk {

bool SteamAchievements::GetAchievementLockState(const std::string& name, bool& unlocked) const {
    (void)name;
    unlocked = false;
    return false;
}

bool SteamAchievements::GetAchievementStatProgress(const std::string& name, int32_t& progress) const {
    (void)name;
    progress = 0;
    return false;
}

Steam::~Steam() = default;

}  // namespace tvk
