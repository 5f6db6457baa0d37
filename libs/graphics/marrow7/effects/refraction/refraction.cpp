/*
 * Derives half-size colour and depth targets from the scene's descriptions, registers them with
 * the core's render target manager, and binds them for each draw that refracts. Initialise has to
 * claim the two texture slots before any draw, while the targets come and go separately through
 * CreateRefractionTexture and DestroyRefractionTexture. Both the slots and the targets are read
 * again when SetShaderConstants binds a draw.
 */
#include "graphics/marrow7/effects/refraction/refraction.h"

#include "core/assert.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/targets/render_targets.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

Refraction::Refraction(MW7Core& core) : m_core(core) {}

Refraction::~Refraction() = default;

bool Refraction::IsSupported() const {
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    return caps.m_FragDepth && caps.m_TextureArrays;
}

// Both slots are requested before either is checked; -1 marks a slot that could not be had.
bool Refraction::Initialise() {
    m_colourSlot = m_core.GetPSTextureSlotManager().RegisterSlotID(COLOUR_SLOT_ID);
    m_depthSlot = m_core.GetPSTextureSlotManager().RegisterSlotID(DEPTH_SLOT_ID);
    return m_colourSlot != -1 && m_depthSlot != -1;
}

bool Refraction::CreateRefractionTexture(const render::Texture::Desc (&colourDescs)[2],
                                         const render::Texture::Desc& depthDesc) {
    // Working on copies leaves the caller's descriptions at full size. The shift halves and rounds
    // down: 1920 x 1080 becomes 960 x 540, and a width of 1367 becomes 683.
    render::Texture::Desc colours[2] = {colourDescs[0], colourDescs[1]};
    colours[0].m_Width >>= 1;
    colours[0].m_Height >>= 1;
    colours[0].m_SampleCount = 1;
    colours[0].m_GenerateMips = false;
    render::Texture::Desc depth = depthDesc;
    depth.m_Width >>= 1;
    depth.m_Height >>= 1;
    depth.m_SampleCount = 1;
    // Earlier targets have to leave through DestroyRefractionTexture, which also takes them out of
    // the manager; assigning a new pointer does not.
    TVK_ASSERT_MSG(!m_refractionRT, "!m_refractionRT");
    m_refractionRT = m_core.GetRenderTargetsManager().Register("RefractionRT", render::TEXTURE_TYPE_2D_ARRAY, colours,
                                                               1, depth, 0, false);
    if (!m_refractionRT) return false;
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    // Colour is filtered between texels, but depth is point sampled, because a blend of two depths
    // across an edge belongs to neither surface. Clamping keeps lookups pushed past the border
    // from wrapping to the opposite side.
    if (m_refractionRT->HasColourTargets()) {
        m_refractionRT->GetColourTargetTextures()[0]->SetSamplerState(states.m_BilinearClampSamplerState, false);
    }
    if (render::Texture* depthTexture = m_refractionRT->GetDepthStencilTargetTexture()) {
        depthTexture->SetSamplerState(states.m_PointClampSamplerState, false);
    }
    return true;
}

// The manager is told first, while the pointer still names the targets. A second call finds it
// empty and does nothing.
void Refraction::DestroyRefractionTexture() {
    if (m_refractionRT) m_core.GetRenderTargetsManager().Unregister(m_refractionRT);
    m_refractionRT.reset();
}

void Refraction::SetShaderConstants(render::DrawCallState& state, render::RenderContext&, Shader& shader) const {
    TVK_ASSERT_MSG(m_refractionRT, "No valid destination render target for render target resolve");
    // Without colour targets the draw goes on with neither texture nor scale set.
    if (!m_refractionRT || !m_refractionRT->HasColourTargets()) return;
    static const HashedString refractionMap("uRefractionMap");
    static const HashedString refractionDepth("uRefractionDepth");
    static const HashedString lookupScale("uRefractionViewportLookupScale");
    render::ShaderProgram& program = shader.GetProgram();
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    const render::Texture* colour = m_refractionRT->GetColourTargetTextures()[0];
    pipeline.SetPSTextureSamplerPair(uint32_t(m_colourSlot), colour, program.GetUniformLocationIndex(refractionMap),
                                     nullptr, true);
    pipeline.SetPSTextureSamplerPair(uint32_t(m_depthSlot), m_refractionRT->GetDepthStencilTargetTexture(),
                                     program.GetUniformLocationIndex(refractionDepth), nullptr, true);
    const render::Texture::Desc& desc = colour->GetDesc();
    // The shader gets (layers, 0, width, height) of the half-size texture, so one layer made from
    // a 1920 x 1080 scene gives (1, 0, 960, 540).
    program.SetShaderConstFloat4(lookupScale, float(desc.m_ArraySize), 0.0f, float(desc.m_Width),
                                 float(desc.m_Height));
}

}  // namespace tvk::graphics
