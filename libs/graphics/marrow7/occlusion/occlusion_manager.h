#pragma once
// A scene pass's software depth buffer: a small CPU copy of the GPU's depth
// of an earlier frame (or of another view's, reprojected), against which the
// pass tests the bounding boxes of drawable elements before drawing them.
// Depth is one float a pixel, rows top to bottom, 1.0 at the near plane and
// 0.0 at the far plane; values above 1.0 hide every box. The box tests may
// run on several threads at once: they only read the manager, except for the
// statistics counters, which are atomic.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/marrow7/occlusion/depth_buffer_rasterizer.h"
#include "graphics/marrow7/occlusion/occlusion_switches.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/render/utils/format.h"
#include "math/vector/vector4.h"
#include "math/volumes/aabb.h"
#include "math/volumes/obb.h"

namespace tvk {
class ThreadPool;
}

namespace tvk::graphics {

class OcclusionManager : public OcclusionManagerSwitches {
public:
    // Buffers whose depth range is below this are not trusted as occluders.
    static constexpr float DEFAULT_MINIMUM_DEPTH_VARIATION = 0.01f;
    // A buffer older than this many frames no longer occludes.
    static constexpr uint32_t OCCLUSION_FRAME_LIFETIME = 5;
    static constexpr unsigned DEPTH_LOAD_WORKERS = 4;

    explicit OcclusionManager(ThreadPool* threadPool);
    virtual ~OcclusionManager();
    OcclusionManager(const OcclusionManager&) = delete;
    OcclusionManager& operator=(const OcclusionManager&) = delete;

    // The buffers, the rasteriser and the debug texture; occlusion stays on
    // only where the device reads depth back continuously.
    bool Init(uint32_t width, uint32_t height);
    void Destroy();
    static bool GetGPUCullingSupported();

    // Decodes a read-back frame into the load buffer; a frame with enough
    // depth range becomes the test buffer.
    void LoadPackedDepthBuffer(const unsigned char* data, render::Format format);
    void SetSuccessfulDepthReadFrame();
    bool DepthBufferCanOcclude() const;

    // Whether the box may be visible. `occlusionView` is the view the buffer
    // was made from (none: the current one).
    bool OBBVisible(const math::OBB& box, const SceneViewData& view, const SceneViewData* occlusionView,
                    float threshold);
    bool AABBVisible(const math::AABB& box, const SceneViewData& view, const SceneViewData* occlusionView);
    // The box's corners in buffer pixels and CPU depth; false when it cannot
    // be placed on the buffer.
    bool TransformAABBox(const math::AABB& box, math::Vector4T<float>* corners8, const SceneViewData& view);
    bool ApproxDepthTestAABBox(const float* buffer, const math::Vector4T<float>* corners8);

    void UpdateStats();
    void RasterizeToDepthBuffer(MW7Core& core, RenderPassType pass, const SceneViewData& view, DrawableQueue& queue);
    void RenderDebug();
    void SetNoCullingAABB(const math::Vector3T<float>& centre);

    float* GetCPUDepthBuffer() { return BufferData(0); }
    const float* GetCPUDepthBuffer() const { return BufferData(0); }
    uint32_t GetBufferWidth() const { return m_BufferWidth; }
    uint32_t GetBufferHeight() const { return m_BufferHeight; }
    float GetMinimumDepth() const { return m_MinimumDepth; }
    void SetMinimumDepth(float depth) { m_MinimumDepth = depth; }
    void SetMinimumDepthVariation(float variation) { m_MinimumDepthVariation = variation; }
    float GetMinimumDepthVariation() const { return m_MinimumDepthVariation; }
    void SetRenderInvalidTransforms(bool on) { m_RenderInvalidTransforms = on; }
    bool GetRenderInvalidTransforms() const { return m_RenderInvalidTransforms; }
    uint32_t GetLastSuccessfulDepthReadFrame() const { return m_LastSuccessfulDepthReadFrame; }
    const math::AABB& GetNoCullingAABB() const { return m_NoCullingAABB; }
    DepthBufferRasterizerSSEST* GetRasterizer() const { return m_Rasterizer.get(); }
    const render::Texture2D& GetDebugTexture() const { return m_DebugTexture; }
    const float* GetAABBDebugBuffer() const { return m_AABBDebugBuffer.data(); }

    uint32_t GetCullingStatsAvgTotal() const { return m_AvgTotal.load(std::memory_order_relaxed); }
    uint32_t GetCullingStatsAvgIn() const { return m_AvgIn.load(std::memory_order_relaxed); }
    uint32_t GetCullingStatsAvgPassed() const { return m_AvgPassed.load(std::memory_order_relaxed); }
    // The counters of the window in progress.
    uint32_t GetCullingStatsTotal() const { return m_Total.load(std::memory_order_relaxed); }
    uint32_t GetCullingStatsIn() const { return m_In.load(std::memory_order_relaxed); }
    uint32_t GetCullingStatsPassed() const { return m_Passed.load(std::memory_order_relaxed); }

    bool m_ShowDepthBuffer = false;

    static inline bool m_useAsyncDepthLoad = false;
    static inline bool m_useCurrentFrameAABBViewTransforms = false;
    static inline bool m_FlipVisibilityResults = false;
    static inline bool m_GammaCorrectDebugDepthBuffer = true;
    static inline bool m_MergeAABBCPUDepthBuffers = true;
    static inline bool m_ShowAABBDebugDepthBuffer = false;
    static inline bool m_ShowEntireDebugAABB = false;
    static inline bool m_ShowFailPointOnly = false;
    static inline bool m_ShowCulledAABB = false;
    static inline bool m_ShowNonCulledAABB = false;
    static inline bool m_ShowClippedAABB = false;
    static inline bool m_FilterAABBDebug = false;
    static inline bool m_ShowDownsampledGPUDepthBuffer = false;
    static inline bool m_disableOnVerticalCameraRotation = false;

private:
    float* BufferData(unsigned index) {
        return m_CPUDepthBuffers[index].empty() ? nullptr : m_CPUDepthBuffers[index].data();
    }
    const float* BufferData(unsigned index) const {
        return m_CPUDepthBuffers[index].empty() ? nullptr : m_CPUDepthBuffers[index].data();
    }
    // Rows [rowBegin, rowEnd) of a packed frame into the load buffer.
    void DecodePackedRows(const unsigned char* data, render::Format format, uint32_t rowBegin, uint32_t rowEnd);
    bool DebugAllowed() const { return !m_FilterAABBDebug || m_ShowDepthBuffer; }
    void RenderAABBDebugImage();

    math::AABB m_NoCullingAABB;
    // 0 the test buffer, 1 the load buffer: width x height floats each.
    std::vector<float> m_CPUDepthBuffers[2];
    float m_MinimumDepth;
    std::unique_ptr<DepthBufferRasterizerSSEST> m_Rasterizer;
    std::vector<float> m_AABBDebugBuffer;
    render::Texture2D m_DebugTexture{"Texture2D"};
    uint32_t m_BufferWidth = 0;
    uint32_t m_BufferHeight = 0;
    float m_HalfWidth = 0.0f;
    float m_HalfHeight = 0.0f;
    float m_MinimumDepthVariation = DEFAULT_MINIMUM_DEPTH_VARIATION;
    std::atomic<uint32_t> m_Total{0};
    std::atomic<uint32_t> m_In{0};
    std::atomic<uint32_t> m_Passed{0};
    std::atomic<uint32_t> m_AvgTotal{0};
    std::atomic<uint32_t> m_AvgIn{0};
    std::atomic<uint32_t> m_AvgPassed{0};
    uint32_t m_StatsCallCount = 0;
    float m_NoCullingExtents[3] = {384.0f, 384.0f, 384.0f};
    uint32_t m_LastSuccessfulDepthReadFrame = 0;
    ThreadPool* m_ThreadPool;
    bool m_RenderInvalidTransforms = true;
};

}  // namespace tvk::graphics
