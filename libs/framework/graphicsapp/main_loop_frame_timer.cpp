/*
 * Counts the interval boundaries passed since a start time and answers how many still lack a tick.
 * Update only reports that number; each MainLogic call consumes one boundary, so a caller that
 * skips MainLogic gets the same ticks reported again on the next pass.
 */
#include "framework/graphicsapp/main_loop_frame_timer.h"

#include <chrono>
#include <thread>

#include "core/assert.h"
#include "hal/time/system_timer.h"

namespace tvk {

namespace {
constexpr uint64_t NS_PER_SECOND = 1000000000ull;
}  // namespace

void MainLoopFrameTimer::SetMainLoopInterval(uint32_t ms) {
    if (ms == m_mainLoopInterval) {
        return;
    }
    TVK_ASSERT(ms > 0);
    m_mainLoopInterval = ms;
    m_mainLoopRate = ms != 0 ? 1000 / ms : 0;
    // Backdating the start by one interval with nothing consumed makes one boundary count as
    // passed already, hence one tick due.
    m_firstMainLoopMS = SystemTimer::GetTimeMS() - ms;
    m_ticksRun = 0;
}

uint64_t MainLoopFrameTimer::WaitUntilMaxFPS(int maxFps, uint64_t previousNS, uint64_t nowNS) {
    if (maxFps <= 0) {
        return nowNS;
    }
    const uint64_t budget = NS_PER_SECOND / static_cast<uint64_t>(maxFps);
    // A clock that stands before the previous start (only a test clock can)
    // counts as no time passed.
    const uint64_t spent = nowNS >= previousNS ? nowNS - previousNS : 0;
    if (spent >= budget) {
        return nowNS;
    }
    const uint64_t sleep = budget - spent;
    std::this_thread::sleep_for(std::chrono::nanoseconds(sleep));
    // Computed, not read from the clock again, so oversleeping counts as time spent in the next
    // pass. At 50 fps the budget is 20 ms; after 5 ms it sleeps 15.
    return nowNS + sleep;
}

void MainLoopFrameTimer::WaitUntilMaxFPS(int maxFps) {
    m_lastFrameStartNS = WaitUntilMaxFPS(maxFps, m_lastFrameStartNS, SystemTimer::GetTimeNS());
}

uint32_t MainLoopFrameTimer::Update(int maxFps) {
    m_deltaTimer.Update();
    const uint64_t previous = m_lastFrameStartNS;
    const uint64_t now = SystemTimer::GetTimeNS();
    m_lastFrameStartNS = WaitUntilMaxFPS(maxFps, previous, now);
    ++m_uniqueLoopID;

    const uint64_t frameStartTimeMS = SystemTimer::ConvertNStoMS(m_lastFrameStartNS);
    TVK_ASSERT(frameStartTimeMS >= m_firstMainLoopMS);
    if (frameStartTimeMS < m_firstMainLoopMS || m_mainLoopInterval == 0) {
        return 0;
    }
    const uint64_t elapsed = frameStartTimeMS - m_firstMainLoopMS;
    const uint32_t boundaries = static_cast<uint32_t>(elapsed / m_mainLoopInterval);
    // Before the first unconsumed boundary nothing is due (the count starts
    // one boundary ahead; subtracting would wrap to a full stall's worth).
    if (boundaries <= m_ticksRun) {
        return 0;
    }
    const uint32_t due = boundaries - m_ticksRun;
    if (due > MAX_TICKS_PER_PASS) {
        // With 500 boundaries passed and 100 consumed, 400 are due; the count jumps to 400, and
        // the 100 ticks answered bring it to 500.
        m_ticksRun = boundaries - MAX_TICKS_PER_PASS;
        return MAX_TICKS_PER_PASS;
    }
    return due;
}

void MainLoopFrameTimer::MainLogic() {
    m_fpsCounter.RecordLogicLoop();
    ++m_logicTick;
    ++m_ticksRun;
}

// The consumed count stays as it is: from its initial 1, a 20 ms interval gives the first tick
// after 40 ms.
void MainLoopFrameTimer::MainInit() { m_firstMainLoopMS = SystemTimer::GetTimeMS(); }

}  // namespace tvk
