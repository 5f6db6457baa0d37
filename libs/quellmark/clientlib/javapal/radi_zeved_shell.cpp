// The game shell's loop on the logic thread: fixed 20 ms ticks counted from
// the clock's epoch, at most 10 caught up per pass, one redraw per pass.
#include <cstdlib>

#include "core/assert.h"
#include "framework/base_app.h"
#include "hal/time/system_timer.h"
#include "hal/window/window.h"
#include "logger/logger.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"

namespace tvk::quellmark::javapal {

using core::SafeTime;

void RadiZeved::Run(tvk::input::Input* input, tvk::input::InputHandler* handler) {
    // The stop time is not cleared here (the shell's constructor clears it):
    // a stop asked for before the logic thread got this far (the display
    // lost during the start) must still end the run, or the app thread
    // waits on this thread for ever.
    if (BaseApp* app = BaseApp::GetAppInstance()) {
        if (Window* window = app->GetWindow()) {
            window->SetSafeAreaCallback([this] { m_resizePending = true; });
        }
    }
    MainInit(input, handler);

    int64_t now = SafeTime::CurrentTimeMillis();
    const int64_t initialKill = m_killTime.load();
    if (initialKill == 0 || now < initialKill) {
        int32_t previousTick = 0;
        for (;;) {
            const int32_t tick = static_cast<int32_t>(now / TICK_MS);
            // 32-bit tick numbers, as the first pass (from 0) must see a huge
            // difference and run the maximum.
            const int32_t due = static_cast<int32_t>(static_cast<uint32_t>(tick) - static_cast<uint32_t>(previousTick));
            m_updateCount = due < MAX_TICKS_PER_PASS ? due : MAX_TICKS_PER_PASS;

            const uint64_t logicStart = SystemTimer::GetTimeNS();
            // Read before every tick: DoneSlowUpdate ends the batch early.
            for (int32_t ran = 0; ran < m_updateCount; ++ran) {
                MainLoopWrapper();
            }
            m_lastGameLoopTimeMillis = now;
            const uint64_t logicEnd = SystemTimer::GetTimeNS();
            m_logicTimeAverage.AddSample(static_cast<int64_t>(logicEnd - logicStart));

            MainRedrawWrapper(TickFraction(now));

            now = SafeTime::CurrentTimeMillis();
            const uint64_t redrawEnd = SystemTimer::GetTimeNS();
            m_redrawTimeAverage.AddSample(static_cast<int64_t>(redrawEnd - logicEnd));

            const int64_t kill = m_killTime.load();
            if (kill != 0 && now >= kill) break;
            previousTick = tick;
        }
    }
    Shutdown();
}

float RadiZeved::TickFraction(int64_t timeMillis) {
    const int64_t tick = timeMillis / TICK_MS;
    return static_cast<float>(timeMillis - tick * TICK_MS) / static_cast<float>(TICK_MS);
}

void RadiZeved::SetShouldStopRunning() {
    const int64_t now = SafeTime::CurrentTimeMillis();
    // A stop time of 0 would mean none.
    m_killTime = now != 0 ? now : 1;
}

void RadiZeved::MainLoopWrapper() {
    m_focus = m_focusIn.load();
    m_forceCrashQueued = m_keyboardListener.IsForceCrashDown();
    MainLoop();
}

void RadiZeved::MainRedrawWrapper(float tickFraction) {
    const int64_t now = SafeTime::CurrentTimeMillis();
    const int64_t replaced = m_drawTime[static_cast<size_t>(m_drawPos)];
    m_drawTime[static_cast<size_t>(m_drawPos)] = now;
    m_drawPos = (m_drawPos + 1) % DRAW_TIME_RING;
    if (replaced != 0 && replaced < now) {
        const int64_t span = now - replaced;
        // 32 redraws over d ms, rounded; spans beyond 32 bits are not rates.
        if (span <= INT32_MAX) {
            const int32_t d = static_cast<int32_t>(span);
            m_fps = (d / 2 + 32000) / d;
        }
    }
    CheckResize();
    MainRedraw(m_fullRedrawPending, tickFraction);
    m_fullRedrawPending = false;
}

void RadiZeved::DoneSlowUpdate() {
    m_drawTime.fill(0);
    m_updateCount = 0;
}

void RadiZeved::SetPixToolkit(int toolkitId) {
    m_pixToolkitId = toolkitId;
    m_pixToolkit = GetOrCreatePixToolkit(toolkitId);
}

bool RadiZeved::SwapRenderer() {
    const int other = m_pixToolkitId == TOOLKIT_GPU ? TOOLKIT_SOFTWARE : TOOLKIT_GPU;
    if (other == TOOLKIT_SOFTWARE) {
        LOG_WARN("SwapRenderer: there is no software pixel toolkit; the GPU toolkit stays in use.");
        return false;
    }
    SetPixToolkit(other);
    return true;
}

}  // namespace tvk::quellmark::javapal
