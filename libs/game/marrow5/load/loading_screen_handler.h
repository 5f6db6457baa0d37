#pragma once
// Decides when the loading screen shows from the loading percentage reported
// while loading: it may begin below the begin threshold, when the caller
// allows it, and ends once the percentage reaches the end threshold. The
// owner sets the thresholds.
#include <cstdint>

namespace tvk::game {

class LoadingScreenHandler {
public:
    void SetThresholds(int32_t begin, int32_t end) {
        m_beginThreshold = begin;
        m_endThreshold = end;
    }
    void SetLoadingState(int32_t percentage, bool mayBegin);
    // Once per logic tick.
    void MainLogic();
    int32_t GetLowestPercentageThisTick() const;

    bool IsShown() const { return m_shown; }
    int32_t GetTicksShown() const { return m_ticksShown; }

private:
    int32_t m_beginThreshold = 0;
    int32_t m_endThreshold = 100;
    int32_t m_currentPercentage = 100;
    int32_t m_lowestThisTick = 100;
    int32_t m_ticksShown = 0;
    bool m_shown = false;
};

}  // namespace tvk::game
