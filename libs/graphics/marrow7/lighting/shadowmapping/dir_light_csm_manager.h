#pragma once
// The sun's cascaded shadow maps: the view range split into up to four
// depth intervals, an orthographic light projection fitted around each,
// each cascade drawn into one quadrant of a square depth atlas
// ("DirLightShadowMapAtlas", with a single-channel translucency map beside
// it), and the "SunlightShadows" constants a shader looks the shadows up
// with. A cascade is drawn by a render pass of the engine library above
// this one; that library installs the factory that makes the cascades as
// its passes. Render thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "graphics/marrow7/lighting/shadowmapping/shadow_map_cascade_base.h"
#include "graphics/view/render_target_data.h"
#include "hal/render/state/state_objects.h"
#include "hal/render/state/sampler_state.h"
#include "math/matrix/matrix44.h"
#include "math/matrix/projection.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "math/volumes/aabb.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class ThreadPool;
}
namespace tvk::render {
class RenderTargets;
class RenderTargetsManager;
class Texture;
}  // namespace tvk::render
namespace tvk::tweak {
class Container;
}

namespace tvk::graphics {

constexpr unsigned MAX_ATLAS_CASCADES = 4;
constexpr unsigned MAX_SHADOW_MAP_CASCADE_RES = 8192;
constexpr unsigned MIN_SHADOW_MAP_CASCADE_RES = 256;

enum LightProjectionFit : int32_t {
    VIEW_FRUSTUM_FIT = 0,
    CASTER_RECEIVER_FIT = 1,
    BOUNDING_SPHERE_FIT = 2,
};
constexpr int LIGHT_PROJECTION_FIT_COUNT = 3;

// The fits' names, in value order, for the tweak widgets.
extern const char* const gOrthoFrustumFitNames[LIGHT_PROJECTION_FIT_COUNT];
const char* const* GetOrthoFrustumFitNames();

class DirLightCsmManager {
public:
    // A plain record; callers keep stacks of them.
    struct Config {
        uint32_t m_ShadowMapDepthBits = 16;
        // One cascade's side; the atlas is twice this.
        uint32_t m_ShadowMapCascadeRes = 1024;
        uint32_t m_CascadeCount = MAX_ATLAS_CASCADES;
        uint32_t m_CascadeUpdateInterval[MAX_ATLAS_CASCADES] = {1, 1, 1, 1};
        // Callers scale it into m_CascadeSplitWeight; the manager only keeps it.
        float m_CascadeBaseSplitWeight = 0.65f;
        // 0 uniform, 1 logarithmic.
        float m_CascadeSplitWeight = 0.65f;
        float m_CascadeNearClip = 0.1f;
        float m_CascadeFarClip = 17500.0f;
        float m_LowQualityDepthRatio = 0.7f;
        float m_CascadeFadeRangeScale = 0.8f;
        // Reaches the caster-culling projection towards the light; at most 0.
        float m_LightCamNearClipOffset = -10000.0f;
        float m_CascadeBias[MAX_ATLAS_CASCADES] = {-0.0035f, -0.0035f, -0.0035f, -0.0035f};
        // Kept, and rebuilds the rasteriser states; no polygon offset uses it.
        float m_SlopeBias[2] = {1.1f, 4.0f};
        LightProjectionFit m_CascadeLightProjFit[MAX_ATLAS_CASCADES] = {VIEW_FRUSTUM_FIT, VIEW_FRUSTUM_FIT,
                                                                         VIEW_FRUSTUM_FIT, VIEW_FRUSTUM_FIT};
        math::MATRIX_PROJECTION_RANGE m_ProjectionRange = math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE;
        float m_ShadowStrength = 1.0f;
        bool m_UseTextureBasedCascadeSelection = false;
        bool m_EnableCascadeUpdateIntervals = true;

        // A one-texel border on each side of every cascade.
        uint32_t GetUseableCascadeResolution() const { return m_ShadowMapCascadeRes - 2; }
    };

    // The "SunlightShadows" uniform block.
    struct ShaderConsts {
        math::Vector4T<float> m_cascadeFrustumViewDepths;
        math::Vector4T<float> m_mappingParams;
        math::Vector4T<float> m_sunlightFadeAttenParams;
        math::Vector4T<float> m_sunlightProjTexMatScale[MAX_ATLAS_CASCADES];
        math::Vector4T<float> m_sunlightProjTexMatOffset[MAX_ATLAS_CASCADES];
        math::Matrix44T<float> m_sunlightViewProjTexMatrix[MAX_ATLAS_CASCADES];
        math::Vector4T<float> m_cascadeWorldBoundingSpheres[MAX_ATLAS_CASCADES];
        math::Vector4T<float> m_cascadeMinAtlasExtents[MAX_ATLAS_CASCADES];
        math::Vector4T<float> m_cascadeMaxAtlasExtents[MAX_ATLAS_CASCADES];
        math::Vector4T<float> m_cascadeSplitSelectionFlags;
        math::Vector3T<float> m_sunlightShadowsDummy;
        float m_lowShadowQualityDepth = 0.0f;
    };

    // Makes cascade `index` of the manager; the engine's passes install theirs.
    using CascadeFactory = std::unique_ptr<ShadowMapCascadeBase> (*)(unsigned index, DirLightCsmManager& manager,
                                                                     render::RenderTargetsManager* renderTargets,
                                                                     ThreadPool* threadPool);

    // Four cascades, indices 0 to 3, whatever the cascade count; without a
    // factory they are plain records. No rendering resources yet.
    explicit DirLightCsmManager(render::RenderTargetsManager* renderTargetsManager = nullptr,
                                ThreadPool* threadPool = nullptr, CascadeFactory factory = nullptr);
    virtual ~DirLightCsmManager();
    DirLightCsmManager(const DirLightCsmManager&) = delete;
    DirLightCsmManager& operator=(const DirLightCsmManager&) = delete;

    // States, samplers and the atlas, then the configuration, which is kept
    // as given. On failure everything is released and false returned.
    bool Initialise(const Config& config);
    void Destroy() { DestroyRenderingResources(); }
    bool CreateRenderingResources(uint32_t atlasSide, uint32_t depthBits);
    void DestroyRenderingResources();
    bool CreateRasterizerStates();
    bool CreateSamplerStates();
    // Kept within 256 to 8192; more asserts. Remakes the atlas.
    bool SetShadowMapCascadeRes(uint32_t cascadeRes, uint32_t depthBits);
    bool CreateRenderTargets(uint32_t atlasSide, uint32_t depthBits);
    // Each cascade's viewport: its quadrant less a one-texel border.
    void UpdateCascadeRenderTargetData();
    // The fitting parameters, without remaking resources.
    void ApplyConfig(const Config& config);

    // Kept within 1 to MAX_ATLAS_CASCADES; more asserts.
    void SetCascadeCount(unsigned count);
    void SetCascadeSplitWeight(float weight) { m_config.m_CascadeSplitWeight = weight; }
    void SetCascadeNearClip(float nearClip) { m_config.m_CascadeNearClip = nearClip; }
    void SetCascadeFarClip(float farClip) { m_config.m_CascadeFarClip = farClip; }
    void SetCascadeFadeRangeScale(float scale) { m_config.m_CascadeFadeRangeScale = scale; }
    void SetLightCamNearClipOffset(float offset) { m_config.m_LightCamNearClipOffset = offset; }
    void SetCascadeLightProjFit(unsigned cascade, LightProjectionFit fit);
    // Rebuilds the four clip-to-texture matrices.
    void SetCascadeBias(unsigned cascade, float bias);
    void SetProjectionRange(math::MATRIX_PROJECTION_RANGE range) { m_config.m_ProjectionRange = range; }
    // Kept within 0 to 1.
    void SetShadowStrength(float strength);
    void SetSlopeBias(float a, float b);

    const Config& GetConfig() const { return m_config; }
    // The active cascades: the configured count within 1 to 4.
    unsigned GetCascadeCount() const;
    float GetCascadeSplitWeight() const { return m_config.m_CascadeSplitWeight; }
    float GetCascadeNearClip() const { return m_config.m_CascadeNearClip; }
    float GetCascadeFarClip() const { return m_config.m_CascadeFarClip; }
    float GetMaxShadowDistance() const { return m_config.m_CascadeFarClip; }
    float GetCascadeFadeRangeScale() const { return m_config.m_CascadeFadeRangeScale; }
    float GetLightCamNearClipOffset() const { return m_config.m_LightCamNearClipOffset; }
    LightProjectionFit GetCascadeLightProjFit(unsigned cascade) const;
    math::MATRIX_PROJECTION_RANGE GetProjectionRange() const { return m_config.m_ProjectionRange; }
    float GetShadowStrength() const;
    bool UpdatePaused() const { return m_pauseUpdate; }
    void SetUpdatePaused(bool paused) { m_pauseUpdate = paused; }

    // Cascade 0 to 3; a larger index asserts.
    ShadowMapCascadeBase& GetShadowMapCascade(unsigned iCascade);
    const ShadowMapCascadeBase& GetShadowMapCascade(unsigned iCascade) const;

    // The side of one cascade's quadrant of the atlas, in texels.
    unsigned GetShadowMapCascadeRes() const { return m_atlasSide / 2; }
    unsigned GetShadowMapAtlasSide() const { return m_atlasSide; }
    render::Viewport GetShadowMapAtlasViewport() const;
    const shared_ptr<render::RenderTargets>& GetShadowMapAtlasRT() const { return m_atlasRT; }
    const render::Texture* GetShadowDepthMapAtlas() const;
    // Null when the atlas has no translucency map.
    const render::Texture* GetShadowTranslucencyMapAtlas() const;
    const math::Matrix44T<float>& GetShadowMapClip2TexMat(unsigned cascade) const;
    // The rasteriser state of a cull mode (render::CullMode).
    const render::RasteriserState& GetShadowPassRS(uint32_t cullMode) const;
    const math::Matrix44T<float>& GetLightViewMatrix() const { return m_lightViewMatrix; }
    const math::Matrix44T<float>& GetCameraViewMatrix() const { return m_cameraViewMatrix; }
    const std::array<float, MAX_ATLAS_CASCADES>& GetSplitDistances() const { return m_splitDistances; }
    // The union of the active cascades' world boxes.
    math::AABB GetCascadesWorldSpaceAABB() const;
    void GetShadowMapAtlasRenderTargetData(RenderTargetData& data) const;

    // Once a frame before the shadow passes: the light view, the split
    // distances and each active cascade's fit, unless paused. A cascade
    // whose frame counter has not reached its update interval keeps its
    // last fit and is not drawn, when skipping is allowed.
    void Update(const ViewTransforms& camera, const math::Vector3T<float>& lightDirection,
                std::array<uint32_t, MAX_ATLAS_CASCADES>& frameCounters, bool allowSkip);
    void GetShaderConsts(ShaderConsts& consts) const;

    void RenderDebug() const;
    void RegisterTweaks(tweak::Container& group, const char* name);

    bool m_showShadowMapDepth = false;
    bool m_showShadowMapTranslucency = false;
    bool m_showCascadeProjections = false;
    bool m_showCascadeBoundingSpheres = false;

private:
    void UpdateLightViewMat(const math::Vector3T<float>& lightDirection, const math::Vector3T<float>& eye);
    void UpdateShadowMapClip2TexMat(const float (&biases)[MAX_ATLAS_CASCADES]);

    math::Matrix44T<float> m_lightViewMatrix;
    math::Matrix44T<float> m_cameraViewMatrix;
    math::Matrix44T<float> m_clip2TexMat[MAX_ATLAS_CASCADES];
    render::RasteriserState m_rasteriserStates[4];
    render::SamplerState m_shadowSampler;
    render::SamplerState m_translucencySampler;
    shared_ptr<render::RenderTargets> m_atlasRT;
    unsigned m_atlasSide = 2 * 1024;
    float m_atlasTexelSize = 1.0f / float(2 * 1024);
    std::unique_ptr<ShadowMapCascadeBase> m_cascades[MAX_ATLAS_CASCADES];
    std::array<float, MAX_ATLAS_CASCADES> m_splitDistances{};
    Config m_config;
    render::RenderTargetsManager* m_renderTargetsManager;
    bool m_pauseUpdate = false;
};

static_assert(sizeof(DirLightCsmManager::ShaderConsts) == 656, "the SunlightShadows block");

}  // namespace tvk::graphics
