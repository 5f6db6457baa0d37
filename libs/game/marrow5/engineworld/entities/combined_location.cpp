/*
 * Draws many locations as one model while letting each of them be hidden, highlighted, picked or
 * given effects as a section of its own. Sections are tied to the model's face groups by
 * externalId, and interactive ones also get an entity on a child node. Three mask sets, for
 * forward, shadow with reflection, and minimap passes, record why a section is hidden; a draw
 * picks the set for its pass, updates its roof and ground decoration bits and hands the resulting
 * masks to the model. MainLogic runs sounds, highlight fades and particles from the forward set.
 * Destruct must use the sections before it clears them.
 */
#include "game/marrow5/engineworld/entities/combined_location.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "game/marrow5/audio/sound_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_visual_config.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/remove_roof.h"
#include "game/marrow5/scene/scene_log.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/loc_type.h"
#include "game/shared/coord.h"
#include "graphics/marrow7/materials/render_pass_type.h"
#include "graphics/marrow7/model/particles/vfx_attachment_info.h"
#include "graphics/marrow7/model/picking_helper.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "math/colour/colour_hsl.h"
#include "math/random/random.h"

namespace tvk::game {

namespace {

// A quarter turn in radians; section rotations are counted in these, so rotation 3 is 4.712.
constexpr float HALF_PI = 1.5707964f;
constexpr float LOGIC_TICK_SECONDS = 0.02f;  // the highlight's fades run on logic ticks of 20 ms
const math::Vector3T<float> UP{0.0f, 1.0f, 0.0f};

math::QuaternionT<float> AboutUp(float radians) {
    math::QuaternionT<float> q;
    q.FromAxisAngle(UP, radians);
    return q;
}

// The box of the rotated corners.
math::AABB RotatedAboutUp(const math::AABB& box, float radians) {
    const math::QuaternionT<float> q = AboutUp(radians);
    math::AABB out;
    const math::Vector3T<float>& lo = box.GetMin();
    const math::Vector3T<float>& hi = box.GetMax();
    // The three low bits of i choose low or high for x, y and z, which visits all eight corners: i
    // = 5 is high x, low y, high z. Turning just the two extreme corners would miss the true
    // extent for angles between quarter turns.
    for (int i = 0; i < 8; ++i) {
        const math::Vector3T<float> corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        out.AddPoint(q * corner);
    }
    return out;
}

// A wide centre piece goes with a roof removed over any of its tiles.
bool FootprintRoofRemoved(const RemoveRoof& roofs, const BuildCombinedLocationResult_GroupSection& section) {
    // The footprint starts at the section's own tile and grows towards larger x and z; a width or
    // length of 0 covers no tile and gives false.
    for (int dx = 0; dx < section.width; ++dx) {
        for (int dz = 0; dz < section.length; ++dz) {
            if (roofs.IsRoofRemoved(section.level, uint32_t(section.tileX + dx), uint32_t(section.tileZ + dz))) {
                return true;
            }
        }
    }
    return false;
}

// Shapes need not be equal to match: two different shapes on one layer count as the same occupant
// unless just one of them is an alternative piece. This lets a request for one shape find a
// section that has another.
bool SameLayerAndKind(LocShape a, LocShape b) {
    return LocShapes::GetLayer(a) == LocShapes::GetLayer(b) &&
           LocShapes::IsAlternativePieceShape(a) == LocShapes::IsAlternativePieceShape(b);
}

}  // namespace

// --- SectionsToRender --------------------------------------------------

void CombinedLocation::SectionsToRender::Store(int32_t key, const Masks& masks) {
    // An entry with no bits left is erased, so the maps hold departures from the default alone and
    // a missing key means visible and plain. The two maps must change together: m_masks keeps the
    // separate reasons for hiding, while m_renderMasks keeps the visible flag and customisation
    // that drawing needs.
    if (masks.hide == 0 && masks.customisation == 0) {
        m_masks.erase(key);
        m_renderMasks.erase(key);
        return;
    }
    m_masks[key] = masks;
    m_renderMasks[key] = graphics::FaceGroupRenderMasks(masks.hide == 0, masks.customisation);
}

// Adds bits to the hide or customisation field, chosen by the member pointer. The result is true
// when at least one bit was new, which callers use to notify entities once. With 1 stored, adding
// 3 stores 3 and returns true; adding 3 again returns false.
bool CombinedLocation::SectionsToRender::SetBits(const Section& section, uint8_t Masks::*field, uint8_t bits) {
    auto it = m_masks.find(section.externalId);
    Masks masks = it != m_masks.end() ? it->second : Masks{};
    if ((masks.*field & bits) == bits) return false;
    masks.*field |= bits;
    Store(section.externalId, masks);
    return true;
}

bool CombinedLocation::SectionsToRender::ClearBits(const Section& section, uint8_t Masks::*field, uint8_t bits,
                                                   bool all) {
    auto it = m_masks.find(section.externalId);
    if (it == m_masks.end()) return false;
    const uint8_t set = it->second.*field & bits;
    // With all set, nothing is cleared unless the whole group of bits is present; otherwise one
    // present bit is enough. With 1 stored and 3 to clear, the first form refuses and the second
    // clears down to 0.
    if (all ? set != bits : set == 0) return false;
    Masks masks = it->second;
    masks.*field &= uint8_t(~bits);
    Store(section.externalId, masks);
    return true;
}

// One matching reason is enough, so passing several bits asks whether the section is hidden for at
// least one of them.
bool CombinedLocation::SectionsToRender::IsHidden(const Section& section, uint8_t bits) const {
    auto it = m_masks.find(section.externalId);
    return it != m_masks.end() && (it->second.hide & bits) != 0;
}

bool CombinedLocation::SectionsToRender::HasRenderCustomisationMask(const Section& section, uint8_t bits) const {
    auto it = m_masks.find(section.externalId);
    return it != m_masks.end() && (it->second.customisation & bits) != 0;
}

bool CombinedLocation::SectionsToRender::CheckIfActiveSectionsChangedFromDefault() const {
    for (const auto& [key, masks] : m_masks) {
        // Roof and ground decoration hides are left out on purpose: CalculateSectionsToRender
        // checks those through the set's own m_roofActive and m_groundDecorHidden flags.
        if ((masks.hide & HIDE_REQUESTED) != 0 || masks.customisation != 0) return true;
    }
    return false;
}

// --- Construction ------------------------------------------------------

CombinedLocation::CombinedLocation(graphics::MW7Core& core, graphics::GraphNode* node, const shared_ptr<WorldBase>& world,
                                   bool hasOpaqueFaces, bool hasAlphaFaces, bool castsShadows, bool secondary,
                                   const shared_ptr<graphics::Model>& model, const std::vector<Section>& sections)
    : LocationInterface(COMBINED_LOCATION, node, world, ENTITY_TYPE_COMBINEDLOCATION, 0),
      m_castsShadows(castsShadows),
      m_secondary(secondary),
      m_sections(sections),
      m_model(model) {
    TVK_ASSERT(m_model != nullptr);
    TVK_ASSERT_MSG(hasOpaqueFaces || hasAlphaFaces || !m_model->IsEmptyModel(),
                   "CombinedLocation.spec - an empty combinable location was created");
    const math::Vector3T<float> origin = node != nullptr ? node->GetWorldTranslation() : math::Vector3T<float>::ZERO;
    for (Section& section : m_sections) {
        if (!section.interactive || section.locType == nullptr) {
            // A section that is not interactive gets no entity or node, so its bounds are moved to
            // world space here. Code further down must therefore expect a null sectionEntity.
            if (section.bounds.IsValid()) section.bounds.Translate(origin);
            continue;
        }
        const float turn = float(int(section.locData.GetRot())) * HALF_PI;
        math::AABB local = section.bounds;
        if (local.IsValid()) {
            // The model's bounds already include the section's position and quarter turns. The
            // entity gets a node that applies both again, so they are undone first: move back to
            // the origin, then turn by the opposite angle. With rotation 1, a box 2 wide and 1
            // deep goes back to 1 wide and 2 deep.
            local.Translate(-section.position);
            local = RotatedAboutUp(local, -turn);
        }
        graphics::GraphNode* child = graphics::GraphNode::Create();
        if (node != nullptr && child != nullptr) node->AddChild(child);
        section.hasParticles = section.locType->HasParticles();
        section.sectionEntity = CombinedLocationSection::Pool::MakeShared(
            child, world, section.level, section.tileX, section.tileZ, section.locType, section.locData,
            section.notFlagB, section.height, section.raise, local, section.attachedWallWidth);
        if (child != nullptr) {
            const math::RotTransScale& placement = section.locData.GetTransform();
            // Diagonal centre pieces stand a further eighth turn round, so rotation 1 gives 90 +
            // 45 = 135 degrees on the node.
            const float diagonal = section.locData.GetShape() == LocShape::CENTREPIECE_DIAGONAL ? HALF_PI / 2 : 0.0f;
            child->SetRotation(placement.m_rotation * AboutUp(turn + diagonal));
            child->SetTranslation(section.position);
            child->SetScale(placement.m_scale);
            child->SetEntity(section.sectionEntity.get());
        }
        // Has to follow the placement of the child node, since the effects take their starting
        // matrix from that node's world transform.
        BuildSectionVFX(core, section);
    }
    if (node != nullptr && m_model->GetAABB().IsValid()) SetAABB(m_model->GetAABB());
    SetOccludesView(true);
    // Before the world's first main-scene draw there is nothing to fade in
    // over: the first view shows complete at once.
    const World* owner = WorldOf(*this);
    m_model->SetFadeTime(owner != nullptr && owner->GetMainSceneDrawn() && m_enableFadeIn ? 300 : 0);
    m_model->SetPointLightIndicesVertexData(true);
}

// Destruct may have run already. A second run finds no sections and no model, so the height
// offsets are not taken back twice.
CombinedLocation::~CombinedLocation() { Destruct(); }

void CombinedLocation::BuildSectionVFX(graphics::MW7Core& core, Section& section) {
    const LocType& type = *section.locType;
    if (!type.HasVFX() || section.sectionEntity->GetNode() == nullptr) return;
    SectionVFXData& entry = m_sectionEffects.emplace_back();
    // Points into m_sections, so that vector must not grow, shrink or be reordered while effects
    // exist.
    entry.m_section = &section;
    const math::Matrix44T<float> world = type.GetLocationWorldMatrix(
        section.sectionEntity->GetNode()->GetWorldTransformationMatrix(), section.locData.GetRot());
    const std::vector<graphics::VFXAttachmentRawData>& records = type.GetVFXAttachmentsRawData();
    for (size_t i = 0; i < records.size(); ++i) {
        shared_ptr<graphics::VFXAttachmentInfo> attachment = graphics::VFXAttachmentInfoPool::MakeShared(records[i], world);
        shared_ptr<graphics::ModularParticleSystem> system = core.GetParticleManager().RegisterSystem(attachment);
        if (system == nullptr) continue;  // logged by the manager
        // The record index is stored because failed systems are skipped and positions in m_vfx
        // then differ from it. If record 1 of 0, 1, 2 fails, m_vfx holds two entries with the
        // indices 0 and 2, and later updates still find the right record.
        entry.m_vfx.push_back(SectionVFXData::VFXData{std::move(system), std::move(attachment), i});
    }
}

int CombinedLocation::GetID() const {
    // A combined location stands for many types at once; the type id of one part is the typeId of
    // its section.
    SCENE_WARN("CombinedLocation::GetID() called which is not really appropriate");
    return -1;
}

// --- Sounds ------------------------------------------------------------

void CombinedLocation::SetBackgroundSoundList(std::vector<LocationAudioProperties>& sounds) {
    // The swap hands the previous list back through the argument. The timers are rebuilt to the
    // same length, as UpdateRandomSounds indexes both with one counter, and start at 0 so that a
    // random sound is due on the first update.
    m_backgroundSounds.swap(sounds);
    m_randomSoundTimers = Array<int>(m_backgroundSounds.size(), 0);
}

bool CombinedLocation::UpdateAudio() {
    if (!LocationInterface::UpdateAudio()) return false;
    const SoundManager* manager = SoundManager::InstancePtr();
    for (const LocationAudioProperties& sound : m_backgroundSounds) {
        if (sound.backgroundSoundId < 0) continue;
        audio::SoundInstance* instance = GetSoundInstance(sound.backgroundSoundId);
        // The sound is added when no instance is found and left alone while one exists, so
        // repeated calls do not stack copies. If the instance goes away, the next call adds it
        // again.
        if (instance == nullptr) {
            AddSound(sound.backgroundSoundId, sound.volume, audio::SOUND_SHAPE_ATTENUATED, sound.dropoffRange * 128,
                     sound.range * 128, {sound.position.x, sound.position.y, sound.position.z}, -1,
                     hal::audio::BUSS_LOCATION_GENERIC_SUB, audio::SOUND_TYPE_LOCATION_BACKGROUND, sound.level,
                     unsigned(sound.GenerateBackgroundSoundRandomRate()));
        } else if (manager != nullptr && !instance->IsAudibleInBussChain(manager->GetAudioAPI())) {
            instance->Suspend(0.0f);
        }
    }
    return true;
}

void CombinedLocation::UpdateRandomSounds(unsigned ticksElapsed) {
    for (size_t i = 0; i < m_backgroundSounds.size(); ++i) {
        const LocationAudioProperties& sound = m_backgroundSounds[i];
        const int count = int(sound.randomSoundIds.size());
        if (count == 0) continue;
        // Counts down by the ticks that passed, so skipped ticks are made up for: a timer at 3
        // with 5 elapsed drops to -2 and is due.
        m_randomSoundTimers[i] -= int(ticksElapsed);
        if (m_randomSoundTimers[i] > 0) continue;
        // One sound of the list at a time: while one of its ids still has an instance, no other is
        // started and the timer stays due.
        bool playing = false;
        for (int32_t id : sound.randomSoundIds) playing = playing || HasSoundInstance(id);
        if (playing) continue;  // tried again next tick
        // Any of the list, the last one included.
        const int32_t soundID = sound.randomSoundIds[size_t(math::Rand(count))];
        // AddRandomSound returns the delay until the next attempt, drawn from the rates and ranges
        // passed to it.
        m_randomSoundTimers[i] =
            AddRandomSound(soundID, sound.volume, unsigned(sound.randomShape), unsigned(sound.dropoffRange),
                           unsigned(sound.range), unsigned(sound.rateMin), unsigned(sound.rateMax),
                           unsigned(sound.randomMin), unsigned(sound.randomMax),
                           {sound.position.x, sound.position.y, sound.position.z}, sound.level);
    }
}

// --- Logic -------------------------------------------------------------

void CombinedLocation::MainLogic(graphics::MW7Core& core, unsigned tick, const math::Matrix44T<float>& world) {
    UpdateAudio();
    const unsigned elapsed = TicksSinceLastCall(tick);
    UpdateRandomSounds(elapsed);
    // The tick count becomes seconds for the fades: 3 elapsed ticks are 0.06 s.
    UpdateHighlighting(tick, float(elapsed) * LOGIC_TICK_SECONDS);
    if (m_model == nullptr) return;
    if (m_model->HasParticleEmitters()) {
        // The emitter masks are a copy of the forward masks in which sections without particles
        // are hidden as well. The copy is rebuilt just when the forward set reports a change, so
        // code that alters forward hiding must set m_masksChanged or emitters will follow the old
        // state.
        if (m_forward.m_masksChanged) {
            m_forward.m_masksChanged = false;
            m_particleSectionMasks = m_forward.GetRenderMasks();
            for (const Section& section : m_sections) {
                if (!section.hasParticles) m_particleSectionMasks[section.externalId] = graphics::FaceGroupRenderMasks(false, 0);
            }
        }
        m_model->UpdateParticleEmitters(core, m_particleSystems, world, nullptr, &m_particleSectionMasks, false);
        m_model->UpdateModularParticleSystems(core, m_modularParticleSystems, world, nullptr, &m_particleSectionMasks,
                                              false);
    }
    // The projection test stays off while the location has particle systems of either kind.
    if (GetNode() != nullptr) SetNDCProjectionTestEnabled(m_particleSystems.empty() && m_modularParticleSystems.empty());
}

void CombinedLocation::UpdateHighlighting(unsigned tick, float dt) {
    using Config = EntityHighlightVisualConfig;
    if (GetWorld() == nullptr || m_model == nullptr || GetWorld()->GetSceneManager() == nullptr) return;
    const EntityHighlightGlobalState& global = GetWorld()->GetSceneManager()->GetEntityHighlightGlobalState();
    // Switching highlights off clears what the model still shows, because the return below would
    // otherwise leave the last outline in place.
    if (!global.IsEnabled()) {
        m_model->ClearHighlight();
        m_model->ClearHighlightedSection();
        m_highlightingDirty = false;
        return;
    }
    const Config& config = Config::GetDefault(HIGHLIGHT_TYPE);
    // Outside the always-on mode there is work to do only while the dirty flag is set. It stays
    // set as long as something is visible, so a fade runs on over later ticks until its alpha
    // reaches 0.
    if (!m_highlightingDirty && config.m_mode != Config::MODE_ALWAYS_ON) return;

    // Starts above the runtimes expected, so that the first recently used section wins the
    // comparison below.
    float bestRuntime = 100000.0f;
    const Section* interacted = nullptr;
    float interactedAlpha = 0.0f;
    float factor = 0.0f;
    float highest = 0.0f;
    constexpr uint8_t BOTH = CUSTOMISATION_HIGHLIGHT | CUSTOMISATION_INTERACTED;
    for (const Section& section : m_sections) {
        if (section.sectionEntity == nullptr) {
            m_forward.RemoveSectionRenderCustomisationMask(section, BOTH);
            continue;
        }
        // A weight of 0 is passed for types that can just be examined, unless the global switch
        // allows highlights on them.
        const float weight =
            !EntityHighlightGlobalState::m_allowExamineOnlyHighlights && section.locType->IsExamineOnly() ? 0.0f : 1.0f;
        EntityHighlightState& state = section.sectionEntity->GetHighlightState();
        // In the always-on mode a section is reported visible on each tick, and this has to come
        // before Update so that the state sees it in the same tick.
        if (config.m_mode == Config::MODE_ALWAYS_ON) state.NotifyVisible(tick);
        state.Update(global, dt, tick);
        const float alpha = config.EvaluateAlpha(state, global, weight);
        if (alpha <= 0.0f) {
            m_forward.RemoveSectionRenderCustomisationMask(section, BOTH);
            continue;
        }
        // The section with the shortest runtime, the latest interaction, gets the special
        // highlight. The comparison is strict, so on a tie the earlier section keeps it. When a
        // later section wins, the former winner loses its interacted bit, since the model has one
        // highlighted section style to give.
        if (state.WasInteractedWithRecently() && state.GetInterpolationRuntime() < bestRuntime) {
            if (interacted != nullptr) m_forward.RemoveSectionRenderCustomisationMask(*interacted, CUSTOMISATION_INTERACTED);
            interacted = &section;
            factor = state.GetInterpolationFactor();
            bestRuntime = state.GetInterpolationRuntime();
            interactedAlpha = alpha;
            m_forward.AppendSectionRenderCustomisationMask(section, CUSTOMISATION_INTERACTED);
        } else if (state.WasInteractedWithRecently()) {
            m_forward.AppendSectionRenderCustomisationMask(section, CUSTOMISATION_HIGHLIGHT);
        } else {
            // Sections that were recently used do not count towards the highest alpha; they matter
            // for the outline when no ordinary section is lit.
            highest = std::max(highest, alpha);
            m_forward.RemoveSectionRenderCustomisationMask(section, CUSTOMISATION_INTERACTED);
            m_forward.AppendSectionRenderCustomisationMask(section, CUSTOMISATION_HIGHLIGHT);
        }
    }
    // The model has one outline alpha for all its sections, so the strongest is used: ordinary
    // sections at 0.3 and 0.8 are both outlined at 0.8. With no ordinary section lit, the alpha of
    // the interacted one stands in.
    const float alpha = highest > 0.0f ? highest : interactedAlpha;
    if (alpha <= 0.0f) {
        m_model->ClearHighlight();
        m_model->ClearHighlightedSection();
        m_highlightingDirty = false;
        return;
    }
    math::Vector4T<float> colour = config.GetDefaultColour();
    const float width = config.m_defaults.outlineWidth;
    m_model->SetHighlight(width, math::Vector4T<float>(colour.x, colour.y, colour.z, colour.w * alpha));
    if (interacted != nullptr) {
        math::ColourHSL hsl = math::RGBToHSL(math::Vector3T<float>(colour.x, colour.y, colour.z));
        // Moves the lightness part of the way to the target and leaves hue and saturation alone.
        // From 0.4 towards 0.8 with a factor of 0.5 it becomes 0.6.
        hsl.lightness += (Config::m_interactionLuminosityTarget - hsl.lightness) * factor;
        // The outline widens with the same factor: width 2, factor 0.5 and a scale increase of 1
        // give 2 * 1.5 = 3. Here the interacted section's own alpha is used, not the shared one.
        m_model->SetHighlightedSection(width * (1.0f + factor * Config::m_scaleIncreaseOnInteraction),
                                       math::HSLToRGB(hsl, colour.w * interactedAlpha));
    } else {
        m_model->ClearHighlightedSection();
    }
    m_highlightingDirty = true;
}

// --- Hiding ------------------------------------------------------------

void CombinedLocation::HideHiddenAudioCombinableSections() {
    for (const Section& section : m_sections) {
        // Hides the sections flagged marrow5Only in all three sets, under the same reason bit as a
        // server request.
        if (section.marrow5Only) HideSection(section, HIDE_REQUESTED);
    }
}

void CombinedLocation::HideSectionIn(SectionsToRender& set, const Section& section, uint8_t bits) {
    // Stops when the bits were already set, and for the shadow and minimap sets. A section's
    // entity is shared by the sets, so it is told once, through the forward set, however many sets
    // change.
    if (!set.HideSection(section, bits) || &set != &m_forward) return;
    if (section.sectionEntity != nullptr) {
        // The entity handles roof removal apart from other hiding. Bits of both kinds lead to both
        // calls, and UnhideSectionIn mirrors them, so the two functions must be kept alike.
        if ((bits & HIDE_ROOF) != 0) section.sectionEntity->ActivateRoofRemove();
        if ((bits & ~HIDE_ROOF) != 0) section.sectionEntity->Hide();
    }
    m_forward.m_masksChanged = true;
}

void CombinedLocation::UnhideSectionIn(SectionsToRender& set, const Section& section, uint8_t bits) {
    if (!set.UnhideSection(section, bits) || &set != &m_forward) return;
    if (section.sectionEntity != nullptr) {
        if ((bits & HIDE_ROOF) != 0) section.sectionEntity->DeactivateRoofRemove();
        if ((bits & ~HIDE_ROOF) != 0) section.sectionEntity->Unhide();
    }
    m_forward.m_masksChanged = true;
}

void CombinedLocation::HideSection(const Section& section, uint8_t bits) {
    // A requested hide applies to each kind of pass, or a removed location would still cast a
    // shadow or show on the minimap. The sets are stored apart because roof and decoration hides
    // differ between passes.
    HideSectionIn(m_forward, section, bits);
    HideSectionIn(m_shadowAndReflection, section, bits);
    HideSectionIn(m_minimap, section, bits);
}

void CombinedLocation::UnhideSection(const Section& section, uint8_t bits) {
    UnhideSectionIn(m_forward, section, bits);
    UnhideSectionIn(m_shadowAndReflection, section, bits);
    UnhideSectionIn(m_minimap, section, bits);
}

void CombinedLocation::HideSection(LocShape shape) {
    for (const Section& section : m_sections) {
        // Sections without an entity are passed over, and so are those whose entity is already
        // hidden. The reverse call below looks for hidden entities instead.
        if (section.sectionEntity == nullptr || section.sectionEntity->IsHidden()) continue;
        if (SameLayerAndKind(section.locData.GetShape(), shape)) HideSection(section, HIDE_REQUESTED);
    }
}

void CombinedLocation::UnhideSection(LocShape shape) {
    for (const Section& section : m_sections) {
        if (section.sectionEntity == nullptr || !section.sectionEntity->IsHidden()) continue;
        if (SameLayerAndKind(section.locData.GetShape(), shape)) UnhideSection(section, HIDE_REQUESTED);
    }
}

bool CombinedLocation::Matches(const Section& section, int level, int tileX, int tileZ, LocShape shape) {
    // Sections that are not interactive never match, so requests for a tile cannot hide or find
    // them.
    return section.interactive && section.level == level && section.tileX == tileX && section.tileZ == tileZ &&
           SameLayerAndKind(section.locData.GetShape(), shape);
}

bool CombinedLocation::HideActiveSection(int id, int level, int tileX, int tileZ, LocShape shape) {
    for (const Section& section : m_sections) {
        if (!Matches(section, level, tileX, tileZ, shape) || (id != -1 && section.typeId != id)) continue;
        // Skips sections that were hidden by an earlier request and stops after the first new one.
        // If two matching sections share a tile, two calls hide both, and a third returns false.
        if (m_forward.IsHidden(section, HIDE_REQUESTED)) continue;
        HideSection(section, HIDE_REQUESTED);
        return true;
    }
    return false;
}

// Unlike hiding, this shows all matching sections again and also asks for the exact rotation. It
// returns the entity of the last one, or null when nothing matched, so a caller cannot tell from
// it how many were shown.
shared_ptr<CombinedLocationSection> CombinedLocation::UnhideActiveSection(int id, int level, int tileX, int tileZ,
                                                                          LocShape shape, Rotation90 rotation) {
    shared_ptr<CombinedLocationSection> last;
    for (const Section& section : m_sections) {
        if (!Matches(section, level, tileX, tileZ, shape) || (id != -1 && section.typeId != id)) continue;
        if (section.locData.GetRot() != rotation || !m_forward.IsHidden(section, HIDE_REQUESTED)) continue;
        UnhideSection(section, HIDE_REQUESTED);
        last = section.sectionEntity;
    }
    return last;
}

void CombinedLocation::UnhideActiveSectionsArea(const CoordFine& min, const CoordFine& max) {
    for (const Section& section : m_sections) {
        // The level is taken from min alone. The edges of the area belong to it, and the test uses
        // the entity's world position, not its tile.
        if (!section.interactive || section.sectionEntity == nullptr || section.level != min.level) continue;
        const math::Vector3T<float>& at = section.sectionEntity->GetWorldPosition();
        if (at.x < min.position.x || at.x > max.position.x || at.z < min.position.z || at.z > max.position.z) continue;
        // Clears the request bit and no other, so a section under a removed roof stays hidden.
        UnhideSection(section, HIDE_REQUESTED);
    }
}

const shared_ptr<CombinedLocationSection>& CombinedLocation::FindActiveSection(int level, int tileX, int tileZ,
                                                                               LocShape shape) const {
    for (const Section& section : m_sections) {
        // Hidden sections are found too; a caller that wants a visible one must check. The result
        // refers to the pointer inside m_sections, so copy it if it has to outlive Destruct.
        if (Matches(section, level, tileX, tileZ, shape) && section.sectionEntity != nullptr) {
            return section.sectionEntity;
        }
    }
    return CombinedLocationSection::NullSection;
}

const shared_ptr<CombinedLocationSection>& CombinedLocation::FindActiveSection(int level, int tileX, int tileZ,
                                                                               int typeId) const {
    for (const Section& section : m_sections) {
        // This form compares the type id in place of the shape, so it tells apart two types that
        // share a layer on one tile.
        if (section.interactive && section.level == level && section.tileX == tileX && section.tileZ == tileZ &&
            section.typeId == typeId && section.sectionEntity != nullptr) {
            return section.sectionEntity;
        }
    }
    return CombinedLocationSection::NullSection;
}

LocShape CombinedLocation::GetMajorityShape() const {
    int counts[LocShapes::NUM_SHAPES] = {};
    for (const Section& section : m_sections) {
        const int shape = int(section.locData.GetShape());
        if (shape < LocShapes::NUM_SHAPES) ++counts[shape];
    }
    int best = 0;
    for (int shape = 1; shape < LocShapes::NUM_SHAPES; ++shape) {
        // The strict comparison lets the lower shape number win a tie: two sections of shape 0 and
        // two of shape 4 give 0. With no sections the result is shape 0 as well.
        if (counts[shape] > counts[best]) best = shape;
    }
    return LocShape(best);
}

bool CombinedLocation::PickTestSection(const CombinedLocationSection& section, graphics::PickingHelper& helper) const {
    if (m_model == nullptr) return false;
    bool hit = false;
    for (const Section& s : m_sections) {
        if (s.sectionEntity.get() != &section) continue;
        // The external id limits the test to this section's faces in the shared model. PickTest
        // stands before the || so that it runs for each matching section even after a hit, and the
        // helper sees them all.
        hit = helper.PickTest(m_model->GetWorldTransform(), m_model->GetBatchList(), false,
                              section.UsesFastPickingTests(), s.externalId) ||
              hit;
    }
    return hit;
}

// --- Drawing -----------------------------------------------------------

void CombinedLocation::NonSelectiveRemoveRoofHideUnhide(int renderLevel, bool forward, SectionsToRender& set) {
    // At render level 4 the one task is to lift roof hides left from a lower level, so without any
    // there is nothing to do.
    if (renderLevel == 4 && !set.m_roofActive) return;
    const LinkMap* links = GetWorld() != nullptr ? &GetWorld()->GetLinkMap() : nullptr;
    bool changed = false;
    for (Section& section : m_sections) {
        // Only levels under a remove-roof level reaching the render level.
        const bool affected = section.maxRemoveRoofLevel != -1 && renderLevel < section.level &&
                              section.maxRemoveRoofLevel >= renderLevel;
        // A section at level 2 with a remove-roof level of 3 is affected at render level 1, since
        // 1 < 2 and 3 >= 1. At render level 2 it is not, because it stands on the level being
        // viewed.
        int flags = 0;
        if (affected && links != nullptr) {
            flags = links->GetTileLinkZero(section.level, uint32_t(section.tileX), uint32_t(section.tileZ));
            if (LocShapes::IsCentrePieceShape(section.locData.GetShape()) && section.width > 0) {
                for (int dx = 0; dx < section.width; ++dx) {
                    for (int dz = 0; dz < section.length; ++dz) {
                        // Flags are combined with AND, so bit 8 saves a wide centre piece only if
                        // all its tiles carry it. Two tiles with the flags 8 and 0 give 0, and the
                        // piece is hidden.
                        flags &= links->GetTileLinkZero(section.level, uint32_t(section.tileX + dx),
                                                        uint32_t(section.tileZ + dz));
                    }
                }
            }
        }
        if (affected && (flags & 8) == 0) {
            section.roofState = 1;
            if (set.HideSection(section, HIDE_ROOF)) {
                changed = true;
                set.m_roofActive = true;
                // Bits are set on the given set directly, not through HideSectionIn, so the
                // forward check has to be made here. Reflection and minimap passes must not change
                // the entity, which follows the main view.
                if (forward && section.sectionEntity != nullptr) section.sectionEntity->ActivateRoofRemove();
            }
        } else {
            section.roofState = 0;
            if (set.UnhideSection(section, HIDE_ROOF)) {
                changed = true;
                if (forward && section.sectionEntity != nullptr) section.sectionEntity->DeactivateRoofRemove();
            }
        }
    }
    // The hides have been worked through for level 4, so the next call at that level can return at
    // once.
    if (renderLevel == 4) set.m_roofActive = false;
    if (changed) set.m_masksChanged = true;
}

void CombinedLocation::SelectiveRemoveRoofHideUnhide(const RemoveRoof& roofs, SectionsToRender& set) {
    // Runs on after the last roof is restored, for as long as m_roofActive is set, so that the
    // sections hidden before are shown again.
    if (!roofs.AnyRoofRemoved() && !set.m_roofActive) return;
    set.m_roofActive = false;
    bool changed = false;
    for (Section& section : m_sections) {
        section.roofState = 0;
        bool removed = false;
        if (section.level != -1) {
            if (roofs.IsRoofRemoved(section.level, uint32_t(section.tileX), uint32_t(section.tileZ))) {
                section.roofState = 1;
                removed = true;
            } else if (LocShapes::IsCentrePieceShape(section.locData.GetShape()) &&
                       (section.width > 1 || section.length >= 2) && FootprintRoofRemoved(roofs, section)) {
                // State 1 means the roof over the section's own tile is removed, 2 that it is
                // removed over another tile of a wide centre piece. A level of -1 keeps state 0
                // and is never hidden for a roof.
                section.roofState = 2;
                removed = true;
            }
        }
        if (removed) {
            // Set for each removed section, even if it was hidden before; the flag was cleared at
            // the top and must be right after a call in which nothing changed.
            set.m_roofActive = true;
            if (set.HideSection(section, HIDE_ROOF)) {
                changed = true;
                if (section.sectionEntity != nullptr) section.sectionEntity->ActivateRoofRemove();
            }
        } else if (set.UnhideSection(section, HIDE_ROOF)) {
            changed = true;
            if (section.sectionEntity != nullptr) section.sectionEntity->DeactivateRoofRemove();
        }
    }
    if (changed) set.m_masksChanged = true;
}

void CombinedLocation::UpdateGroundDecorVisibility(SectionsToRender& set, bool hide) {
    // The set remembers its last state, so the sections are walked just when the setting flips.
    if (set.m_groundDecorHidden == hide) return;
    for (const Section& section : m_sections) {
        if (!section.groundDecoration) continue;
        if (hide) {
            HideSectionIn(set, section, HIDE_GROUND_DECORATION);
        } else {
            UnhideSectionIn(set, section, HIDE_GROUND_DECORATION);
        }
    }
    set.m_groundDecorHidden = hide;
}

bool CombinedLocation::FilterRenderPasses(const graphics::SceneViewData& view) const {
    // Shadow passes leave out locations that cast none and those at a level of detail above 2.
    // Secondary locations are kept out of water reflections.
    if (view.HasShadowPass() && (!m_castsShadows || int(GetCurrentLOD()) > 2)) return false;
    return !(view.HasRenderPass(graphics::RenderPassType::WATER_REFLECTION) && m_secondary);
}

const graphics::FaceGroupRenderMasksMap* CombinedLocation::CalculateSectionsToRender(
    const graphics::SceneViewData& view) {
    using graphics::RenderPassType;
    const bool shadow = view.HasShadowPass();
    const bool reflection =
        view.HasRenderPass(RenderPassType::WATER_REFLECTION) || view.HasRenderPass(RenderPassType::WATER_CAUSTICS);
    const bool forward =
        view.HasRenderPass(RenderPassType::FORWARD_LIGHTING) || view.HasRenderPass(RenderPassType::OBJECT_HIGHLIGHT);
    const bool minimap = view.HasRenderPass(RenderPassType::MINIMAP);
    TVK_ASSERT_MSG(shadow ^ reflection ^ forward ^ minimap, "shadowMapPass ^ waterReflectionPass ^ forwardLightingPass ^ minimapPass");
    // The view keeps no minimap starting level: the minimap draws from 0.
    int renderLevel = minimap ? 0 : 4;
    const World* world = WorldOf(*this);
    SectionsToRender* set = nullptr;
    if (shadow || reflection) {
        set = &m_shadowAndReflection;
    } else if (minimap) {
        set = &m_minimap;
    } else if (forward) {
        set = &m_forward;
        // Only the forward pass takes the world's render level. Reflections keep 4 and so cut no
        // roofs away.
        if (world != nullptr) renderLevel = world->GetMaxRenderLevel();
    } else {
        TVK_ASSERT_MSG(false, "No pass defined here");
        return nullptr;
    }
    // Selective removal belongs to the main view. Shadow passes run neither roof update, so a
    // house whose roof is hidden from the viewer still casts its full shadow.
    if (forward && world != nullptr && world->IsRemoveRoofSelective()) {
        SelectiveRemoveRoofHideUnhide(world->GetRemoveRoof(), *set);
    } else if (!shadow) {
        NonSelectiveRemoveRoofHideUnhide(renderLevel, forward, *set);
    }
    // The minimap leaves ground decoration out at all times, the other passes when the world hides
    // it.
    UpdateGroundDecorVisibility(*set, minimap || (world != nullptr && world->IsGroundDecorHidden()));
    if (set->CheckIfActiveSectionsChangedFromDefault() || set->m_roofActive || set->m_groundDecorHidden) {
        return &set->GetRenderMasks();
    }
    // Null tells the model that the set has no departures, so it can draw all its sections without
    // looking up masks.
    return nullptr;
}

void CombinedLocation::GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                              const math::Matrix44T<float>& world,
                                              const graphics::SceneViewData& view,
                                              const graphics::EffectManager& effects) {
    if (!CanRender() || !FilterRenderPasses(view)) return;
    const graphics::FaceGroupRenderMasksMap* masks = CalculateSectionsToRender(view);
    if (m_model != nullptr && m_ShowCombinedLocations) {
        // Set before gathering, and also the transform PickTestSection reads, so picking works
        // with the placement last drawn.
        m_model->SetWorldTransform(world);
        m_model->GatherDrawableElements(queue, core, view, effects, masks);
    }
    for (const shared_ptr<graphics::ParticleSystem>& system : m_particleSystems) {
        system->GatherDrawableElements(queue, core, view, effects);
    }
    for (shared_ptr<graphics::ModularParticleSystem>& system : m_modularParticleSystems) {
        system->GetDrawable().GatherDrawableElements(queue, core, view, effects);
    }
    const auto hiddenIn = [&](const Section& section) {
        // A missing mask map or a missing key both mean visible, in line with the way Store erases
        // default entries.
        return masks != nullptr && masks->count(section.externalId) != 0 && masks->at(section.externalId).IsHidden();
    };
    for (SectionVFXData& entry : m_sectionEffects) {
        const Section& section = *entry.m_section;
        if (hiddenIn(section) || section.sectionEntity->GetNode() == nullptr) continue;
        // Computed anew for each draw, so effects follow their section's node when it moves.
        const math::Matrix44T<float> placed = section.locType->GetLocationWorldMatrix(
            section.sectionEntity->GetNode()->GetWorldTransformationMatrix(), section.locData.GetRot());
        const std::vector<graphics::VFXAttachmentRawData>& records = section.locType->GetVFXAttachmentsRawData();
        for (SectionVFXData::VFXData& vfx : entry.m_vfx) {
            // The record list is fetched again from the type, and the check covers an index that
            // no longer lies within it. The effect is then drawn at its last placement.
            if (vfx.m_rawIndex < records.size()) vfx.m_attachment->Update(records[vfx.m_rawIndex], placed);
            vfx.m_system->GetDrawable().GatherDrawableElements(queue, core, view, effects);
        }
    }
}

// --- Destruction -------------------------------------------------------

void CombinedLocation::Destruct() {
    if (GetWorld() != nullptr) {
        const HeightMap& heights = GetWorld()->GetHeightMap();
        for (const Section& section : m_sections) {
            // Sections that add neither height nor raise have no offset to take back.
            if (section.height == 0 && section.raise == 0) continue;
            // Sections that are hidden for one of these reasons in the forward set are skipped, so
            // their offset is not removed here. This has to run while both the sections and the
            // mask set are still intact.
            if (m_forward.IsHidden(section, HIDE_REQUESTED | HIDE_ROOF | HIDE_GROUND_DECORATION)) continue;
            heights.RemoveLocationHeightOffset(section.renderLevel, section.tileX, section.tileZ, section.width,
                                               section.length, section.raise, section.height);
        }
    }
    if (m_model != nullptr) {
        for (const Section& section : m_sections) {
            m_forward.RemoveSectionRenderCustomisationMask(section, CUSTOMISATION_HIGHLIGHT | CUSTOMISATION_INTERACTED);
        }
        m_model->ClearHighlight();
    }
    // Other methods can still be called after this, which is why logic, highlighting, picking and
    // drawing test m_model for null.
    m_model.reset();
    for (Section& section : m_sections) {
        // A section entity's node hangs under this node; it goes with it.
        section.sectionEntity.reset();
    }
    m_sections.clear();
    m_particleSystems.clear();
    m_modularParticleSystems.clear();
    m_sectionEffects.clear();
    CleanUpAudio();
}

}  // namespace tvk::game
