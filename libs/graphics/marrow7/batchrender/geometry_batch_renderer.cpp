/*
 * Draws geometry-batch elements: models' meshes at a chosen level of detail, in normal, shadow,
 * query and highlight passes. Render looks up the pass shader, sets constants for each effect in
 * that shader's list on a copy of the draw state, and then calls DrawPrimitives, or
 * DrawHighlightedPrimitives in the highlight pass. DrawPrimitives draws either the sections left
 * visible by the model's masks or the whole index buffer, optionally inside queries. Effects are
 * shared between draws, so a material's environment map override must be undone before Render
 * returns.
 */
#include "graphics/marrow7/batchrender/geometry_batch_renderer.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/batchrender/geometry_batch_de.h"
#include "graphics/marrow7/batchrender/shader_constants.h"
#include "graphics/marrow7/batchrender/vertex_elements.h"
#include "graphics/marrow7/batchrender/visible_index_ranges.h"
#include "graphics/marrow7/effects/globalenvironmentmapping/global_environment_mapping.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/effects/viewportmap/viewport_map_effect.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/instance_constants.h"
#include "graphics/marrow7/materials/shadereffects/texture_atlasing.h"
#include "graphics/marrow7/materials/shadereffects/view_transforms_effect.h"
#include "graphics/marrow7/materials/shaders/shared/shader_fragments.h"
#include "graphics/marrow7/model/geometry_batch.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/queries/query.h"
#include "hal/render/state/builtin_states.h"

namespace tvk::graphics {

void GeometryBatch_DE::Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                              RenderPassType pass, EffectManager& effects) {
    core.GetGeometryBatchRenderer().Render(*this, MW7Core::GetRenderContext(), state, view, pass, effects);
}

DrawableRenderer* GeometryBatch_DE::GetRenderer(MW7Core& core) { return &core.GetGeometryBatchRenderer(); }

// Positions are in stream 0, the other attributes in stream 1, and bones with weights in stream 2
// of the skinned declaration only. Streams 0 and 1 are laid out alike in both.
void GeometryBatchRenderer::InitialiseVertexDeclarations() {
    // One list feeds both declarations, so stream 1 cannot come to differ between skinned and
    // unskinned batches.
    const std::initializer_list<ShaderVariable> attributes = {
        SV_A_TEXTURE_UV_HALF2,
        SV_A_VERTEX_NORMAL_BATCH_FLAGS,
        SV_A_VERTEX_TANGENT,
        SV_A_VERTEX_COLOUR,
        SV_A_VERTEX_COLOUR_UNWHITENED_RGB_TILE_POSITION_LEVEL,
        SV_A_MATERIAL_SETTINGS_SLOT_XY_TILE_POSITION_XZ};
    CreateRegisteredDeclaration(m_vertexDecl, {{0, {SV_A_VERTEX_POSITION_BONE_LABEL}}, {1, attributes}});
    CreateRegisteredDeclaration(m_vertexDeclSkinned, {{0, {SV_A_VERTEX_POSITION_BONE_LABEL}},
                                                      {1, attributes},
                                                      {2, {SV_A_VERTEX_SKIN_BONES, SV_A_VERTEX_SKIN_WEIGHTS}}});
    // Each stream's stride must equal the size of its C++ vertex record. An attribute added to a
    // declaration but not to the record, or the reverse, is caught here instead of showing up as
    // garbled geometry.
    TVK_ASSERT_MSG(m_vertexDecl.GetVertexStride(0) == sizeof(GeometryBatchVertexPosLP),
                   "m_vertexDecl.GetVertexStride(0) == sizeof(GeometryBatchVertexPosLP)");
    TVK_ASSERT_MSG(m_vertexDecl.GetVertexStride(1) == sizeof(GeometryBatchVertex),
                   "m_vertexDecl.GetVertexStride(1) == sizeof(GeometryBatchVertex)");
    TVK_ASSERT_MSG(m_vertexDeclSkinned.GetVertexStride(0) == sizeof(GeometryBatchVertexPosLP),
                   "m_vertexDeclSkinned.GetVertexStride(0) == sizeof(GeometryBatchVertexPosLP)");
    TVK_ASSERT_MSG(m_vertexDeclSkinned.GetVertexStride(1) == sizeof(GeometryBatchVertex),
                   "m_vertexDeclSkinned.GetVertexStride(1) == sizeof(GeometryBatchVertex)");
    TVK_ASSERT_MSG(m_vertexDeclSkinned.GetVertexStride(2) == sizeof(GeometryBatchVertexSkin),
                   "m_vertexDeclSkinned.GetVertexStride(2) == sizeof(GeometryBatchVertexSkin)");
}

void GeometryBatchRenderer::DestroyRenderingResources() {
    DestroyRegisteredDeclaration(m_vertexDecl);
    DestroyRegisteredDeclaration(m_vertexDeclSkinned);
}

void GeometryBatchRenderer::Destroy() { DestroyRenderingResources(); }

// Picks the alpha-test threshold, with -1 when no test is wanted. With a material threshold of 128
// and the override on at 50, a wanted test gives 50 and an unwanted one gives -1. A blended
// material in a shadow or query pass gets SHADOW_BLENDED_ALPHA_THRESHOLD in either case.
int GeometryBatchRenderer::AlphaTestThreshold(bool shadowOrQueryPass, bool blended, bool wanted,
                                              uint8_t materialThreshold) {
    int threshold = materialThreshold;
    // The override replaces only non-zero thresholds, so a material with threshold 0 keeps it.
    if (threshold != 0 && GeometryBatchInstance::m_alphaTestThresholdOverride) {
        threshold = GeometryBatchInstance::m_alphaTestThresholdOverrideValue;
    }
    // Has to come before the test of wanted, since this case applies even when the caller asked
    // for no alpha test.
    if (shadowOrQueryPass && blended) return SHADOW_BLENDED_ALPHA_THRESHOLD;
    return wanted ? threshold : -1;
}

void GeometryBatchRenderer::Render(const GeometryBatch_DE& element, render::RenderContext& context,
                                   const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                                   EffectManager& effects) {
    GeometryBatchInstance* instance = element.GetInstance();
    TVK_ASSERT_MSG(instance != nullptr, "pGeometryBatchInstance != nullptr");
    const Model* model = element.GetModel();
    // These returns, like the one for a shader that is not ready, come before any shared effect is
    // changed, so they need no clean-up.
    if (instance == nullptr || model == nullptr || !instance->GetBatch()) return;
    GeometryBatch& batch = *instance->GetBatch();
    const ModelMaterial& material = instance->GetMaterial();
    const RenderPassEffect& passEffect = material.GetRenderPassEffect(pass);
    Shader* shader = ReadyPassShader(passEffect, view);
    if (shader == nullptr) return;

    // All changes below go to this copy; the caller's state is left as it was for other elements.
    render::DrawCallState copy(state);
    render::ShaderProgram& program = shader->GetProgram();
    copy.GetRenderPipelineState().SetShaderProgram(&program);
    const EffectList& list = passEffect.GetShaderEffectList();
    // The material's own environment map stands in for the global one for
    // this draw only.
    const bool environmentMapOverride = effects.IsEnabled(GLOBAL_ENVIRONMENTMAPPING) &&
                                        list.Contains(GLOBAL_ENVIRONMENTMAPPING) &&
                                        material.GetEnvironmentMap() != nullptr;

    // The viewport map effect is shared, so this material's id has to be stored in it before
    // SetShaderConstants runs over the list; set later, the draw would go out with the id of an
    // earlier material.
    if (list.Contains(VIEWPORTMAP)) {
        SetTextureAnimationTime(program);
        effects.GetEffect<ViewportMapEffect>(VIEWPORTMAP).SetViewportMapID(material.GetViewportMapID());
    }
    effects.SetShaderConstants(copy, context, *shader, list);

    // With transitions off the fade is sent as 0 instead of being left alone, so the program does
    // not keep a value from an earlier draw.
    program.SetShaderConstFloat1((*SV_U_FADE).m_name,
                                 effects.IsEnabled(TRANSITIONS) ? model->GetCurrentFade() : 0.0f);
    program.SetShaderConstFloat1((*SV_U_VERTEX_SCALE).m_name, batch.GetVertexScale());
    DebugReturn::SetShaderConstants(program);

    // The animation also carries transparency and colour, so a batch without bones still needs it
    // when either is animated. The 0 and the null map stand for billboard labels, which geometry
    // batches do not have.
    if (batch.HasBones() || instance->GetAnimatesTransparency() ||
        instance->GetAnimatedColourType() != AnimatedColourType::ALPHA) {
        VertexAnimation& animation = instance->GetVertexAnimation();
        animation.SetMaxSize(batch.GetBoneCount(), batch.GetLabelCount(), 0);
        animation.DeferredUpdateAnimation(batch.GetBoneIDMap(), batch.GetJointIDMap(), &batch.GetLabelIDMap(), nullptr);
        animation.SetShaderConstants(context, *shader);
    }
    if (material.GetTextureAtlasReference() != nullptr && list.Contains(TEXTURE_ATLAS)) {
        TextureAtlasing::SetShaderConstants(copy, context, *shader, *material.GetTextureAtlasReference(),
                                            GetAtlasSlot(), GetAtlasSettingsSlot());
    }

    // A negative fade marks a model on its way out. Such a model keeps its alpha test below even
    // when its material is opaque.
    const bool fadingOut = effects.IsEnabled(TRANSITIONS) && model->GetCurrentFade() < 0.0f;
    if (list.Contains(TEXTURE_ALPHA_USAGE) || list.Contains(VERTEX_COLOUR)) {
        bool wanted = true;
        // Only a fully opaque case can drop the test: no ALPHA_ENABLED in the list, not fading
        // out, and an opaque alpha mode. Even then the test stays if the instance animates its
        // transparency; otherwise wanted becomes false and the threshold sent is -1, unless the
        // shadow rule for blended materials applies.
        if (!list.Contains(ALPHA_ENABLED) && !fadingOut && &material.GetAlphaMode() == &AlphaMode::ALPHA_OPAQUE) {
            wanted = instance->GetAnimatesTransparency();
        }
        const bool shadowOrQuery = IsShadowPass(pass) || pass == RenderPassType::QUERY;
        AlphaTesting::SetShaderConstants(*shader, AlphaTestThreshold(shadowOrQuery,
                                                                     &material.GetAlphaMode() == &AlphaMode::ALPHA_BLENDED,
                                                                     wanted, material.GetAlphaTestThreshold()));
    }

    const math::Vector4T<float>& instanceTint = instance->GetTint();
    // An instance tint counts only when its w is above 0; otherwise the model's tint is used. An
    // instance tint of (1, 0, 0, 0) is therefore ignored.
    const math::Vector4T<float> tint = instanceTint.w > 0.0f ? instanceTint : model->GetTint();
    // For a model with a highlight, the tint goes through the ObjectHighlight constants rather
    // than TintingEffect. Elements without the colour flag and without TINT get zeros, so the
    // highlight colour of an earlier draw does not carry over to them.
    if (model->HasHighlight()) {
        if (element.GetHighlightColour()) {
            if (element.GetHighlightOutline()) {
                ObjectHighlight::SetShaderConstants(*shader, model->GetHighlightColour(), model->GetHighlightScale());
            } else {
                // The silhouette is the highlight colour with its alpha scaled down and no outline
                // scale: alpha 0.8 with a silhouette alpha of 0.5 gives 0.4. It works on a local,
                // so the model's own colour is unchanged.
                math::Vector4T<float> colour = model->GetHighlightColour();
                colour.w *= model->GetHighlightSilhouetteAlpha();
                ObjectHighlight::SetShaderConstants(*shader, colour, 0.0f);
            }
        } else if (list.Contains(TINT)) {
            ObjectHighlight::SetShaderConstants(*shader, tint, -0.5f);
        } else {
            ObjectHighlight::SetShaderConstants(*shader, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
        }
    } else if (list.Contains(TINT)) {
        TintingEffect::SetShaderConstants(*shader, tint);
    }

    if (list.Contains(POINT_LIGHTING)) {
        // The bounds hold two corners on the ground plane, (x, y) and (z, w), with the second
        // component of each used as world z. Bounds of (0, 0, 8, 4) give the centre (4, 0, 2),
        // which selects the light effect to use.
        const math::Vector4T<float>& b = model->GetPointLightBounds();
        const math::Vector3T<float> centre(0.5f * (b.x + b.z), 0.0f, 0.5f * (b.y + b.w));
        const shared_ptr<PointLightIndicesEffect>& lights = PointLightIndicesEffect::GetEffect(centre);
        // When there is no light effect for that position, or it is not ready yet, the draw goes
        // ahead without setting these constants.
        if (lights != nullptr && lights->IsReady()) {
            // Level and bounds are this model's values stored in an effect that other models may
            // share, so they are set immediately before its constants are sent.
            lights->SetLevel(model->GetLevel());
            lights->SetFineCoordBounds(b);
            lights->SetShaderConstants(copy, context, *shader);
        }
    }
    // Stays null unless the override applies, which turns both the block below and the clean-up
    // lambda into no-ops.
    GlobalEnvironmentMapping* environment =
        environmentMapOverride ? &effects.GetEffect<GlobalEnvironmentMapping>(GLOBAL_ENVIRONMENTMAPPING) : nullptr;
    // Whatever way the draw ends, the next one sees the global map again.
    const auto clearEnvironmentMapOverride = [environment] {
        if (environment != nullptr) environment->SetTextureOverride(nullptr, FrameTime::GetCurrentTimeMS());
    };
    if (environment != nullptr) {
        // The constants above bound the map in use; binding that same map
        // again would be a duplicate entry of the state.
        const render::Texture* bound = environment->GetCurrentTexture(true);
        // The bound texture is read before this call because afterwards the effect's current
        // texture could be the override itself, and the comparison below would then skip a binding
        // that is needed.
        environment->SetTextureOverride(material.GetEnvironmentMap(), FrameTime::GetCurrentTimeMS());
        if (material.GetEnvironmentMap().get() != bound) environment->SetShaderConstants(copy, context, *shader);
    }
    model->GetIrradianceEffect().SetShaderConstantsFor(*shader, list, effects);
    if (list.Contains(DEBUG_GEOMETRY_INSTANCE_COLOUR)) {
        InstanceColourEffect::SetShaderConstants(*shader, instance->GetDebugColour());
    }

    SetTextureAnimationTime(program);
    const math::Matrix44T<float>& world = model->GetWorldTransform();
    SetModelMatrix(program, effects, world, pass);
    // Point-light shadow passes receive the plain world matrix as well as what SetModelMatrix
    // sends.
    if (IsShadowPass(pass) && effects.IsEnabled(POINT_LIGHT_SHADOWS_PASS)) {
        program.SetShaderConstMatrix4((*SV_U_WORLD_MATRIX).m_name, 1, &world);
    }
    if (list.Contains(REFRACTION)) {
        const math::Vector4T<float>& r = material.GetRefractionParams();
        program.SetShaderConstFloat4((*SV_U_REFRACTION_PARAMS).m_name, r.x, r.y, r.z, r.w);
    }
    if (list.Contains(STIPPLE_CLIP_PLANE_FADE)) SetStippleClipParams(program, view);

    // The environment override is already in place here, so this exit has to clear it by hand. Any
    // return added between setting the override and the end of the method needs the same call.
    if (!batch.VertexBuffersInitialised()) {
        TVK_ASSERT_MSG(false, "geometryBatch.VertexBuffersInitialised()");
        clearEnvironmentMapOverride();
        return;
    }
    copy.SetInputAssemblerState(&batch.GetIAState(element.GetLodLevel()));
    // In a point-light shadow pass, a view position inside the element's bounding box calls for a
    // different rasteriser state. Elements seen from outside keep the state that was passed in.
    if (IsShadowPass(pass) && effects.IsEnabled(POINT_LIGHT_SHADOWS_PASS) &&
        element.GetOBB().IsInside(view.GetViewTransforms().GetCameraPos())) {
        copy.GetRenderPipelineState().SetRasteriserState(&render::BuiltinStates::Instance().GetShadowPassRS(0));
    }
    // Wireframe draws the same index buffer as lines, which also rules out the per-triangle split
    // into sub-queries in DrawPrimitives.
    const render::PrimitiveType type = list.Contains(DEBUG_WIREFRAME) ? render::PRIMITIVE_LINES
                                                                       : render::PRIMITIVE_TRIANGLES;
    if (pass == RenderPassType::OBJECT_HIGHLIGHT) {
        render::RenderPipelineState& pipeline = copy.GetRenderPipelineState();
        // Held so the depth state can be put back after the highlight draws. It may be null, and
        // depth is switched off only when there is a state with depth enabled to replace.
        const render::DepthStencilState* remembered = pipeline.GetDepthStencilState();
        if (model->GetHighlightsIgnoreDepth() && remembered != nullptr && remembered->GetDesc().m_DepthEnable) {
            pipeline.SetDepthStencilState(&render::BuiltinStates::Instance().m_DepthDisabledDepthStencilState);
        }
        DrawHighlightedPrimitives(context, copy, element, type, *shader);
        pipeline.SetDepthStencilState(remembered);
    } else {
        // The element is const while DrawPrimitives begins and ends queries through a non-const
        // pointer, so it is given a local copy of the view.
        render::QueryView queryView = element.GetQueryView();
        DrawPrimitives(context, copy, batch, element.GetLodLevel(), type, instance->GetSourceModelExternalIndexRangeOnlyList(),
                       element.GetMasks(), 0, &queryView);
    }
    clearEnvironmentMapOverride();
}

// Draws the highlight, separating one section from the rest when the model has a highlighted
// section. Mask 1 is drawn with the constants Render already set, and mask 2 with the section's
// own colour and scale. No query view is passed, so highlight draws are not counted by queries.
void GeometryBatchRenderer::DrawHighlightedPrimitives(render::RenderContext& context, render::DrawCallState& state,
                                                      const GeometryBatch_DE& element, render::PrimitiveType type,
                                                      Shader& shader) const {
    const GeometryBatchInstance& instance = *element.GetInstance();
    const Model* model = element.GetModel();
    const auto& sections = instance.GetSourceModelExternalIndexRangeOnlyList();
    if (model != nullptr && model->HasHighlightedSection() && !sections.empty() && element.GetMasks() != nullptr) {
        DrawPrimitives(context, state, *instance.GetBatch(), element.GetLodLevel(), type, sections, element.GetMasks(),
                       1, nullptr);
        // Must come after the first draw, which still relies on the constants set by Render.
        // Without the colour flag the section is drawn with a zero colour and scale.
        if (element.GetHighlightColour()) {
            ObjectHighlight::SetShaderConstants(shader, model->GetHighlightedSectionColour(),
                                                model->GetHighlightedSectionScale());
        } else {
            ObjectHighlight::SetShaderConstants(shader, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
        }
        DrawPrimitives(context, state, *instance.GetBatch(), element.GetLodLevel(), type, sections, element.GetMasks(),
                       2, nullptr);
        return;
    }
    // With no separate section, or no masks to tell it apart, one draw is enough; its mask 3 has
    // the bits of both 1 and 2 set.
    DrawPrimitives(context, state, *instance.GetBatch(), element.GetLodLevel(), type, sections, element.GetMasks(), 3,
                   nullptr);
}

// Takes one of three routes: visible sections as a multi-draw, the whole buffer in one plain draw,
// or the whole buffer inside one or more queries. The masks decide first, so the query view is
// used only when no section filtering takes place.
void GeometryBatchRenderer::DrawPrimitives(render::RenderContext& context, render::DrawCallState& state,
                                           const GeometryBatch& batch, unsigned lodLevel, render::PrimitiveType type,
                                           const std::vector<SourceModelExternalIndexSectionRangeOnly>& sections,
                                           const FaceGroupRenderMasksMap* masks, uint8_t customisationMask,
                                           render::QueryView* queryView) const {
    TVK_ASSERT_MSG(lodLevel < GeometryBatch::MAX_LOD_LEVELS, "lodLevel < MAX_LOD_LEVELS");
    TVK_ASSERT_MSG(batch.VertexBuffersInitialised(), "geometryBatch.VertexBuffersInitialised()");
    // Repeats both asserts as a test, so a bad level or missing buffers skips the draw where
    // asserts do not stop execution.
    if (lodLevel >= GeometryBatch::MAX_LOD_LEVELS || !batch.VertexBuffersInitialised()) return;
    const render::IndexBuffer& indexBuffer = batch.GetIndexBuffer(lodLevel);
    const uint32_t indexSize = render::GetIndexTypeSize(indexBuffer.GetIndexType());
    // A count of indices, not bytes; an index type of size 0 yields 0 rather than dividing by
    // zero.
    const uint32_t indexCount = indexSize == 0 ? 0 : uint32_t(indexBuffer.GetSizeInBytes() / indexSize);

    if (masks != nullptr && !sections.empty()) {
        // Sections are looked up with the clamped level, because the requested level may be higher
        // than the levels the batch has ranges for.
        const unsigned lod = batch.GetClampedLodLevel(lodLevel);
        IndexDrawRanges ranges;
        const bool fits = MergeVisibleSections(
            sections.size(),
            [&](size_t i) { return IsSectionHidden(*masks, sections[i].m_externalId, customisationMask); },
            [&](size_t i) { return sections[i].m_indexRanges[lod]; }, indexCount, indexSize, ranges);
        // Nothing is submitted when the sections do not fit the index buffer or when all of them
        // are hidden.
        if (fits && ranges.Size() > 0) {
            context.DrawMultiIndexedPrimitives(state, type, unsigned(ranges.Size()), ranges.m_counts.data(),
                                               ranges.m_offsets.data());
        }
        return;
    }
    // Checked before the queries, so an empty buffer begins none of them.
    if (indexCount == 0) return;
    if (queryView == nullptr || !queryView->IsValid()) {
        context.DrawIndexedPrimitives(state, type, indexCount, 0);
        return;
    }
    // Shares the triangles out among the sub-queries in consecutive runs. Ten triangles over 4
    // queries give ceil(2.5) = 3 each, drawn as 0-3, 3-6, 6-9 and 9-10. Only triangle lists can be
    // split this way, since the arithmetic counts three indices to a primitive.
    if (queryView->HasSubQueries() && type == render::PRIMITIVE_TRIANGLES) {
        const uint32_t subQueries = queryView->GetSubQueryCount();
        const uint32_t triangles = indexCount / 3;
        const uint32_t perQuery = uint32_t(std::ceil(float(triangles) / float(subQueries)));
        uint32_t start = 0;
        for (uint32_t q = 0; q < subQueries; ++q) {
            // Rounding up can use up the triangles early, so the end is capped. With 3 triangles
            // over 8 queries, the first three get one each and the last five are empty; those are
            // neither begun nor drawn.
            const uint32_t end = std::min(start + perQuery, triangles);
            if (end != start) {
                queryView->Begin(q);
                // Triangle positions become index positions by multiplying by 3: the run 3-6 draws
                // 9 indices starting at index 9.
                context.DrawIndexedPrimitives(state, type, (end - start) * 3, start * 3);
                queryView->End(q);
            }
            start = end;
        }
        return;
    }
    // Covers a view without sub-queries, and also wireframe draws, where query 0 alone measures
    // the whole batch.
    queryView->Begin(0);
    context.DrawIndexedPrimitives(state, type, indexCount, 0);
    queryView->End(0);
}

}  // namespace tvk::graphics
