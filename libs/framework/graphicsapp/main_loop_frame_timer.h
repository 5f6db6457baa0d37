#pragma once
// Turns wall-clock time into fixed logic ticks for the graphics frame: each
// main-loop pass asks how many tick boundaries have passed since the loop
// started and were not yet consumed (at most 100: after a stall the excess
// is dropped), after an optional sleep that caps the frame rate. The cap
// delays the pass, never the logic rate. Main thread only.
#include <cstdint>

#include "hal/time/fps_counter.h"
#include "hal/time/timer.h"

namespace tvk {

class MainLoopFrameTimer {
public:
    static constexpr uint32_t DEFAULT_INTERVAL_MS = 20;
    static constexpr uint32_t MAX_TICKS_PER_PASS = 100;

    MainLoopFrameTimer() = default;

    // A new interval restarts the count so that one tick is due at once.
    void SetMainLoopInterval(uint32_t ms);
    // One pass: sleeps for the cap (0: none), then answers the ticks due.
    uint32_t Update(int maxFps);
    // The frame start after the cap: `now`, or `now` plus the time slept so
    // that a pass lasts at least 1/maxFps seconds after `previous`.
    static uint64_t WaitUntilMaxFPS(int maxFps, uint64_t previousNS, uint64_t nowNS);
    // The same from the last frame start and the current time; stores it.
    void WaitUntilMaxFPS(int maxFps);

    // A logic tick has run.
    void MainLogic();
    // A frame has been drawn.
    void PostFrameUpdate() { ++m_frameCount; }
    // The loop starts now.
    void MainInit();

    uint32_t GetMainLoopInterval() const { return m_mainLoopInterval; }
    uint32_t GetMainLoopRate() const { return m_mainLoopRate; }
    uint32_t GetLogicTick() const { return m_logicTick; }
    uint32_t GetFrameCount() const { return m_frameCount; }
    uint64_t GetUniqueLoopID() const { return m_uniqueLoopID; }
    uint64_t GetLastFrameStartNS() const { return m_lastFrameStartNS; }
    void SetFastUpdateLoopEnabled(bool enabled) { m_fastUpdateLoopEnabled = enabled; }
    bool GetFastUpdateLoopEnabled() const { return m_fastUpdateLoopEnabled; }
    FPSCounter& GetFPSCounter() { return m_fpsCounter; }
    const FPSCounter& GetFPSCounter() const { return m_fpsCounter; }

private:
    uint32_t m_mainLoopInterval = DEFAULT_INTERVAL_MS;
    uint32_t m_mainLoopRate = 1000 / DEFAULT_INTERVAL_MS;
    uint32_t m_logicTick = 1;
    // Interval boundaries since m_firstMainLoopMS already consumed by ticks.
    uint32_t m_ticksRun = 1;
    uint32_t m_frameCount = 1;
    uint64_t m_firstMainLoopMS = 0;
    // Stored only.
    bool m_fastUpdateLoopEnabled = false;
    uint64_t m_uniqueLoopID = 0;
    FPSCounter m_fpsCounter;
    uint64_t m_lastFrameStartNS = 0;
    Timer m_deltaTimer;
};

}  // namespace tvk
