/*
 * Holds a water patch's geometry on the GPU and queues a drawable for each pass of a view that
 * water supports. Construction sets up the material, uploads the indices and vertices and then
 * frees the CPU copies. Each gather refreshes the textures, chooses the pass effect, builds its
 * shader and derives the sort key from that shader and the camera distance. The face count ties
 * the two halves together: at zero, nothing is gathered. A debug hook draws the patch's bounds.
 */
#include "graphics/marrow7/water/water_patch.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/effects/planarreflection/planar_reflection.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/renderpasses/query_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/water/water_patch_renderer.h"

namespace tvk::graphics {

const shared_ptr<WaterPatch> WaterPatch::NullWaterPatch;

WaterPatch::WaterPatch(MW7Core* core, const math::AABB& localBox, bool visible, const WaterPatchConfig& config,
                       std::vector<uint16_t>&& indices, std::vector<WaterPatchVertex>&& vertices,
                       const math::Matrix44T<float>* worldTransform)
    : m_localBox(localBox),
      m_visible(visible),
      m_config(config),
      m_worldTransform(worldTransform),
      m_indices(std::move(indices)),
      m_vertices(std::move(vertices)) {
    SetRenderFlags(2);
    TVK_ASSERT_MSG(core != nullptr, "mw7Core != nullptr");
    // Without a core there are no material or texture managers, so neither the material nor the
    // buffers are set up.
    if (core == nullptr) return;
    m_material.Init(config, core->GetMaterialManager(), core->GetTextureManager());
    CreateRenderingResources();
}

WaterPatch::~WaterPatch() {
    DestroyRenderingResources();
    m_vertices.clear();
}

void WaterPatch::CreateRenderingResources() {
    // The buffers must not exist yet; call DestroyRenderingResources before creating them again.
    TVK_ASSERT_MSG(m_vertexBuffer.GetSizeInBytes() == 0, "m_vertexBuffer.GetSizeInBytes() == 0");
    if (m_indices.empty() || m_vertices.empty()) {
        // Nothing to draw: the patch stays without buffers and gathers nothing.
        std::vector<uint16_t>().swap(m_indices);
        std::vector<WaterPatchVertex>().swap(m_vertices);
        return;
    }
    const uint32_t indexCount = uint32_t(m_indices.size());
    bool ok = m_indexBuffer.Create(uint32_t(indexCount * sizeof(uint16_t)), 0, m_indices.data());
    // Swapping with an empty temporary gives the memory back, which clear() need not do. It has to
    // follow Create, which reads the data, and the count was saved beforehand because the size is
    // lost here.
    std::vector<uint16_t>().swap(m_indices);
    // Tried only if the index buffer succeeded, but the vertices are freed either way.
    if (ok) ok = m_vertexBuffer.Create(uint32_t(m_vertices.size() * sizeof(WaterPatchVertex)), 0, m_vertices.data());
    std::vector<WaterPatchVertex>().swap(m_vertices);
    if (!ok) {
        // Drops an index buffer that may already exist and sets the face count to 0, so a
        // half-built patch is never gathered.
        DestroyRenderingResources();
        TVK_FATAL("Failed to allocate memory for a water patch's vertex and index data!");
        return;
    }
    // Three indices make a triangle, so 12 indices give 4 faces. Set only after both buffers
    // exist, since a nonzero count lets the patch be gathered.
    m_faceCount = int(indexCount / 3);
    m_iaState.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    // The state is given the addresses of the member buffers, which is why
    // DestroyRenderingResources tears it down before them.
    m_iaState.SetVertexStreamData(&WaterPatchRenderer::GetVertexDecl(), &m_vertexBuffer);
    m_iaState.SetIndexBuffer(&m_indexBuffer);
}

// Can run twice on one patch, once after a failed creation and again from the destructor, so each
// step has to tolerate resources that are already gone.
void WaterPatch::DestroyRenderingResources() {
    m_material.DestroyRenderingResources();
    m_material.GetWaterParameters().ClearTextures();
    m_iaState.Destroy();
    m_indexBuffer.Destroy();
    m_vertexBuffer.Destroy();
    m_material.GetWaterParameters().ClearTextures();
    m_faceCount = 0;
}

math::OBB WaterPatch::GetWorldOBB() const {
    // Works on a copy, so the local box stays unchanged and each call follows the current world
    // transform.
    math::OBB box(m_localBox);
    box.Transform(GetWorldTransform());
    return box;
}

// Serves the forward, water-in-reflection and caustics passes. The order is fixed: edit the wanted
// effects, build the effect list, update the shader, then make the key, which needs the
// constructed shader's id.
void WaterPatch::UpdateForwardPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType,
                                         RenderPassEffect& passEffect, MW7Core& core, const EffectManager& effects,
                                         float distance) {
    EffectList& wanted = passEffect.GetEffectList();
    bool environment = true;
    // Environment mapping stays on unless planar reflection contributes fully. At a contribution
    // of 0.6 it remains on; at 1.0 it follows SKYBOX_TEXTURE_VISIBLE. The enabled test comes
    // first, so the effect is looked up only when active.
    if (effects.IsEnabled(REFLECTION) &&
        effects.GetEffect<PlanarReflection>(REFLECTION).GetReflectionMapContribution() >= 1.0f) {
        environment = effects.IsEnabled(SKYBOX_TEXTURE_VISIBLE);
    }
    wanted.Set(GLOBAL_ENVIRONMENTMAPPING, environment);
    // Decided anew on each call, because LoadTextures replaces the textures and a map may appear
    // after the patch was created.
    wanted.Set(WATER_NORMAL_MAPS, m_material.HasNormalMaps());
    wanted.Set(WATER_FOAM_MAP, m_material.HasFoamMaps());
    wanted.Add(WATER_EMISSIVE);
    passEffect.BuildShaderEffectList(effects);
    // Whatever pass the element is queued in, the water shader is the
    // forward one.
    passEffect.UpdateShader(effects, core.GetShaderManager(), SHADER_TYPE_WATER, &WaterPatchRenderer::GetVertexDecl(),
                            int(RenderPassType::FORWARD_LIGHTING), 3);
    key = MakeDrawableSortKey(keyType, 2, 0, passEffect.GetConstructedShaderId(), distance);
}

void WaterPatch::UpdateMiniMapPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType,
                                         RenderPassEffect& passEffect, MW7Core& core, const EffectManager& effects,
                                         float distance) {
    // The wanted list is used as InitRenderPassEffects left it, so the minimap shader doesn't
    // depend on which maps are loaded.
    passEffect.BuildShaderEffectList(effects);
    passEffect.UpdateShader(effects, core.GetShaderManager(), SHADER_TYPE_WATER, &WaterPatchRenderer::GetVertexDecl(),
                            int(RenderPassType::MINIMAP), 1);
    key = MakeDrawableSortKey(keyType, 2, 0, passEffect.GetConstructedShaderId(), distance);
}

void WaterPatch::GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                        const EffectManager& effects) {
    // The cheap tests come first, so hidden or empty patches request no textures. One missing
    // texture holds back the whole patch, and the next gather tries again.
    if (!m_showPatches || !m_visible || m_faceCount == 0 || !m_material.LoadTextures(core.GetTextureManager()) ||
        !m_material.CanRenderInPasses(view.GetRenderPassBits())) {
        return;
    }
    const math::OBB worldBox = GetWorldOBB();
    // Measured to the box centre, which can lie behind the camera while part of the patch is still
    // in view. A value of -5 becomes 0, so the sort key never gets a negative distance.
    const float distance = std::max(
        0.0f, QueryPass::DstFromCameraPlaneUnclamped(worldBox.GetCentre(), view.GetViewTransforms().GetViewMatrix()));
    for (const RenderPassType pass : view.GetRenderPassTypes()) {
        if (IsOpaqueOnlyPass(pass)) continue;
        DrawableGroupType group = DrawableGroupType::GROUP_3;
        RenderPassType queuedPass = pass;
        bool minimap = false;
        switch (pass) {
            case RenderPassType::WATER_REFLECTION:
                // Water seen in another water's reflection needs the clip plane effects, which
                // only this pass's list holds. Both the effect lookup and the queued pass change.
                queuedPass = WaterMaterial::PASS_WATER_IN_REFLECTION;
                break;
            case RenderPassType::FORWARD_LIGHTING:
                // With refraction on, forward water goes into a group of its own; otherwise it
                // shares GROUP_3 with the other passes.
                if (effects.IsEnabled(REFRACTION)) group = DrawableGroupType::GROUP_7;
                break;
            case RenderPassType::MINIMAP:
                minimap = true;
                break;
            case RenderPassType::WATER_CAUSTICS:
                break;
            default:
                TVK_ASSERT_MSG(false, "Unsupported render pass");
                // Inside the switch this continues the surrounding loop, so an unsupported pass is
                // skipped and the remaining ones are still handled.
                continue;
        }
        RenderPassEffect& passEffect = m_material.GetRenderPassEffect(queuedPass);
        const DrawableSortKeyType keyType = queue.GetDrawableGroup(pass, group).GetDrawableSortKeyType();
        DrawableSortKey key = 0;
        if (minimap) {
            UpdateMiniMapPassEffect(key, keyType, passEffect, core, effects, distance);
        } else {
            UpdateForwardPassEffect(key, keyType, passEffect, core, effects, distance);
        }
        WaterPatch_DE* element = WaterPatch_DE::Create(this, worldBox, distance);
        // Each pass gets its own element, so raising this one leaves the other passes alone: water
        // at height 5 is drawn at 105 on the minimap only. The sort distance was computed before
        // the shift.
        if (minimap) element->GetWorldMatrix().m[3].y += 100.0f;
        queue.AddDrawable(key, DrawableElementPtr(element), this, group, queuedPass);
    }
}

void WaterPatch::RenderDebug(RenderPassType pass, DrawableElement& element) {
    if (!m_showWorldAABB || pass != RenderPassType::FORWARD_LIGHTING) return;
    // Only this patch's own elements are handed back here.
    const math::Matrix44T<float> world = GetWorldTransform();
    // Written before the collector is checked, so the element takes the patch's current transform
    // even when no debug shapes can be drawn.
    static_cast<WaterPatch_DE&>(element).GetWorldMatrix() = world;
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    collector->AddOBB(GetWorldOBB(), DebugDataBasic(0xFFFFFFFFu, 0));
    // The second box shows the configured rectangle rather than the bounds of the geometry. Sizes
    // are halved into extents: 20 by 10 becomes 10 and 5, with 0.5 for the height. It is built in
    // local space, so it needs the world transform below.
    math::OBB rectangle(math::Vector3T<float>(0.0f, m_config.m_position.y, 0.0f), math::Matrix33T<float>(m_config.m_rotation),
                        math::Vector3T<float>(float(m_config.m_sizeX), 1.0f, float(m_config.m_sizeZ)) * 0.5f);
    rectangle.Transform(world);
    collector->AddOBB(rectangle, DebugDataBasic(0xff00ffffu, 0));
}

}  // namespace tvk::graphics
