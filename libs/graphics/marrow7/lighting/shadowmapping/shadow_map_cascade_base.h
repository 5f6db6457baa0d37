#pragma once
// What the sun's cascade manager keeps of one cascade: its index and owner,
// the depth interval and light-space box it was last fitted to, its light
// view transforms, its world box and sphere, its quadrant of the shadow
// atlas and its per-frame flags. The cascade's render pass, which lives in
// the engine library above this one, derives from it (the manager's
// cascade factory makes them); without a factory the manager keeps these
// records alone.
#include "graphics/view/view_transforms.h"
#include "hal/render/context/render_context_state_cache.h"
#include "math/frustum/frustum.h"
#include "math/vector/vector4.h"
#include "math/volumes/obb.h"
#include "math/volumes/sphere.h"

namespace tvk::graphics {

class DirLightCsmManager;

class ShadowMapCascadeBase {
public:
    ShadowMapCascadeBase(unsigned cascadeIndex, DirLightCsmManager* parent)
        : m_cascadeIndex(cascadeIndex), m_pParentCsmManager(parent) {}
    virtual ~ShadowMapCascadeBase() = default;
    ShadowMapCascadeBase(const ShadowMapCascadeBase&) = delete;
    ShadowMapCascadeBase& operator=(const ShadowMapCascadeBase&) = delete;

    // The occlusion test of the cascade's pass; the record alone only keeps
    // the flag.
    virtual void SetCascadeOcclusionTestEnabled(bool on) { m_occlusionTest = on; }
    virtual bool GetCascadeOcclusionTestEnabled() const { return m_occlusionTest; }
    // Whether this is the render pass of the cascade.
    virtual bool IsCascadePass() const { return false; }

    unsigned GetCascadeIndex() const { return m_cascadeIndex; }
    DirLightCsmManager* GetParentCsmManager() const { return m_pParentCsmManager; }

    float GetIntervalStart() const { return m_intervalStart; }
    float GetIntervalEnd() const { return m_intervalEnd; }
    const math::Vector4T<float>& GetLightOrthProjMin() const { return m_lightOrthoMin; }
    const math::Vector4T<float>& GetLightOrthProjMax() const { return m_lightOrthoMax; }
    const ViewTransforms& GetViewTransforms() const { return m_viewTransforms; }
    // The world box of the cascade's slice of the view frustum.
    const math::OBB& GetWorldSpaceOBB() const { return m_worldOBB; }
    const math::Sphere& GetWorldSpaceBoundingSphere() const { return m_worldBoundingSphere; }
    // What casts into the cascade: its projection reaching towards the light.
    const math::Frustum& GetCasterCullFrustum() const { return m_casterCullFrustum; }
    const render::Viewport& GetShadowMapViewport() const { return m_viewport; }
    void SetShadowMapViewport(const render::Viewport& viewport) { m_viewport = viewport; }

    bool GetMayRender() const { return m_mayRender; }
    void SetMayRender(bool on) { m_mayRender = on; }
    bool GetClearViewport() const { return m_clearViewport; }
    void SetClearViewport(bool on) { m_clearViewport = on; }
    bool GetGPUDepthReadback() const { return m_gpuDepthReadback; }
    bool& GPUDepthReadbackFlag() { return m_gpuDepthReadback; }

    // The render-time fit: the narrowed light-space box and its projection.
    void SetRenderTimeFit(const math::Vector4T<float>& orthoMin, const math::Vector4T<float>& orthoMax,
                          const math::Matrix44T<float>& projection) {
        m_lightOrthoMin = orthoMin;
        m_lightOrthoMax = orthoMax;
        m_viewTransforms.SetProjMatrix(projection);
        m_viewTransforms.SetViewProjMatrix(m_viewTransforms.GetViewMatrix() * projection);
    }

    // Fits the cascade around the slice [start, end] of the camera's view
    // depth: its world sphere and box, and the light's orthographic
    // projection by the fit its manager gives this cascade.
    void SetFrustum(const ViewTransforms& camera, float intervalStart, float intervalEnd,
                    const math::Matrix44T<float>& lightView);

private:
    unsigned m_cascadeIndex;
    DirLightCsmManager* m_pParentCsmManager;
    float m_intervalStart = 0.0f;
    float m_intervalEnd = 0.0f;
    math::Vector4T<float> m_lightOrthoMin{0.0f, 0.0f, 0.0f, 1.0f};
    math::Vector4T<float> m_lightOrthoMax{0.0f, 0.0f, 0.0f, 1.0f};
    ViewTransforms m_viewTransforms;
    math::OBB m_worldOBB;
    math::Sphere m_worldBoundingSphere;
    math::Frustum m_casterCullFrustum;
    render::Viewport m_viewport;
    bool m_mayRender = false;
    bool m_clearViewport = false;
    bool m_gpuDepthReadback = false;
    bool m_occlusionTest = false;
};

}  // namespace tvk::graphics
