/*
 * Draws one queued terrain patch element for one pass. The element forwards to the renderer held
 * by the core, which takes the pass shader from the patch's material, fills its constants, and
 * issues either one draw or one multi-draw of selected chunks. Pipeline and input-assembly changes
 * go on a copy of the draw-call state handed in. Initialise has to run first, because it registers
 * the atlas slots and the vertex declarations.
 */
#include "graphics/marrow7/terrain/terrain_patch_renderer.h"

#include "core/assert.h"
#include "graphics/marrow7/batchrender/shader_constants.h"
#include "graphics/marrow7/batchrender/vertex_elements.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/effects/viewportmap/viewport_map_effect.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/texture_atlasing.h"
#include "graphics/marrow7/materials/shadereffects/view_transforms_effect.h"
#include "graphics/marrow7/materials/shaders/shared/shader_fragments.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/terrain/terrain_patch.h"
#include "graphics/marrow7/terrain/terrain_patch_de.h"
#include "hal/render/context/fixed_primitive_batch_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"

namespace tvk::graphics {

void TerrainPatch_DE::Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                             RenderPassType pass, EffectManager& effects) {
    core.GetTerrainPatchRenderer().Render(*this, MW7Core::GetRenderContext(), state, view, pass, effects);
}

DrawableRenderer* TerrainPatch_DE::GetRenderer(MW7Core& core) { return &core.GetTerrainPatchRenderer(); }

bool TerrainPatchRenderer::Initialise(MW7Core& core) {
    RegisterAtlasSlots(core.GetPSTextureSlotManager(), m_atlasSlot, m_atlasSettingsSlot);
    return CreateRenderingResources();
}

bool TerrainPatchRenderer::CreateRenderingResources() {
    InitialiseVertexDeclarations();
    return true;
}

void TerrainPatchRenderer::InitialiseVertexDeclarations() {
    // The elements follow the field order of TerrainPatchVertex. The asserts below compare total
    // strides only, so two fields of equal size swapped on one side would go unnoticed.
    CreateRegisteredDeclaration(
        m_vertexDecl,
        {{0,
          {SV_A_VERTEX_POSITION_SHORT3, SV_A_DUMMY0_USHORT1, SV_A_MATERIAL_SETTINGS_SLOT_XY_MATERIAL_SETTINGS_SLOT_XY2,
           SV_A_MATERIAL_SETTINGS_SLOT_XY3, SV_A_VERTEX_NORMAL_FOG_PROPORTION_BYTE4, SV_A_TEXTURE_SCALE,
           SV_A_VERTEX_COLOUR, SV_A_TEXTURE_WEIGHT, SV_A_MATERIAL_PROPERTIES}}});
    CreateRegisteredDeclaration(m_vertexDeclPos, {{0, {SV_A_VERTEX_POSITION_SHORT3, SV_A_DUMMY0_USHORT1}}});
    TVK_ASSERT_MSG(m_vertexDecl.GetVertexStride(0) == sizeof(TerrainPatchVertex),
                   "m_vertexDecl.GetVertexStride() == sizeof(TerrainPatchVertex)");
    TVK_ASSERT_MSG(m_vertexDeclPos.GetVertexStride(0) == sizeof(TerrainPatchVertexPos),
                   "m_vertexDeclPos.GetVertexStride() == sizeof(TerrainPatchVertexPos)");
}

// The declarations are static members, so this takes them away from every user of GetVertexDecl
// and GetVertexDeclPos, not just from this instance.
void TerrainPatchRenderer::DestroyRenderingResources() {
    DestroyRegisteredDeclaration(m_vertexDecl);
    DestroyRegisteredDeclaration(m_vertexDeclPos);
}

void TerrainPatchRenderer::Render(TerrainPatch_DE& element, render::RenderContext& context,
                                  const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                                  EffectManager& effects) {
    TerrainPatch* patch = element.GetPatch();
    TVK_ASSERT_MSG(patch != nullptr, "pTerrainPatch != nullptr");
    if (patch == nullptr) return;
    const RenderPassEffect& passEffect = patch->GetMaterial().GetRenderPassEffect(pass);
    // Without a shader for this pass the patch is left out of it, before any constant is set.
    Shader* shader = ReadyPassShader(passEffect, view);
    if (shader == nullptr) return;

    render::DrawCallState copy(state);
    render::ShaderProgram& program = shader->GetProgram();
    copy.GetRenderPipelineState().SetShaderProgram(&program);
    DebugReturn::SetShaderConstants(program);
    const EffectList& list = passEffect.GetShaderEffectList();
    const TerrainMaterial& material = patch->GetMaterial();
    // The viewport map effect comes from the manager and serves every patch, so this patch's id
    // has to be in place before the list's constants are set below.
    if (list.Contains(VIEWPORTMAP)) {
        SetTextureAnimationTime(program);
        effects.GetEffect<ViewportMapEffect>(VIEWPORTMAP).SetViewportMapID(material.GetViewportMapID());
    }
    effects.SetShaderConstants(copy, context, *shader, list);
    // HasTextureAtlas has to hold before the atlas reference is dereferenced. The grid size is
    // sent only along with the atlas constants.
    if (material.HasTextureAtlas() && list.Contains(TEXTURE_ATLAS) && effects.IsEnabled(TEXTURE_ALBEDO_GLOBAL)) {
        TextureAtlasing::SetShaderConstants(copy, context, *shader, *material.GetTextureAtlasReference(), m_atlasSlot,
                                            m_atlasSettingsSlot);
        program.SetShaderConstFloat1((*SV_U_GRID_SIZE).m_name, float(patch->GetGridSize()));
    }
    // The element read the fade when it was queued; with transitions disabled the shader gets 0,
    // whatever that value was.
    program.SetShaderConstFloat1((*SV_U_FADE).m_name, effects.IsEnabled(TRANSITIONS) ? element.GetFade() : 0.0f);
    patch->GetIrradianceEffect().SetShaderConstantsFor(*shader, list, effects);
    const shared_ptr<PointLightIndicesEffect>& lights = patch->GetPointLightIndicesEffect();
    // The pointer stays null until the forward gathering has found the square's lights, so it is
    // tested before IsReady.
    if (list.Contains(POINT_LIGHTING) && lights != nullptr && lights->IsReady()) {
        // A patch covers its whole square: the lookups are clamped to the
        // square alone, whatever an earlier draw narrowed them to.
        lights->SetLevel(patch->GetLevel());
        lights->SetFineCoordBounds(lights->GetMapSquareBounds());
        lights->SetShaderConstants(copy, context, *shader);
    }

    SetModelMatrix(program, effects, element.GetWorldMatrix(), pass);
    if (list.Contains(STIPPLE_CLIP_PLANE_FADE)) SetStippleClipParams(program, view);

    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    if (IsShadowPass(pass)) {
        // Raised levels are seen from below by the sun's cameras.
        copy.GetRenderPipelineState().SetRasteriserState(
            &builtins.GetShadowPassRS(patch->GetLevel() > 0 ? render::CULL_FRONT : render::CULL_BACK));
    }
    // Set after the shadow rasteriser so that wireframe wins when both apply.
    if (list.Contains(DEBUG_WIREFRAME)) {
        copy.GetRenderPipelineState().SetRasteriserState(&builtins.m_WireframeRasteriserState);
    }
    // The vertex buffers come from the element's own state, which was given the input assembly for
    // its pass, and not from the state passed in.
    if (!element.GetDrawCallState().HasInputAssemblerState()) return;
    copy.SetInputAssemblerState(&element.GetDrawCallState().GetInputAssemblerState());

    const RenderChunkIDList& chunks = element.GetChunkIDs();
    // The mesh has no index buffer, so the vertex count is three times the face count: 200 faces
    // draw 600 vertices.
    if (chunks.empty()) {
        context.DrawPrimitives(copy, render::PRIMITIVE_TRIANGLES, 0, 3 * patch->GetFaceCount());
        return;
    }
    // Chunk 0 collects the tiles that name no chunk of their own, so a list that isn't empty is
    // expected to carry it at one end.
    TVK_ASSERT_MSG(chunks.back() == 0 || chunks.front() == 0, "chunkIDList.back() == 0 || chunkIDList.front() == 0");
    // The list holds at most 256 ids and each adds at most one batch, so the batches fit. Raising
    // the list's capacity means raising this one too.
    render::FixedPrimitiveBatchData<256> batches;
    for (uint8_t id : chunks) {
        // Ids this patch has no triangles for are skipped. A chunk with first vertex 300 and 50
        // triangles becomes the batch (300, 150).
        const auto it = patch->GetRenderChunks().find(id);
        if (it == patch->GetRenderChunks().end() || it->second.m_triangleCount <= 0) continue;
        batches.AddPrimitiveBatch(it->second.m_firstVertex, 3 * it->second.m_triangleCount);
    }
    context.DrawMultiPrimitives(copy, render::PRIMITIVE_TRIANGLES, batches.GetBatchCount(), batches.GetFirstArray(),
                                batches.GetCountArray());
}

}  // namespace tvk::graphics
