/*
 * Turns one manager's CPU depth buffer into an occlusion buffer for another manager's view.
 * ReprojectOcclusionBuffer copies the source depth and the new view into one of two frame records,
 * ReprojectAndRenderDepth carries the samples through world space onto the destination grid,
 * RenderDepth filters that grid, and WriteReprojectionResult hands it to the destination manager
 * on the calling thread. The asynchronous form alternates between the records, so a job fills one
 * while the other's result is delivered; the synchronous form uses record 0 alone.
 */
#include "graphics/marrow7/occlusion/occlusion_reprojection.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "core/assert.h"
#include "graphics/marrow7/occlusion/occlusion_manager.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "hal/thread/thread_pool.h"

namespace tvk::graphics {

namespace {
// Nearer than anything: such a pixel hides every box.
constexpr float NO_SAMPLE = 2.0f;

// About 12 bits, as the processor's approximate reciprocal gives them; the
// buffers are far too coarse for the difference to show.
inline float ApproxReciprocal(float v) { return 1.0f / v; }
}  // namespace

OcclusionReprojection::OcclusionReprojection(OcclusionManager& destination, tvk::ProjectionMode projectionMode)
    : m_destination(destination),
      m_projectionMode(projectionMode),
      m_width(destination.GetBufferWidth()),
      m_height(destination.GetBufferHeight()) {
    TVK_ASSERT_MSG(projectionMode != tvk::ProjectionMode::OBLIQUE_PROJECTION,
                   "projectionMode != tvk::ProjectionMode::OBLIQUE_PROJECTION");
    const size_t pixels = size_t(m_width) * m_height;
    for (FrameData& frame : m_bufferedFrames) {
        frame.m_reprojected.assign(pixels, 0.0f);
        frame.m_result.assign(pixels, 0.0f);
    }
}

OcclusionReprojection::~OcclusionReprojection() { WaitForJobs(); }

// Results still pending are dropped, not delivered: with m_pending cleared, the next asynchronous
// call finds no earlier result.
void OcclusionReprojection::WaitForJobs() {
    for (FrameData& frame : m_bufferedFrames) {
        if (frame.m_future.valid()) frame.m_future.wait();
        frame.m_future = std::future<void>();
        frame.m_pending = false;
    }
}

void OcclusionReprojection::ReprojectOcclusionBuffer(const OcclusionManager& source, ThreadPool& threadPool,
                                                     const SceneViewData& sourceView, const SceneViewData& view,
                                                     bool merge, SceneViewData* outView) {
    // Stays false when a buffer is missing or the source may not occlude; the destination's depth
    // is then left as it was.
    m_ready = false;
    float* destination = m_destination.GetCPUDepthBuffer();
    if (destination == nullptr || m_width == 0 || m_height == 0) return;
    const bool async = RenderPass::m_useAsyncReprojection;
    const float* sourceBuffer = source.GetCPUDepthBuffer();
    if (sourceBuffer == nullptr || !source.DepthBufferCanOcclude()) {
        if (async) {
            // A job still in flight finishes before its record is reused.
            WaitForJobs();
        }
        return;
    }
    m_ready = true;
    merge = merge && m_destination.DepthBufferCanOcclude();
    if (!async) {
        // A switch from the asynchronous form leaves nothing running.
        WaitForJobs();
        m_currentFrame = 0;
    }
    // This record is idle by now: the last asynchronous call either waited for its job or found
    // none pending.
    FrameData& current = m_bufferedFrames[m_currentFrame];
    current.m_view = view;
    const uint32_t sourceWidth = source.GetBufferWidth(), sourceHeight = source.GetBufferHeight();
    current.m_source.assign(sourceBuffer, sourceBuffer + size_t(sourceWidth) * sourceHeight);
    const JobInput input{sourceWidth,
                         sourceHeight,
                         m_currentFrame,
                         sourceView.GetViewTransforms().GetViewMatrix(),
                         sourceView.GetViewTransforms().GetProjMatrix(),
                         merge};
    if (async) {
        current.m_future =
            threadPool.AddTask("OcclusionReprojection", [this, input]() { ReprojectAndRenderDepth(input); });
        current.m_pending = true;
        // Flips between 0 and 1: call 1 starts job 0 and finds record 1 empty, call 2 starts job 1
        // and delivers record 0, call 3 reuses record 0.
        m_currentFrame ^= 1u;
        FrameData& previous = m_bufferedFrames[m_currentFrame];
        if (!previous.m_pending) {
            if (merge) return;
            // With no earlier result to deliver, the buffer goes to the far plane, where it hides
            // nothing nearer.
            std::fill(destination, destination + size_t(m_width) * m_height, 0.0f);
            m_destination.SetMinimumDepth(0.0f);
            return;
        }
        TVK_ASSERT_MSG(previous.m_future.valid(), "m_bufferedFrames[m_currentFrame].m_future.valid()");
        if (previous.m_future.valid()) previous.m_future.wait();
        previous.m_pending = false;
        WriteReprojectionResult(destination, merge, outView);
    } else {
        ReprojectAndRenderDepth(input);
        WriteReprojectionResult(destination, merge, outView);
    }
}

void OcclusionReprojection::ReprojectAndRenderDepth(const JobInput& input) {
    FrameData& frame = m_bufferedFrames[input.m_frame];
    math::Matrix44T<float> inverseView = input.m_sourceViewMatrix;
    inverseView.Invert();
    // Vectors are rows, so the left factor applies first: source view space to world, then world
    // to the destination's clip space.
    const math::Matrix44T<float> s = inverseView * frame.m_view.GetViewTransforms().GetViewProjMatrix();
    math::Matrix44T<float> p = input.m_sourceProjMatrix;
    p.Invert();
    std::fill(frame.m_reprojected.begin(), frame.m_reprojected.end(), input.m_merge ? 0.0f : NO_SAMPLE);
    const float invWidth = 1.0f / float(input.m_sourceWidth), invHeight = 1.0f / float(input.m_sourceHeight);
    const bool divide = m_projectionMode == tvk::ProjectionMode::PERSPECTIVE_PROJECTION;
    for (uint32_t i = 0; i < input.m_sourceHeight; ++i) {
        const float v = 1.0f - float(i) * invHeight;
        const float* row = frame.m_source.data() + size_t(i) * input.m_sourceWidth;
        for (uint32_t j = 0; j < input.m_sourceWidth; ++j) {
            const float a = row[j];
            const float u = float(j) * invWidth;
            // Undoes the CPU depth convention: 1.0 at the near plane becomes clip z -1 and 0.0
            // becomes +1. A depth of 0.75 becomes -0.5, which pz and d below would turn back into
            // 0.75.
            math::Vector4T<float> q = math::Vector4T<float>(2.0f * u - 1.0f, 2.0f * v - 1.0f, 1.0f - 2.0f * a, 1.0f) * p;
            q = q * ApproxReciprocal(q.w);
            math::Vector4T<float> c = q * s;
            if (divide) {
                // Behind the camera: the division would mirror it into the view.
                if (c.w <= 0.0f) continue;
                c = c * ApproxReciprocal(c.w);
            }
            const float px = c.x * 0.5f + 0.5f, py = c.y * 0.5f + 0.5f, pz = c.z * 0.5f + 0.5f;
            // The negated form also rejects NaN. The y range is open at 0 and closed at 1 because
            // rows are flipped: py = 1 is row 0, while py = 0 would be one row past the end.
            if (!(px >= 0.0f && px < 1.0f && py > 0.0f && py <= 1.0f)) continue;
            // The destination has its own size: the sample lands on its grid.
            const uint32_t x = std::min(uint32_t(float(m_width) * px), m_width - 1);
            // A tiny py rounds 1 - py up to 1.0, which gives row m_height; the clamp brings it
            // back to the last row.
            const uint32_t y = std::min(uint32_t(float(m_height) * (1.0f - py)), m_height - 1);
            float& stored = frame.m_reprojected[size_t(y) * m_width + x];
            const float d = 1.0f - pz;
            if (d < stored) stored = d;
        }
    }
    RenderDepth(frame);
}

// Takes the minimum over a window, 3 x 3 for a size of 3, so near areas shrink by the radius and
// samples spread into neighbouring holes. The output has its own array, since filtering in place
// would read values already filtered.
void OcclusionReprojection::RenderDepth(FrameData& frame) {
    TVK_ASSERT_MSG(m_occlusionDilationKernelSize % 2 == 1, "%s", "m_occlusionDilationKernelSize % 2 == 1");
    const int radius = std::max(0, m_occlusionDilationKernelSize / 2);
    const int width = int(m_width), height = int(m_height);
    float frameMinimum = FLT_MAX;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float value = NO_SAMPLE;
            for (int ky = std::max(0, y - radius); ky <= std::min(height - 1, y + radius); ++ky) {
                const float* row = frame.m_reprojected.data() + size_t(ky) * m_width;
                for (int kx = std::max(0, x - radius); kx <= std::min(width - 1, x + radius); ++kx) {
                    value = std::min(value, row[kx]);
                }
            }
            frame.m_result[size_t(y) * m_width + size_t(x)] = value;
            frameMinimum = std::min(frameMinimum, value);
        }
    }
    frame.m_minimumDepth = frameMinimum;
}

void OcclusionReprojection::WriteReprojectionResult(float* destination, bool merge, SceneViewData* outView) {
    // In the asynchronous form the index already points at the older record, whose job has been
    // waited for.
    FrameData& frame = m_bufferedFrames[m_currentFrame];
    const size_t pixels = size_t(m_width) * m_height;
    if (merge) {
        for (size_t i = 0; i < pixels; ++i) destination[i] = std::max(destination[i], frame.m_result[i]);
        // The lower of the two minimums stays a valid lower bound for the merged pixels: 0.2 and
        // 0.4 give 0.2.
        m_destination.SetMinimumDepth(std::min(m_destination.GetMinimumDepth(), frame.m_minimumDepth));
    } else {
        std::memcpy(destination, frame.m_result.data(), pixels * sizeof(float));
        m_destination.SetMinimumDepth(frame.m_minimumDepth);
        // Stamps the current frame, from which DepthBufferCanOcclude counts the buffer's age.
        m_destination.SetSuccessfulDepthReadFrame();
    }
    if (outView != nullptr) *outView = frame.m_view;
}

}  // namespace tvk::graphics
