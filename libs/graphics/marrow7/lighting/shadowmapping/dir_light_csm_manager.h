#pragma once
// The sun's cascaded shadow maps: how many cascades, how the view range is
// split between them, where they end, how each is fitted, and the four
// cascades themselves. A cascade is drawn by a render pass of the engine
// library above this one; that library installs the factory that makes the
// cascades as its passes. The atlas, the per-frame fitting and the shader
// constants are not built here yet.
#include <memory>

#include "graphics/marrow7/lighting/shadowmapping/shadow_map_cascade_base.h"
#include "math/matrix/projection.h"

namespace tvk {
class ThreadPool;
}
namespace tvk::render {
class RenderTargetsManager;
}

namespace tvk::graphics {

constexpr unsigned MAX_ATLAS_CASCADES = 4;

enum LightProjectionFit : int32_t {
    VIEW_FRUSTUM_FIT = 0,
    CASTER_RECEIVER_FIT = 1,
    BOUNDING_SPHERE_FIT = 2,
};

class DirLightCsmManager {
public:
    // Makes cascade `index` of the manager; the engine's passes install theirs.
    using CascadeFactory = std::unique_ptr<ShadowMapCascadeBase> (*)(unsigned index, DirLightCsmManager& manager,
                                                                     render::RenderTargetsManager* renderTargets,
                                                                     ThreadPool* threadPool);

    // Four cascades, indices 0 to 3, whatever the cascade count; without a
    // factory they are plain records.
    explicit DirLightCsmManager(render::RenderTargetsManager* renderTargetsManager = nullptr,
                                ThreadPool* threadPool = nullptr, CascadeFactory factory = nullptr);
    virtual ~DirLightCsmManager();
    DirLightCsmManager(const DirLightCsmManager&) = delete;
    DirLightCsmManager& operator=(const DirLightCsmManager&) = delete;

    // Kept within 1 to MAX_ATLAS_CASCADES; more asserts.
    void SetCascadeCount(unsigned count);
    void SetCascadeSplitWeight(float weight) { m_cascadeSplitWeight = weight; }
    void SetCascadeNearClip(float nearClip) { m_cascadeNearClip = nearClip; }
    void SetCascadeFarClip(float farClip) { m_cascadeFarClip = farClip; }
    void SetCascadeFadeRangeScale(float scale) { m_cascadeFadeRangeScale = scale; }
    void SetLightCamNearClipOffset(float offset) { m_lightCamNearClipOffset = offset; }
    void SetCascadeLightProjFit(unsigned cascade, LightProjectionFit fit);
    void SetProjectionRange(math::MATRIX_PROJECTION_RANGE range) { m_projectionRange = range; }
    // Kept within 0 to 1.
    void SetShadowStrength(float strength);

    unsigned GetCascadeCount() const { return m_cascadeCount; }
    float GetCascadeSplitWeight() const { return m_cascadeSplitWeight; }
    float GetCascadeNearClip() const { return m_cascadeNearClip; }
    float GetCascadeFarClip() const { return m_cascadeFarClip; }
    float GetCascadeFadeRangeScale() const { return m_cascadeFadeRangeScale; }
    float GetLightCamNearClipOffset() const { return m_lightCamNearClipOffset; }
    LightProjectionFit GetCascadeLightProjFit(unsigned cascade) const;
    math::MATRIX_PROJECTION_RANGE GetProjectionRange() const { return m_projectionRange; }
    float GetShadowStrength() const { return m_shadowStrength; }
    // The split scheme's far distance: nothing further receives sun shadows.
    float GetMaxShadowDistance() const { return m_cascadeFarClip; }

    // Cascade 0 to 3; a larger index asserts.
    ShadowMapCascadeBase& GetShadowMapCascade(unsigned iCascade);
    const ShadowMapCascadeBase& GetShadowMapCascade(unsigned iCascade) const;

    // The side of one cascade's quadrant of the atlas, in texels.
    unsigned GetShadowMapCascadeRes() const { return m_atlasSide / 2; }
    // Each cascade's viewport: its quadrant less a one-texel border.
    void UpdateCascadeRenderTargetData();

private:
    unsigned m_cascadeCount = MAX_ATLAS_CASCADES;
    float m_cascadeSplitWeight = 0.5f;
    float m_cascadeNearClip = 1.0f;
    float m_cascadeFarClip = 17500.0f;
    float m_cascadeFadeRangeScale = 0.1f;
    float m_lightCamNearClipOffset = 0.0f;
    float m_shadowStrength = 1.0f;
    LightProjectionFit m_cascadeLightProjFit[MAX_ATLAS_CASCADES] = {VIEW_FRUSTUM_FIT, VIEW_FRUSTUM_FIT,
                                                                     VIEW_FRUSTUM_FIT, VIEW_FRUSTUM_FIT};
    math::MATRIX_PROJECTION_RANGE m_projectionRange = math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE;
    unsigned m_atlasSide = 2048;
    std::unique_ptr<ShadowMapCascadeBase> m_cascades[MAX_ATLAS_CASCADES];
};

}  // namespace tvk::graphics
