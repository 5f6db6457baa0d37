#pragma once
// Depth for the GPU visibility queries of geometry: mode 1 draws into a
// depth target of its own ("OcclusionDepth", the query size), mode 2 into the
// forward depth texture, mode 0 not at all. Groups 0 to 3 are culled against
// the forward occlusion pass's buffer, group 9 (the queries) drawn untested.
#include "graphics/marrow7/renderer/renderpasses/scene_render_pass.h"
#include "math/matrix/matrix44.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
}

namespace tvk::graphics {

class QueryPass final : public SceneRenderPass {
public:
    enum Mode : int32_t { MODE_OFF = 0, MODE_OWNED_TARGET = 1, MODE_FORWARD_DEPTH = 2 };

    QueryPass(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool);
    ~QueryPass() override;

    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }
    bool GetEnabledDrawGroup(unsigned group) const { return group < 32 && (m_enabledGroups & (1u << group)) != 0; }
    void SetQueryRenderTargetSize(uint32_t width, uint32_t height) {
        m_queryWidth = width;
        m_queryHeight = height;
    }
    // The size of the pass's own depth target, in pixels.
    uint32_t GetOcclusionTargetWidth() const { return m_queryWidth; }
    uint32_t GetOcclusionTargetHeight() const { return m_queryHeight; }
    bool IsDistanceCulled(float distance) const { return m_distanceCullThreshold >= 0.0f && distance > m_distanceCullThreshold; }
    void DisableDistanceCulling() { m_distanceCullThreshold = -1.0f; }
    // The farthest corner's distance from the camera plane, at least 0.
    void SetupDistanceCulling(const math::AABB& box, const math::Matrix44T<float>& matrix);
    float GetDistanceCullThreshold() const { return m_distanceCullThreshold; }
    static float DstFromCameraPlaneUnclamped(const math::Vector3T<float>& p, const math::Matrix44T<float>& m);

    void PreparePass(MW7Core& core, EffectManager& effects, const SceneViewData& view, DrawableQueue& queue) override;
    bool BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                   const SceneViewData& view, const DrawableQueue& queue) override;
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
    void RenderDebug(EffectManager& effects, DrawableQueue& queue) override;
    void RegisterTweakVarsOcclusion(tweak::Container& container) override;
    void DestroyRenderingResources() override;
    std::string GetOcclusionRTName() const override { return "QueryOcclusion"; }

    bool PrepareQueryRT(MW7Core& core);
    const shared_ptr<render::RenderTargets>& GetExternalRT() const { return m_externalRT; }
    const shared_ptr<render::RenderTargets>& GetOwnRT() const { return m_ownRT; }

    static inline bool m_showBuffer = false;
    // Models with a geometry query draw their query elements.
    static inline bool m_DrawQueryTests = true;
    static inline bool m_enablePreciseCulling = true;

private:
    render::RenderTargets* PreferredRT() const;
    void UnregisterExternal();

    int32_t m_mode = MODE_OFF;
    uint32_t m_enabledGroups = 0xFFFFFFFFu;
    uint32_t m_queryWidth = 320;
    uint32_t m_queryHeight = 240;
    float m_distanceCullThreshold = -1.0f;
    shared_ptr<render::RenderTargets> m_externalRT;
    shared_ptr<render::RenderTargets> m_ownRT;
};

}  // namespace tvk::graphics
