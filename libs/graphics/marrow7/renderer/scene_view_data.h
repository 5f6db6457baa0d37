#pragma once
// One view of the scene: the camera's transforms and frustum, the targets it
// draws into, and the ordered render passes that draw it, with the set of
// their types kept beside the list.
#include <cstdint>

#include "graphics/marrow7/renderer/render_pass_type.h"
#include "graphics/view/render_target_data.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/context/render_context_state_cache.h"
#include "math/frustum/frustum.h"
#include "math/vector/vector4.h"
#include "tvl/fixed_vector.h"

namespace tvk::render {
class RenderTargets;
}

namespace tvk::graphics {

class Camera;
class RenderPass;

struct StipplePlaneClipParams {
    float m_distance = 0.0f;
    float m_range = 0.0f;
};

class SceneViewData {
public:
    static constexpr uint32_t RENDER_FLAG_NO_ASYNC_RESOURCES = 1u << 2;
    static constexpr uint32_t RENDER_FLAG_FORWARD_PASS_ONLY = 1u << 3;
    static constexpr size_t MAX_VIEWPORTS = 2;
    using RenderPassList = fixed_vector<RenderPass*, 16>;
    using RenderPassTypeList = fixed_vector<RenderPassType, 16>;
    using ViewportList = fixed_vector<render::Viewport, MAX_VIEWPORTS>;

    SceneViewData();

    void SetTransforms(const Camera& camera);
    void SetTransforms(const ViewTransforms& transforms);
    void SetTransforms(const math::Matrix44T<float>& view, const math::Matrix44T<float>& projection);
    const ViewTransforms& GetViewTransforms() const { return m_viewTransforms; }
    const math::Frustum& GetViewFrustum() const { return m_viewFrustum; }

    RenderTargetData& GetRenderTargets() { return m_renderTargetData; }
    const RenderTargetData& GetRenderTargets() const { return m_renderTargetData; }
    ViewportList& GetRenderTargetViewports() { return m_viewports; }
    const ViewportList& GetRenderTargetViewports() const { return m_viewports; }

    void RenderPassPushBack(RenderPass* renderPass);
    void RenderPassPopBack();
    const RenderPassList& GetRenderPasses() const { return m_renderPasses; }
    // The passes' types in order, for a drawable choosing where it queues; a
    // null pass (asserted) is left out.
    RenderPassTypeList GetRenderPassTypes() const;
    // The first pass of that type, or none.
    RenderPass* GetRenderPass(RenderPassType type) const;
    bool HasRenderPass(RenderPassType type) const { return m_renderPassBits.HasRenderPass(type); }
    bool HasShadowPass() const { return m_renderPassBits.HasShadowMapPass(); }
    const RenderPassBitSet& GetRenderPassBits() const { return m_renderPassBits; }

    bool GetOcclusionTestEnabled() const { return m_occlusionTestEnabled; }
    void SetOcclusionTestEnabled(bool on) { m_occlusionTestEnabled = on; }
    // Set once a depth pre-pass has written this view's depth: its opaque
    // forward drawing then tests against that depth without writing it.
    bool GetPrePass() const { return m_prePass; }
    void SetPrePass(bool prePass) { m_prePass = prePass; }
    float GetMinOcclusionDrawableRadius() const { return m_minOcclusionDrawableRadius; }
    void SetMinOcclusionDrawableRadius(float r) { m_minOcclusionDrawableRadius = r; }
    float GetMinOcclusionDrawableAxisLength() const { return m_minOcclusionDrawableAxisLength; }
    void SetMinOcclusionDrawableAxisLength(float l) { m_minOcclusionDrawableAxisLength = l; }

    StipplePlaneClipParams& GetStippleNearClipParams() { return m_stippleNear; }
    const StipplePlaneClipParams& GetStippleNearClipParams() const { return m_stippleNear; }
    StipplePlaneClipParams& GetStippleFarClipParams() { return m_stippleFar; }
    const StipplePlaneClipParams& GetStippleFarClipParams() const { return m_stippleFar; }

    uint32_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlags(uint32_t flags) { m_renderFlags = flags; }
    bool UseAsyncRenderingResources() const { return (m_renderFlags & RENDER_FLAG_NO_ASYNC_RESOURCES) == 0; }
    bool IsForwardPassOnly() const { return (m_renderFlags & RENDER_FLAG_FORWARD_PASS_ONLY) != 0; }

    // Identity transforms and frustum, no viewports, no passes, default
    // stipple parameters; targets, switches and flags stay.
    void Clear();

private:
    ViewTransforms m_viewTransforms;
    math::Frustum m_viewFrustum;
    RenderTargetData m_renderTargetData;
    ViewportList m_viewports;
    RenderPassList m_renderPasses;
    bool m_occlusionTestEnabled = false;
    bool m_prePass = false;
    float m_minOcclusionDrawableRadius = 0.0f;
    float m_minOcclusionDrawableAxisLength = 0.0f;
    RenderPassBitSet m_renderPassBits;
    StipplePlaneClipParams m_stippleNear;
    StipplePlaneClipParams m_stippleFar;
    uint32_t m_renderFlags = 0;
};

}  // namespace tvk::graphics
