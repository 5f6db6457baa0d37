#pragma once
// The base of every pass that draws drawable groups of the queue and may
// cull them against its occlusion manager's CPU depth buffer. With GPU
// occlusion set up, the pass down-samples the scene depth into a ring of
// four read-back targets (saving the view of each slot) and a later frame's
// PreparePass decodes the oldest slot into the manager; a pass that has no
// depth of its own view may instead own a reprojection of the forward
// occlusion pass's buffer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/marrow7/occlusion/occlusion_manager.h"
#include "graphics/marrow7/occlusion/occlusion_reprojection.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/targets/buffered_render_targets.h"

namespace tvk::render {
class RenderTargetsManager;
class Texture;
}  // namespace tvk::render

namespace tvk::graphics {

class SceneRenderPass : public RenderPass {
public:
    static constexpr uint32_t OCCLUSION_BUFFER_WIDTH = 96;
    static constexpr uint32_t OCCLUSION_BUFFER_HEIGHT = 54;
    static constexpr uint32_t OCCLUSION_RING_FRAMES = 4;
    // A vertical turn of the view vector at least this large stops occlusion.
    static constexpr float VERTICAL_TURN_LIMIT = 0.07f;
    static constexpr uint32_t VERTICAL_TURN_PAUSE_FRAMES = 5;
    using FilterFunction = DrawableQueue::KeepFunction;

    SceneRenderPass(RenderPassType type, render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool);
    ~SceneRenderPass() override;

    void PreparePass(MW7Core& core, EffectManager& effects, const SceneViewData& view, DrawableQueue& queue) override;
    // Unless a pass draws elsewhere: the view's targets and viewports into
    // the state, cleared as the view asks; true.
    bool BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                   const SceneViewData& view, const DrawableQueue& queue) override;
    void RegisterTweakVarsOcclusion(tweak::Container& container) override;

    virtual void OnOcclusionEnabled();
    virtual std::string GetOcclusionRTName() const = 0;
    virtual void CreateRenderingResources();
    virtual void DestroyRenderingResources();

    void SetOcclusionTestEnabled(bool on);
    bool GetOcclusionTestEnabled() const { return m_occlusionTestEnabled; }
    bool GetOcclusionEnabled() const;
    bool GetOcclusionEnabled(const SceneViewData& view) const;
    bool GetCPUOcclusionEnabled(const SceneViewData& view) const;
    bool GetGPUOcclusionEnabled(const SceneViewData& view) const;
    bool GetOcclusionEnabledIgnoringLocalBuffer(const SceneViewData& view) const;
    bool IsViewChangeValidForOcclusion(const SceneViewData& view);
    // The view saved with the ring slot being read, or none.
    const SceneViewData* GetOcclusionSceneViewData() const;

    void InitOcclusion(render::RenderTargetsManager* manager, const std::string& name, bool createGPUTargets,
                       uint32_t width, uint32_t height);
    void DestroyOcclusion(render::RenderTargetsManager* manager);
    void OnOcclusionDisabled();

    // Scissored to viewport 0 when it does not cover the first target.
    void ClearRenderTargets(render::RenderContext& context, const RenderTargetData& targets,
                            const SceneViewData::ViewportList& viewports);
    // Sorted by key, tested against `manager` (this pass's when none) when
    // asked and the buffer can occlude.
    void RenderOccludedDrawableGroup(MW7Core& core, const render::DrawCallState& state, EffectManager& effects,
                                     const SceneViewData& view, DrawableQueue& queue, DrawableGroupType group,
                                     bool occlusionTest, OcclusionManager* manager, float threshold);
    // The group filtered together with the same group of `sourcePass`, then
    // drawn untested.
    void RenderOccludedDrawableGroup(MW7Core& core, const render::DrawCallState& state, EffectManager& effects,
                                     const SceneViewData& view, DrawableQueue& queue, DrawableGroupType group,
                                     RenderPassType sourcePass, bool occlusionFilter, const FilterFunction& filter);
    // Material-distance keys: all elements of one shader sort together by
    // the shader's mean distance. Once per group and frame.
    void UpdateMaterialDistanceKeys(DrawableQueue& queue, DrawableGroupType group);
    void DownsampleGPUDepthBuffer(MW7Core& core, EffectManager& effects, const SceneViewData& view,
                                  DrawableQueue& queue, const render::Texture* sourceDepth, bool combineWithPrevious);
    void ResolveOcclusionBuffer(MW7Core& core, const SceneViewData& view);

    OcclusionManager& GetOcclusionManager() { return m_occlusionManager; }
    const OcclusionManager& GetOcclusionManager() const { return m_occlusionManager; }
    render::BufferedRenderTargets* GetOcclusionRenderTargets() const { return m_occlusionRenderTargets.get(); }
    void SetOcclusionReprojection(std::unique_ptr<OcclusionReprojection> reprojection) {
        m_occlusionReprojection = std::move(reprojection);
    }
    OcclusionReprojection* GetOcclusionReprojection() const { return m_occlusionReprojection.get(); }
    // Room for the one view a reprojection saves, unless views are kept.
    void ReserveOcclusionSceneView() {
        if (m_occlusionViews.empty()) m_occlusionViews.resize(1);
    }
    size_t GetOcclusionSceneViewCount() const { return m_occlusionViews.size(); }
    bool HasEnoughDrawables() const { return m_enoughDrawables; }
    void SetMinDrawableCount(int32_t count) { m_minDrawableCount = count; }
    void SetReprojectionAllowed(bool allowed) { m_reprojectionAllowed = allowed; }
    uint32_t GetOcclusionResumeFrame() const { return m_occlusionResumeFrame; }
    // The tweak panel edits the flag itself, without setting anything up.
    bool& OcclusionTestFlag() { return m_occlusionTestEnabled; }
    bool& ReprojectionAllowedFlag() { return m_reprojectionAllowed; }

    // A visibility test of the queue's tested forms: the box against a
    // manager from the view the buffer was made from.
    struct OcclusionTestData {
        OcclusionManager* m_manager;
        const SceneViewData* m_view;
        const SceneViewData* m_occlusionView;
        float m_threshold;
    };
    static bool OcclusionTest(const math::OBB& box, const void* data);

    // Set directly, without setting up resources (constructors, and the
    // cascades, whose buffer comes from a reprojection).
    void SetOcclusionTestFlag(bool on) { m_occlusionTestEnabled = on; }

protected:
    render::RenderTargetsManager* GetRenderTargetsManager() const { return m_renderTargetsManager; }

private:
    OcclusionManager m_occlusionManager;
    std::unique_ptr<render::BufferedRenderTargets> m_occlusionRenderTargets;
    std::vector<SceneViewData> m_occlusionViews;
    std::unique_ptr<OcclusionReprojection> m_occlusionReprojection;
    bool m_occlusionTestEnabled = false;
    bool m_enoughDrawables = true;
    bool m_reprojectionAllowed = true;
    int32_t m_minDrawableCount = 0;
    render::RenderTargetsManager* m_renderTargetsManager;
    uint32_t m_occlusionResumeFrame = 0;
    uint32_t m_occlusionRingWrites = 0;
};

}  // namespace tvk::graphics
