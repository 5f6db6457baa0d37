#pragma once
// Frame-rate counter fed once per drawn frame by the graphics frame: frames
// and logic ticks per second over a window of samples, best and worst rates,
// mean draw and wait times, and a mean over a rolling span of seconds.
// Belongs to the thread that made it; every update asserts so.
//
// A frame lasts from its draw start to the next one, so the first frame has
// no duration and counts towards nothing. The window's rates are the means
// of the frames it holds so far, and the best and worst rates the highest
// and lowest of those means: before any frame is counted there are none, the
// best is 0 and the worst INT_MAX, as after Reset. Reset keeps the window,
// so the current rate and the averages go on; what it clears (the best and
// worst, the mean and the rolling mean) is from then on a figure of the
// frames since it alone. The best and worst are records of full windows of
// frames since the reset (as at construction): until the window is one,
// both are the mean of the frames since, which the next frame moves, so
// that a quick first frame sets no record. The rolling mean counts as one
// more such rate: once it is given, the best is never below it nor the worst
// above it. The whole rates (rolling mean, best, worst) are rounded to the
// nearest; the mean since the reset (GetMeanFPS) is cut to a whole number.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvk {

class FPSCounter {
public:
    FPSCounter();

    void RecordDrawStartTime(uint64_t ns);
    void RecordDrawEndTime(uint64_t ns);
    void RecordLogicLoop();
    void UpdateFPSCounter();
    void UpdateLPSCounter();
    void Reset();
    void SetFPSSampleCount(uint32_t count);
    void SetRollingMeanDurationMS(uint32_t ms);

    float GetFPS() const { return m_fps; }
    float GetLPS() const { return m_lps; }
    int32_t GetMeanFPS() const { return m_meanFPS; }
    int32_t GetRollingMeanFPS() const { return m_rollingMeanFPS; }
    int32_t GetWorstFPS() const { return m_worstFPS; }
    int32_t GetBestFPS() const { return m_bestFPS; }
    uint32_t GetFPSSampleCount() const { return static_cast<uint32_t>(m_frameSamples.size()); }
    uint32_t GetRollingMeanSampleDurationMS() const { return m_rollingDurationMS; }
    float GetAvgFrameDurationMS() const { return m_avgDrawMS; }
    float GetAvgStarvationDurationMS() const { return m_avgWaitMS; }
    // Whether the last draw start closed a frame (not so for the first).
    bool HasFrameDuration() const { return m_frameMeasured; }
    // 0 without one.
    uint64_t GetLastFrameDurationNS() const { return m_lastFrameNS; }
    // 1000000000 / the last frame's duration (at least 1 ns); 0 without one.
    uint32_t GetImmediateFPS() const;
    // Entries currently in the rolling span (newest first).
    size_t GetRollingSampleCount() const { return m_rollingFrameMS.Size(); }

private:
    // Frame times newest first. A ring over one buffer, so that pushing at the
    // front and dropping old entries allocates nothing once the buffer is big
    // enough (4096 entries from the start).
    class RollingList {
    public:
        explicit RollingList(size_t capacity) : m_buffer(capacity) {}
        size_t Size() const { return m_size; }
        float At(size_t i) const { return m_buffer[(m_head + i) % m_buffer.size()]; }
        void PushFront(float value);
        void Truncate(size_t size) { m_size = size < m_size ? size : m_size; }
        void Clear() { m_size = 0; }

    private:
        std::vector<float> m_buffer;
        size_t m_head = 0;
        size_t m_size = 0;
    };

    void AssertOwnerThread() const;

    float m_fps = 0.0f;
    float m_lps = 0.0f;
    int32_t m_meanFPS = 0;
    int32_t m_rollingMeanFPS = 0;
    int32_t m_worstFPS = INT_MAX;
    int32_t m_bestFPS = 0;
    uint32_t m_logicLoops = 0;
    std::vector<uint64_t> m_frameSamples;
    std::vector<uint64_t> m_drawSamples;
    std::vector<uint64_t> m_waitSamples;
    std::vector<uint32_t> m_logicLoopSamples;
    RollingList m_rollingFrameMS;
    uint32_t m_rollingDurationMS = 5000;
    uint32_t m_fpsSampleIndex = 0;
    uint32_t m_lpsSampleIndex = 0;
    uint32_t m_sampleCount = 15;
    float m_meanFrameMS = 0.0f;
    uint32_t m_meanFrameCount = 0;
    uint64_t m_drawStartNS = 0;
    uint64_t m_drawEndNS = 0;
    uint64_t m_lastDrawNS = 0;
    uint64_t m_lastWaitNS = 0;
    float m_avgDrawMS = 0.0f;
    float m_avgWaitMS = 0.0f;
    uint64_t m_prevDrawStartNS = 0;
    uint64_t m_lastFrameNS = 0;
    // Samples of the window that hold a frame (at most the sample count).
    uint32_t m_filledSamples = 0;
    // Frames counted since the last reset (at most the sample count): the
    // newest that many samples are the ones the best and worst rates see,
    // records being kept once it is the sample count.
    uint32_t m_framesSinceReset = 0;
    bool m_hasDrawStart = false;
    // The last draw start had one before it: its frame has a duration.
    bool m_frameMeasured = false;
    // The last update counted its frame.
    bool m_frameCounted = false;
    uint64_t m_threadID;
};

}  // namespace tvk
