#pragma once
// Gives a pass that has no depth of its own view (a sun-shadow cascade) an
// occlusion buffer: the forward pass's CPU depth buffer re-projected into
// this pass's view, dilated by a minimum filter, on the thread pool. The
// asynchronous form hands over the result of the job started one call
// earlier, with the view saved then, so it never waits for fresh work.
// The job works on its own copy of the source buffer, taken when it starts,
// so the source's next read-back may land while the job still runs.
#include <cstdint>
#include <future>
#include <vector>

#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/view/camera.h"

namespace tvk {
class ThreadPool;
}

namespace tvk::graphics {

class OcclusionManager;

class OcclusionReprojection {
public:
    // An oblique projection is refused (an assertion).
    OcclusionReprojection(OcclusionManager& destination, tvk::ProjectionMode projectionMode);
    ~OcclusionReprojection();
    OcclusionReprojection(const OcclusionReprojection&) = delete;
    OcclusionReprojection& operator=(const OcclusionReprojection&) = delete;

    // `outView` receives the view the new buffer belongs to.
    void ReprojectOcclusionBuffer(const OcclusionManager& source, ThreadPool& threadPool,
                                  const SceneViewData& sourceView, const SceneViewData& view, bool merge,
                                  SceneViewData* outView);
    bool IsCPUReprojectionReady() const { return m_ready; }
    void SetOcclusionDilationKernelSize(int32_t size) { m_occlusionDilationKernelSize = size; }

    // Nothing in flight, and nothing pending, afterwards.
    void WaitForJobs();

private:
    struct FrameData {
        std::vector<float> m_reprojected;
        std::vector<float> m_result;
        // The source buffer as it was when the job started.
        std::vector<float> m_source;
        std::future<void> m_future;
        SceneViewData m_view;
        float m_minimumDepth = 0.0f;
        bool m_pending = false;
    };
    struct JobInput {
        uint32_t m_sourceWidth;
        uint32_t m_sourceHeight;
        uint32_t m_frame;
        math::Matrix44T<float> m_sourceViewMatrix;
        math::Matrix44T<float> m_sourceProjMatrix;
        bool m_merge;
    };

    void ReprojectAndRenderDepth(const JobInput& input);
    void RenderDepth(FrameData& frame);
    void WriteReprojectionResult(float* destination, bool merge, SceneViewData* outView);

    OcclusionManager& m_destination;
    bool m_ready = false;
    FrameData m_bufferedFrames[2];
    uint32_t m_currentFrame = 0;
    int32_t m_occlusionDilationKernelSize = 3;
    tvk::ProjectionMode m_projectionMode;
    uint32_t m_width;
    uint32_t m_height;
};

}  // namespace tvk::graphics
