/*
 * Turns a graphics quality into a configuration of the point-light shadow maps and carries their
 * results to the shaders. OnQualityChange rebuilds the manager, UpdateShaderConstants gathers the
 * constants of the active lights into one array and uploads it, and the draw calls then bind that
 * buffer and the depth atlas. The array is the shared state: it is cleared on a quality change and
 * filled again by light id. Updating has to follow the drawing of the faces, and binding relies on
 * the slot claimed in Initialise.
 */
#include "graphics/marrow7/effects/shadows/point_light_shadows.h"

#include "core/assert.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shared/light_fragments.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/renderpasses/point_light_sm_pass.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "tvl/string/hashed_string.h"
#include "tweaky/container_group.h"

namespace tvk::graphics {

PointLightShadows::PointLightShadows(MW7Core& core, int constSlot)
    : m_core(core),
      m_constBufferSlot(constSlot),
      m_pointLightSMManager(&core.GetRenderTargetsManager(), &core.GetRenderToTexture(), &PointLightSMPass::Factory) {}

PointLightShadows::~PointLightShadows() = default;

// The buffer is created even when no texture slot was free; the slot is judged only in the result.
bool PointLightShadows::Initialise() {
    m_shadowMapTextureSlot = m_core.GetPSTextureSlotManager().RegisterSlotID(SHADOW_MAP_SLOT_ID);
    const bool created = CreateRenderingResources();
    return created && m_shadowMapTextureSlot != -1;
}

bool PointLightShadows::IsSupported() const {
    // The pointer form is used because this may be asked while there is no device, which counts as
    // unsupported.
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    if (device == nullptr) return false;
    const render::RenderDeviceCaps& caps = device->GetDeviceCaps();
    return caps.m_UniformBuffers && caps.m_HardwarePCF &&
           device->GetGpuMemoryProfile().m_Profile >= render::GpuMemoryProfile::HIGH;
}

// Having no uniform buffers leaves nothing to create and is a success, as is a buffer that already
// exists, so repeated calls are harmless. A new buffer starts with the current contents of the
// array, which survive DestroyRenderingResources.
bool PointLightShadows::CreateRenderingResources() {
    if (!EffectUniformBuffersSupported()) return true;
    if (m_constBuffer.IsCreated()) return true;
    return m_constBuffer.Create(sizeof(m_shaderConsts), render::DYNAMIC_BUFFER, m_shaderConsts.data());
}

void PointLightShadows::DestroyRenderingResources() { m_constBuffer.Destroy(); }

bool PointLightShadows::OnQualityChange(GraphicsQuality quality) {
    if (!IsSupported()) return false;
    // UpdateShaderConstants writes only the entries of active lights, so without this an entry
    // from the old configuration could stay until its id was used again. The cleared values reach
    // the buffer with the next update.
    for (PointLightSM::ShaderConsts& consts : m_shaderConsts) consts.Clear();
    if (quality == GRAPHICS_QUALITY_NONE) {
        // Released with the other modules' resources; nothing to draw into.
        m_pointLightSMManager.Destroy();
        return true;
    }
    TVK_ASSERT_MSG(quality >= GRAPHICS_QUALITY_LOW && quality <= GRAPHICS_QUALITY_ULTRA,
                   "libs/graphics/marrow7/effects/shadows/PointLightShadows: unknown quality");
    if (quality < GRAPHICS_QUALITY_LOW || quality > GRAPHICS_QUALITY_ULTRA) return false;
    struct Level {
        uint32_t lights, lods, faceRes;
        float maxViewDistance;
        ShadowMapFilter filter;
    };
    // The quality itself is the index, so the rows must stand in the order LOW to ULTRA. Each step
    // keeps or raises every cost: LOW has 2 lights with faces of 256 reaching 10000, ULTRA 4
    // lights with faces of 512 reaching 25000.
    static const Level levels[] = {
        {2, 2, 256, 10000.0f, SHADOW_MAP_FILTER_POISSON_8},
        {2, 3, 256, 12500.0f, SHADOW_MAP_FILTER_POISSON_8},
        {3, 3, 512, 50000.0f / 3.0f, SHADOW_MAP_FILTER_POISSON_12},
        {4, 4, 512, 25000.0f, SHADOW_MAP_FILTER_POISSON_12},
    };
    const Level& level = levels[quality];
    PointLightSMManager::Config config;
    config.m_maxShadowCastingPointLights = level.lights;
    config.m_maxPointLightShadowMapLODs = level.lods;
    config.m_shadowCubeMapFaceRes = level.faceRes;
    config.m_maxViewDistance = level.maxViewDistance;
    config.m_shadowMapFilter = uint32_t(level.filter);
    // The filter is set outside the manager and before the check for held targets, so it already
    // matches the quality while the atlas is still waiting.
    PointLightShadowMapping::SetDiskFilter(level.filter);
    // The old atlas goes before the new one is made, so the two need not fit in memory together.
    m_pointLightSMManager.Destroy();
    // The atlas waits for the core's first frame; the quality is kept.
    if (m_core.AreLargeTargetsHeld()) return true;
    return m_pointLightSMManager.Init(config);
}

// Runs the whole quality change again with the kept quality, this time past the check for held
// targets. With NONE there is no atlas to make, and that counts as success.
bool PointLightShadows::OnLargeTargetsReleased() {
    return GetQuality() == GRAPHICS_QUALITY_NONE || OnQualityChange(GetQuality());
}

void PointLightShadows::UpdateShaderConstants() {
    if (!EffectUniformBuffersSupported()) return;
    const PointLightSMManager::Config& config = m_pointLightSMManager.GetConfig();
    // The start of the fade is stored as a fraction of the view distance: with a distance of
    // 10000, a fraction of 0.8 would start it at 8000.
    const float fadeStart = config.m_maxViewDistance * config.m_startFadeDistance;
    for (const PointLightSM* pointLightSM : m_pointLightSMManager.GetActivePointLightSMs()) {
        TVK_ASSERT_MSG(pointLightSM != nullptr, "pointLightSM != nullptr");
        if (pointLightSM == nullptr) continue;
        // The id picks the entry in the array and in the shader's block. It is checked while still
        // signed, since a negative id cast to size_t would become a huge index.
        const int32_t id = pointLightSM->GetID();
        TVK_ASSERT(id >= 0 && id < int32_t(MAX_SHADOW_CASTING_POINT_LIGHTS));
        if (id < 0 || id >= int32_t(MAX_SHADOW_CASTING_POINT_LIGHTS)) continue;
        pointLightSM->GetShaderConsts(m_shaderConsts[size_t(id)], fadeStart, config.m_maxViewDistance);
    }
    // The whole block is uploaded once after the loop, even when no light is active.
    if (m_constBuffer.IsCreated()) {
        m_constBuffer.Update(0, sizeof(m_shaderConsts), m_shaderConsts.data(), EFFECT_BUFFER_UPDATE_NOW);
    }
}

// Ties the named block of the program to the slot that SetShaderConstantsDirect later puts the
// buffer in; the two must use the same number.
void PointLightShadows::BindConstBufferToShader(render::ShaderProgram& program) const {
    if (!EffectUniformBuffersSupported()) return;
    static const HashedString block("PointLightShadows");
    program.BindConstBufferSlot(unsigned(m_constBufferSlot), block, sizeof(m_shaderConsts));
}

void PointLightShadows::SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                                           Shader& shader) const {
    SetShaderConstantsDirect(state, context, shader.GetProgram());
}

void PointLightShadows::SetShaderConstantsDirect(render::DrawCallState& state, render::RenderContext&,
                                                 render::ShaderProgram& program) const {
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    if (EffectUniformBuffersSupported()) {
        pipeline.SetPSShaderConstBuffer(uint32_t(m_constBufferSlot), &m_constBuffer);
    }
    static const HashedString shadowMap("uPointLightShadowMap");
    // There may be no atlas, for instance while large targets are held back; the texture unit is
    // then left as it was.
    if (const render::Texture* depth = m_pointLightSMManager.GetShadowCubeMapAtlasDepthTexture()) {
        pipeline.SetPSTextureSamplerPair(uint32_t(m_shadowMapTextureSlot), depth,
                                         program.GetUniformLocationIndex(shadowMap), nullptr, true);
    }
}

void PointLightShadows::RenderDebug(const render::Viewport&) const { m_pointLightSMManager.RenderDebug(); }

void PointLightShadows::InitialiseTweakVars(tweak::Container& group, EffectManager&) {
    m_pointLightSMManager.RegisterTweaks(group, "Pointlight Shadows");
}

void PointLightShadows::InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) {
    InitialiseTweakVars(*group.AddPage("Effects"), effects);
}

}  // namespace tvk::graphics
