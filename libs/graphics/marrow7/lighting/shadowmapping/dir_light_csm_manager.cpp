/*
 * Packs the shadow cascades of one directional light into a single square atlas, two by two.
 * Initialise makes the samplers before the atlas, because they are attached to its textures, and
 * applies the config last. Per frame, Update splits the view range and fits each due cascade to
 * its slice; GetShaderConsts then packs what Update left behind, so it has to run afterwards.
 * Setters and tweak controls both write m_config. Cascade i sits in column i & 1 and row i >> 1;
 * viewports, texture matrices, shader constants and debug view each work that out themselves and
 * must agree.
 */
#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"

#include <algorithm>
#include <string>

#include "core/assert.h"
#include "graphics/marrow7/lighting/shadowmapping/shadow_map_utils.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/textures/texture.h"
#include "hal/render/utils/format.h"
#include "hal/render/utils/render_types.h"
#include "logger/logger.h"
#include "math/geometry/rect.h"
#include "math/volumes/capsule3d.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/slider.h"

namespace tvk::graphics {

// Indexed by the numeric value of LightProjectionFit, so the order here must follow the enum.
const char* const gOrthoFrustumFitNames[LIGHT_PROJECTION_FIT_COUNT] = {"VIEW_FRUSTUM_FIT", "CASTER_RECEIVER_FIT",
                                                                        "BOUNDING_SPHERE_FIT"};

const char* const* GetOrthoFrustumFitNames() { return gOrthoFrustumFitNames; }

DirLightCsmManager::DirLightCsmManager(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool,
                                       CascadeFactory factory)
    : m_renderTargetsManager(renderTargetsManager) {
    // All four cascades are made whatever the configured count, so the count can rise later
    // without allocating. The factory receives this manager while it is still being built: later
    // cascades are null and the texture matrices are not yet filled, so it should not call back
    // for either.
    for (unsigned i = 0; i < MAX_ATLAS_CASCADES; ++i) {
        m_cascades[i] = factory != nullptr ? factory(i, *this, renderTargetsManager, threadPool)
                                           : std::make_unique<ShadowMapCascadeBase>(i, this);
        TVK_ASSERT(m_cascades[i] != nullptr);
    }
    // Gives the matrices usable values before the first Update, from the atlas side and biases the
    // members start with.
    UpdateShadowMapClip2TexMat(m_config.m_CascadeBias);
}

DirLightCsmManager::~DirLightCsmManager() { Destroy(); }

// All or nothing for the rendering resources: if the atlas or the samplers fail, whatever was made
// is destroyed again and the rest of the config is not applied. The resolution goes first so that
// the matrices rebuilt by ApplyConfig already use the new atlas side.
bool DirLightCsmManager::Initialise(const Config& config) {
    CreateRasterizerStates();
    const bool samplers = CreateSamplerStates();
    const bool atlas = SetShadowMapCascadeRes(config.m_ShadowMapCascadeRes, config.m_ShadowMapDepthBits);
    if (!(atlas && samplers)) {
        DestroyRenderingResources();
        return false;
    }
    ApplyConfig(config);
    SetSlopeBias(config.m_SlopeBias[0], config.m_SlopeBias[1]);
    // Copies the whole struct to bring over fields that no setter above carries, such as the
    // cascade update intervals. This also puts back the caller's raw cascade count and shadow
    // strength, which is why their getters clamp again.
    m_config = config;
    return true;
}

// The samplers must exist before CreateRenderTargets, which attaches them to the new textures.
// Each step runs even if an earlier one failed; the failures are combined at the end.
bool DirLightCsmManager::CreateRenderingResources(uint32_t atlasSide, uint32_t depthBits) {
    const bool states = CreateRasterizerStates();
    const bool samplers = CreateSamplerStates();
    return CreateRenderTargets(atlasSide, depthBits) && states && samplers;
}

void DirLightCsmManager::DestroyRenderingResources() {
    for (render::RasteriserState& state : m_rasteriserStates) state.Destroy();
    // The targets manager holds a registration of the atlas, so dropping our own reference alone
    // would not withdraw it.
    if (m_atlasRT && m_renderTargetsManager != nullptr) m_renderTargetsManager->Unregister(m_atlasRT);
    m_atlasRT.reset();
    m_shadowSampler.Destroy();
    m_translucencySampler.Destroy();
}

// Builds one state per cull mode, stored under the index that GetShadowPassRS later gets back from
// GetCullModeIndex. Old states are destroyed first, so this can be called again at any time.
bool DirLightCsmManager::CreateRasterizerStates() {
    for (uint32_t i = 0; i < 4; ++i) {
        render::RasteriserStateDesc desc;
        desc.m_CullMode = render::GetCullMode(i);
        desc.m_MultisampleEnable = false;
        m_rasteriserStates[i].Destroy();
        m_rasteriserStates[i].Create(desc);
    }
    return true;
}

// The result speaks for the translucency sampler alone; the shadow sampler comes from the built-in
// states and its creation is not part of the answer.
bool DirLightCsmManager::CreateSamplerStates() {
    m_shadowSampler.Destroy();
    m_translucencySampler.Destroy();
    render::BuiltinStates::CreateShadowSamplerState(m_shadowSampler);
    render::SamplerState::Desc desc;
    // The default description clamps to the edge on every axis.
    desc.m_MinLOD = 0.0f;
    // With both LOD limits at 0, sampling stays on the top mip level.
    desc.m_MaxLOD = 0.0f;
    return m_translucencySampler.Create(desc);
}

// Sets the side of one cascade's quadrant, clamped to the allowed range should execution go on
// past the assert. The atlas is two quadrants wide and high: 1024 gives a 2048 atlas and a texel
// size of 1/2048. The texture matrices also depend on the side, but are not rebuilt here; that
// happens at the next SetCascadeBias or Update.
bool DirLightCsmManager::SetShadowMapCascadeRes(uint32_t cascadeRes, uint32_t depthBits) {
    TVK_ASSERT_MSG(cascadeRes <= MAX_SHADOW_MAP_CASCADE_RES, "shadowMapCascadeRes <= MAX_SHADOW_MAP_CASCADE_RES");
    const uint32_t side = std::clamp(cascadeRes, MIN_SHADOW_MAP_CASCADE_RES, MAX_SHADOW_MAP_CASCADE_RES);
    m_config.m_ShadowMapCascadeRes = side;
    m_atlasSide = 2 * side;
    m_atlasTexelSize = 1.0f / float(m_atlasSide);
    const bool created = CreateRenderTargets(m_atlasSide, depthBits);
    // Repeated here because CreateRenderTargets refreshes the viewports only on success, while the
    // side has changed either way.
    UpdateCascadeRenderTargetData();
    return created;
}

// Replaces the atlas. The old one is unregistered before the new one is registered under the same
// name. Without a targets manager or a render device no atlas is made, and the function warns and
// returns false; the getters then hand out null textures.
bool DirLightCsmManager::CreateRenderTargets(uint32_t atlasSide, uint32_t depthBits) {
    if (m_atlasRT && m_renderTargetsManager != nullptr) m_renderTargetsManager->Unregister(m_atlasRT);
    m_atlasRT.reset();
    if (m_renderTargetsManager != nullptr && render::RenderDevice::InstancePtr() != nullptr) {
        const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
        render::Texture::Desc colour;
        colour.m_Width = atlasSide;
        colour.m_Height = atlasSide;
        colour.m_Format = render::GetAlpha8TextureFormat(caps);
        // Starts as a copy of the colour description so that both targets have the same size; only
        // the format differs.
        render::Texture::Desc depth = colour;
        depth.m_Format = render::GetFormatFromDepthStencilBits(depthBits, 0, false);
        const render::Texture::Desc colours[2] = {colour, colour};
        m_atlasRT = m_renderTargetsManager->Register("DirLightShadowMapAtlas", render::TEXTURE_TYPE_2D, colours, 1,
                                                     depth, 1, true);
    }
    const bool created = m_atlasRT && m_atlasRT->GetDepthStencilTargetTexture() != nullptr;
    if (created) {
        m_atlasRT->GetDepthStencilTargetTexture()->SetSamplerState(m_shadowSampler, false);
        // Colour targets are optional: an atlas with depth alone still counts as created, and just
        // has no translucency map.
        if (m_atlasRT->HasColourTargets()) {
            m_atlasRT->GetColourTargetTextures()[0]->SetSamplerState(m_translucencySampler, false);
        }
        UpdateCascadeRenderTargetData();
    } else {
        m_atlasRT.reset();
        LOG_WARN("Failed to create shadow map atlas depth stencil target textures");
    }
    m_config.m_ShadowMapDepthBits = depthBits;
    return created;
}

// Gives each cascade its quadrant less a border of one texel on every side, which keeps
// neighbouring cascades apart when the shader filters. With a resolution of 1024, cascade 3 starts
// at (1025, 1025) and is 1022 texels wide and high, so it ends at 2047. UpdateShadowMapClip2TexMat
// shrinks its scale by the same border, so change both together.
void DirLightCsmManager::UpdateCascadeRenderTargetData() {
    const int res = int(GetShadowMapCascadeRes());
    for (unsigned i = 0; i < MAX_ATLAS_CASCADES; ++i) {
        render::Viewport viewport{int((i & 1) * unsigned(res)) + 1, int((i >> 1) * unsigned(res)) + 1, res - 2,
                                  res - 2};
        m_cascades[i]->SetShadowMapViewport(viewport);
    }
}

// Carries over the settings that have per-frame effect through their setters, so clamping applies.
// Resolution, depth bits, slope bias and update intervals are not touched here; Initialise deals
// with those.
void DirLightCsmManager::ApplyConfig(const Config& config) {
    SetCascadeCount(config.m_CascadeCount);
    SetCascadeSplitWeight(config.m_CascadeSplitWeight);
    SetCascadeNearClip(config.m_CascadeNearClip);
    SetCascadeFarClip(config.m_CascadeFarClip);
    SetCascadeFadeRangeScale(config.m_CascadeFadeRangeScale);
    SetLightCamNearClipOffset(config.m_LightCamNearClipOffset);
    for (unsigned i = 0; i < MAX_ATLAS_CASCADES; ++i) {
        SetCascadeBias(i, config.m_CascadeBias[i]);
        SetCascadeLightProjFit(i, config.m_CascadeLightProjFit[i]);
    }
    SetShadowStrength(config.m_ShadowStrength);
}

void DirLightCsmManager::SetCascadeCount(unsigned cascadeCount) {
    TVK_ASSERT_MSG(cascadeCount <= MAX_ATLAS_CASCADES, "cascadeCount <= MAX_ATLAS_CASCADES");
    // A count of 0 becomes 1, so there is at least one cascade to fit.
    m_config.m_CascadeCount = std::clamp(cascadeCount, 1u, MAX_ATLAS_CASCADES);
}

// Clamps on reading as well, because the tweak slider and Initialise write the field without going
// through SetCascadeCount; a stored 0 reads as 1.
unsigned DirLightCsmManager::GetCascadeCount() const {
    return std::clamp(m_config.m_CascadeCount, 1u, MAX_ATLAS_CASCADES);
}

void DirLightCsmManager::SetShadowStrength(float strength) {
    m_config.m_ShadowStrength = std::clamp(strength, 0.0f, 1.0f);
}

// Clamped again on reading, since Initialise can store a strength that never passed through the
// setter.
float DirLightCsmManager::GetShadowStrength() const { return std::clamp(m_config.m_ShadowStrength, 0.0f, 1.0f); }

void DirLightCsmManager::SetSlopeBias(float a, float b) {
    m_config.m_SlopeBias[0] = a;
    m_config.m_SlopeBias[1] = b;
    CreateRasterizerStates();
}

// The bias is the depth translation of the cascade's texture matrix, so the matrices are rebuilt
// at once. An index past the last cascade changes nothing.
void DirLightCsmManager::SetCascadeBias(unsigned cascade, float bias) {
    TVK_ASSERT_MSG(cascade < MAX_ATLAS_CASCADES, "iCascade < MAX_ATLAS_CASCADES");
    if (cascade >= MAX_ATLAS_CASCADES) return;
    m_config.m_CascadeBias[cascade] = bias;
    UpdateShadowMapClip2TexMat(m_config.m_CascadeBias);
}

void DirLightCsmManager::SetCascadeLightProjFit(unsigned cascade, LightProjectionFit fit) {
    TVK_ASSERT_MSG(cascade < MAX_ATLAS_CASCADES, "iCascade < MAX_ATLAS_CASCADES");
    if (cascade < MAX_ATLAS_CASCADES) m_config.m_CascadeLightProjFit[cascade] = fit;
}

LightProjectionFit DirLightCsmManager::GetCascadeLightProjFit(unsigned cascade) const {
    TVK_ASSERT_MSG(cascade < MAX_ATLAS_CASCADES, "iCascade < MAX_ATLAS_CASCADES");
    return m_config.m_CascadeLightProjFit[std::min(cascade, MAX_ATLAS_CASCADES - 1)];
}

// An index that gets past the assert is pulled back to the last cascade, so the reference stays
// within the array.
ShadowMapCascadeBase& DirLightCsmManager::GetShadowMapCascade(unsigned iCascade) {
    TVK_ASSERT_MSG(iCascade < MAX_ATLAS_CASCADES, "iCascade < MAX_ATLAS_CASCADES");
    return *m_cascades[std::min(iCascade, MAX_ATLAS_CASCADES - 1)];
}

const ShadowMapCascadeBase& DirLightCsmManager::GetShadowMapCascade(unsigned iCascade) const {
    TVK_ASSERT_MSG(iCascade < MAX_ATLAS_CASCADES, "iCascade < MAX_ATLAS_CASCADES");
    return *m_cascades[std::min(iCascade, MAX_ATLAS_CASCADES - 1)];
}

// Covers the whole atlas, borders included, unlike the inset viewports handed to the cascades.
render::Viewport DirLightCsmManager::GetShadowMapAtlasViewport() const {
    render::Viewport viewport{0, 0, int(m_atlasSide), int(m_atlasSide)};
    return viewport;
}

const render::Texture* DirLightCsmManager::GetShadowDepthMapAtlas() const {
    return m_atlasRT ? m_atlasRT->GetDepthStencilTargetTexture() : nullptr;
}

// Null both when there is no atlas and when the atlas was made without colour targets, so callers
// must test it separately from the depth map.
const render::Texture* DirLightCsmManager::GetShadowTranslucencyMapAtlas() const {
    return m_atlasRT && m_atlasRT->HasColourTargets() ? m_atlasRT->GetColourTargetTextures()[0] : nullptr;
}

const math::Matrix44T<float>& DirLightCsmManager::GetShadowMapClip2TexMat(unsigned cascade) const {
    TVK_ASSERT_MSG(cascade < MAX_ATLAS_CASCADES, "iCascade < MAX_ATLAS_CASCADES");
    return m_clip2TexMat[std::min(cascade, MAX_ATLAS_CASCADES - 1)];
}

// Takes a cull mode value, not an index, and maps it back to the slot CreateRasterizerStates
// filled. An unknown mode that gets past the assert uses slot 0.
const render::RasteriserState& DirLightCsmManager::GetShadowPassRS(uint32_t cullMode) const {
    const uint32_t index = render::GetCullModeIndex(cullMode);
    TVK_ASSERT(index < 4);
    return m_rasteriserStates[index < 4 ? index : 0];
}

// Joins the boxes of the cascades in use; those beyond the count are left out because Update does
// not fit them.
math::AABB DirLightCsmManager::GetCascadesWorldSpaceAABB() const {
    math::AABB bounds;
    for (unsigned i = 0; i < GetCascadeCount(); ++i) bounds.AddAABB(m_cascades[i]->GetWorldSpaceOBB().GetMinimumEnclosingAABB());
    return bounds;
}

void DirLightCsmManager::GetShadowMapAtlasRenderTargetData(RenderTargetData& data) const {
    // A borrowed pointer: null without an atlas, and to be fetched again once the atlas has been
    // recreated.
    data.m_renderTargets = m_atlasRT.get();
    data.m_flags = render::CLEAR_DEPTH;
    data.m_clearColour = math::Vector4T<float>(1.0f, 0.0f, 0.0f, 0.0f);
    data.m_clearDepth = 1.0f;
}

// Puts the light's camera at the viewer's eye, looking along the light. The view therefore travels
// with the viewer, and cascades fitted at different times may hold different light views.
void DirLightCsmManager::UpdateLightViewMat(const math::Vector3T<float>& lightDirection,
                                            const math::Vector3T<float>& eye) {
    math::Matrix44LookAtLH(m_lightViewMatrix, eye, eye + lightDirection * 500.0f, LightUpVector(lightDirection),
                           500.0f);
}

// Builds, per cascade, the matrix from clip space to atlas coordinates, with the translation in
// the last row as for row vectors. A quadrant is 0.5 wide, so its half width is 0.25, less one
// texel for the border. With a 2048 atlas and cascade 1, clip x of -1 lands on 0.75 - 0.25 +
// 1/2048, which is texel 1025, and +1 lands on texel 2047: exactly the cascade's viewport.
void DirLightCsmManager::UpdateShadowMapClip2TexMat(const float (&biases)[MAX_ATLAS_CASCADES]) {
    m_atlasTexelSize = 1.0f / float(m_atlasSide);
    const float s = 0.25f - m_atlasTexelSize;
    for (unsigned i = 0; i < MAX_ATLAS_CASCADES; ++i) {
        math::Matrix44T<float>& m = m_clip2TexMat[i];
        m.m[0] = {s, 0.0f, 0.0f, 0.0f};
        m.m[1] = {0.0f, s, 0.0f, 0.0f};
        m.m[2] = {0.0f, 0.0f, 1.0f, 0.0f};
        m.m[3] = {0.25f + 0.5f * float(i & 1), 0.25f + 0.5f * float(i >> 1), biases[i], 1.0f};
    }
}

void DirLightCsmManager::Update(const ViewTransforms& camera, const math::Vector3T<float>& lightDirection,
                                std::array<uint32_t, MAX_ATLAS_CASCADES>& frameCounters, bool allowSkip) {
    // Pausing freezes the splits, the matrices, the cascade fits and the caller's frame counters
    // together, so the last state can be looked at from elsewhere.
    if (m_pauseUpdate) return;
    // Must precede the loop, since every cascade is fitted with this light view.
    UpdateLightViewMat(lightDirection, camera.GetCameraPos());
    UpdateShadowMapClip2TexMat(m_config.m_CascadeBias);
    m_cameraViewMatrix = camera.GetViewMatrix();
    CalcPracticalCascadeSplitDistances(m_splitDistances, m_config.m_CascadeCount, m_config.m_CascadeNearClip,
                                       m_config.m_CascadeFarClip, m_config.m_CascadeSplitWeight);
    const bool skip = allowSkip && m_config.m_EnableCascadeUpdateIntervals;
    for (unsigned i = 0; i < GetCascadeCount(); ++i) {
        ShadowMapCascadeBase& cascade = *m_cascades[i];
        ++frameCounters[i];
        // The counters belong to the caller and count updates since the cascade was last fitted.
        // With an interval of 3 they reach 1 and 2, which are skipped, then 3, which fits the
        // cascade and returns the counter to 0. An interval of 0 or 1 fits it each time. A skipped
        // cascade is told not to render and gets no new frustum, so its old fit goes on matching
        // its old depths.
        if (skip && frameCounters[i] < m_config.m_CascadeUpdateInterval[i]) {
            cascade.SetMayRender(false);
            continue;
        }
        // Each cascade starts where the one before ends, leaving no gap. The first starts at 0
        // rather than at the configured near clip, which only shapes the splits, so surfaces
        // nearer than that are covered too.
        cascade.SetFrustum(camera, i == 0 ? 0.0f : m_splitDistances[i - 1], m_splitDistances[i], m_lightViewMatrix);
        cascade.SetMayRender(true);
        frameCounters[i] = 0;
    }
}

// Reads the splits and cascade transforms that Update produced.
void DirLightCsmManager::GetShaderConsts(ShaderConsts& c) const {
    const unsigned n = GetCascadeCount();
    const std::array<float, MAX_ATLAS_CASCADES>& split = m_splitDistances;
    const float t = m_atlasTexelSize;
    const float farClip = m_config.m_CascadeFarClip;
    c.m_cascadeFrustumViewDepths = {split[0], split[1], split[2], split[3]};
    c.m_mappingParams = {t, 1.0f / (float(GetShadowMapCascadeRes()) - 2.0f * t), GetShadowStrength(), float(n)};
    // The fade begins part of the way into the last cascade in use. With four cascades, splits 2
    // and 3 at 5000 and 17500 and a scale of 0.1, it starts at 5000 + 12500 * 0.1 = 6250. A single
    // cascade has no earlier split, so its range is measured from 0.
    const float fadeStart = n < 2 ? m_config.m_CascadeFadeRangeScale * split[0]
                                  : split[n - 2] + (split[n - 1] - split[n - 2]) * m_config.m_CascadeFadeRangeScale;
    c.m_sunlightFadeAttenParams = {fadeStart, farClip, 1.0f / (farClip - fadeStart), t};
    // Entries from n onwards are not written and keep whatever the caller's struct held.
    for (unsigned i = 0; i < n; ++i) {
        const ViewTransforms& transforms = m_cascades[i]->GetViewTransforms();
        const math::Matrix44T<float> projTex = transforms.GetProjMatrix() * m_clip2TexMat[i];
        // An orthographic projection followed by the texture matrix only scales and shifts, so the
        // diagonal and the last row are enough to go from light view space to the atlas. The full
        // matrix below starts from world space instead.
        c.m_sunlightProjTexMatScale[i] = {projTex.m[0].x, projTex.m[1].y, projTex.m[2].z, projTex.m[3].w};
        c.m_sunlightProjTexMatOffset[i] = {projTex.m[3].x, projTex.m[3].y, projTex.m[3].z, 0.0f};
        c.m_sunlightViewProjTexMatrix[i] = transforms.GetViewProjMatrix() * m_clip2TexMat[i];
        const math::Sphere& sphere = m_cascades[i]->GetWorldSpaceBoundingSphere();
        // The radius is stored squared, to be compared with a squared distance without a square
        // root.
        c.m_cascadeWorldBoundingSpheres[i] = {sphere.m_centre.x, sphere.m_centre.y, sphere.m_centre.z,
                                              sphere.m_radius * sphere.m_radius};
        const float qu = 0.5f * float(i & 1), qv = 0.5f * float(i >> 1);
        // The first rectangle is the quadrant drawn in its inset form, the second the full
        // quadrant. For cascade 2 in a 2048 atlas the first runs from (1/2048, 0.5 + 1/2048) to
        // (0.5 - 1/2048, 1 - 1/2048).
        c.m_cascadeMinAtlasExtents[i] = {t + qu, t + qv, 0.5f - t + qu, 0.5f - t + qv};
        c.m_cascadeMaxAtlasExtents[i] = {qu, qv, qu + 0.5f, qv + 0.5f};
    }
    // One flag per cascade in use: a count of 3 gives 1, 1, 1, 0.
    const auto flag = [n](unsigned k) { return n > k ? 1.0f : 0.0f; };
    c.m_cascadeSplitSelectionFlags = {flag(0), flag(1), flag(2), flag(3)};
    // The ratio runs from the near clip at 0 to the far clip at 1.
    c.m_lowShadowQualityDepth = m_config.m_CascadeNearClip +
                                (farClip - m_config.m_CascadeNearClip) * m_config.m_LowQualityDepthRatio;
}

void DirLightCsmManager::RenderDebug() const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    static const uint32_t colours[MAX_ATLAS_CASCADES] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    const unsigned n = GetCascadeCount();
    for (unsigned i = 0; i < n; ++i) {
        const float qu = 0.5f * float(i & 1), qv = 0.5f * float(i >> 1);
        // Tiles the previews in the same two by two order as the atlas. Depth and translucency
        // share the rectangle, so with both switched on they cover the same spot.
        const math::Rect<float> rect(0.2f * float(i & 1), 0.2f + 0.2f * float(i >> 1), 0.2f, 0.2f);
        const math::Vector2T<float> uvMin(qu, qv), uvMax(qu + 0.5f, qv + 0.5f);
        const DebugDataBasic white(0xFFFFFFFFu, 0);
        if (m_showShadowMapDepth && GetShadowDepthMapAtlas() != nullptr) {
            collector->AddImage2D(GetShadowDepthMapAtlas(), rect, uvMin, uvMax, false, true, false, white);
        }
        if (m_showShadowMapTranslucency && GetShadowTranslucencyMapAtlas() != nullptr) {
            collector->AddImage2D(GetShadowTranslucencyMapAtlas(), rect, uvMin, uvMax, false, false, false, white);
        }
        const ShadowMapCascadeBase& cascade = *m_cascades[i];
        if (m_showCascadeProjections) {
            // The orthographic box back in the world.
            math::Matrix44T<float> inverseView;
            math::Matrix44Inverse(inverseView, static_cast<float*>(nullptr),
                                  cascade.GetViewTransforms().GetViewMatrix());
            math::OBB box;
            box.Set(math::AABB(cascade.GetLightOrthProjMin().GetXYZ(), cascade.GetLightOrthProjMax().GetXYZ()));
            // The box is aligned to the light's axes, so in the world it is generally turned,
            // hence an OBB.
            box.Transform(inverseView);
            collector->AddOBB(box, DebugDataBasic(colours[i], 0));
        }
        if (m_showCascadeBoundingSpheres) {
            collector->AddSphere(cascade.GetWorldSpaceBoundingSphere(), DebugDataBasic(colours[i], 0));
        }
    }
}

// The controls keep pointers and references into this manager and its config, so they must not be
// used after the manager is gone.
void DirLightCsmManager::RegisterTweaks(tweak::Container& group, const char* name) {
    shared_ptr<tweak::Container> container = group.AddGroup(name);
    shared_ptr<tweak::Container> debug = container->AddGroup("DEBUG");
    debug->AddCheckBox("Show Shadow Map Depth", m_showShadowMapDepth);
    debug->AddCheckBox("Show Shadow Map Translucency", m_showShadowMapTranslucency);
    debug->AddCheckBox("Show Cascade Projections", m_showCascadeProjections);
    debug->AddCheckBox("Show Cascade Bounding Sphere", m_showCascadeBoundingSpheres);
    debug->AddCheckBox("Pause Update", m_pauseUpdate);

    shared_ptr<tweak::Container> config = container->AddGroup("CONFIG");
    Config& c = m_config;
    for (unsigned i = 0; i < MAX_ATLAS_CASCADES; ++i) {
        // The fit by its index in gOrthoFrustumFitNames.
        const std::string label = "Cascade " + std::to_string(i) + " Frustum Fit";
        // The loop index is captured by value, as the callback runs long after the loop has ended.
        config->AddSlider(label.c_str(), 0.0f, float(LIGHT_PROJECTION_FIT_COUNT - 1), 1.0f,
                          [&c, i](const tweak::Event& event) {
                              auto* slider = static_cast<tweak::Slider*>(event.control.get());
                              if (event.name == tweak::Event::Changed) {
                                  // The slider holds a float; adding a half before the cast rounds
                                  // it, so 1.9999 selects 2 and not 1.
                                  c.m_CascadeLightProjFit[i] = LightProjectionFit(int(slider->GetCurrentValue() + 0.5f));
                              } else if (event.name == tweak::Event::Shown) {
                                  // Reads the config back when the control is shown, since a
                                  // setter may have changed it meanwhile.
                                  slider->SetSlider(float(c.m_CascadeLightProjFit[i]));
                              }
                          });
    }
    config->AddCheckBox("Use Texture-based Cascade Selection", c.m_UseTextureBasedCascadeSelection);
    config->AddSlider("Cascade Count", 0.0f, float(MAX_ATLAS_CASCADES), 1.0f, [&c](const tweak::Event& event) {
        auto* slider = static_cast<tweak::Slider*>(event.control.get());
        if (event.name == tweak::Event::Changed) {
            c.m_CascadeCount = uint32_t(slider->GetCurrentValue() + 0.5f);
        } else if (event.name == tweak::Event::Shown) {
            slider->SetSlider(float(c.m_CascadeCount));
        }
    });
    config->AddSlider("Cascade Base Split Weight", 0.0f, 1.0f, 0.01f, &c.m_CascadeBaseSplitWeight);
    config->AddSlider("NearClip Plane", 0.0f, 1000.0f, 1.0f, &c.m_CascadeNearClip);
    config->AddSlider("FarClip Plane", 0.0f, 25000.0f, 1.0f, &c.m_CascadeFarClip);
    config->AddSlider("Low Quality Depth Ratio", 0.0f, 1.0f, 0.01f, &c.m_LowQualityDepthRatio);
    for (unsigned i = 0; i < MAX_ATLAS_CASCADES; ++i) {
        const std::string label = "Cascade " + std::to_string(i) + " Bias";
        // The slider writes the bias directly, bypassing SetCascadeBias, so the callback has to
        // rebuild the matrices itself.
        config->AddSlider(label.c_str(), -1.0f, 0.0f, 0.0001f, &c.m_CascadeBias[i],
                          [this](const tweak::Event&) { UpdateShadowMapClip2TexMat(m_config.m_CascadeBias); });
    }
    config->AddSlider("Light Camera Near Clip Offset", -150000.0f, 0.0f, 10.0f, &c.m_LightCamNearClipOffset);
    config->AddSlider("Shadow Strength", 0.0f, 1.0f, 0.0001f, &c.m_ShadowStrength);
    config->AddSlider("Shader Fade Range Scale", 0.0f, 1.0f, 0.001f, &c.m_CascadeFadeRangeScale);
}

}  // namespace tvk::graphics
