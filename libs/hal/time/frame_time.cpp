#include "hal/time/frame_time.h"

#include "hal/time/system_timer.h"

namespace tvk {

// A zero delta would divide animation rates by zero, so two frames in the same
// nanosecond (or the first frame) count as one microsecond apart.
static constexpr double kMinimumFrameDelta = 1e-6;

void FrameTime::NewFrame() {
    const uint64_t now = SystemTimer::GetTimeNS();
    const uint64_t nowMS = now / 1000000ull;
    if (GetCurrentTimeMS() != 0 && now >= m_currentTimeNS) {
        const uint64_t delta = now - m_currentTimeNS;
        m_frameDeltaNS = delta;
        m_frameDeltaSecs = delta != 0 ? static_cast<double>(delta) * 1e-9 : kMinimumFrameDelta;
        m_currentTimeNS = now;
        m_currentTimeMS.store(nowMS, std::memory_order_relaxed);
    } else {
        // First frame, or the clock went backwards: start counting again.
        m_currentTimeNS = m_startTimeNS = now;
        m_startTimeMS = nowMS;
        m_currentTimeMS.store(nowMS, std::memory_order_relaxed);
        m_frameDeltaSecs = kMinimumFrameDelta;
    }
    m_secondsSinceStart = static_cast<float>(static_cast<double>(m_currentTimeNS - m_startTimeNS) * 1e-9);
}

}  // namespace tvk
