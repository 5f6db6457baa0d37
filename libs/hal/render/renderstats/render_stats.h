#pragma once
// Per-frame counts of draw calls, triangles, lines and dispatches, with
// their means over a window of frames. The back end counts into it and
// calls Update at the start of every frame. One thread (the context's).
#include <cstdint>

namespace tvk::render {

class RenderStats {
public:
    struct FrameStats {
        uint32_t m_drawCalls = 0;
        uint32_t m_averageDrawCalls = 0;
        uint32_t m_accumulatedDrawCalls = 0;
        uint32_t m_triangles = 0;
        uint32_t m_averageTriangles = 0;
        uint32_t m_accumulatedTriangles = 0;
        uint32_t m_lines = 0;
        uint32_t m_dispatchCalls = 0;
        uint32_t m_averageDispatchCalls = 0;
        uint32_t m_accumulatedDispatchCalls = 0;
    };

    explicit RenderStats(unsigned averagingFrames) : m_averagingFrames(averagingFrames) {}

    void AddDrawCall() { ++m_current.m_drawCalls; }
    void AddDispatchCall() { ++m_current.m_dispatchCalls; }
    void AddTriangles(int count) { m_current.m_triangles += uint32_t(count); }
    void AddLines(int count) { m_current.m_lines += uint32_t(count); }
    // The primitives `count` vertices (or indices) make in the OpenGL mode.
    void AddPrimitives(uint32_t primitiveType, int count);
    // Closes the frame: accumulates, and at the end of each window sets the
    // averages; then Reset.
    void Update();
    // The current frame becomes the last frame and its counts start again.
    void Reset();

    const FrameStats& GetCurrent() const { return m_current; }
    const FrameStats& GetLastFrame() const { return m_lastFrame; }
    uint32_t GetFrameCount() const { return m_frameCount; }

private:
    uint32_t m_frameCount = 0;
    uint32_t m_averagingFrames;
    FrameStats m_current;
    FrameStats m_lastFrame;
};

}  // namespace tvk::render
