// How a model's billboard batches are queued for the frame renderer: the
// passes they draw in, their group, the forward pass's shader and the key
// they sort under.
#include <algorithm>
#include <cstdint>

#include "core/assert.h"
#include "graphics/marrow7/batchrender/billboard_batch_de.h"
#include "graphics/marrow7/batchrender/billboard_batch_renderer.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/model/billboardbatches/billboard_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/model_drawable.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/renderpasses/query_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"

namespace tvk::graphics {

// Moves a copy of the box into world space and measures from its centre, not its nearest corner. A
// centre with a negative distance gives 0, so the sort key and the draw element are not handed a
// negative value.
float DstFromCameraPlane(const math::AABB& bounds, const math::Matrix44T<float>& world,
                         const math::Matrix44T<float>& view) {
    math::AABB placed(bounds);
    placed.Transform(world);
    return std::max(0.0f, QueryPass::DstFromCameraPlaneUnclamped(placed.GetCentrePos(), view));
}

// One drawable serves every queued billboard batch, since what differs between batches travels in
// the draw element. The function-local static is built on first use.
BillboardBatchDrawable& BillboardBatchDrawable::Instance() {
    static BillboardBatchDrawable drawable;
    return drawable;
}

// The cast needs an element made by BillboardBatch_DE::Create, which is what
// GatherDrawableElements queues together with this drawable. An element without an instance draws
// nothing.
void BillboardBatchDrawable::RenderDebug(RenderPassType pass, DrawableElement& element) {
    BillboardBatch_DE& billboard = static_cast<BillboardBatch_DE&>(element);
    if (billboard.GetInstance() != nullptr) billboard.GetInstance()->RenderDebug(pass, element);
}

// Brings the pass's effects and shader up to date, then writes the sort key through `key`. The
// order matters: the effect list feeds the shader choice, and the key contains the id of the
// constructed shader.
float BillboardBatchInstance::UpdateForwardPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType,
                                                      RenderPassEffect& passEffect, MW7Core& core,
                                                      const EffectManager& effects, float distance) {
    // A reference, so both settings below land in the pass effect itself before the shader's list
    // is built from it.
    EffectList& wanted = passEffect.GetEffectList();
    wanted.Set(LOW_PRECISION, m_billboardBatch->IsLowPrecision());
    wanted.Set(SUNLIGHT_DIRECT_LIGHTING, effects.IsEnabled(LIGHT_SCATTERING));
    passEffect.BuildShaderEffectList(effects);
    // With bloom off, HDR_SCALE is taken out after the build and before UpdateShader picks the
    // shader. The list is edited as a copy, so it has to be set back.
    if (!core.GetPostProcessController().GetCurrentConfig().m_colourGradingBloom.m_bloomEnabled) {
        EffectList list = passEffect.GetShaderEffectList();
        list.Remove(HDR_SCALE);
        passEffect.SetShaderEffectList(list);
    }
    // Low-precision batches are drawn through the full declaration too: the
    // shader reads the same attributes.
    passEffect.UpdateShader(effects, core.GetShaderManager(), SHADER_TYPE_MODEL_BILLBOARDS,
                            &BillboardBatchRenderer::GetVertexDecl(), int(RenderPassType::FORWARD_LIGHTING), 3);
    // A batch without a sequence has a negative id and gets 0xFF in the key; an id of 3 stays 3.
    const int sequence = GetFirstSequenceIDFromSource();
    key = MakeDrawableSortKey(keyType, 2, sequence < 0 ? 0xFF : uint8_t(sequence), passEffect.GetConstructedShaderId(),
                              distance);
    return 0.5f + distance;
}

// Queues one element for each pass of the view that this batch takes part in. The distance is
// worked out once and shared by all of them.
void BillboardBatchInstance::GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                                    const EffectManager& effects,
                                                    const FaceGroupRenderMasksMap* masks) {
    if (!m_material.CanRenderInPasses(view.GetRenderPassBits())) return;
    const float distance =
        DstFromCameraPlane(m_billboardBatch->GetAABB(), m_model->GetWorldTransform(),
                           view.GetViewTransforms().GetViewMatrix());
    // Alpha modes are told apart by address, so the material must point at the shared mode objects
    // and not at copies.
    const bool opaque = &m_material.GetAlphaMode() == &AlphaMode::ALPHA_OPAQUE;
    auto add = [&](RenderPassType pass, DrawableGroupType group) {
        DrawableSortKey key = 0;
        // The key's layout depends on the group it is sorted in, so the target group is asked
        // before the key is made.
        const DrawableSortKeyType keyType = queue.GetDrawableGroup(pass, group).GetDrawableSortKeyType();
        // The geometry and query passes (reached only by an opaque material,
        // which set-up never leaves) take the forward pass's shader rules.
        UpdateForwardPassEffect(key, keyType, m_material.GetRenderPassEffect(pass), core, effects, distance);
        queue.AddDrawable(key, DrawableElementPtr(BillboardBatch_DE::Create(m_renderFlags, distance, this, masks)),
                          &BillboardBatchDrawable::Instance(), group, pass);
    };
    for (const RenderPassType pass : view.GetRenderPassTypes()) {
        switch (pass) {
            case RenderPassType::FORWARD_LIGHTING:
                // Blended batches go to a group of their own; other alpha modes share group 0 with
                // the opaque ones.
                add(pass, &m_material.GetAlphaMode() == &AlphaMode::ALPHA_BLENDED ? DrawableGroupType::GROUP_2
                                                                                   : DrawableGroupType::GROUP_0);
                break;
            case RenderPassType::GEOMETRY:
            case RenderPassType::QUERY:
                // A batch that is not opaque is left out of these passes without complaint.
                if (opaque) add(pass, DrawableGroupType::GROUP_0);
                break;
            // Known passes in which billboards add nothing; listing them keeps the assert below
            // for pass types nobody has considered.
            case RenderPassType::SSAO:
            case RenderPassType::SHADOW_CASCADE_SELECTION:
                break;
            default:
                TVK_ASSERT_MSG(false, "Unsupported render pass : %d", int(pass));
                break;
        }
    }
}

// Limited to the forward pass so that a view with several passes does not add the same box more
// than once.
void BillboardBatchInstance::RenderDebug(RenderPassType pass, DrawableElement&) {
    if (!m_showWorldAABB || pass != RenderPassType::FORWARD_LIGHTING) return;
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    // Transform works in place, so the batch's own bounds are copied first and stay in model
    // space.
    math::AABB placed(m_billboardBatch->GetAABB());
    placed.Transform(m_model->GetWorldTransform());
    collector->AddAABB(placed, DebugDataBasic(0xFFA0A0FFu, 3));
}

}  // namespace tvk::graphics
