#pragma once
// Time of the current frame, the delta to the previous frame and the seconds
// since the first frame. Written once per frame by NewFrame() on the main
// thread; read by everything that animates. The time in milliseconds is also
// read by other threads (the store's cache workers), so it is atomic.
#include <atomic>
#include <cstdint>

namespace tvk {

class FrameTime {
public:
    static void NewFrame();

    static uint64_t GetCurrentTimeNS() { return m_currentTimeNS; }
    static uint64_t GetCurrentTimeMS() { return m_currentTimeMS.load(std::memory_order_relaxed); }
    static float GetFrameDelta() { return static_cast<float>(m_frameDeltaSecs); }
    static double GetFrameDeltaD() { return m_frameDeltaSecs; }
    static float GetSecondsSinceProgramStart() { return m_secondsSinceStart; }

private:
    static inline uint64_t m_startTimeNS = 0;
    static inline uint64_t m_startTimeMS = 0;
    static inline uint64_t m_currentTimeNS = 0;
    static inline std::atomic<uint64_t> m_currentTimeMS{0};
    static inline uint64_t m_frameDeltaNS = 0;
    static inline double m_frameDeltaSecs = 0.0;
    static inline float m_secondsSinceStart = 0.0f;
};

}  // namespace tvk
