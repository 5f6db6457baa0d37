#pragma once
// The class-wide switches of CPU occlusion culling that the capture and the
// scene passes read; the occlusion manager that uses them comes with the
// occlusion passes.
namespace tvk::graphics {

struct OcclusionManagerSwitches {
    static inline bool m_OcclusionEnabled = true;
    static inline bool m_CPUDepthBufferGenerationEnabled = false;
};

}  // namespace tvk::graphics
