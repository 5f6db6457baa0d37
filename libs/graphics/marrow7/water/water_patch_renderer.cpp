/*
 * Draws water patch elements through one renderer that the core owns. Initialise reserves the
 * pixel-shader texture slots and registers the vertex layout, and it has to run before the first
 * draw. An element's Render forwards to WaterPatchRenderer::Render, which takes the material's
 * effect list for the pass, readies a shader, hands the water parameters to the effects, uploads
 * the constants and issues the draw. The effects are shared between patches, so their parameters
 * are set again for each element just before the constants are uploaded.
 */
#include "graphics/marrow7/water/water_patch_renderer.h"

#include "core/assert.h"
#include "graphics/marrow7/batchrender/shader_constants.h"
#include "graphics/marrow7/batchrender/vertex_elements.h"
#include "graphics/marrow7/caustics/caustics.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/effects/planarreflection/planar_reflection.h"
#include "graphics/marrow7/materials/shadereffects/water_common_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_emissive_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_extinction_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_foam_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_normal_maps_shader_effect.h"
#include "graphics/marrow7/materials/shaders/shared/shader_fragments.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/water/water_patch.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

void WaterPatch_DE::Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                           RenderPassType pass, EffectManager& effects) {
    core.GetWaterPatchRenderer().Render(*this, MW7Core::GetRenderContext(), state, view, pass, effects);
}

// The core keeps ownership of the renderer; the pointer is to the same object that Render forwards
// to.
DrawableRenderer* WaterPatch_DE::GetRenderer(MW7Core& core) { return &core.GetWaterPatchRenderer(); }

// Looks up the Caustics effect, so the effect manager must already hold it when this runs.
bool WaterPatchRenderer::Initialise(MW7Core& core) {
    ShaderResourceSlotManager& slots = core.GetPSTextureSlotManager();
    for (size_t i = 0; i < m_normalMapSlots.size(); ++i) m_normalMapSlots[i] = slots.RegisterSlotID(NORMAL_MAP_SLOT_IDS[i]);
    m_foamSlot = slots.RegisterSlotID(FOAM_SLOT_ID);
    m_spareSlot = slots.RegisterSlotID(SPARE_SLOT_ID);
    m_emissiveSlot = slots.RegisterSlotID(EMISSIVE_SLOT_ID);
    // Without caustics support the slot stays at -1, which Render tests before it binds the map.
    if (core.GetEffectManager().GetEffect<Caustics>(CAUSTICS).IsSupported()) {
        m_causticsSlot = slots.RegisterSlotID(CAUSTICS_SLOT_ID);
    }
    InitialiseVertexDeclaration();
    return true;
}

void WaterPatchRenderer::InitialiseVertexDeclaration() {
    // The order has to follow the fields of WaterPatchVertex: 8 bytes of position and depth, 4 of
    // colour, three flows of 4 and two noise groups of 4, which makes 32. The assert below
    // compares only the total, so a reordering of equal-sized fields must be made in both places.
    CreateRegisteredDeclaration(m_vertexDeclaration,
                                {{0,
                                  {SV_A_WATER_POSITION_DEPTH, SV_A_VERTEX_COLOUR, SV_A_WATER_FLOW_DATA_PATCH_FLOW0,
                                   SV_A_WATER_FLOW_DATA_PATCH_FLOW1, SV_A_WATER_FLOW_DATA_PATCH_FLOW2,
                                   SV_A_WATER_FLOW_DATA_FLOW_NOISE0_FLOW_NOISE1,
                                   SV_A_WATER_FLOW_DATA_FLOW_NOISE2_FLOW_INDEX_SPARE}}});
    TVK_ASSERT_MSG(m_vertexDeclaration.GetVertexStride(0) == sizeof(WaterPatchVertex),
                   "m_vertexDeclaration.GetVertexStride() == sizeof(WaterPatchVertex)");
}

// The declaration is static, so this takes it away from every instance of the renderer. The slot
// numbers are left as they are.
void WaterPatchRenderer::DestroyRenderingResources() { DestroyRegisteredDeclaration(m_vertexDeclaration); }

void WaterPatchRenderer::SetPipelineState(const RenderPassEffect& passEffect, render::DrawCallState& state, RenderPassType pass,
                                          bool refraction, WaterPatch_DE& element) {
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    if (passEffect.GetShaderEffectList().Contains(DEBUG_WIREFRAME)) {
        state.GetRenderPipelineState().SetRasteriserState(&builtins.m_WireframeRasteriserState);
    }
    // Water in a reflection keeps the blend state it was given even when refraction is on. The
    // minimap turns opaque even when refraction is off, and other passes do so only with
    // refraction.
    if (pass != WaterMaterial::PASS_WATER_IN_REFLECTION && (refraction || pass == RenderPassType::MINIMAP)) {
        state.GetRenderPipelineState().SetBlendState(&builtins.m_OpaqueBlendState);
    }
    // An element without its own input assembly leaves the caller's in place, and Render then
    // takes the index buffer from that.
    if (element.GetInputAssemblerState() != nullptr) state.SetInputAssemblerState(element.GetInputAssemblerState());
}

// Only effects in the pass's list are touched. Each one keeps what it is given until the next
// call, so this must come before EffectManager::SetShaderConstants for the same element.
void WaterPatchRenderer::SetEffectParameters(const RenderPassEffect& passEffect, EffectManager& effects,
                                             const WaterParameters& parameters, const SceneViewData& view) const {
    const EffectList& list = passEffect.GetShaderEffectList();
    if (list.Contains(REFLECTION)) {
        effects.GetEffect<PlanarReflection>(REFLECTION).SetWaterReflectionStrength(parameters.GetReflectionStrength());
    }
    if (list.Contains(WATER_NORMAL_MAPS)) {
        effects.GetEffect<WaterNormalMapsShaderEffect>(WATER_NORMAL_MAPS).SetParameters(parameters, m_normalMapSlots);
    }
    // Extinction also needs the view-projection matrix, so its values depend on the view as well
    // as on the water.
    if (list.Contains(WATER_EXTINCTION)) {
        effects.GetEffect<WaterExtinctionShaderEffect>(WATER_EXTINCTION)
            .SetParameters(parameters, view.GetViewTransforms().GetViewProjMatrix());
    }
    if (list.Contains(CAUSTICS)) effects.GetEffect<Caustics>(CAUSTICS).SetParameters(parameters);
    if (list.Contains(WATER_EMISSIVE)) {
        effects.GetEffect<WaterEmissiveShaderEffect>(WATER_EMISSIVE).SetParameters(parameters, uint32_t(m_emissiveSlot));
    }
    if (list.Contains(WATER_FOAM_MAP)) {
        effects.GetEffect<WaterFoamShaderEffect>(WATER_FOAM_MAP).SetParameters(parameters, m_foamSlot);
    }
    if (list.Contains(WATER_COMMON)) effects.GetEffect<WaterCommonShaderEffect>(WATER_COMMON).SetParameters(parameters);
}

void WaterPatchRenderer::Render(WaterPatch_DE& element, render::RenderContext& context,
                                const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                                EffectManager& effects) {
    if (element.GetMaterial() == nullptr) return;
    const bool refraction = effects.IsEnabled(REFRACTION);
    const RenderPassEffect& passEffect = element.GetMaterial()->GetRenderPassEffect(pass);
    // A null shader means there is nothing to draw with for this pass, and the element is skipped
    // before any state is changed.
    Shader* shader = ReadyPassShader(passEffect, view);
    if (shader == nullptr) return;

    // The incoming state is const, so the shader, textures, blending and input assembly of this
    // element go into a copy.
    render::DrawCallState copy(state);
    render::ShaderProgram& program = shader->GetProgram();
    copy.GetRenderPipelineState().SetShaderProgram(&program);
    SetEffectParameters(passEffect, effects, element.GetMaterial()->GetWaterParameters(), view);
    effects.SetShaderConstants(copy, context, *shader, passEffect.GetShaderEffectList());
    if (pass == RenderPassType::WATER_CAUSTICS) {
        // The caustics pass accumulates into the integer map: sampled where
        // the stencil variant reads it, else written as image unit 0.
        static const HashedString causticsMap("uCausticsMap");
        render::Texture* atlas =
            effects.GetEffect<Caustics>(CAUSTICS).GetCausticsManager().GetCausticsIntegerMapAtlas();
        if (passEffect.GetShaderEffectList().Contains(CAUSTICS_STENCIL)) {
            if (m_causticsSlot != -1) {
                copy.GetRenderPipelineState().SetPSTextureSamplerPair(uint32_t(m_causticsSlot), atlas,
                                                                      program.GetConstIndex(causticsMap), nullptr,
                                                                      false);
            }
        } else {
            context.BindImageTexture(0, atlas, 0, render::LOCK_TYPE_READ_WRITE);
        }
    }
    // For a patch's own element this matrix carries the +16383 shift: a vertex at x = 100 is
    // stored as -16283, and the translation brings it back to 100. An element made without a patch
    // supplies its matrix unshifted.
    program.SetShaderConstMatrix4((*SV_U_MODEL_MATRIX).m_name, 1, &element.GetWorldMatrix());
    DebugReturn::SetShaderConstants(program);
    SetPipelineState(passEffect, copy, pass, refraction, element);
    // Read only after SetPipelineState, which may have just replaced the input assembly in the
    // copy.
    const render::InputAssemblerState& assembly = copy.GetInputAssemblerState();
    const render::IndexBuffer* indices = assembly.GetIndexBuffer();
    TVK_ASSERT_MSG(indices != nullptr, "pIndexBuffer != nullptr");
    if (indices == nullptr) return;
    context.DrawIndexedPrimitives(copy, render::PRIMITIVE_TRIANGLES, indices->GetMaxIndex(), 0);
}

}  // namespace tvk::graphics
