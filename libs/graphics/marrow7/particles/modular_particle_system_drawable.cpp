/*
 * Turns one particle system into elements of the frame's draw queue and, on request, measures and
 * sorts its particles for a view. The gather drops views the system has no part in, resolves the
 * materials on its first full run, forgets the last sort and then queues elements by pass and
 * group. CalculateViewDistanceAndSort works on the state the gather reset, with the sort mutex
 * guarding the remembered matrix and verdict. Debug drawing stands apart and only reads the
 * system.
 */
#include "graphics/marrow7/particles/modular_particle_system_drawable.h"

#include <vector>

#include "core/assert.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/model/vfxattachments/vfx_attachment_info.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/modular_particle_system_template.h"
#include "graphics/marrow7/particles/particle.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "graphics/marrow7/particles/particle_system_renderer.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "math/volumes/obb.h"

namespace tvk::graphics {

namespace {
constexpr uint8_t PARTICLE_LAYER = 2;
}

// The shadow flag is decided once, here, from the template's pass bits. Loading fills those bits,
// so a template loaded after this point would not turn shadows on. A system without a template
// gets no shadow flag.
ModularParticleSystemDrawable::ModularParticleSystemDrawable(ModularParticleSystem& system) : m_system(system) {
    SetRenderFlags(DRAWABLE_VALUE);
    const shared_ptr<ModularParticleSystemTemplate>& systemTemplate = system.GetTemplate();
    if (systemTemplate != nullptr &&
        systemTemplate->GetRenderPassBits().HasRenderPass(RenderPassType::SUN_SHADOW_CASCADE)) {
        SetRenderFlag(FLAG_CASTS_SHADOW, true);
    }
}

// Cheap refusals come first, so a system that is switched off, has no template, shares no pass
// with the view or has invalid bounds costs no material work and queues nothing.
void ModularParticleSystemDrawable::GatherDrawableElements(DrawableQueue& queue, MW7Core& core,
                                                           const SceneViewData& view, const EffectManager& effects) {
    if (!Particle::m_showParticles) return;
    const shared_ptr<ModularParticleSystemTemplate>& systemTemplate = m_system.GetTemplate();
    if (systemTemplate == nullptr) return;
    // A pass counts only when both masks have its bit: a template with bits 0110 in a view with
    // 0011 shares 0010, while 0100 against 0011 gives 0 and ends the gather.
    const uint32_t shared = systemTemplate->GetRenderPassBits().GetBits() & view.GetRenderPassBits().GetBits();
    const math::AABB& bounds = m_system.GetAABB();
    if (shared == 0 || !bounds.IsValid()) return;
    // Nothing in this class sets the flag again, so the materials are resolved once, and only when
    // a view first gets past the checks above.
    if (m_materialsDirty) {
        UpdateMaterials(core.GetMaterialManager(), core.GetTextureManager().GetTextureAtlasManager());
        m_materialsDirty = false;
    }
    {
        // A camera that stands still gives the same matrix each frame, while the particles may
        // have moved. Without this reset the next sort request would match the old matrix and
        // return early with a stale order. The lock is needed because sort requests can come from
        // other threads.
        std::lock_guard<std::mutex> lock(m_sortMutex);
        m_lastSortMatrix.reset();
    }
    const float distance = bounds.GetDistanceToPoint(view.GetViewTransforms().GetCameraPos());
    GatherParticleDrawables(queue, view, effects, math::OBB(bounds), distance);
}

// Collects one material id per emitter, in emitter order and with duplicates kept, because the
// resolved slots are handed back by the same index.
void ModularParticleSystemDrawable::UpdateMaterials(const MaterialManager& materials, TextureAtlasManager& atlases) {
    std::vector<int32_t> ids;
    for (const ModularParticleEmitter& emitter : m_system.GetEmitters()) {
        ids.push_back(emitter.GetTemplate().GetMaterialID());
    }
    m_textureAtlasRef.reset();
    ResolvedParticleMaterials resolved = ResolveParticleMaterials(materials, atlases, ids);
    m_viewportMapID = resolved.m_viewportMapID;
    m_textureAtlasRef = resolved.m_atlas;
    TVK_ASSERT_MSG(m_textureAtlasRef != nullptr, "m_textureAtlasRef != nullptr");
    std::vector<ModularParticleEmitter>& emitters = m_system.GetEmitters();
    // Slot i belongs to the id pushed for emitter i, so the emitter list must not change between
    // the loop above and this one.
    for (size_t i = 0; i < emitters.size(); ++i) emitters[i].SetAtlasMaterialSettingsSlotXY(resolved.m_slots[i]);
}

void ModularParticleSystemDrawable::GatherParticleDrawables(DrawableQueue& queue, const SceneViewData& view,
                                                            const EffectManager& effects, const math::OBB& box,
                                                            float distance) {
    // Dereferenced without a check: GatherDrawableElements has already returned for a null
    // template, and any other caller has to do the same.
    const ModularParticleSystemTemplate& systemTemplate = *m_system.GetTemplate();
    // The queue's group decides how its keys sort, so the key type is looked up for the pass and
    // group the element will go into.
    const auto keyFor = [&](RenderPassType pass, DrawableGroupType group) {
        const DrawableSortKeyType type = queue.GetDrawableGroup(pass, group).GetDrawableSortKeyType();
        return MakeDrawableSortKey(type, PARTICLE_LAYER, 0, 0, distance);
    };
    const auto add = [&](RenderPassType pass, DrawableGroupType group, DrawableSortKey key, bool distortion,
                         bool early) {
        ParticleSystem_DE* element =
            ParticleSystem_DE::Create(this, box, distance, GetRenderFlags(), distortion, early);
        queue.AddDrawable(key, DrawableElementPtr(element), this, group, pass);
    };
    // Early and late alpha get separate elements under the same key. A kind that no emitter has
    // adds nothing, so a system of late particles alone queues one element here.
    const auto addAlpha = [&](RenderPassType pass, DrawableSortKey key) {
        if (systemTemplate.HasAlphaEarlyParticles()) add(pass, DrawableGroupType::GROUP_4, key, false, true);
        if (systemTemplate.HasAlphaLateParticles()) add(pass, DrawableGroupType::GROUP_5, key, false, false);
    };
    // The overdraw view replaces the normal passes with a single element. CheckEmitterDrawable
    // accepts every emitter while this switch is on and asserts the forward pass, so no other pass
    // may be queued before the return.
    if (Particle::m_showOverdraw) {
        if (view.HasRenderPass(RenderPassType::FORWARD_LIGHTING)) {
            add(RenderPassType::FORWARD_LIGHTING, DrawableGroupType::GROUP_5,
                keyFor(RenderPassType::FORWARD_LIGHTING, DrawableGroupType::GROUP_5), true, false);
        }
        return;
    }
    for (const RenderPassType pass : view.GetRenderPassTypes()) {
        // Opaque passes have no case in the switch and would run into the assert of its default
        // branch.
        if (IsOpaqueOnlyPass(pass)) continue;
        switch (pass) {
            case RenderPassType::SUN_SHADOW_CASCADE:
                // Translucent shadows multiply in far to near, whatever the
                // group sorts by.
                if (CastsShadow() && systemTemplate.HasAlphaParticles() && effects.IsEnabled(TRANSLUCENT_SHADOWS)) {
                    addAlpha(pass, MakeDrawableSortKey(DrawableSortKeyType::LAYER_FAR_TO_NEAR, PARTICLE_LAYER, 0, 0,
                                                       distance));
                }
                break;
            case RenderPassType::FORWARD_LIGHTING:
                if (systemTemplate.HasDistortionParticles() && effects.IsEnabled(DISTORTION_PARTICLES)) {
                    add(pass, DrawableGroupType::GROUP_6, keyFor(pass, DrawableGroupType::GROUP_6), true, false);
                }
                // The forward pass draws alpha exactly as the water reflection does, after its own
                // distortion element.
                [[fallthrough]];
            case RenderPassType::WATER_REFLECTION:
                // The key is built from the sort type of group 5 and serves the early element in
                // group 4 as well.
                if (systemTemplate.HasAlphaParticles()) addAlpha(pass, keyFor(pass, DrawableGroupType::GROUP_5));
                break;
            default:
                TVK_ASSERT_ALWAYS("Unknown render pass (%d)", int(pass));
                break;
        }
    }
}

bool ModularParticleSystemDrawable::CalculateViewDistanceAndSort(const math::Matrix44T<float>& matrix) {
    std::lock_guard<std::mutex> lock(m_sortMutex);
    // Threads that batch elements of the same system wait on the lock, then find the matrix equal
    // and take the stored verdict, so the particles are not sorted again under a thread that
    // already relies on their order.
    if (m_lastSortMatrix && *m_lastSortMatrix == matrix) return m_lastSortValid;
    m_lastSortMatrix = matrix;
    // The third column of a row-vector matrix is the plane of view depth.
    const float plane[4] = {matrix.m[0][2], matrix.m[1][2], matrix.m[2][2], matrix.m[3][2]};
    const auto [minimum, maximum] = m_system.CalculateViewDistances(plane);
    // Both ends must be zero or more: 2 and 9 sort, while a negative value on either side skips
    // the sort. A false verdict is remembered like a true one.
    m_lastSortValid = minimum >= 0.0f && maximum >= 0.0f;
    if (m_lastSortValid) m_system.SortParticles();
    return m_lastSortValid;
}

void ModularParticleSystemDrawable::RenderDebug(RenderPassType, DrawableElement&) {
    const math::AABB& bounds = m_system.GetAABB();
    if (Particle::m_showWorldAABB && bounds.IsValid()) {
        if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
            collector->AddAABB(bounds, DebugDataBasic(0xFFFFFFFFu, 0));
        }
    }
    const shared_ptr<VFXAttachmentInfo> attachment = m_system.GetAttachmentInfo();
    const math::Matrix44T<float> world = attachment != nullptr ? attachment->GetWorldTransform()
                                                               : math::Matrix44T<float>();
    const std::vector<ModularParticleEmitter>& emitters = m_system.GetEmitters();
    // -1 shows every emitter and 2 shows only the third. An index past the end shows none.
    const int only = ParticleSystemRenderer::m_onlyShowModularEmitterIndex;
    for (size_t i = 0; i < emitters.size(); ++i) {
        if (only == -1 || size_t(only) == i) emitters[i].RenderDebug(world);
    }
}

}  // namespace tvk::graphics
