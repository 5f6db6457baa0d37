/*
 * Draws four cubes in one indexed call to mark, in the red channel of a target, which shadow
 * cascade covers each pixel. The geometry is built once at construction and holds only cube
 * corners plus a slot number; where the cubes land is decided per frame by the matrices that
 * Render builds from the cascade manager. BeginPass must run first, since it binds the target and
 * asks for the clear to zero that stands for "no cascade". Slots run from the farthest cascade to
 * the nearest, and the matrices, colours and draw order all depend on that.
 */
#include "graphics/marrow7/renderer/renderpasses/shadow_cascade_selection_pass.h"

#include "core/assert.h"
#include "graphics/graphicutils/createprimitive/create_cube.h"
#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/state_enums.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

ShadowCascadeSelectionPass::ShadowCascadeSelectionPass() : RenderPass(RenderPassType::SHADOW_CASCADE_SELECTION) {
    render::DepthStencilStateDesc depth;
    depth.m_DepthEnable = true;
    // The scene depth is only read. If the cubes wrote depth, an earlier cube would change the
    // test for the later ones, and an overlap would no longer go to the last cube drawn.
    depth.m_DepthWriteEnable = false;
    // A cube face passes only where its depth is greater than the stored one, so where the scene
    // surface is nearer than the face. A pixel still at depth 1.0 can't be exceeded and keeps the
    // cleared zero.
    depth.m_DepthFunc = render::COMPARISON_GREATER;
    m_depthStencilState.Create(depth);
    render::BlendStateDesc blend;
    blend.m_RenderTargetBlend[0].m_BlendEnable = false;
    blend.m_RenderTargetBlend[0].m_RenderTargetWriteMask = 0x01;  // red only
    m_blendState.Create(blend);
    CreateRenderingResources();
}

ShadowCascadeSelectionPass::~ShadowCascadeSelectionPass() { DestroyRenderingResources(); }

bool ShadowCascadeSelectionPass::CreateGeometry() {
    // The 144 indices are 36 for each of the 4 cubes. Each cube's indices are offset by the
    // vertices of the cubes before it, as all of them share one vertex buffer and one draw.
    uint16_t indices[INDEX_COUNT];
    for (unsigned cube = 0; cube < CUBE_COUNT; ++cube) {
        graphicutils::CreateCubeSharedTriListIndices<uint16_t>(
            indices + cube * graphicutils::CUBE_SHARED_TRI_LIST_INDEX_COUNT,
            uint16_t(cube * graphicutils::CUBE_SHARED_VERTEX_COUNT), false);
    }
    if (!m_indexBuffer.Create(sizeof(indices), 0, indices, render::INDEX_TYPE_USHORT)) return false;
    const render::VertexElementDesc elements[] = {
        {0, "aPos", render::SHADER_INPUT_FORMAT_FLOAT3, false, render::VERTEX_USAGE_POSITION, 0},
        {0, "aCascadeIndex", render::SHADER_INPUT_FORMAT_SHORT1, false, render::VERTEX_USAGE_CASCADE_INDEX, 0},
        {0, "aDummy0", render::SHADER_INPUT_FORMAT_SHORT1, false, render::VERTEX_USAGE_DUMMY, 0},
    };
    if (!m_vertexDecl.Create(elements, std::size(elements))) return false;
    // The declared stride is 12 bytes of position plus two 2-byte shorts, 16 in all. The dummy
    // short is declared so that this matches the struct; otherwise every vertex after the first
    // would be read from the wrong offset.
    TVK_ASSERT(m_vertexDecl.GetVertexStride(0) == sizeof(VertPosIndex));
    VertPosIndex vertices[CUBE_COUNT * graphicutils::CUBE_SHARED_VERTEX_COUNT] = {};
    const math::Vector3T<float> halfSize(CUBE_HALF_SIZE, CUBE_HALF_SIZE, CUBE_HALF_SIZE);
    for (unsigned cube = 0; cube < CUBE_COUNT; ++cube) {
        VertPosIndex* first = vertices + cube * graphicutils::CUBE_SHARED_VERTEX_COUNT;
        // The stride makes the helper step over the two shorts and write positions only, so the
        // slot numbers are filled in separately below.
        graphicutils::CreateCubeVerticesShared(&first->m_position, nullptr, sizeof(VertPosIndex), halfSize, false);
        for (unsigned v = 0; v < graphicutils::CUBE_SHARED_VERTEX_COUNT; ++v) first[v].m_cascadeIndex = int16_t(cube);
    }
    // The vertex buffer is created last, which lets CreateRenderingResources and Render take its
    // existence as proof that the index buffer and declaration exist too.
    if (!m_vertexBuffer.Create(sizeof(vertices), 0, vertices)) return false;
    m_inputAssemblerState.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    m_inputAssemblerState.SetVertexStreamData(&m_vertexDecl, &m_vertexBuffer);
    m_inputAssemblerState.SetIndexBuffer(&m_indexBuffer);
    return true;
}

void ShadowCascadeSelectionPass::CreateRenderingResources() {
    if (m_vertexBuffer.IsCreated()) return;
    if (!CreateGeometry()) {
        // A failure may leave some objects created; dropping them all keeps the set either
        // complete or empty.
        DestroyRenderingResources();
        TVK_ASSERT_ALWAYS("Failed to set up shadow cascade selection rendering pass.");
    }
}

void ShadowCascadeSelectionPass::DestroyRenderingResources() {
    // The input assembler state was given the addresses of the objects below, so it goes first.
    m_inputAssemblerState.Destroy();
    m_vertexBuffer.Destroy();
    m_indexBuffer.Destroy();
    m_vertexDecl.Destroy();
}

bool ShadowCascadeSelectionPass::BeginPass(render::DrawCallState& state, render::RenderContext&, EffectManager&,
                                           const SceneViewData& view, const DrawableQueue&) {
    TVK_ASSERT_MSG(!view.GetRenderTargetViewports().empty(), "!viewData.m_renderTargetViewports.empty()");
    if (!DrawIntoWholeColourTarget(state, m_target.get())) return false;
    render::OutputMergerState& output = state.GetOutputMergerState();
    state.GetRenderPipelineState().SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
    // Zero is below the smallest cascade value, 0.25, so an untouched pixel can be told from a
    // covered one. Only colour is cleared, because the depth test in Render needs the scene's
    // depth.
    const math::Vector4 clear(0.0f, 0.0f, 0.0f, 0.0f);
    output.SetClearColours(&clear, 1);
    output.SetClearFlags(render::OutputMergerState::CLEAR_COLOUR);
    return true;
}

void ShadowCascadeSelectionPass::BuildCascadeMatrices(const DirLightCsmManager& manager,
                                                      const math::Matrix44T<float>& viewProjection,
                                                      math::Matrix44T<float> (&out)[CUBE_COUNT]) {
    for (unsigned i = 0; i < CUBE_COUNT; ++i) {
        // Vectors are rows here, so the box transform applies first and the view-projection
        // second. Cascade 0 goes to slot 3 and gets colour 1.0; cascade 3 goes to slot 0 and gets
        // 0.25. The manager is asked for cascades 0 to 3 whatever its own count is.
        out[CUBE_COUNT - 1 - i] = manager.GetShadowMapCascade(i).GetWorldSpaceOBB().GetTransform() * viewProjection;
    }
}

void ShadowCascadeSelectionPass::Render(MW7Core& core, const render::DrawCallState& stateIn, EffectManager& effects,
                                        const SceneViewData& view, DrawableQueue&) {
    if (m_csmManager == nullptr || !m_vertexBuffer.IsCreated()) return;
    render::DrawCallState state = WithStates(
        stateIn, m_blendState, render::BuiltinStates::Instance().m_CullBackRasteriserState, m_depthStencilState);
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    shared_ptr<Shader>& shader = core.GetShaderManager().GetShader(SHADER_TYPE_SHADOW_CASCADE_SELECTION, effects,
                                                                   m_effectList, &m_vertexDecl, 0,
                                                                   int(RenderPassType::SHADOW_CASCADE_SELECTION));
    if (!shader) return;
    // PreRender comes before the readiness test; a shader that is still not ready skips the draw
    // for this frame.
    shader->PreRender(effects);
    if (!shader->IsReady()) return;
    render::ShaderProgram& program = shader->GetProgram();
    pipeline.SetShaderProgram(&program);
    state.SetInputAssemblerState(&m_inputAssemblerState);
    math::Matrix44T<float> matrices[CUBE_COUNT];
    BuildCascadeMatrices(*m_csmManager, view.GetViewTransforms().GetViewProjMatrix(), matrices);
    static const HashedString worldViewProjMats("uWorldViewProjMats");
    static const HashedString cascadeColours("uCascadeColours");
    program.SetShaderConstMatrix4(worldViewProjMats, CUBE_COUNT, matrices);
    program.SetShaderConstFloat1Array(cascadeColours, CUBE_COUNT, CASCADE_COLOURS);
    // Triangles are drawn in index order with blending off. Where cascades 3 and 0 overlap, 0.25
    // is written first and 1.0 then replaces it.
    MW7Core::GetRenderContext().DrawIndexedPrimitives(state, render::PRIMITIVE_TRIANGLES, INDEX_COUNT, 0);
    state.SetInputAssemblerState(nullptr);
}

}  // namespace tvk::graphics
