/*
 * Holds the emitters and effectors of one particle system and turns them into drawable elements.
 * Registration from model sources fills the arrays, Update advances the emitters and rebuilds the
 * bounds and particle count, and GatherDrawableElements uses those bounds to queue elements for
 * each render pass. Adding an emitter only raises m_materialsDirty; the atlas and the slots are
 * resolved in a later gather. A gather also forgets the last sort matrix, so
 * CalculateViewDistanceAndSort orders the particles afresh the next time it is called.
 */
#include "graphics/marrow7/particles/particle_system.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "core/assert.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/particles/particle_effector_template.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_system_renderer.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {

namespace {
constexpr uint8_t PARTICLE_LAYER = 2;

// The emitter or effector made for the source, or none.
template <class Items>
auto* FindBySource(Items& items, const shared_ptr<ModelParticleSource>& source) {
    using T = std::remove_reference_t<decltype(*items.begin())>;
    // Sources match when they are the same object; two sources with equal content are still
    // different.
    T* found = nullptr;
    for (T& item : items) {
        if (item.GetSource() == source) {
            found = &item;
            break;
        }
    }
    return found;
}

// The first one of the source goes; the others keep their order.
template <class Items>
void EraseBySource(Items& items, const shared_ptr<ModelParticleSource>& source) {
    using T = std::remove_reference_t<decltype(*items.begin())>;
    auto found = std::find_if(items.begin(), items.end(), [&](const T& item) { return item.GetSource() == source; });
    // A source that is not registered is ignored, so unregistering twice does no harm.
    if (found != items.end()) items.erase(found);
}
}  // namespace

// Fills the effect lists of the three passes a particle material takes part in. Only the forward
// list has separate forms for overdraw and distortion; the shadow and reflection lists are built
// the same way for each type. The full set is added first, and the entries that depend on the type
// are corrected afterwards.
void ParticleMaterial::InitRenderPassEffects(unsigned type) {
    // The option can turn MW7 on for a type that does not say so itself, which is how a system set
    // up as MW5 can carry MW7 materials.
    const bool mw7 = GetOption(OPTION_MW7_MATERIAL) || type == MW7 || type == MW7_VIEWPORT_MAP;
    const bool noViewportMap = type != MW5_VIEWPORT_MAP && type != MW7_VIEWPORT_MAP;
    auto setAll = [](EffectList& list, std::initializer_list<EffectType> types) {
        for (EffectType t : types) list.Add(t);
    };
    // A viewport map takes the place of light scattering and distance fog, so a list keeps one or
    // the other. MW5 drops VIEWPORTMAP and keeps those two; MW7_VIEWPORT_MAP does the reverse.
    auto viewportMap = [&](EffectList& list) {
        list.Set(MW7_MATERIAL, mw7);
        if (noViewportMap) {
            list.Remove(VIEWPORTMAP);
        } else {
            list.Add(VIEWPORTMAP);
            list.Remove(LIGHT_SCATTERING);
            list.Remove(FOG_DISTANCE);
        }
    };
    EffectList& forward = GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
    // Overdraw needs just the transforms, with no lighting or fog.
    if (type == OVERDRAW) {
        forward.Add(VIEW_TRANSFORMS);
    } else if (type == DISTORTION) {
        setAll(forward, {MW7_MATERIAL, VIEW_TRANSFORMS, VIEWPORTLOOKUPSCALE, HDR_SCALE, SOFT_PARTICLES,
                         DISTORTION_PARTICLES, GAMMA_CORRECT_INPUTS, REFRACTION, ETC_CHANNEL_SWIZZLE,
                         COMPRESSED_NORMALS, NORMAL_MAP});
        // This list holds no viewport map, scattering or fog entries, so only the MW7 flag needs
        // correcting.
        forward.Set(MW7_MATERIAL, mw7);
    } else {
        setAll(forward, {MW7_MATERIAL, VIEW_TRANSFORMS, VIEWPORTLOOKUPSCALE, VIEWPORTMAP, SUNLIGHT_DIRECT_LIGHTING,
                         SUNLIGHT_SHADOWS, SHADOWS_QUALITY_LOW, SHADOWS_QUALITY_MED, SHADOWS_QUALITY_HIGH,
                         SHADOWS_QUALITY_ULTRA, LIGHT_SCATTERING, FOG_DISTANCE, HDR_SCALE, SOFT_PARTICLES,
                         GAMMA_CORRECT_INPUTS, REFRACTION, VOLUMETRIC_SCATTERING, ETC_CHANNEL_SWIZZLE,
                         COMPRESSED_NORMALS, NORMAL_MAP});
        // Has to follow setAll, which would otherwise put the removed effects back.
        viewportMap(forward);
    }
    AddRenderPass(RenderPassType::FORWARD_LIGHTING);
    EffectList& shadow = GetRenderPassEffect(RenderPassType::SUN_SHADOW_CASCADE).GetEffectList();
    setAll(shadow, {MW7_MATERIAL, VIEW_TRANSFORMS});
    shadow.Set(MW7_MATERIAL, mw7);
    AddRenderPass(RenderPassType::SUN_SHADOW_CASCADE);
    EffectList& reflection = GetRenderPassEffect(RenderPassType::WATER_REFLECTION).GetEffectList();
    setAll(reflection, {MW7_MATERIAL, VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, SUNLIGHT_SHADOWS, SHADOWS_QUALITY_LOW,
                        SHADOWS_QUALITY_MED, SHADOWS_QUALITY_HIGH, SHADOWS_QUALITY_ULTRA, VIEWPORTLOOKUPSCALE,
                        VIEWPORTMAP, LIGHT_SCATTERING, FOG_DISTANCE, GAMMA_CORRECT_INPUTS, CLIP_PLANE,
                        ETC_CHANNEL_SWIZZLE, COMPRESSED_NORMALS, NORMAL_MAP});
    viewportMap(reflection);
    AddRenderPass(RenderPassType::WATER_REFLECTION);
}

void ParticleSystem_DE::Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view,
                               RenderPassType pass, EffectManager& effects) {
    // Nothing is drawn at this point; the element joins the particle renderer's batch.
    core.GetParticleRenderer().AddDrawableToBatch(*this, MW7Core::GetRenderContext(), state, view, pass, effects);
}

DrawableRenderer* ParticleSystem_DE::GetRenderer(MW7Core& core) { return &core.GetParticleRenderer(); }

ParticleSystem::ParticleSystem(ParticleManager* manager) : m_manager(manager) {
    SetRenderFlags(DRAWABLE_VALUE);
    m_material.InitRenderPassEffects(ParticleMaterial::MW5);
    // The manager is given a plain pointer, which the destructor takes back, so the manager has to
    // outlive the system. Without a manager the system can exist, but the model registration calls
    // do nothing.
    if (m_manager != nullptr) m_manager->RegisterSystem(this);
}

ParticleSystem::~ParticleSystem() {
    DestroyRenderingResources();
    if (m_manager != nullptr) m_manager->UnregisterSystem(this);
}

shared_ptr<ParticleSystem> ParticleSystem::Create(ParticleManager* manager) {
    // Systems have to be owned by a shared_ptr, because GatherDrawableElements calls
    // shared_from_this.
    return MakeSharedPool<ParticleSystem, POOL_BLOCK>::MakeShared(manager);
}

// Returns null once MAX_EMITTERS is reached. Update and the unregister calls erase from the same
// array, so the returned pointer should not be kept across them.
ParticleEmitter* ParticleSystem::AddEmitter() {
    if (m_emitters.size() >= MAX_EMITTERS) return nullptr;
    m_materialsDirty = true;
    m_emitters.emplace_back();
    return &m_emitters.back();
}

void ParticleSystem::DisableEmitters() {
    for (ParticleEmitter& emitter : m_emitters) emitter.SetEnabled(false);
}

// Returns an index into systems, adding a new system when none fits. The first pass looks for the
// system that already holds the source, and only then does the second look for one that could take
// it. If system 1 holds the source and system 0 could batch it, the answer is 1; a single combined
// pass would return 0 and the source would be registered twice.
size_t ParticleSystem::GetParticleSystemForEmitter(MW7Core& core,
                                                   fixed_vector<shared_ptr<ParticleSystem>, 1>& systems,
                                                   const shared_ptr<ModelParticleSource>& source) {
    for (size_t i = 0; i < systems.size(); ++i) {
        if (systems[i] != nullptr && systems[i]->ContainsEmitterSource(source)) return i;
    }
    for (size_t i = 0; i < systems.size(); ++i) {
        if (systems[i] != nullptr && systems[i]->CanBatchEmitterSource(core.GetMaterialManager(), *source)) return i;
    }
    systems.push_back(Create(&core.GetParticleManager()));
    return systems.size() - 1;
}

bool ParticleSystem::ContainsEmitterSource(const shared_ptr<ModelParticleSource>& source) const {
    return std::any_of(m_emitters.begin(), m_emitters.end(),
                       [&](const ParticleEmitter& emitter) { return emitter.GetSource() == source; });
}

bool ParticleSystem::CanBatchEmitterSource(const MaterialManager& materials, const ModelParticleSource& source) const {
    for (const ParticleEmitter& emitter : m_emitters) {
        if (!emitter.CanBatch(materials, source)) return false;
    }
    // A system without emitters gets here at once and accepts any source.
    return true;
}

// Serves for both the first registration and later moves: a known source only has its emitter
// updated. Until the manager's particles are ready the call has no effect, so the caller has to
// repeat it.
void ParticleSystem::RegisterModelEmitter(const shared_ptr<ModelParticleSource>& source, const math::Vector3T<float>& a,
                                          const math::Vector3T<float>& b, const math::Vector3T<float>& c,
                                          bool disable, bool hide) {
    if (m_manager == nullptr || !m_manager->ParticlesReady()) return;
    ParticleEmitter* found = FindBySource(m_emitters, source);
    if (found == nullptr) {
        if (m_emitters.size() >= MAX_EMITTERS) return;
        m_emitters.emplace_back(source, m_manager, this);
        m_materialsDirty = true;
        found = &m_emitters.back();
    }
    // The two flags differ: disable set to false does not enable the emitter again, while hide is
    // applied either way.
    if (disable) found->SetEnabled(false);
    found->Hide(hide);
    found->UpdatePosition(a, b, c);
}

void ParticleSystem::RegisterModelEffector(const shared_ptr<ModelParticleSource>& source,
                                           const math::Vector3T<float>& position,
                                           const math::Matrix33T<float>& rotation) {
    if (m_manager == nullptr || !m_manager->ParticlesReady()) return;
    ParticleEffector* found = FindBySource(m_effectors, source);
    if (found == nullptr) {
        // Effectors have the same limit as emitters but are counted separately. Adding one leaves
        // m_materialsDirty alone, as materials are collected from the emitters only.
        if (m_effectors.size() >= MAX_EMITTERS) return;
        m_effectors.emplace_back(source, m_manager, this);
        found = &m_effectors.back();
    }
    found->UpdatePosition(position, rotation);
}

void ParticleSystem::UnregisterModelEmitter(const shared_ptr<ModelParticleSource>& source) {
    // No material update is needed here, since each remaining emitter carries its own slot.
    if (m_manager != nullptr && m_manager->ParticlesReady()) EraseBySource(m_emitters, source);
}

void ParticleSystem::UnregisterModelEffector(const shared_ptr<ModelParticleSource>& source) {
    if (m_manager != nullptr && m_manager->ParticlesReady()) EraseBySource(m_effectors, source);
}

// The pointers lead into m_effectors and hold only until an effector is added or removed. Previous
// content of out is dropped, even when nothing matches.
void ParticleSystem::GetEffectors(std::vector<const ParticleEffector*>& out, int templateId) const {
    out.clear();
    for (const ParticleEffector& effector : m_effectors) {
        if (effector.GetTemplate() != nullptr && effector.GetTemplate()->m_id == templateId) out.push_back(&effector);
    }
}

// Removes the emitters whose source is not in the list; an empty list removes them all.
void ParticleSystem::KeepActiveParticleEmitters(const std::vector<shared_ptr<ModelParticleSource>>& sources) {
    for (size_t i = 0; i < m_emitters.size();) {
        if (std::find(sources.begin(), sources.end(), m_emitters[i].GetSource()) == sources.end()) {
            m_emitters.erase(m_emitters.begin() + i);
        } else {
            // Advances only when nothing was erased, because erasing moves the next emitter into
            // position i.
            ++i;
        }
    }
}

void ParticleSystem::TranslateParticles(const math::Vector3T<float>& offset) {
    for (ParticleEmitter& emitter : m_emitters) {
        if (!emitter.IsHidden()) emitter.TranslateParticles(offset);
    }
}

const ParticleEffectorTemplate* ParticleSystem::GetGlobalEffectorTemplate(int id) const {
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    return m_manager != nullptr && id >= 0 ? m_manager->FindEffectorTemplate(uint32_t(id)) : nullptr;
}

// Finds what a set of emitters must share, namely one material kind, one viewport map and one
// atlas, and then a slot for each id. The first loop visits each distinct id once to collect the
// valid materials; the atlas is requested for that whole collection; the last loop looks up the
// slots in it. The result has exactly one slot per entry of ids, in the same order.
ResolvedParticleMaterials ResolveParticleMaterials(const MaterialManager& materials, TextureAtlasManager& atlases,
                                                   const std::vector<int32_t>& ids) {
    ResolvedParticleMaterials resolved;
    std::vector<int32_t> seen;
    std::vector<const Material*> collected;
    int mw7 = 0;  // 1 MW7, -1 MW5, 0 none yet
    // Gives null for a negative id, an unknown id or a material that is not valid, so both loops
    // apply the same test.
    const auto validMaterial = [&](int32_t id) -> const Material* {
        if (id < 0 || !materials.IsValidMaterial(id)) return nullptr;
        const Material& material = materials.GetMaterial(id);
        return material.IsValid() ? &material : nullptr;
    };
    for (const int32_t id : ids) {
        // -1 stands for an emitter without a template, and a repeated id adds nothing new.
        if (id == -1 || std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        const Material* material = validMaterial(id);
        if (material == nullptr) continue;
        const int ri7flag = material->IsMW7() ? 1 : -1;
        TVK_ASSERT_MSG(mw7 == 0 || mw7 == ri7flag, "ParticleSystem cannot mix MW5 materials with MW7 materials");
        // The first valid material decides the kind, and later ones are asserted against it. With
        // no valid material mw7 stays 0, which counts as MW5.
        if (mw7 == 0) mw7 = ri7flag;
        const int32_t map = material->GetViewportMapID();
        // Materials without a map do not conflict with those that have one: maps -1, 7, -1 resolve
        // to 7.
        if (map != -1) {
            TVK_ASSERT_MSG(resolved.m_viewportMapID == -1 || resolved.m_viewportMapID == map,
                           "viewportMapID == -1 || viewportMapID == material.GetViewportMapID()");
            resolved.m_viewportMapID = map;
        }
        collected.push_back(material);
    }
    resolved.m_mw7 = mw7 > 0;
    const graphicutils::TextureAtlasUsage* usage = &graphicutils::TextureAtlasUsage::COMPRESSED;
    resolved.m_atlas = atlases.GetSharedAtlasRefFromMaterials(usage, collected);
    // When no atlas can be had for the materials, the dummy reference stands in, so that the
    // system still has something to bind.
    if (resolved.m_atlas == nullptr) resolved.m_atlas = atlases.GetDummySharedMaterialReference(usage);
    const shared_ptr<TextureAtlas> atlas = resolved.m_atlas != nullptr ? resolved.m_atlas->GetTextureAtlas() : nullptr;
    // Runs over the ids again with duplicates and invalid ones included, so that m_slots[i]
    // belongs to ids[i]; an id that cannot be placed keeps slot 0.
    for (const int32_t id : ids) {
        std::array<uint16_t, 2> xy = {0, 0};
        uint16_t slot = 0;
        if (id != -1 && validMaterial(id) != nullptr && atlas != nullptr &&
            atlas->GetMaterialSettingsSlotXY(xy, uint32_t(id))) {
            // X goes in the low byte and Y in the high byte, so X 3 and Y 2 give 515. Both have to
            // stay below 256 or they would overlap or be cut off.
            slot = uint16_t(xy[0] | xy[1] << 8);
        }
        resolved.m_slots.push_back(slot);
    }
    return resolved;
}

void ParticleSystem::UpdateMaterials(const MaterialManager& materials, TextureAtlasManager& atlases) {
    std::vector<int32_t> ids;
    for (const ParticleEmitter& emitter : m_emitters) {
        // An emitter without a template still contributes -1; skipping it would shift the slots of
        // the emitters after it.
        ids.push_back(emitter.GetTemplate() != nullptr ? emitter.GetTemplate()->m_materialId : -1);
    }
    // The old reference goes first, so that its atlas can be reused.
    m_material.SetTextureAtlasReference(nullptr);
    ResolvedParticleMaterials resolved = ResolveParticleMaterials(materials, atlases, ids);
    m_material.SetOption(ParticleMaterial::OPTION_MW7_MATERIAL, resolved.m_mw7);
    m_material.SetTextureAtlasReference(resolved.m_atlas);
    TVK_ASSERT_MSG(m_material.GetTextureAtlasReference() != nullptr,
                   "m_material.GetTextureAtlasReference() != nullptr");
    m_material.SetViewportMapID(resolved.m_viewportMapID);
    for (size_t i = 0; i < m_emitters.size(); ++i) m_emitters[i].SetAtlasMaterialSettingsSlotXY(resolved.m_slots[i]);
}

void ParticleSystem::RenderDebug(RenderPassType, DrawableElement&) {
    if (Particle::m_showWorldAABB && m_bounds.IsValid()) {
        if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
            collector->AddAABB(m_bounds, DebugDataBasic(0xFFFFFFFFu, 0));
        }
    }
    for (const ParticleEmitter& emitter : m_emitters) emitter.RenderDebug();
}

void ParticleSystem::Update(float dt) {
    // Bounds and count are rebuilt from nothing at each update, so an emitter that ended or was
    // hidden no longer contributes.
    m_bounds.Reset();
    m_particleCount = 0;
    for (size_t i = 0; i < m_emitters.size();) {
        math::AABB box;
        // A true result means the emitter is finished. It is erased and i stays put, as the next
        // emitter has moved into its place.
        if (m_emitters[i].Update(dt, box, false)) {
            m_emitters.erase(m_emitters.begin() + i);
            continue;
        }
        // Hidden emitters are still advanced above, but add neither to the bounds nor to the
        // count.
        if (!m_emitters[i].IsHidden()) {
            if (box.IsValid()) m_bounds.AddAABB(box);
            m_particleCount += uint32_t(m_emitters[i].GetParticleCount());
        }
        ++i;
    }
}

void ParticleSystem::GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                            const EffectManager& effects) {
    if (!Particle::m_showParticles || !m_material.CanRenderInPasses(view.GetRenderPassBits())) return;
    if (m_materialsDirty) {
        UpdateMaterials(core.GetMaterialManager(), core.GetTextureManager().GetTextureAtlasManager());
        // The flags are only ever raised in the loop, so they have to be cleared first. A system
        // can end up with both set.
        m_hasAlphaEarlyEmitters = m_hasAlphaLateEmitters = false;
        for (const ParticleEmitter& emitter : m_emitters) {
            (emitter.IsAlphaEarly() ? m_hasAlphaEarlyEmitters : m_hasAlphaLateEmitters) = true;
        }
        m_materialsDirty = false;
    }
    // The particles may have moved while the camera stood still, so an unchanged matrix must not
    // be taken as proof that the order still holds.
    m_lastSortMatrix.reset();
    // Without valid bounds the distance is 0 and the box is a default one; the system is queued
    // all the same.
    const float distance = m_bounds.IsValid() ? m_bounds.GetDistanceToPoint(view.GetViewTransforms().GetCameraPos()) : 0.0f;
    const math::OBB box = m_bounds.IsValid() ? math::OBB(m_bounds) : math::OBB();
    auto add = [&](RenderPassType pass, DrawableGroupType group, DrawableSortKey key, bool alphaEarly) {
        ParticleSystem_DE* element =
            ParticleSystem_DE::Create(shared_from_this(), box, distance, GetRenderFlags(), alphaEarly);
        queue.AddDrawable(key, DrawableElementPtr(element), this, group, pass);
    };
    auto keyFor = [&](RenderPassType pass) {
        // The sort type is read from GROUP_5 of the pass, and the resulting key also serves the
        // GROUP_4 element below.
        const DrawableSortKeyType type = queue.GetDrawableGroup(pass, DrawableGroupType::GROUP_5).GetDrawableSortKeyType();
        return MakeDrawableSortKey(type, PARTICLE_LAYER, 0, 0, distance);
    };
    // The overdraw view queues a single element in the forward pass, whatever the alpha flags say,
    // and leaves out shadows and reflections.
    if (Particle::m_showOverdraw) {
        if (view.HasRenderPass(RenderPassType::FORWARD_LIGHTING)) {
            add(RenderPassType::FORWARD_LIGHTING, DrawableGroupType::GROUP_5, keyFor(RenderPassType::FORWARD_LIGHTING),
                false);
        }
        return;
    }
    for (const RenderPassType pass : view.GetRenderPassTypes()) {
        if (IsOpaqueOnlyPass(pass)) continue;
        DrawableSortKey key = 0;
        switch (pass) {
            case RenderPassType::WATER_REFLECTION:
            case RenderPassType::FORWARD_LIGHTING:
                key = keyFor(pass);
                break;
            case RenderPassType::SUN_SHADOW_CASCADE:
                // The continue leaves the switch and goes on to the next pass, so nothing is
                // queued for this one.
                if (!CastsShadow() || !effects.IsEnabled(TRANSLUCENT_SHADOWS)) continue;
                // Shadows always draw far first.
                key = MakeDrawableSortKey(DrawableSortKeyType::LAYER_FAR_TO_NEAR, PARTICLE_LAYER, 0, 0, distance);
                break;
            default:
                TVK_ASSERT_ALWAYS("Unknown render pass (%d)", int(pass));
                continue;
        }
        // Early and late emitters are drawn from separate elements, so a system with both kinds is
        // queued twice in the same pass.
        if (m_hasAlphaEarlyEmitters) add(pass, DrawableGroupType::GROUP_4, key, true);
        if (m_hasAlphaLateEmitters) add(pass, DrawableGroupType::GROUP_5, key, false);
    }
}

void ParticleSystem::CalculateViewDistances(const math::Matrix44T<float>& matrix, float& nearest, float& farthest) {
    // The third column of a row-vector matrix is the plane of view depth.
    const math::Vector4T<float> plane(matrix.m[0][2], matrix.m[1][2], matrix.m[2][2], matrix.m[3][2]);
    // The starting values are reversed extremes that any real distance replaces. If each emitter
    // is hidden they stay as they are, with farthest hugely negative.
    nearest = std::numeric_limits<float>::max();
    farthest = std::numeric_limits<float>::lowest();
    for (ParticleEmitter& emitter : m_emitters) {
        if (emitter.IsHidden()) continue;
        const auto [n, f] = emitter.CalculateViewDistances(plane);
        nearest = std::min(nearest, n);
        farthest = std::max(farthest, f);
    }
}

bool ParticleSystem::CalculateViewDistanceAndSort(const math::Matrix44T<float>& matrix) {
    // Repeated calls with the same matrix reuse the earlier result and order. The comparison is
    // bitwise, so 0.0 and -0.0 count as different, which costs no more than an extra sort. Only
    // the last matrix is remembered, so alternating between two views sorts each time.
    if (m_lastSortMatrix && std::memcmp(&*m_lastSortMatrix, &matrix, sizeof(matrix)) == 0) return m_lastSortValid;
    m_lastSortMatrix = matrix;
    float nearest = 0.0f;
    float farthest = 0.0f;
    CalculateViewDistances(matrix, nearest, farthest);
    // With no visible emitter, farthest is still the lowest float, so the result is false and
    // nothing is sorted. A range from 2 to 30 passes.
    m_lastSortValid = nearest >= 0.0f && farthest >= 0.0f;
    // The renderer cuts the particles behind the viewer from the sorted end.
    if (m_lastSortValid) {
        for (ParticleEmitter& emitter : m_emitters) {
            if (!emitter.IsHidden()) emitter.SortParticles();
        }
    }
    return m_lastSortValid;
}

}  // namespace tvk::graphics
