// How a model's geometry batches are queued for the frame renderer: which
// passes of a view each instance draws in, in which group, at which level of
// detail, with which effects and under which sort key.
#include <cstdint>

#include "core/assert.h"
#include "graphics/marrow7/batchrender/geometry_batch_de.h"
#include "graphics/marrow7/batchrender/geometry_batch_renderer.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/fog_effect.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/effects/shadows/shadow_ranges.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/model_drawable.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/queries/geometry_query.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/renderpasses/query_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/time/frame_time.h"

namespace tvk::graphics {

namespace {

using Settings = ForwardLightingPassSettings;

// Alpha modes are compared by address, so a material must refer to the shared AlphaMode objects;
// an equal copy would fall through to the opaque group.
DrawableGroupType GroupOf(const AlphaMode& mode) {
    if (&mode == &AlphaMode::ALPHA_BLENDED) return DrawableGroupType::GROUP_2;
    if (&mode == &AlphaMode::ALPHA_TESTED) return DrawableGroupType::GROUP_1;
    return DrawableGroupType::GROUP_0;
}

// Maps a group to its static draw switch. Groups without a switch here are refused, so a new group
// stays out of the filtered passes until it gets a case.
bool ForwardFilter(DrawableGroupType group) {
    switch (group) {
        case DrawableGroupType::GROUP_0: return Settings::m_DrawOpaque;
        case DrawableGroupType::GROUP_1: return Settings::m_DrawAlphaTested;
        case DrawableGroupType::GROUP_2: return Settings::m_DrawAlphaBlended;
        case DrawableGroupType::GROUP_8: return Settings::m_DrawRefracted;
        default: return false;
    }
}

bool MaterialGenerationFilter(const ModelMaterial& material) {
    return material.GetOption(ModelMaterial::MW7_MATERIAL) ? Settings::m_DrawMW7Materials
                                                            : Settings::m_DrawMW5Materials;
}

bool Opaque(const ModelMaterial& material) { return &material.GetAlphaMode() == &AlphaMode::ALPHA_OPAQUE; }

// Any of these options turns on texture alpha even for an opaque material; the forward and minimap
// passes add their own alpha-mode conditions.
bool UsesTextureAlpha(const ModelMaterial& material) {
    return material.GetOption(ModelMaterial::HAS_SPECULAR_MAP) || material.GetOption(ModelMaterial::HAS_EMISSIVE_MAP) ||
           material.GetOption(ModelMaterial::GLOBAL_ENVIRONMENT_MAPPING);
}

// Without a volumetric scattering module nothing tells a draw it may skip it.
bool VolumetricScatteringCanSkip(const EffectManager&) { return false; }

// The pass's built shader list with the blending and vertex-animation
// switches that every pass but the forward and minimap ones share.
EffectList BuiltAlphaList(RenderPassEffect& passEffect, const EffectManager& effects, bool alpha,
                          const GeometryBatchInstance& instance, const GeometryBatch& batch) {
    // The build must come before the read. What is read is copied into `list`, so the switches set
    // below do not reach the pass effect until FinishPassEffect hands the list back.
    passEffect.BuildShaderEffectList(effects);
    EffectList list = passEffect.GetShaderEffectList();
    list.Set(ALPHA_ENABLED, alpha);
    // Colour and transparency animation count only when the draw uses alpha, since an opaque one
    // need not run them in these passes. Bones or joints need the animated vertex path in either
    // case, because they move the vertices.
    list.Set(ANIMATION_VERTEX, (alpha && (instance.GetAnimatesTransparency() ||
                                          instance.GetAnimatedColourType() != AnimatedColourType::ALPHA)) ||
                                   batch.HasBones() || batch.HasJoints());
    // Joints alone select skinning; a batch with bones but no joints is animated without it.
    list.Set(ANIMATION_SKINNED_VERTEX, batch.HasJoints());
    return list;
}

// The built list adjusted, the shader chosen for it, and the key written.
float FinishPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType, RenderPassEffect& passEffect,
                       const EffectList& list, MW7Core& core, const EffectManager& effects, ShaderType type,
                       bool skinned, int pass, uint8_t compileFlags, uint8_t layer, uint8_t order, float distance) {
    // The order is fixed: the shader is chosen from the list just set, and the key contains the ID
    // of the shader that was chosen. Building the key earlier would sort the draw under the
    // previous shader.
    passEffect.SetShaderEffectList(list);
    passEffect.UpdateShader(effects, core.GetShaderManager(), type, &GeometryBatchRenderer::GetVertexDecl(skinned), pass,
                            compileFlags);
    key = MakeDrawableSortKey(keyType, layer, order, passEffect.GetConstructedShaderId(), distance);
    return distance + 0.5f;
}

// Indexed by level of detail: 0 is red, 1 yellow, 2 green, 3 cyan and 4 blue.
const math::Vector4T<float> kLodColours[5] = {
    {1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f},
    {0.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};

}  // namespace

// Adapters ------------------------------------------------------------------

void ModelDrawable::GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                           const EffectManager& effects) {
    if (m_model != nullptr) m_model->GatherDrawableElements(queue, core, view, effects, m_masks);
}

// One shared object is enough, because it keeps no state and the queued element carries the
// instance. It is created on first use.
GeometryBatchDrawable& GeometryBatchDrawable::Instance() {
    static GeometryBatchDrawable drawable;
    return drawable;
}

void GeometryBatchDrawable::RenderDebug(RenderPassType pass, DrawableElement& element) {
    // The cast relies on nothing but geometry elements being queued with this drawable, as the
    // `add` helper in the gather step does.
    GeometryBatch_DE& geometry = static_cast<GeometryBatch_DE&>(element);
    if (geometry.GetInstance() != nullptr) geometry.GetInstance()->RenderDebug(pass, element);
}

// Model ---------------------------------------------------------------------

void Model::GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                   const EffectManager& effects, const FaceGroupRenderMasksMap* masks) {
    if (!IsReadyToRender()) return;
    // A pending fade starts at the first gather in which the model can be rendered, so no part of
    // it runs out while the model is still loading. Zeroing the field keeps later gathers from
    // restarting it.
    if (m_fadeTime != 0) {
        StartFade(FrameTime::GetCurrentTimeMS());
        m_fadeTime = 0;
    }
    // Billboards have their own switch and are queued before the mesh switch is tested, so hiding
    // meshes leaves them drawn.
    if (m_ShowBillboards) {
        for (BillboardBatchInstancePtr& instance : m_billboards)
            instance->GatherDrawableElements(queue, core, view, effects, masks);
    }
    if (!m_ShowMeshes) return;
    // The query pass looks up a query view by instance index, so there must be at least as many
    // query instances as batches. They are created only when the count falls short, not on each
    // gather.
    if (m_geometryQuery != nullptr && !m_batches.empty() &&
        m_geometryQuery->GetQueryInstanceCount() < m_batches.size()) {
        m_geometryQuery->CreateQueryInstances(m_batches.size());
    }
    // Counts the instances that are passed on, not list positions. When only share-light batches
    // are gathered and the first of three has none, the second gets index 0 and the third index 1.
    // The index is narrowed to eight bits on the way.
    unsigned index = 0;
    for (GeometryBatchInstancePtr& instance : m_batches) {
        if (m_gatherShareLightOnly && !instance->GetBatch()->HasShareLight()) continue;
        instance->GatherDrawableElements(queue, core, view, effects, masks, uint8_t(index));
        ++index;
    }
}

void Model::GatherDrawableElementsPrefetch() const {
    if (!m_ShowMeshes) return;
    for (const GeometryBatchInstancePtr& instance : m_batches) instance->Prefetch();
}

// Geometry batch instance ---------------------------------------------------

void GeometryBatchInstance::Prefetch() const {
    // Fetches the first 128 bytes of the instance as two 64-byte blocks, which is why its address
    // must be 64-byte aligned. Moving often-read members beyond that range would lose the benefit.
    const char* data = reinterpret_cast<const char*>(this);
    TVK_ASSERT_MSG((reinterpret_cast<uintptr_t>(data) & 63) == 0, "is_aligned(pData, 64)");
    TVK_ASSERT_MSG((reinterpret_cast<uintptr_t>(data + 64) & 63) == 0, "is_aligned(pData, 64)");
    __builtin_prefetch(data);
    __builtin_prefetch(data + 64);
}

void GeometryBatchInstance::SetDefaultLODs(const EffectManager& effects, RenderPassType pass,
                                           const SceneViewData& view, float minPlaneDistance,
                                           const math::OBB& bounds) {
    // Other passes leave the levels alone. Shadow and reflection draws therefore use the levels
    // last computed for a geometry or forward pass, possibly in another view.
    if (pass != RenderPassType::GEOMETRY && pass != RenderPassType::FORWARD_LIGHTING) return;
    Model::SetDefaultLODs(*this, effects, pass, view, bounds, minPlaneDistance);
}

void GeometryBatchInstance::GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                                   const EffectManager& effects,
                                                   const FaceGroupRenderMasksMap* masks, uint8_t instanceIndex) {
    TVK_ASSERT_MSG(m_model != nullptr && m_geometryBatch != nullptr, "m_model && m_geometryBatch");
    if (m_model == nullptr || m_geometryBatch == nullptr) return;
    // Cheap rejections come first, before any bounds are transformed or effects updated.
    if (!m_material.CanRenderInPasses(view.GetRenderPassBits()) || IsHidden()) return;
    const HideFacesMode& hide = m_material.GetHideFacesMode();
    const bool albedoGlobal = effects.IsEnabled(TEXTURE_ALBEDO_GLOBAL);
    // The two modes are opposites: TEXTURES_ON hides the batch while the global albedo effect is
    // enabled, TEXTURES_OFF while it is not. Any other mode draws in both cases.
    if (&hide == &HideFacesMode::TEXTURES_ON && albedoGlobal) return;
    if (&hide == &HideFacesMode::TEXTURES_OFF && !albedoGlobal) return;

    bool transparent;
    // A negative current fade makes even an opaque material transparent for this gather, provided
    // transitions are enabled. Otherwise the material decides, and alpha testing alone does not
    // count as transparent.
    if (m_model->GetCurrentFade() < 0.0f && effects.IsEnabled(TRANSITIONS)) {
        transparent = true;
    } else {
        transparent = &m_material.GetAlphaMode() == &AlphaMode::ALPHA_BLENDED || GetAnimatesTransparency();
    }

    float minPlaneDistance = 0.0f, distance = 0.0f, furthestDistanceSq = 0.0f;
    math::OBB bounds;
    // Transparent batches measure the whole model's box. They all get the same distance, so
    // sorting by distance does not shuffle the parts of one model as the camera moves around it.
    GetRenderingCameraDistances(minPlaneDistance, distance, furthestDistanceSq, bounds, transparent, view);
    // An empty map is treated as none, so later code can take a non-null pointer to mean that
    // masks apply.
    if (masks != nullptr && masks->empty()) masks = nullptr;

    DrawableGroupType group;
    // Transparency outranks refraction: a refractive material that is fading goes to GROUP_2, not
    // GROUP_8.
    if (transparent) {
        group = DrawableGroupType::GROUP_2;
    } else if (effects.IsEnabled(REFRACTION) && m_material.IsRefractionEnabled()) {
        group = DrawableGroupType::GROUP_8;
    } else {
        group = GroupOf(m_material.GetAlphaMode());
    }
    const bool generation = MaterialGenerationFilter(m_material);

    // The queue receives the element through its owning pointer. The raw pointer returned here is
    // for setting extra fields straight after the call and should not be kept.
    auto add = [&](RenderPassType pass, DrawableGroupType target, DrawableSortKey key, unsigned lod,
                   const math::OBB& box, float elementDistance) -> GeometryBatch_DE* {
        GeometryBatch_DE* element =
            GeometryBatch_DE::Create(box, m_renderFlags, elementDistance, this, m_model, lod, masks);
        queue.AddDrawable(key, DrawableElementPtr(element), &GeometryBatchDrawable::Instance(), target, pass);
        return element;
    };
    // The key layout belongs to the group within the pass, so a key has to be made for the same
    // group the element is then added to.
    auto keyType = [&](RenderPassType pass, DrawableGroupType target) {
        return queue.GetDrawableGroup(pass, target).GetDrawableSortKeyType();
    };

    for (RenderPass* renderPass : view.GetRenderPasses()) {
        TVK_ASSERT_MSG(renderPass != nullptr, "renderPass");
        if (renderPass == nullptr) continue;
        const RenderPassType pass = renderPass->GetRenderPassType();
        // This must run before the switch, because the cases below read the levels it sets.
        SetDefaultLODs(effects, pass, view, minPlaneDistance, bounds);
        DrawableSortKey key = 0;
        switch (pass) {
            // Both shadow passes ignore the draw switches and the material generation filter, so
            // hiding a group from the forward pass does not remove its shadows.
            case RenderPassType::SUN_SHADOW_CASCADE:
            case RenderPassType::POINT_LIGHT_SHADOW: {
                if (!CastsShadow()) break;
                UpdateShadowPassEffect(key, keyType(pass, group), m_material.GetRenderPassEffect(pass), core,
                                       effects, distance, transparent);
                add(pass, group, key, GetLodLevel(LodPassType::SHADOWS), bounds, distance);
                break;
            }
            case RenderPassType::WATER_REFLECTION:
            case RenderPassType::FORWARD_LIGHTING: {
                if (!ForwardFilter(group) || !generation) break;
                UpdateForwardPassEffect(key, keyType(pass, group), m_material.GetRenderPassEffect(pass), core,
                                        effects, pass, distance, furthestDistanceSq, transparent,
                                        TextureInclusionMode::DEFAULT, instanceIndex);
                // The two passes differ only in which level they read; their filters and effect
                // setup are the same.
                const LodPassType lod =
                    pass == RenderPassType::WATER_REFLECTION ? LodPassType::REFLECTION : LodPassType::MAIN;
                add(pass, group, key, GetLodLevel(lod), bounds, distance);
                break;
            }
            case RenderPassType::GEOMETRY: {
                // Blended and refracted groups never reach this pass, whatever the switches say.
                const bool drawn = (group == DrawableGroupType::GROUP_0 && Settings::m_DrawOpaque) ||
                                   (group == DrawableGroupType::GROUP_1 && Settings::m_DrawAlphaTested);
                if (!drawn || !generation) break;
                UpdateGeometryPassEffect(key, keyType(pass, group), m_material.GetRenderPassEffect(pass), core,
                                         effects, pass, distance, transparent, TextureInclusionMode::DEFAULT);
                add(pass, group, key, GetLodLevel(LodPassType::MAIN), bounds, distance);
                break;
            }
            case RenderPassType::MINIMAP: {
                UpdateMiniMapPassEffect(key, keyType(pass, group), m_material.GetRenderPassEffect(pass), core,
                                        effects, distance, TextureInclusionMode::DEFAULT);
                // The level is fixed at 4, the same one FORCE_LOW_MODEL_LOD gives the main passes,
                // and does not depend on distance.
                add(pass, group, key, 4, bounds, distance);
                break;
            }
            case RenderPassType::OBJECT_HIGHLIGHT: {
                if (!m_model->HasHighlight() || !m_material.GetOption(ModelMaterial::HIGHLIGHTING)) break;
                if (!ForwardFilter(group) || !generation) break;
                float highlightMin = 0.0f, highlightDistance = 0.0f, highlightFurthest = 0.0f;
                math::OBB highlightBounds;
                // Highlights use the model's bounds even for opaque batches, so the parts of a
                // highlighted model share one distance.
                GetRenderingCameraDistances(highlightMin, highlightDistance, highlightFurthest, highlightBounds, true,
                                            view);
                struct Highlight {
                    DrawableGroupType group;
                    uint8_t layer;
                    bool colour, outline;
                };
                // At most two entries come from each of the two conditions, which the capacity of
                // 4 exactly covers. Another kind of highlight needs a larger capacity.
                fixed_vector<Highlight, 4> highlights;
                if (m_model->GetHighlightScale() > 0.0f) {
                    highlights.push_back({DrawableGroupType::GROUP_10, 1, true, true});
                    highlights.push_back({DrawableGroupType::GROUP_10, 16, false, true});
                }
                if (m_model->GetHighlightSilhouetteAlpha() > 0.0f) {
                    highlights.push_back({DrawableGroupType::GROUP_11, 1, true, false});
                    highlights.push_back({DrawableGroupType::GROUP_12, 16, false, false});
                }
                for (const Highlight& h : highlights) {
                    // The key is rebuilt per entry because group and layer both enter it. Layers 1
                    // and 16 keep the two draws of a pair apart in the sort order.
                    UpdateObjectHighlightPassEffect(key, keyType(pass, h.group), m_material.GetRenderPassEffect(pass),
                                                    core, effects, h.layer, highlightDistance, transparent,
                                                    TextureInclusionMode::DEFAULT);
                    GeometryBatch_DE* element = add(pass, h.group, key, GetLodLevel(LodPassType::MAIN),
                                                    highlightBounds, highlightDistance);
                    element->SetHighlightFlags(h.colour, h.outline);
                }
                break;
            }
            case RenderPassType::QUERY: {
                const QueryPass& queryPass = static_cast<const QueryPass&>(*renderPass);
                if (queryPass.GetMode() == QueryPass::MODE_OFF) break;
                const bool drawnGroup = (group == DrawableGroupType::GROUP_0 && Settings::m_DrawOpaque) ||
                                        (group == DrawableGroupType::GROUP_1 && Settings::m_DrawAlphaTested) ||
                                        (group == DrawableGroupType::GROUP_2 && Settings::m_DrawAlphaBlended);
                if (!drawnGroup || !generation) break;
                const shared_ptr<GeometryQuery>& query = m_model->GetGeometryQuery();
                DrawableGroupType queryGroup = group;
                bool visible;
                // A model with a query object queues its batches in GROUP_9 without distance or
                // frustum culling here. Without one, the batch must be a transparency cutout that
                // the pass does not cull by distance.
                if (query != nullptr) {
                    if (!QueryPass::m_DrawQueryTests) break;
                    queryGroup = DrawableGroupType::GROUP_9;
                    visible = true;
                } else {
                    visible = m_material.GetOption(ModelMaterial::TRANSPARENCY_CUTOUT) &&
                              !queryPass.IsDistanceCulled(distance);
                    if (visible && QueryPass::m_enablePreciseCulling) {
                        // The test uses the instance's own box, since `bounds` may hold the whole
                        // model's box and would keep batches that are out of view.
                        math::OBB placed(GetAABB());
                        placed.Transform(m_model->GetWorldTransform());
                        visible = view.GetViewFrustum().TestIntersection(placed) != math::OUTSIDE;
                    }
                }
                if (!visible || !queryPass.GetEnabledDrawGroup(unsigned(queryGroup))) break;
                // Batches without a query object are drawn only when the pass owns its target;
                // GROUP_9 is drawn in any mode other than off.
                if (queryGroup != DrawableGroupType::GROUP_9 && queryPass.GetMode() != QueryPass::MODE_OWNED_TARGET) {
                    break;
                }
                UpdateGeometryPassEffect(key, keyType(pass, queryGroup), m_material.GetRenderPassEffect(pass), core,
                                         effects, pass, distance, transparent, TextureInclusionMode::DEFAULT);
                // The lowest-detail level is used unless the model has a query object, in which
                // case the main level keeps the tested shape the same as the one drawn.
                const unsigned lod = query == nullptr ? 4u : GetLodLevel(LodPassType::MAIN);
                GeometryBatch_DE* element = add(pass, queryGroup, key, lod, bounds, distance);
                if (query != nullptr && query->IsValid()) element->SetQueryView(query->GetQueryInstanceView(instanceIndex));
                break;
            }
            // Models queue nothing for these passes. They are listed so that they do not reach the
            // assertion below.
            case RenderPassType::SSAO:
            case RenderPassType::SHADOW_CASCADE_SELECTION:
                break;
            default:
                TVK_ASSERT_MSG(false, "Unsupported render pass");
                break;
        }
    }
}

float GeometryBatchInstance::UpdateForwardPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType,
                                                     RenderPassEffect& passEffect, MW7Core& core,
                                                     const EffectManager& effects, RenderPassType pass, float distance,
                                                     float furthestDistanceSq, bool transparent,
                                                     TextureInclusionMode inclusion, uint8_t instanceIndex) {
    const GeometryBatch& batch = *m_geometryBatch;
    const bool mw7 = m_material.GetOption(ModelMaterial::MW7_MATERIAL);
    // `wanted` refers to the pass effect's own list, which outlives this call. Effects are
    // therefore written as both true and false, so that a condition that no longer holds is
    // cleared.
    EffectList& wanted = passEffect.GetEffectList();

    // The light indices are looked up at the model's origin, taken from the translation row of its
    // world matrix, so the batches of one model share the lookup.
    const math::Vector3T<float> position(m_model->GetWorldTransform().m[3].x, m_model->GetWorldTransform().m[3].y,
                                         m_model->GetWorldTransform().m[3].z);
    bool pointLighting = false;
    if (effects.IsEnabled(POINT_LIGHTING)) {
        const shared_ptr<PointLightIndicesEffect>& indices = PointLightIndicesEffect::GetEffect(position);
        // Until the index data is ready the batch is drawn without point lights, and through the
        // same flag without their shadows.
        pointLighting = indices != nullptr && indices->IsReady();
    }
    wanted.Set(POINT_LIGHTING, pointLighting);
    wanted.Set(POINT_LIGHTING_VERTEX_DATA,
               pointLighting && m_material.GetOption(ModelMaterial::POINT_LIGHT_INDICES_VERTEX_DATA));

    // Unlike in BuiltAlphaList, colour and transparency animation count here for opaque draws too,
    // since this pass shades the surface.
    wanted.Set(ANIMATION_VERTEX, GetAnimatesTransparency() || GetAnimatedColourType() != AnimatedColourType::ALPHA ||
                                     batch.HasBones() || batch.HasJoints());
    wanted.Set(ANIMATION_SKINNED_VERTEX, batch.HasJoints());

    const math::Vector4T<float>& modelTint = m_model->GetTint();
    // The instance tint counts through its w alone, the model tint through any non-zero component.
    wanted.Set(TINT, m_tint.w != 0.0f || modelTint.x != 0.0f || modelTint.y != 0.0f || modelTint.z != 0.0f ||
                         modelTint.w != 0.0f);
    wanted.Set(TINT_SHIFT_HSL, effects.IsEnabled(TINT_SHIFT_HSL));
    wanted.Set(IRRADIANCE, effects.IsEnabled(IRRADIANCE));
    wanted.Set(UNLIT_SHADING, effects.IsEnabled(UNLIT_SHADING));
    const bool refraction = effects.IsEnabled(REFRACTION) && m_material.IsRefractionEnabled();
    wanted.Set(REFRACTION, refraction);
    // A material with the MW7_MATERIAL option is treated as normal-mapped even without
    // HAS_NORMAL_MAP; the geometry pass applies the same rule, and the two should stay in step.
    wanted.Set(NORMAL_MAP, mw7 || m_material.GetOption(ModelMaterial::HAS_NORMAL_MAP));

    if (m_material.GetEnvironmentMaterialID() >= 0) m_material.UpdateEnvironmentMap(core.GetTextureManager());

    bool fog = false;
    // Specular lighting or light scattering turns fog on regardless of distance. Otherwise the
    // furthest box point is tested, so a batch with a clear near side still gets fog when its far
    // side reaches it. The value is a squared distance.
    if (effects.IsEnabled(SPECULAR_LIGHTING) || effects.IsEnabled(LIGHT_SCATTERING)) {
        fog = true;
    } else if (effects.IsEnabled(FOG_DISTANCE)) {
        fog = effects.GetEffect<FogEffect>(FOG_DISTANCE).WithinFoggedArea(furthestDistanceSq);
    }
    wanted.Set(FOG_DISTANCE, fog);

    const bool volumetric =
        transparent && effects.IsEnabled(VOLUMETRIC_SCATTERING) && !VolumetricScatteringCanSkip(effects);
    wanted.Set(VOLUMETRIC_SCATTERING, volumetric);
    bool sunShadows = false;
    if (m_material.GetOption(ModelMaterial::SHADOW_RECEIVER) && effects.IsEnabled(SUNLIGHT_SHADOWS)) {
        // `distance` is the depth of the nearest corner, so a batch that straddles the limit keeps
        // its shadows: with a limit of 300, depths from 280 to 320 pass and 310 to 350 do not.
        // Volumetric draws skip the limit.
        sunShadows = volumetric || SunlightMaxShadowDistance(core, effects) > distance;
    }
    // Transparent and refracted draws cannot take the deferred path and keep only the plain
    // SUNLIGHT_SHADOWS switch.
    wanted.Set(DEFERRED_SHADOWS, sunShadows && effects.IsEnabled(DEFERRED_SHADOWS) && !transparent && !refraction);
    wanted.Set(SUNLIGHT_SHADOWS, sunShadows);
    wanted.Set(TRANSLUCENT_SHADOWS, sunShadows && !transparent);

    wanted.Set(POINT_LIGHT_SHADOWS, m_material.GetOption(ModelMaterial::SHADOW_RECEIVER) && pointLighting &&
                                        effects.IsEnabled(POINT_LIGHT_SHADOWS) &&
                                        PointLightShadowsInRange(effects, distance));

    const int32_t viewportMap = m_material.GetViewportMapID();
    wanted.Set(VIEWPORTMAP, viewportMap != -1);
    // An ID of -1 means no map. Anything lower still sets VIEWPORTMAP but strips scattering and
    // fog: -2 loses them, 0 keeps them. The removal has to follow the lines that set these
    // effects.
    if (viewportMap < -1) {
        wanted.Remove(LIGHT_SCATTERING);
        wanted.Remove(FOG_DISTANCE);
        wanted.Remove(VOLUMETRIC_SCATTERING);
    }
    if (effects.IsEnabled(SSAO)) wanted.Set(SSAO, !transparent && !wanted.Contains(REFRACTION));

    // From here on only the copied shader list is changed; a change to `wanted` after this build
    // would not be in it.
    passEffect.BuildShaderEffectList(effects);
    EffectList list = passEffect.GetShaderEffectList();
    list.Set(TEXTURE_ATLAS, m_material.GetTextureAtlasReference() != nullptr &&
                                inclusion != TextureInclusionMode::FORCE_EXCLUDE);
    list.Set(ALPHA_ENABLED, transparent || !Opaque(m_material));
    // Fading alone does not ask for texture alpha: an opaque material without the listed options
    // gets ALPHA_ENABLED while it fades, but not TEXTURE_ALPHA_USAGE.
    list.Set(TEXTURE_ALPHA_USAGE, UsesTextureAlpha(m_material) || !Opaque(m_material));
    list.Set(HDR_SCALE, m_material.GetOption(ModelMaterial::HAS_HDR_MAP) &&
                            core.GetPostProcessController().GetCurrentConfig().m_colourGradingBloom.m_bloomEnabled);
    if (m_debugLodInstanceColourEnabled) {
        const uint32_t level = GetLodLevel(m_debugLodInstanceColourPassType);
        TVK_ASSERT_MSG(level < 5, "Unsupported LOD level");
        // The test protects the five-entry colour table; a higher level keeps the previous debug
        // colour.
        if (level < 5) m_debugColour = kLodColours[level];
        list.Add(DEBUG_GEOMETRY_INSTANCE_COLOUR);
    }
    // This pass puts the instance index into the order byte along with the sequence ID, which
    // gives batches at the same distance a further ordering. The other passes use the sequence ID
    // alone or 0.
    return FinishPassEffect(key, keyType, passEffect, list, core, effects, SHADER_TYPE_MODEL_GEOMETRY, batch.HasJoints(),
                            int(pass), 3, 2, ForwardPassOrderByte(GetFirstSequenceIDFromSource(), instanceIndex),
                            distance);
}

float GeometryBatchInstance::UpdateGeometryPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType,
                                                      RenderPassEffect& passEffect, MW7Core& core,
                                                      const EffectManager& effects, RenderPassType pass,
                                                      float distance, bool transparent,
                                                      TextureInclusionMode inclusion) {
    const GeometryBatch& batch = *m_geometryBatch;
    const bool normalMap =
        m_material.GetOption(ModelMaterial::MW7_MATERIAL) || m_material.GetOption(ModelMaterial::HAS_NORMAL_MAP);
    EffectList& wanted = passEffect.GetEffectList();
    wanted.Set(NORMAL_MAP, normalMap);
    wanted.Set(FACE_NORMAL, effects.IsEnabled(FACE_NORMAL));
    const bool alpha = transparent || !Opaque(m_material);
    EffectList list = BuiltAlphaList(passEffect, effects, alpha, *this, batch);
    // The atlas is sampled here for normals or alpha, so an opaque material without a normal map
    // does without it.
    list.Set(TEXTURE_ATLAS, (normalMap || alpha) && m_material.GetTextureAtlasReference() != nullptr &&
                                inclusion != TextureInclusionMode::FORCE_EXCLUDE);
    return FinishPassEffect(key, keyType, passEffect, list, core, effects, SHADER_TYPE_MODEL_GEOMETRY_NORMAL,
                            batch.HasJoints(), int(pass), 3, 2, SequenceOrderByte(GetFirstSequenceIDFromSource()),
                            distance);
}

float GeometryBatchInstance::UpdateShadowPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType,
                                                    RenderPassEffect& passEffect, MW7Core& core,
                                                    const EffectManager& effects, float distance, bool transparent) {
    const GeometryBatch& batch = *m_geometryBatch;
    EffectList& wanted = passEffect.GetEffectList();
    // These materials drop the atlas before the list is built, so the removal is already part of
    // what BuiltAlphaList returns.
    if (!m_material.GetOption(ModelMaterial::MW7_MATERIAL) &&
        (m_material.GetOption(ModelMaterial::HAS_SPECULAR_MAP) ||
         m_material.GetOption(ModelMaterial::GLOBAL_ENVIRONMENT_MAPPING))) {
        wanted.Remove(TEXTURE_ATLAS);
    }
    const bool pointShadows = effects.IsEnabled(POINT_LIGHT_SHADOWS_PASS);
    wanted.Set(POINT_LIGHT_SHADOWS_PASS, pointShadows);
    const bool alpha = transparent || !Opaque(m_material);
    EffectList list = BuiltAlphaList(passEffect, effects, alpha, *this, batch);
    list.Set(TEXTURE_ALPHA_USAGE, alpha);
    // Point-light shadows switch both the shader type and the pass index. The order byte is 0, so
    // the sequence ID does not influence the order of shadow draws.
    return FinishPassEffect(key, keyType, passEffect, list, core, effects,
                            pointShadows ? SHADER_TYPE_MODEL_GEOMETRY_POINT_SHADOW : SHADER_TYPE_MODEL_GEOMETRY_SHADOW,
                            batch.HasJoints(), pointShadows ? 1 : 0, 3, 2, 0, distance);
}

float GeometryBatchInstance::UpdateMiniMapPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType,
                                                     RenderPassEffect& passEffect, MW7Core& core,
                                                     const EffectManager& effects, float distance,
                                                     TextureInclusionMode inclusion) {
    const GeometryBatch& batch = *m_geometryBatch;
    // The list is built directly, not through BuiltAlphaList, so this pass sets no alpha or
    // animation switches of its own. Batches with joints still get the skinned vertex layout.
    passEffect.BuildShaderEffectList(effects);
    EffectList list = passEffect.GetShaderEffectList();
    list.Set(TEXTURE_ATLAS, m_material.GetTextureAtlasReference() != nullptr &&
                                inclusion != TextureInclusionMode::FORCE_EXCLUDE);
    // Alpha-tested materials need texture alpha for their cutouts; blended ones get it only
    // through the material options, unlike in the forward pass.
    list.Set(TEXTURE_ALPHA_USAGE,
             UsesTextureAlpha(m_material) || &m_material.GetAlphaMode() == &AlphaMode::ALPHA_TESTED);
    return FinishPassEffect(key, keyType, passEffect, list, core, effects, SHADER_TYPE_MODEL_GEOMETRY, batch.HasJoints(),
                            int(RenderPassType::MINIMAP), 1, 4, SequenceOrderByte(GetFirstSequenceIDFromSource()),
                            distance);
}

float GeometryBatchInstance::UpdateObjectHighlightPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType,
                                                             RenderPassEffect& passEffect, MW7Core& core,
                                                             const EffectManager& effects, uint8_t layer,
                                                             float distance, bool transparent,
                                                             TextureInclusionMode inclusion) {
    const GeometryBatch& batch = *m_geometryBatch;
    const bool alpha = transparent || !Opaque(m_material);
    EffectList list = BuiltAlphaList(passEffect, effects, alpha, *this, batch);
    // The highlight needs a texture only to cut out its shape, so opaque draws skip the atlas.
    list.Set(TEXTURE_ATLAS, m_material.GetTextureAtlasReference() != nullptr && alpha &&
                                inclusion != TextureInclusionMode::FORCE_EXCLUDE);
    return FinishPassEffect(key, keyType, passEffect, list, core, effects, SHADER_TYPE_MODEL_GEOMETRY_HIGHLIGHT,
                            batch.HasJoints(), int(RenderPassType::OBJECT_HIGHLIGHT), 3, layer,
                            SequenceOrderByte(GetFirstSequenceIDFromSource()), distance);
}

void GeometryBatchInstance::RenderDebug(RenderPassType pass, DrawableElement& element) {
    // Limiting this to the forward pass keeps the boxes from being drawn again for the other
    // passes in which the same instance is queued.
    if (pass != RenderPassType::FORWARD_LIGHTING || (!m_showWorldAABB && !m_showWorldOBB)) return;
    if (m_model == nullptr || m_geometryBatch == nullptr) return;
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    const bool masked = static_cast<const GeometryBatch_DE&>(element).GetMasks() != nullptr;
    const uint32_t flags = m_renderDepthEnabled ? 0u : uint32_t(DEBUG_FLAG_NO_DEPTH_TEST);
    // This is the instance's own box, so for a transparent batch it can be smaller than the model
    // box used for its sorting distance.
    math::OBB placed(GetAABB());
    placed.Transform(m_model->GetWorldTransform());
    if (m_showWorldAABB) {
        // Batches drawn with face-group masks get a different colour. Both boxes can be shown at
        // once: this one is the world-axis box around the oriented box added below.
        collector->AddAABB(placed.GetMinimumEnclosingAABB(), DebugDataBasic(masked ? 0xFFFF80FFu : 0xFFFFFFFFu, flags));
    }
    if (m_showWorldOBB) collector->AddOBB(placed, DebugDataBasic(masked ? 0xFFA0A040u : 0xFFA0A0FFu, flags));
}

}  // namespace tvk::graphics
