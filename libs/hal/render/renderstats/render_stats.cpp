/*
 * Turns the primitives and calls counted during a frame into last-frame figures and windowed
 * averages. Update adds the frame to running sums, divides them when the window is full, then has
 * Reset save and clear the per-frame counts.
 */
#include "hal/render/renderstats/render_stats.h"

#include "hal/render/utils/render_types.h"

namespace tvk::render {

// Strips and fans share vertices: n vertices make n - 2 triangles (a strip
// counted as n / 3 would under-count it threefold), and a line strip makes
// n - 1 lines.
void RenderStats::AddPrimitives(uint32_t primitiveType, int count) {
    if (count <= 0) return;
    switch (primitiveType) {
        case PRIMITIVE_TRIANGLES:
            // Leftover vertices make no primitive: 7 give 2 triangles.
            AddTriangles(count / 3);
            break;
        case PRIMITIVE_TRIANGLE_STRIP:
        case PRIMITIVE_TRIANGLE_FAN:
            // Without the guard, 1 vertex would add -1, which wraps in the unsigned total.
            if (count >= 3) AddTriangles(count - 2);
            break;
        case PRIMITIVE_LINES:
            AddLines(count / 2);
            break;
        case PRIMITIVE_LINE_STRIP:
            if (count >= 2) AddLines(count - 1);
            break;
        default:
            break;
    }
}

void RenderStats::Update() {
    ++m_frameCount;
    m_current.m_accumulatedDrawCalls += m_current.m_drawCalls;
    m_current.m_accumulatedTriangles += m_current.m_triangles;
    m_current.m_accumulatedDispatchCalls += m_current.m_dispatchCalls;
    if (m_frameCount == m_averagingFrames) {
        // Integer division drops the fraction: draw calls of 5 and 8 over two frames average 6.
        // The result stands until the next window ends.
        m_current.m_averageDrawCalls = m_current.m_accumulatedDrawCalls / m_frameCount;
        m_current.m_averageTriangles = m_current.m_accumulatedTriangles / m_frameCount;
        m_current.m_averageDispatchCalls = m_current.m_accumulatedDispatchCalls / m_frameCount;
        m_current.m_accumulatedDrawCalls = 0;
        m_current.m_accumulatedTriangles = 0;
        m_current.m_accumulatedDispatchCalls = 0;
        m_frameCount = 0;
    }
    Reset();
}

void RenderStats::Reset() {
    // Copied before clearing; sums and averages are left alone because they span frames.
    m_lastFrame = m_current;
    m_current.m_drawCalls = 0;
    m_current.m_triangles = 0;
    m_current.m_lines = 0;
    m_current.m_dispatchCalls = 0;
}

}  // namespace tvk::render
