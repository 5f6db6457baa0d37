/*
 * Turns reported percentages into a shown state with two thresholds, so it doesn't flicker: at 90
 * and 100, a screen begun at 50 stays through 99.
 */
#include "game/marrow5/load/loading_screen_handler.h"

#include <algorithm>

#include "logger/logger.h"

namespace tvk::game {

void LoadingScreenHandler::SetLoadingState(int32_t percentage, bool mayBegin) {
    m_currentPercentage = percentage;
    m_lowestThisTick = std::min(percentage, m_lowestThisTick);
    if (m_shown) {
        if (m_currentPercentage >= m_endThreshold) {
            LOG_DEBUG("End loading screen");
            m_shown = false;
            m_ticksShown = 0;
        }
    } else if (m_currentPercentage < m_beginThreshold && mayBegin) {
        m_shown = true;
        LOG_DEBUG("Begin loading screen");
    }
}

void LoadingScreenHandler::MainLogic() {
    // Restarts the minimum; the getter also takes in the current percentage, so a tick without a
    // report still gives the last one.
    m_lowestThisTick = 100;
    if (m_shown) ++m_ticksShown;
}

int32_t LoadingScreenHandler::GetLowestPercentageThisTick() const {
    return std::min(m_currentPercentage, m_lowestThisTick);
}

}  // namespace tvk::game
