#include "graphics/marrow7/water/water_patch_renderer.h"

#include "core/assert.h"
#include "graphics/marrow7/batchrender/shader_constants.h"
#include "graphics/marrow7/batchrender/vertex_elements.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shared/shader_fragments.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/water/water_patch.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "logger/logger.h"

namespace tvk::graphics {

bool WaterPatchMesh::Create(const std::vector<WaterPatchVertex>& vertices, const std::vector<uint16_t>& indices) {
    Destroy();
    if (vertices.empty() || indices.empty()) return false;
    const bool ok = m_vertexBuffer.Create(uint32_t(vertices.size() * sizeof(WaterPatchVertex)), 0, vertices.data()) &&
                    m_indexBuffer.Create(uint32_t(indices.size() * sizeof(uint16_t)), 0, indices.data());
    if (!ok) {
        LOG_WARN("Water patch buffers could not be created (%u vertices)", unsigned(vertices.size()));
        Destroy();
        return false;
    }
    m_iaState.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    m_iaState.SetVertexStreamData(&WaterPatchRenderer::GetVertexDecl(), &m_vertexBuffer);
    m_iaState.SetIndexBuffer(&m_indexBuffer);
    return true;
}

void WaterPatchMesh::Destroy() {
    m_iaState.Destroy();
    m_indexBuffer.Destroy();
    m_vertexBuffer.Destroy();
}

void WaterPatch_DE::Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                           RenderPassType pass, EffectManager& effects) {
    core.GetWaterPatchRenderer().Render(*this, MW7Core::GetRenderContext(), state, view, pass, effects);
}

bool WaterPatchRenderer::Initialise(MW7Core& core) {
    ShaderResourceSlotManager& slots = core.GetPSTextureSlotManager();
    for (size_t i = 0; i < m_normalMapSlots.size(); ++i) m_normalMapSlots[i] = slots.RegisterSlotID(NORMAL_MAP_SLOT_IDS[i]);
    m_foamSlot = slots.RegisterSlotID(FOAM_SLOT_ID);
    m_spareSlot = slots.RegisterSlotID(SPARE_SLOT_ID);
    m_emissiveSlot = slots.RegisterSlotID(EMISSIVE_SLOT_ID);
    if (core.GetEffectManager().GetEffect<Effect>(CAUSTICS).IsSupported()) {
        m_causticsSlot = slots.RegisterSlotID(CAUSTICS_SLOT_ID);
    }
    InitialiseVertexDeclaration();
    return true;
}

void WaterPatchRenderer::InitialiseVertexDeclaration() {
    CreateRegisteredDeclaration(m_vertexDeclaration,
                                {{0,
                                  {SV_A_WATER_POSITION_DEPTH, SV_A_VERTEX_COLOUR, SV_A_WATER_FLOW_DATA_PATCH_FLOW0,
                                   SV_A_WATER_FLOW_DATA_PATCH_FLOW1, SV_A_WATER_FLOW_DATA_PATCH_FLOW2,
                                   SV_A_WATER_FLOW_DATA_FLOW_NOISE0_FLOW_NOISE1,
                                   SV_A_WATER_FLOW_DATA_FLOW_NOISE2_FLOW_INDEX_SPARE}}});
    TVK_ASSERT_MSG(m_vertexDeclaration.GetVertexStride(0) == sizeof(WaterPatchVertex),
                   "m_vertexDeclaration.GetVertexStride() == sizeof(WaterPatchVertex)");
}

void WaterPatchRenderer::DestroyRenderingResources() { DestroyRegisteredDeclaration(m_vertexDeclaration); }

void WaterPatchRenderer::SetPipelineState(const RenderPassEffect& passEffect, render::DrawCallState& state, RenderPassType pass,
                                          bool refraction, WaterPatch_DE& element) {
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    if (passEffect.GetShaderEffectList().Contains(DEBUG_WIREFRAME)) {
        state.GetRenderPipelineState().SetRasteriserState(&builtins.m_WireframeRasteriserState);
    }
    if (pass != WaterMaterial::PASS_WATER_IN_REFLECTION && (refraction || pass == RenderPassType::MINIMAP)) {
        state.GetRenderPipelineState().SetBlendState(&builtins.m_OpaqueBlendState);
    }
    state.SetInputAssemblerState(&element.GetMesh()->GetInputAssemblerState());
}

void WaterPatchRenderer::Render(WaterPatch_DE& element, render::RenderContext& context,
                                const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                                EffectManager& effects) {
    if (element.GetMesh() == nullptr) return;
    const bool refraction = effects.IsEnabled(REFRACTION);
    const RenderPassEffect& passEffect = element.GetMesh()->GetMaterial().GetRenderPassEffect(pass);
    Shader* shader = ReadyPassShader(passEffect, view);
    if (shader == nullptr) return;

    render::DrawCallState copy(state);
    render::ShaderProgram& program = shader->GetProgram();
    copy.GetRenderPipelineState().SetShaderProgram(&program);
    effects.SetShaderConstants(copy, context, *shader, passEffect.GetShaderEffectList());
    program.SetShaderConstMatrix4((*SV_U_MODEL_MATRIX).m_name, 1, &element.GetWorldMatrix());
    DebugReturn::SetShaderConstants(program);
    SetPipelineState(passEffect, copy, pass, refraction, element);
    const render::InputAssemblerState& assembly = copy.GetInputAssemblerState();
    const render::IndexBuffer* indices = assembly.GetIndexBuffer();
    TVK_ASSERT_MSG(indices != nullptr, "pIndexBuffer != nullptr");
    if (indices == nullptr) return;
    context.DrawIndexedPrimitives(copy, render::PRIMITIVE_TRIANGLES, indices->GetMaxIndex(), 0);
}

}  // namespace tvk::graphics
