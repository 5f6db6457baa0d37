/*
 * Turns a queued billboard-batch element into one indexed multi-draw. The element's Render
 * forwards to the core's shared renderer, which finds the shader for the pass, sets its constants
 * on a private copy of the draw state, and hands over to DrawPrimitives to choose the index
 * ranges. The class-wide vertex declarations come in a full and a low-precision form and have to
 * be made before batches are drawn with them. An element whose batch or pass shader is not
 * available is skipped without drawing.
 */
#include "graphics/marrow7/batchrender/billboard_batch_renderer.h"

#include <utility>

#include "core/assert.h"
#include "graphics/marrow7/batchrender/billboard_batch_de.h"
#include "graphics/marrow7/batchrender/geometry_batch_renderer.h"
#include "graphics/marrow7/batchrender/shader_constants.h"
#include "graphics/marrow7/batchrender/vertex_elements.h"
#include "graphics/marrow7/batchrender/visible_index_ranges.h"
#include "graphics/marrow7/model/billboardbatches/billboard_batch_instance.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/instance_constants.h"
#include "graphics/marrow7/materials/shadereffects/texture_atlasing.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"

namespace tvk::graphics {

void BillboardBatch_DE::Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                               RenderPassType pass, EffectManager& effects) {
    core.GetBillboardBatchRenderer().Render(*this, MW7Core::GetRenderContext(), state, view, pass, effects);
}

DrawableRenderer* BillboardBatch_DE::GetRenderer(MW7Core& core) { return &core.GetBillboardBatchRenderer(); }

// Both declarations use a single stream and differ only in the type of the position, four floats
// against four shorts; the remaining attributes must stay the same in both lists.
void BillboardBatchRenderer::InitialiseVertexDeclarations() {
    CreateRegisteredDeclaration(m_vertexDecl, {{0,
                                                {SV_A_VERTEX_POSITION_DEPTH_OFFSET_FLOAT4, SV_A_VERTEX_COLOUR,
                                                 SV_A_BILLBOARD_SIZE, SV_A_MATERIAL_SETTINGS_SLOT_XY_UV,
                                                 SV_A_BONE_LABEL_BILLBOARD_LABEL_JOINT}}});
    CreateRegisteredDeclaration(m_vertexDeclLP, {{0,
                                                  {SV_A_VERTEX_POSITION_DEPTH_OFFSET_SHORT4, SV_A_VERTEX_COLOUR,
                                                   SV_A_BILLBOARD_SIZE, SV_A_MATERIAL_SETTINGS_SLOT_XY_UV,
                                                   SV_A_BONE_LABEL_BILLBOARD_LABEL_JOINT}}});
    // Ties the attribute lists to the C++ vertex records. A field added on one side only changes
    // one stride and trips the assert; two attributes of equal size in swapped order would not.
    TVK_ASSERT_MSG(m_vertexDecl.GetVertexStride(0) == sizeof(BillboardBatchVertex),
                   "m_vertexDecl.GetVertexStride() == sizeof(BillboardBatchVertex)");
    TVK_ASSERT_MSG(m_vertexDeclLP.GetVertexStride(0) == sizeof(BillboardBatchVertexLP),
                   "m_vertexDeclLP.GetVertexStride() == sizeof(BillboardBatchVertexLP)");
}

void BillboardBatchRenderer::DestroyRenderingResources() {
    DestroyRegisteredDeclaration(m_vertexDecl);
    DestroyRegisteredDeclaration(m_vertexDeclLP);
}

void BillboardBatchRenderer::Render(const BillboardBatch_DE& element, render::RenderContext& context,
                                    const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                                    EffectManager& effects) {
    BillboardBatchInstance* instance = element.GetInstance();
    TVK_ASSERT_MSG(instance != nullptr, "pBillboardBatchInstance != nullptr");
    // The null test repeats the assert so that the element is skipped even where the assert does
    // not stop execution.
    if (instance == nullptr || !instance->GetBillboardBatch()) return;
    BillboardBatch& batch = *instance->GetBillboardBatch();
    const BillboardMaterial& material = std::as_const(*instance).GetMaterial();
    const Model& model = instance->GetModel();
    const RenderPassEffect& passEffect = material.GetRenderPassEffect(pass);
    Shader* shader = ReadyPassShader(passEffect, view);
    if (shader == nullptr) return;

    // The shader, depth state and input layout are set on a copy, so the caller's state can serve
    // the next element unchanged.
    render::DrawCallState copy(state);
    render::ShaderProgram& program = shader->GetProgram();
    copy.GetRenderPipelineState().SetShaderProgram(&program);
    effects.SetShaderConstants(copy, context, *shader, passEffect.GetShaderEffectList());
    program.SetShaderConstFloat1((*SV_U_FADE).m_name, model.GetCurrentFade());
    // The instance's animation is touched only for batches with bones. It is sized from this
    // batch's bone and label counts before the update receives the id maps, and its constants are
    // set last so they follow that update.
    if (batch.HasBones()) {
        VertexAnimation& animation = instance->GetVertexAnimation();
        animation.SetMaxSize(batch.GetBoneCount(), batch.GetFaceLabelCount(), batch.GetBillboardLabelCount());
        animation.DeferredUpdateAnimation(batch.GetBoneIDMap(), batch.GetJointIDMap(), &batch.GetLabelIDMap(),
                                          &batch.GetBillboardLabelIDMap());
        animation.SetShaderConstants(context, *shader);
    }
    if (material.GetTextureAtlasReference() != nullptr) {
        TextureAtlasing::SetShaderConstants(copy, context, *shader, *material.GetTextureAtlasReference(),
                                            GetAtlasSlot(), GetAtlasSettingsSlot());
    }
    // Alpha modes are compared by address, so ALPHA_OPAQUE has to be the one shared object. An
    // opaque material passes -1 in place of a threshold, whatever its own threshold is.
    const bool opaque = &material.GetAlphaMode() == &AlphaMode::ALPHA_OPAQUE;
    AlphaTesting::SetShaderConstants(*shader, opaque ? -1 : int(material.GetAlphaTestThreshold()));
    model.GetIrradianceEffect().SetShaderConstantsFor(*shader, passEffect.GetShaderEffectList(), effects);
    program.SetShaderConstMatrix4((*SV_U_MODEL_MATRIX).m_name, 1, &model.GetWorldTransform());
    // Replaces the caller's depth state in every pass with the read-only one, so billboards do not
    // write depth.
    copy.GetRenderPipelineState().SetDepthStencilState(
        &render::BuiltinStates::Instance().m_DepthReadOnlyDepthStencilState);
    copy.SetInputAssemblerState(&batch.GetForwardPassIAState());
    DrawPrimitives(batch, context, copy, instance->GetSourceModelExternalIndexList(), element.GetMasks());
}

void BillboardBatchRenderer::DrawPrimitives(const BillboardBatch& batch, render::RenderContext& context,
                                            render::DrawCallState& state,
                                            const std::vector<SourceModelExternalIndexSection>& sections,
                                            const FaceGroupRenderMasksMap* masks) const {
    // An index type of size 0 gives a count of 0 rather than a division by zero. Otherwise 1200
    // bytes of 2-byte indices make 600.
    const uint32_t indexSize = render::GetIndexTypeSize(batch.GetIndexBuffer().GetIndexType());
    const uint32_t indexCount = indexSize == 0 ? 0 : uint32_t(batch.GetIndexBuffer().GetSizeInBytes() / indexSize);
    IndexDrawRanges ranges;
    if (masks != nullptr && !sections.empty()) {
        // Sections hidden by the masks are left out and the rest are merged into draw ranges. Only
        // entry 0 of each section's ranges is used, as billboards are drawn without a level of
        // detail here. If the sections do not fit the index buffer, nothing is drawn.
        const bool fits = MergeVisibleSections(
            sections.size(), [&](size_t i) { return IsSectionHidden(*masks, sections[i].m_externalId, 0); },
            [&](size_t i) { return sections[i].m_indexRanges[0]; }, indexCount, indexSize, ranges);
        if (!fits) return;
    } else {
        // Without masks or sections there is nothing to hide, so the whole index buffer becomes
        // one range.
        ranges.Add(0, indexCount, indexSize);
    }
    context.DrawMultiIndexedPrimitives(state, render::PRIMITIVE_TRIANGLES, unsigned(ranges.Size()),
                                       ranges.m_counts.data(), ranges.m_offsets.data());
}

}  // namespace tvk::graphics
