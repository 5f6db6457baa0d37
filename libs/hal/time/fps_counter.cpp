#include "hal/time/fps_counter.h"

#include <climits>
#include <cmath>

#include "core/assert.h"
#include "hal/thread/this_thread.h"

namespace tvk {

static constexpr size_t kRollingInPlace = 4096;

// Every whole rate the counter gives (the rolling mean, the best, the worst)
// is the nearest one: the overlay shows them side by side, and a mean of
// 9.6 shown as 10 beside a best of 9.6 shown as 9 would read as a best
// below the mean.
static int32_t WholeRate(float fps) { return static_cast<int32_t>(std::lround(fps)); }

void FPSCounter::RollingList::PushFront(float value) {
    if (m_size == m_buffer.size()) {
        // Full: unroll into a buffer twice the size, newest still first.
        std::vector<float> grown(m_buffer.size() * 2);
        for (size_t i = 0; i < m_size; ++i) {
            grown[i + 1] = At(i);
        }
        m_buffer.swap(grown);
        m_head = 1;
    } else {
        m_head = (m_head + m_buffer.size() - 1) % m_buffer.size();
    }
    m_buffer[m_head] = value;
    ++m_size;
}

FPSCounter::FPSCounter()
    : m_frameSamples(15, 0),
      m_drawSamples(15, 0),
      m_waitSamples(15, 0),
      m_logicLoopSamples(15, 0),
      m_rollingFrameMS(kRollingInPlace),
      m_threadID(this_thread::GetThreadID()) {}

void FPSCounter::AssertOwnerThread() const { TVK_ASSERT(tvk::this_thread::GetThreadID() == m_threadID); }

void FPSCounter::RecordDrawStartTime(uint64_t ns) {
    AssertOwnerThread();
    // The first start has no frame before it: its time since the clock's
    // origin is no frame's duration, nor its time since "the end" at 0 any
    // frame's wait.
    m_frameMeasured = m_hasDrawStart;
    m_hasDrawStart = true;
    m_prevDrawStartNS = m_frameMeasured ? m_drawStartNS : ns;
    m_drawStartNS = ns;
    m_lastFrameNS = ns - m_prevDrawStartNS;
    m_lastWaitNS = m_frameMeasured ? ns - m_drawEndNS : 0;
}

void FPSCounter::RecordDrawEndTime(uint64_t ns) {
    AssertOwnerThread();
    m_drawEndNS = ns;
    m_lastDrawNS = ns - m_drawStartNS;
}

void FPSCounter::RecordLogicLoop() {
    AssertOwnerThread();
    ++m_logicLoops;
}

uint32_t FPSCounter::GetImmediateFPS() const {
    if (!m_frameMeasured) return 0;
    const uint64_t frame = m_lastFrameNS != 0 ? m_lastFrameNS : 1;
    return static_cast<uint32_t>(1000000000ull / frame);
}

void FPSCounter::UpdateFPSCounter() {
    AssertOwnerThread();
    // A frame without a duration counts towards nothing (its logic loops
    // neither: they ran before any frame).
    m_frameCounted = m_frameMeasured;
    if (!m_frameCounted) return;
    m_frameSamples[m_fpsSampleIndex] = m_lastFrameNS;
    m_drawSamples[m_fpsSampleIndex] = m_lastDrawNS;
    m_waitSamples[m_fpsSampleIndex] = m_lastWaitNS;
    m_fpsSampleIndex = (m_fpsSampleIndex + 1) % m_sampleCount;
    if (m_filledSamples < m_sampleCount) ++m_filledSamples;

    uint64_t frameSum = 0, drawSum = 0, waitSum = 0;
    for (uint32_t i = 0; i < m_sampleCount; ++i) {
        frameSum += m_frameSamples[i];
        drawSum += m_drawSamples[i];
        waitSum += m_waitSamples[i];
    }
    // The means are over the frames the window holds: slots not yet filled
    // (a new counter, a window re-seeded without a rate) are no frames of
    // zero length, which would multiply the rate by the window's emptiness.
    const uint32_t filled = m_filledSamples;
    m_avgDrawMS = static_cast<float>(static_cast<double>(drawSum / filled) * 1e-6);
    m_avgWaitMS = static_cast<float>(static_cast<double>(waitSum / filled) * 1e-6);

    if (frameSum >= filled) {
        m_fps = static_cast<float>(1e9 / static_cast<double>(frameSum / filled));
    }

    // The best and worst rates are those of full windows of frames since the
    // last reset: the window itself keeps the frames before it (its rate
    // goes on without a jump), and a record taken over them would be one of
    // another scene's frames, kept until the next reset; a record taken over
    // the first few frames since would be one quick frame's. Until the window
    // holds frames since the reset alone, both are the mean of those it holds
    // (as the rolling mean is), a figure that the next frame moves; the first
    // full window sets both afresh, and the records are kept from there.
    const bool wasFull = m_framesSinceReset == m_sampleCount;
    if (!wasFull) ++m_framesSinceReset;
    const uint32_t recent = m_framesSinceReset < filled ? m_framesSinceReset : filled;
    uint64_t recentSum = 0;
    for (uint32_t i = 1; i <= recent; ++i) {
        recentSum += m_frameSamples[(m_fpsSampleIndex + m_sampleCount - i) % m_sampleCount];
    }
    if (recentSum >= recent) {
        const float fps = static_cast<float>(1e9 / static_cast<double>(recentSum / recent));
        const int32_t rate = WholeRate(fps);
        if (!wasFull) {
            m_bestFPS = rate;
            m_worstFPS = rate;
        } else {
            if (rate > m_bestFPS) {
                m_bestFPS = rate;
            }
            if (rate < m_worstFPS) {
                m_worstFPS = rate;
            }
        }
    } else if (m_worstFPS > m_bestFPS) {
        m_bestFPS = WholeRate(m_fps);
    }

    const float frameMS = static_cast<float>(static_cast<double>(m_lastFrameNS) * 1e-6);
    m_meanFrameMS = (frameMS + static_cast<float>(m_meanFrameCount) * m_meanFrameMS) /
                    static_cast<float>(m_meanFrameCount + 1);
    ++m_meanFrameCount;
    if (m_meanFrameMS >= 1.0f) {
        m_meanFPS = static_cast<int32_t>(1000.0f / m_meanFrameMS);
    }

    m_rollingFrameMS.PushFront(frameMS);
    float total = 0.0f;
    size_t kept = 0;
    for (; kept < m_rollingFrameMS.Size(); ++kept) {
        if (total > static_cast<float>(m_rollingDurationMS)) {
            break;
        }
        total += m_rollingFrameMS.At(kept);
    }
    m_rollingFrameMS.Truncate(kept);
    if (kept != 0) {
        const float mean = total / static_cast<float>(kept);
        if (mean >= 1.0f) {
            m_rollingMeanFPS = WholeRate(1000.0f / mean);
        }
    }
    // The rolling mean is a rate its span of frames ran at, so the best and
    // worst rates since the reset take it in: a window's mean need not reach
    // it (fast frames at both ends of a span fall in no one window together,
    // and a span of slow frames may hold fewer frames than the window), and
    // the overlay's line must not show a best below its mean or a worst
    // above it.
    if (m_rollingMeanFPS != 0) {
        if (m_rollingMeanFPS > m_bestFPS) m_bestFPS = m_rollingMeanFPS;
        if (m_rollingMeanFPS < m_worstFPS) m_worstFPS = m_rollingMeanFPS;
    }
}

void FPSCounter::UpdateLPSCounter() {
    AssertOwnerThread();
    if (!m_frameCounted) {
        m_logicLoops = 0;
        return;
    }
    m_logicLoopSamples[m_lpsSampleIndex] = m_logicLoops;
    m_lpsSampleIndex = (m_lpsSampleIndex + 1) % m_sampleCount;
    m_logicLoops = 0;

    uint64_t loops = 0, frames = 0;
    for (uint32_t i = 0; i < m_sampleCount; ++i) {
        loops += m_logicLoopSamples[i];
        frames += m_frameSamples[i];
    }
    if (loops == 0) {
        return;  // no tick in the window: the rate stays as it was
    }
    const double nsPerLoop = static_cast<double>(frames) / static_cast<double>(loops);
    if (nsPerLoop >= 1.0) {
        m_lps = static_cast<float>(1e9 / nsPerLoop);
    }
}

void FPSCounter::Reset() {
    AssertOwnerThread();
    m_meanFrameMS = 0.0f;
    m_meanFrameCount = 0;
    m_bestFPS = 0;
    m_meanFPS = 0;
    m_rollingMeanFPS = 0;
    m_rollingFrameMS.Clear();
    m_worstFPS = INT_MAX;
    m_framesSinceReset = 0;
}

void FPSCounter::SetRollingMeanDurationMS(uint32_t ms) {
    AssertOwnerThread();
    m_rollingDurationMS = ms;
}

void FPSCounter::SetFPSSampleCount(uint32_t count) {
    AssertOwnerThread();
    if (!(count > 0)) {
        LogFatalError("count > 0", __FILE__, __LINE__, 0, nullptr);
        InlineFatalBreak();
    }

    uint64_t oldLoops = 0;
    for (uint32_t loops : m_logicLoopSamples) {
        oldLoops += loops;
    }
    const double loopsPerFrame = static_cast<double>(oldLoops) / static_cast<double>(m_sampleCount);
    // With no rate measured yet (0 fps) the window is seeded empty, as at start.
    const bool hasRate = m_fps > 0.0f;
    const uint64_t frameNS = hasRate ? static_cast<uint64_t>(1e9 / static_cast<double>(m_fps)) : 0;
    const uint64_t drawNS = hasRate ? static_cast<uint64_t>(static_cast<double>(m_avgDrawMS) * 1e6) : 0;
    const uint64_t waitNS = hasRate ? static_cast<uint64_t>(static_cast<double>(m_avgWaitMS) * 1e6) : 0;

    m_frameSamples.assign(count, frameNS);
    m_drawSamples.assign(count, drawNS);
    m_waitSamples.assign(count, waitNS);
    m_logicLoopSamples.assign(count, 0);
    double carried = 0.0;
    for (uint32_t i = 0; i < count; ++i) {
        carried += loopsPerFrame;
        const double whole = std::floor(carried);
        m_logicLoopSamples[i] = static_cast<uint32_t>(whole);
        carried -= whole;
    }
    m_fpsSampleIndex = 0;
    m_lpsSampleIndex = 0;
    // The seeds stand for the old window's frames: for a full window of
    // frames since the reset only when the old window was one (seeds made
    // from the few frames of a window still filling would be a full window
    // of their rate, and could set a record).
    m_framesSinceReset = hasRate && m_framesSinceReset == m_sampleCount ? count : 0;
    m_sampleCount = count;
    m_filledSamples = hasRate ? count : 0;
}

}  // namespace tvk
