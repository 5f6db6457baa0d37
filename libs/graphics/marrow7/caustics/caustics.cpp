/*
 * Feeds the water caustics maps and their tuning values to shaders. Initialise claims a texture
 * slot, OnQualityChange builds or drops the targets held by the caustics manager, and
 * SetParameters copies the values of the current water. SetShaderConstants then combines all three
 * with the view last given to the manager, so the slot, the view and the water values must be in
 * place before a draw.
 */
#include "graphics/marrow7/caustics/caustics.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/water/config/water_parameters.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/textures/texture.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

Caustics::Caustics(MW7Core& core) : m_core(core), m_causticsManager(core.GetRenderTargetsManager()) {}

Caustics::~Caustics() = default;

bool Caustics::IsSupported() const {
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    return caps.m_Alpha8Targets && caps.m_ImageLoadStore;
}

bool Caustics::Initialise() {
    // A slot of -1 means that registration failed. SetShaderConstants casts the slot to unsigned,
    // so it relies on this having succeeded.
    m_textureSlot = m_core.GetPSTextureSlotManager().RegisterSlotID(SLOT_ID);
    return m_textureSlot != -1;
}

bool Caustics::OnQualityChange(GraphicsQuality quality) {
    if (!IsSupported()) return false;
    // The old targets go first, so a change between two enabled levels also rebuilds them.
    // GRAPHICS_QUALITY_NONE stops after the release and returns false, so false can mean switched
    // off as well as failed.
    m_causticsManager.DestroyRenderingResources();
    if (quality == GRAPHICS_QUALITY_NONE) return false;
    return m_causticsManager.Initialise(CausticsManager::Config());
}

// The values are copied and stay in force until the next call, so this has to run before the
// constants are set for a different water.
void Caustics::SetParameters(const WaterParameters& water) {
    m_causticsScale = water.GetCausticsScale();
    m_refractionScale = water.GetCausticsRefractionScale();
    m_depthFadeCutoff = water.GetCausticsDepthFadeCutoff();
    m_depthFadeScale = water.GetCausticsDepthFadeScale();
    m_edgeFadeStart = water.GetCausticsEdgeFadeStart();
    m_edgeFadeEnd = water.GetCausticsEdgeFadeEnd();
    m_overWaterFadeStart = water.GetCausticsOverWaterFadeStart();
    m_overWaterFadeEnd = water.GetCausticsOverWaterFadeEnd();
}

void Caustics::SetShaderConstants(render::DrawCallState& state, render::RenderContext&, Shader& shader) const {
    static const HashedString causticsMap("uCausticsMap");
    static const HashedString planeHeight("uCausticsPlaneHeight");
    static const HashedString viewProj("uCausticsViewProjMatrix");
    static const HashedString mapSize("uCausticsMapSize");
    static const HashedString computeResolution("uCausticsComputeResolution");
    static const HashedString scale("uCausticsScale");
    static const HashedString refractionScale("uCausticsRefractionScale");
    static const HashedString fade("uCausticsFade");
    static const HashedString overWaterFade("uCausticsOverWaterFade");
    render::ShaderProgram& program = shader.GetProgram();
    // Without maps (their creation failed) there is nothing to bind.
    if (const render::Texture* floatMap = m_causticsManager.GetCausticsFloatMapAtlas()) {
        state.GetRenderPipelineState().SetPSTextureSamplerPair(
            uint32_t(m_textureSlot), floatMap, program.GetUniformLocationIndex(causticsMap), nullptr, true);
    }
    // The height is lowered by the start of the edge fade: a plane at 500 with the default start
    // of 100 is sent as 400.
    program.SetShaderConstFloat1(planeHeight, m_causticsManager.GetCausticsPlaneHeight() - m_edgeFadeStart);
    program.SetShaderConstMatrix4(viewProj, 1u, &m_causticsManager.GetViewTransforms().GetViewProjMatrix());
    // The sizes come from the textures themselves rather than from the configuration, and are left
    // unset when a map does not exist.
    if (const render::Texture* integer = m_causticsManager.GetCausticsIntegerMapAtlas()) {
        program.SetShaderConstFloat2(mapSize, float(integer->GetDesc().m_Width), float(integer->GetDesc().m_Height));
    }
    if (const render::Texture* compute = m_causticsManager.GetCausticsComputeMapAtlas()) {
        program.SetShaderConstFloat2(computeResolution, float(compute->GetDesc().m_Width),
                                     float(compute->GetDesc().m_Height));
    }
    // The scale is tuned in thousandths: the default of 5 reaches the shader as 0.005.
    program.SetShaderConstFloat1(scale, m_causticsScale * 0.001f);
    program.SetShaderConstFloat1(refractionScale, m_refractionScale);
    program.SetShaderConstFloat4(fade, m_depthFadeCutoff, m_depthFadeScale, m_edgeFadeStart, m_edgeFadeEnd);
    program.SetShaderConstFloat2(overWaterFade, m_overWaterFadeStart, m_overWaterFadeEnd);
}

}  // namespace tvk::graphics
