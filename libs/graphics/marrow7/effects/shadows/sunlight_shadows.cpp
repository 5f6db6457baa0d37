/*
 * Drives the sun's cascaded shadow maps: a quality picks the configuration, Update brings
 * strength, light view and cascade constants up to date, and each draw then binds them with the
 * atlases. The constants live in two blocks, one for the vertex stage and one for the pixel stage,
 * with copies in memory that also feed shaders where uniform buffers are not supported. A stack of
 * configurations lets a caller override the quality's own for a while and return to it. Update has
 * to run before the draws that read its values, and Initialise before any binding.
 */
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/renderpasses/shadow_map_cascade.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/utils/format.h"
#include "tvl/string/hashed_string.h"
#include "tweaky/container_group.h"

namespace tvk::graphics {

SunlightShadows::SunlightShadows(MW7Core& core, int constSlot, int viewTransformSlot)
    : m_core(core),
      m_constBufferSlot(constSlot),
      m_csmManager(&core.GetRenderTargetsManager(), &core.GetImmediateThreadPool(), &ShadowMapCascade::Factory),
      m_viewTransformBufferSlot(viewTransformSlot) {
    // Room for the quality's configuration and one override without a new allocation; deeper
    // nesting still works.
    m_configStack.reserve(2);
}

SunlightShadows::~SunlightShadows() = default;

bool SunlightShadows::Initialise() {
    m_shadowMapTextureSlot = m_core.GetPSTextureSlotManager().RegisterSlotID(SHADOW_MAP_SLOT_ID);
    m_translucencyMapTextureSlot = m_core.GetPSTextureSlotManager().RegisterSlotID(TRANSLUCENCY_MAP_SLOT_ID);
    if (m_shadowMapTextureSlot == -1 || m_translucencyMapTextureSlot == -1) return false;
    return CreateRenderingResources();
}

// The copy is stored even without a buffer, because the path with single uniforms reads it
// directly and a buffer created later starts from it.
void SunlightShadows::SetSunlightViewTransform(const math::Matrix44T<float>& transform) {
    m_sunlightViewTransform = transform;
    if (m_viewTransformBuffer.IsCreated()) {
        m_viewTransformBuffer.Update(0, sizeof(m_sunlightViewTransform), &m_sunlightViewTransform,
                                     EFFECT_BUFFER_UPDATE_NOW);
    }
}

// Each buffer is checked on its own, so a call after a partial failure creates just the one still
// absent. Without uniform buffers there is nothing to create, which is a success.
bool SunlightShadows::CreateRenderingResources() {
    if (!EffectUniformBuffersSupported()) return true;
    if (!m_constBuffer.IsCreated() &&
        !m_constBuffer.Create(sizeof(m_shaderConsts), render::DYNAMIC_BUFFER, &m_shaderConsts)) {
        return false;
    }
    if (m_viewTransformBuffer.IsCreated()) return true;
    return m_viewTransformBuffer.Create(sizeof(m_sunlightViewTransform), render::DYNAMIC_BUFFER,
                                        &m_sunlightViewTransform);
}

void SunlightShadows::DestroyRenderingResources() {
    m_constBuffer.Destroy();
    m_viewTransformBuffer.Destroy();
}

bool SunlightShadows::OnQualityChange(GraphicsQuality quality) {
    if (!IsSupported()) return false;
    // Overrides pushed under the old quality are dropped with it. After NONE the stack stays
    // empty, so GetCurrentConfig must not be called until another quality is set.
    m_configStack.clear();
    if (quality == GRAPHICS_QUALITY_NONE) {
        // Released with the other modules' resources; nothing to draw into.
        m_csmManager.Destroy();
        return true;
    }
    TVK_ASSERT_MSG(quality >= GRAPHICS_QUALITY_LOW && quality <= GRAPHICS_QUALITY_ULTRA,
                   "libs/graphics/marrow7/effects/shadows/SunlightShadows: unknown quality");
    if (quality < GRAPHICS_QUALITY_LOW || quality > GRAPHICS_QUALITY_ULTRA) return false;
    struct Level {
        uint32_t maxDepthBits, cascadeRes, cascadeCount;
        float farClip;
        LightProjectionFit fit;
    };
    // The quality is the index, so the rows must stand in the order LOW to ULTRA. LOW splits a
    // range up to 10000 into 2 cascades of 1024, ULTRA one up to 25000 into 4 of 2048.
    static const Level levels[] = {
        {16, 1024, 2, 10000.0f, BOUNDING_SPHERE_FIT},
        {16, 1024, 3, 12500.0f, BOUNDING_SPHERE_FIT},
        {16, 1024, 4, 17500.0f, VIEW_FRUSTUM_FIT},
        {24, 2048, 4, 25000.0f, VIEW_FRUSTUM_FIT},
    };
    const Level& level = levels[quality];
    DirLightCsmManager::Config config;
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    // The row's depth bits are a request that is matched against the device's capabilities; with
    // no device the request is taken as it stands.
    config.m_ShadowMapDepthBits =
        device != nullptr ? render::GetMaxDepthBufferBits(device->GetDeviceCaps(), level.maxDepthBits)
                          : level.maxDepthBits;
    config.m_ShadowMapCascadeRes = level.cascadeRes;
    config.m_CascadeCount = level.cascadeCount;
    config.m_CascadeFarClip = level.farClip;
    // The later cascades get longer update intervals, 2 and 3 against 1 for the first two, and
    // their bias shrinks from -0.0065 to -0.0045. The loop fills the entries of unused cascades
    // too, so at LOW, with 2 cascades, the rest of the configuration still holds defined values.
    const uint32_t intervals[MAX_ATLAS_CASCADES] = {1, 1, 2, 3};
    const float biases[MAX_ATLAS_CASCADES] = {-0.0065f, -0.0055f, -0.005f, -0.0045f};
    for (unsigned i = 0; i < MAX_ATLAS_CASCADES; ++i) {
        config.m_CascadeLightProjFit[i] = level.fit;
        config.m_CascadeUpdateInterval[i] = intervals[i];
        config.m_CascadeBias[i] = biases[i];
    }
    config.m_CascadeBaseSplitWeight = 0.55f;
    config.m_CascadeSplitWeight = 0.55f;
    // Together with the row's far clip this sets the range that the cascades divide: 5 to 10000 at
    // LOW.
    config.m_CascadeNearClip = 5.0f;
    config.m_LightCamNearClipOffset = -10000.0f;
    config.m_ShadowStrength = 1.0f;
    // The configuration becomes the bottom of the stack before the check for held targets, so
    // GetCurrentConfig already answers with the new quality while the atlas is waiting.
    m_configStack.push_back(config);
    // The old atlas is released before a new one is made, which keeps the two from taking up
    // memory at once.
    m_csmManager.Destroy();
    // The atlas (64 MiB at the highest quality) waits for the core's first
    // frame; the quality is kept.
    if (m_core.AreLargeTargetsHeld()) return true;
    if (!m_csmManager.Initialise(config)) return false;
    // The cascades are there only once the manager is initialised, and a rebuild makes them anew,
    // so occlusion testing has to be switched on again each time.
    for (unsigned i = 0; i < m_csmManager.GetCascadeCount(); ++i) {
        m_csmManager.GetShadowMapCascade(i).SetCascadeOcclusionTestEnabled(true);
    }
    // A default matrix replaces the view of the old light setup until the next Update takes the
    // manager's own.
    SetSunlightViewTransform(math::Matrix44T<float>());
    return true;
}

// Repeats the quality change, now past the check for held targets. The stack is rebuilt on the
// way, so an override pushed during the wait is dropped. With NONE there is nothing to make.
bool SunlightShadows::OnLargeTargetsReleased() {
    return GetQuality() == GRAPHICS_QUALITY_NONE || OnQualityChange(GetQuality());
}

// The order matters: the manager gets this frame's strength before UpdateShaderConstants reads its
// constants, otherwise the uploaded block would lag a fading strength by one update.
void SunlightShadows::Update() {
    const uint64_t t = m_core.GetEffectManager().TransitionTime();
    m_csmManager.SetShadowStrength(m_sunlightShadowStrength.GetValue(t));
    SetSunlightViewTransform(m_csmManager.GetLightViewMatrix());
    UpdateShaderConstants();
}

void SunlightShadows::UpdateShaderConstants() {
    m_csmManager.GetShaderConsts(m_shaderConsts);
    if (m_constBuffer.IsCreated()) {
        m_constBuffer.Update(0, sizeof(m_shaderConsts), &m_shaderConsts, EFFECT_BUFFER_UPDATE_NOW);
    }
}

// Starts the transition and hands its value at nowMs to the manager at once, without waiting for
// Update. The time must come from the same clock as the effect manager's TransitionTime, since
// Update evaluates the transition with that.
void SunlightShadows::SetSunlightShadowStrength(float strength, int64_t durationMs, uint64_t nowMs) {
    m_sunlightShadowStrength.SetValue(strength, durationMs, nowMs);
    m_csmManager.SetShadowStrength(m_sunlightShadowStrength.GetValue(nowMs));
}

// The stored copy is what gets applied, so the top of the stack and the manager agree. Pushing can
// move the stack's storage, so a reference from GetCurrentConfig must not be kept across it.
void SunlightShadows::PushConfig(const DirLightCsmManager::Config& config) {
    m_configStack.push_back(config);
    m_csmManager.ApplyConfig(m_configStack.back());
}

void SunlightShadows::PopConfig() {
    // The bottom entry belongs to the quality and stays: with the quality's A and an override B,
    // one pop applies A again and a second pop does nothing.
    if (m_configStack.size() < 2) return;
    m_configStack.pop_back();
    m_csmManager.ApplyConfig(m_configStack.back());
}

const DirLightCsmManager::Config& SunlightShadows::GetCurrentConfig() const {
    TVK_ASSERT(!m_configStack.empty());
    // With an empty stack the manager's own configuration is the fallback, so a valid reference is
    // returned even where the assert does not stop the program.
    return m_configStack.empty() ? m_csmManager.GetConfig() : m_configStack.back();
}

// Both slot numbers must match those used in SetShaderConstantsDirect, where the buffers are put
// in place.
void SunlightShadows::BindConstBufferToShader(render::ShaderProgram& program) const {
    if (!EffectUniformBuffersSupported()) return;
    static const HashedString constBlock("SunlightShadows");
    static const HashedString viewTransformBlock("SunlightViewTransform");
    program.BindConstBufferSlot(unsigned(m_constBufferSlot), constBlock, sizeof(m_shaderConsts));
    program.BindConstBufferSlot(unsigned(m_viewTransformBufferSlot), viewTransformBlock,
                                sizeof(m_sunlightViewTransform));
}

void SunlightShadows::SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                                         Shader& shader) const {
    // Such a shader takes its sun shadow from the screen-space buffer, so the cascades need not be
    // bound. SetShaderConstantsDirect has no such test and binds them for whatever program it is
    // given.
    if (shader.GetEffects().Contains(DEFERRED_SHADOWS)) return;
    SetShaderConstantsDirect(state, context, shader.GetProgram());
}

void SunlightShadows::SetShaderConstantsDirect(render::DrawCallState& state, render::RenderContext&,
                                               render::ShaderProgram& program) const {
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    if (EffectUniformBuffersSupported()) {
        // The light's view matrix goes to the vertex stage and the cascade constants to the pixel
        // stage, each in its own slot.
        pipeline.SetVSShaderConstBuffer(uint32_t(m_viewTransformBufferSlot), &m_viewTransformBuffer);
        pipeline.SetPSShaderConstBuffer(uint32_t(m_constBufferSlot), &m_constBuffer);
    } else {
        static const HashedString depths("uCascadeFrustumViewDepths");
        static const HashedString mapping("uMappingParams");
        static const HashedString fade("uSunlightFadeAttenParams");
        static const HashedString scale("uSunlightProjTexMatScale");
        static const HashedString offset("uSunlightProjTexMatOffset");
        static const HashedString viewProjTex("uSunlightViewProjTexMatrix");
        static const HashedString spheres("uCascadeWorldBoundingSpheres");
        static const HashedString minExtents("uCascadeMinAtlasExtents");
        static const HashedString maxExtents("uCascadeMaxAtlasExtents");
        static const HashedString flags("uCascadeSplitSelectionFlags");
        static const HashedString lowQuality("uLowShadowQualityDepth");
        static const HashedString viewMatrix("uSunlightViewMatrix");
        // The single uniforms get the same values the blocks would hold, taken from the copies in
        // memory, so they are as fresh as the last Update. The array uniforms are sent at full
        // length, MAX_ATLAS_CASCADES, even when fewer cascades are in use.
        const DirLightCsmManager::ShaderConsts& c = m_shaderConsts;
        program.SetShaderConstVector4(depths, 1u, &c.m_cascadeFrustumViewDepths);
        program.SetShaderConstVector4(mapping, 1u, &c.m_mappingParams);
        program.SetShaderConstVector4(fade, 1u, &c.m_sunlightFadeAttenParams);
        program.SetShaderConstVector4(scale, MAX_ATLAS_CASCADES, c.m_sunlightProjTexMatScale);
        program.SetShaderConstVector4(offset, MAX_ATLAS_CASCADES, c.m_sunlightProjTexMatOffset);
        program.SetShaderConstMatrix4(viewProjTex, MAX_ATLAS_CASCADES, c.m_sunlightViewProjTexMatrix);
        program.SetShaderConstVector4(spheres, MAX_ATLAS_CASCADES, c.m_cascadeWorldBoundingSpheres);
        program.SetShaderConstVector4(minExtents, MAX_ATLAS_CASCADES, c.m_cascadeMinAtlasExtents);
        program.SetShaderConstVector4(maxExtents, MAX_ATLAS_CASCADES, c.m_cascadeMaxAtlasExtents);
        program.SetShaderConstVector4(flags, 1u, &c.m_cascadeSplitSelectionFlags);
        program.SetShaderConstFloat1(lowQuality, c.m_lowShadowQualityDepth);
        program.SetShaderConstMatrix4(viewMatrix, 1u, &m_sunlightViewTransform);
    }
    static const HashedString shadowMap("uSunlightShadowMap");
    static const HashedString translucencyMap("uSunlightShadowTranslucencyMap");
    // Each atlas is bound only if it exists, and the two are tested apart, so depth shadows work
    // without a translucency atlas. While large targets are held back, neither need be there.
    if (const render::Texture* depth = m_csmManager.GetShadowDepthMapAtlas()) {
        pipeline.SetPSTextureSamplerPair(uint32_t(m_shadowMapTextureSlot), depth,
                                         program.GetUniformLocationIndex(shadowMap), nullptr, true);
    }
    if (const render::Texture* translucency = m_csmManager.GetShadowTranslucencyMapAtlas()) {
        pipeline.SetPSTextureSamplerPair(uint32_t(m_translucencyMapTextureSlot), translucency,
                                         program.GetUniformLocationIndex(translucencyMap), nullptr, true);
    }
}

void SunlightShadows::RenderDebug(const render::Viewport&) const { m_csmManager.RenderDebug(); }

void SunlightShadows::InitialiseTweakVars(tweak::Container& group, EffectManager&) {
    m_csmManager.RegisterTweaks(group, "Sunlight Shadows");
}

// Finds or adds the page and passes it to the other overload, which registers the manager's
// controls on it.
void SunlightShadows::InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) {
    InitialiseTweakVars(*group.AddPage("Effects"), effects);
}

}  // namespace tvk::graphics
