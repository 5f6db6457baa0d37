/*
 * Gives an NPC its model, animations, sounds, picking, highlight and head icons from its config
 * type. Two types are held: the parent, which is the record of the NPC's own id, and the resolved
 * one, which is the parent itself or the variant its multi-NPC record picks from the player's
 * vars. LoadNPCType fills both as the records arrive, and MainLogic picks the variant again so
 * that a changed var swaps the look. Much of the code takes a null resolved type to mean that
 * nothing can be shown yet. NPCList, at the end, keeps the NPCs by slot.
 */
#include "game/marrow5/characters/npc_entity.h"

#include <algorithm>
#include <cstdio>

#include "framework/graphicsapp/graphics_app.h"
#include "game/marrow5/characters/highlight_notice.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_visual_config.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/vars/var_domain_type.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/picking_helper.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/time/frame_time.h"

namespace tvk {

namespace {

using game::EntityHighlightGlobalState;
using game::GlobalHighlight;
using game::EntityHighlightVisualConfig;

// A logic tick's share of a second, what the highlight fades step by.
constexpr float HIGHLIGHT_STEP_SECONDS = 0.02f;
// These values select a record in EntityHighlightVisualConfig::GetDefault. Their order says
// nothing about rank; RefreshCachedHighlightType decides which one wins.
constexpr int32_t HIGHLIGHT_FORCED = 7;
constexpr int32_t HIGHLIGHT_ATTACKABLE = 4;
constexpr int32_t HIGHLIGHT_INTERACTIVE = 3;
// Also stands for "no such op": an attack, unique or examine index equal to it means that the type
// lacks that op.
constexpr int32_t OPTION_COUNT = 6;

}  // namespace

// The vars are only stored here; they are handed on whenever a variant is chosen or a model is
// built.
NPCEntity::NPCEntity(const PathingEntityParams& params, const game::PlayerVarDomain* vars, graphics::GraphNode* node,
                     const shared_ptr<game::WorldBase>& world, game::EntityType type, int level)
    : PathingEntity(params, node, world, type, level), m_vars(vars) {}

// A new id throws away both types and the model requests before loading. LoadNPCType returns at
// once while a resolved type is set and reuses a parent it finds, so leaving either in place would
// keep the old look.
void NPCEntity::SetAppearanceNPC(int32_t id) {
    if (id != m_npcTypeID) {
        m_resolvedType.reset();
        m_parentType.reset();
        m_npcTypeID = id;
        m_shownTypeID = -1;
        ClearAppearance();
        LoadNPCType();
    }
    // Runs for an unchanged id too: setting the appearance again drops icons set by hand and goes
    // back to the type's own.
    m_headIconCustomisation.reset();
    ResetHeadIconSprites();
}

// Returns true once a resolved type is there. It can be called again at no cost, and Build does so
// until the config records have arrived. An id of -1 means no NPC and never loads anything.
bool NPCEntity::LoadNPCType() {
    if (m_resolvedType != nullptr) return true;
    if (m_npcTypeID == -1) return false;
    if (m_parentType == nullptr) {
        m_parentType = m_configProvider->GetConfig<game::NPCType>(m_npcTypeID);
        // Not here yet: the next build asks again.
        if (m_parentType == nullptr) return false;
    }
    if (m_parentType->IsMultiNPC()) {
        bool isNull = false;
        shared_ptr<game::NPCType> variant = m_parentType->GetMultiNPC(isNull, m_vars, *m_configProvider);
        // No NPC, or a variant still loading: hidden until MainLogic finds one.
        if (isNull || variant == nullptr) {
            ClearAppearance();
            return false;
        }
        m_resolvedType = std::move(variant);
    } else {
        m_resolvedType = m_parentType;
    }
    // Must follow the assignment above, since the setup reads the resolved type without a null
    // check.
    SetupNewNPCType();
    return true;
}

// Applies a resolved type that has just changed. Name and animation state machine come from the
// shown type, while turn speed, combat level and grid size stay those of the parent whichever
// variant is shown.
void NPCEntity::SetupNewNPCType() {
    const game::NPCType& shown = *m_resolvedType;
    int32_t bas = shown.GetBaseAnimationSet();
    // A variant without a base animation set inherits the parent's.
    if (bas == -1) bas = m_parentType != nullptr ? m_parentType->GetBaseAnimationSet() : -1;
    SetAnimationStateMachineID(shown.GetAnimationStateMachineID());
    SetBasID(bas);
    if (m_parentType != nullptr) {
        GetFacingController().SetBaseTurnSpeed(m_parentType->GetTurnSpeed() * 8);
        m_visibleCombatLevel = m_parentType->GetVisibleCombatLevel();
    }
    SetDisplayName(shown.GetName().c_str());
    m_shownTypeID = shown.GetMyID();
    // Without this GetTypeModel would go on returning the finished model of the previous type.
    m_bodyRequest.Clear();
    ResetHeadIconSprites();
    SetAABBDirty(true);
    // A size can arrive before the NPC stands anywhere; the entity keeps it
    // for its first placement.
    UpdateGridSize();
    SetWalkSmoothingRoute(GetWalkSmoothing());
}

// A size below 1 in the record is raised to 1, so the footprint never becomes empty.
void NPCEntity::UpdateGridSize() {
    if (m_parentType != nullptr) SetGridSize(std::max(1, m_parentType->GetGridSize()));
}

// Drops what was built but keeps the types, so that the NPC can be built again from them.
void NPCEntity::ClearAppearance() {
    PathingEntity::ClearAppearance();
    m_bodyRequest.Clear();
    m_headRequest.Clear();
    SetAABBDirty(true);
    ResetHeadIconSprites();
}

// Asks the vars afresh and does not look at the resolved type, so a multi-NPC whose variant has
// gone falls silent without waiting for MainLogic. An NPC that has no variants, or whose record is
// not here yet, is allowed.
bool NPCEntity::AllowAudio() const {
    if (m_parentType == nullptr || !m_parentType->IsMultiNPC()) return true;
    bool isNull = false;
    return m_parentType->GetMultiNPC(isNull, m_vars, *m_configProvider) != nullptr && !isNull;
}

// Keeps one background sound going that suits the current movement. It starts from the standing
// sound and changes to run, crawl or walk when an animation is playing that is not the ready one.
bool NPCEntity::UpdateAudio() {
    if (!PathingEntity::UpdateAudio()) return false;
    if (m_resolvedType == nullptr) {
        CleanUpAudio();
        return false;
    }
    const game::NPCType& shown = *m_resolvedType;
    if (!shown.HasBackgroundMovementSound()) return true;
    int32_t sound = shown.GetBackgroundSoundReady();
    const shared_ptr<game::BASType>& bas = GetBASType();
    const shared_ptr<game::AnimationWrapper>& current = GetAnimatedModelConst().GetCurrentAnimation();
    if (GetBasID() != -1 && bas != nullptr && current != nullptr && !current->IsReadyAnim() &&
        current->GetSourceID() != -1) {
        // Walking is what remains when the animation is neither a run nor a crawl of the base
        // animation set.
        const int32_t seq = current->GetSourceID();
        sound = bas->IsRunAnimation(seq)     ? shown.GetBackgroundSoundRun()
                : bas->IsCrawlAnimation(seq) ? shown.GetBackgroundSoundCrawl()
                                             : shown.GetBackgroundSoundWalk();
    }
    // The wanted sound is already playing, so it must not be restarted on each update.
    if (HasSoundInstance(sound)) return true;
    // Stops the old background sound first, so that two never overlap by intent. A negative sound
    // then starts nothing, which is how a movement without a sound goes quiet.
    StopSounds(game::SoundType(BACKGROUND_SOUND_TYPE), 0.15f);
    if (sound >= 0) {
        // The record gives its ranges in tiles, and a tile is 128 world units: a range of 5
        // becomes 640.
        AddSound(sound, shown.GetBackgroundSoundVolume(), game::SoundShape(0),
                 shown.GetBackgroundSoundDropoffRange() * 128, shown.GetBackgroundSoundRange() * 128, GetWorldPosition(),
                 -1, hal::audio::BussType(BACKGROUND_SOUND_TYPE), game::SoundType(BACKGROUND_SOUND_TYPE), GetLevel(),
                 256);
    }
    return true;
}

// Pending means that the parent record has not arrived. A multi-NPC that has its parent but no
// variant is not pending; it is simply hidden.
bool NPCEntity::IsAppearanceChangePending() const { return m_npcTypeID != -1 && m_parentType == nullptr; }

// The first one that is not -1 wins: the override, the id held by the base class, the resolved
// type's, then the parent's.
int NPCEntity::GetBasID() const {
    if (m_basOverride != -1) return m_basOverride;
    if (PathingEntity::GetBasID() != -1) return PathingEntity::GetBasID();
    if (m_resolvedType != nullptr && m_resolvedType->GetBaseAnimationSet() != -1)
        return m_resolvedType->GetBaseAnimationSet();
    return m_parentType != nullptr ? m_parentType->GetBaseAnimationSet() : -1;
}

bool NPCEntity::GetWalkSmoothing() const { return m_parentType != nullptr && m_parentType->GetWalkSmoothing(); }

int NPCEntity::GetOverlayHeight() const {
    if (m_resolvedType != nullptr && m_resolvedType->GetOverlayHeight() != -1) return m_resolvedType->GetOverlayHeight();
    return PathingEntity::GetOverlayHeight();
}

// Loads first so that a record which has arrived since the last build is used in this one.
bool NPCEntity::Build(int time, bool flag, PathingEntityPriorityData data) {
    LoadNPCType();
    return PathingEntity::Build(time, flag, data);
}

const DataStatus& NPCEntity::GetBodyModel(game::BuildRequest<graphics::Model, game::BuildModelMain>& request) {
    return GetTypeModel(request, m_bodyRequest, m_bodyCustomisation.get(), true);
}

const DataStatus& NPCEntity::GetHeadModel(game::BuildRequest<graphics::Model, game::BuildModelMain>& request) {
    return GetTypeModel(request, m_headRequest, m_headCustomisation.get(), false);
}

// Shared by body and head. The NPC's own request lives on between calls, so a build in progress is
// picked up again and a finished one is handed out without asking the type. The caller gets a copy
// of the request in either case.
const DataStatus& NPCEntity::GetTypeModel(game::ModelBuildRequest& out, game::ModelBuildRequest& own,
                                          const game::NPCTypeCustomisation* customisation, bool body) {
    if (!own.IsEmpty() && own.IsTaskDone()) {
        out = own;
        return DataStatus::READY;
    }
    // Checked after the finished request, so a body put in through SetBodyModel can be returned
    // even while no type is resolved.
    if (m_resolvedType == nullptr) return DataStatus::NOTLOADED;
    const DataStatus* status =
        body ? m_resolvedType->GetBodyModels(m_mw7Core, *m_assetBuilder, own, customisation, m_vars, m_configProvider)
             : m_resolvedType->GetHeadModels(m_mw7Core, *m_assetBuilder, own, customisation, m_vars, m_configProvider);
    out = own;
    // A body just built changes the box.
    if (body && status == &DataStatus::READY) SetAABBDirty(true);
    return *status;
}

// Fills the same request that GetTypeModel reads, so the given model stands in for the type's body
// until ClearAppearance or a change of type clears it.
void NPCEntity::SetBodyModel(const shared_ptr<graphics::Model>& model) {
    m_bodyRequest.SetConstructedObj(model);
    SetAABBDirty(true);
}

// Only stores the customisation. A body request that is already finished keeps being returned, so
// the change shows with the next body built after that request has been cleared.
void NPCEntity::SetBodyCustomisation(std::vector<int32_t> models, std::vector<float> scales,
                                     std::vector<math::Vector3> rotations, std::vector<math::Vector3> translations,
                                     std::vector<std::vector<int32_t>> modelRecolours,
                                     std::vector<std::vector<int32_t>> modelRematerials,
                                     std::vector<uint16_t> recolourDest, std::vector<uint16_t> rematerialDest,
                                     bool usePlayerColours, std::vector<uint8_t> playerIdkColours) {
    m_bodyCustomisation = std::make_unique<game::NPCTypeCustomisation>(
        std::move(models), std::move(scales), std::move(rotations), std::move(translations), std::move(modelRecolours),
        std::move(modelRematerials), std::move(recolourDest), std::move(rematerialDest), usePlayerColours,
        std::move(playerIdkColours));
}

void NPCEntity::SetHeadCustomisation(std::vector<int32_t> models, std::vector<uint16_t> recolourDest,
                                     std::vector<uint16_t> rematerialDest) {
    m_headCustomisation = std::make_unique<game::NPCTypeCustomisation>(std::move(models), std::move(recolourDest),
                                                                       std::move(rematerialDest));
}

// A hitmark that is valid and expires after this tick raises the priority; one expiring exactly on
// the tick no longer counts.
int NPCEntity::GetBodyModelPriority(unsigned tick) const {
    if (const HitmarksAndHeadbars* marks = GetHitmarksAndHeadbars()) {
        for (const Hitmark& hit : marks->GetHitmarks()) {
            if (hit.IsValid() && hit.GetExpiryTime() > tick) return BODY_PRIORITY_HIT;
        }
    }
    return BODY_PRIORITY;
}

// True only when both the override and the default animation model exist, neither carries this
// NPC's type id as its external id, and another default or override animation has been requested.
bool NPCEntity::RepeatLastOverrideAnimationFrameWhenFinished(int /*seq*/) const {
    const game::AnimatedModel& animated = GetAnimatedModelConst();
    const shared_ptr<graphics::Model>& overrideModel = animated.GetOverrideAnimationModel();
    TVK_ASSERT_MSG(overrideModel != nullptr, "overrideModel");
    if (overrideModel == nullptr || overrideModel->GetExternalID() == m_npcTypeID) return false;
    const shared_ptr<graphics::Model>& defaultModel = animated.GetDefaultAnimationModel();
    if (defaultModel == nullptr || defaultModel->GetExternalID() == m_npcTypeID) return false;
    return animated.HasRequestedDefaultAnimation() || animated.HasRequestedOverrideAnimation();
}

// Adds weights into one number. For example, a visible size 1 NPC with relation 1, no flags or
// headbars, neither a familiar nor set to be on top or bottom: 1 + 16 + 64 + 256 = 337, returned
// as 338.
int NPCEntity::CalculateWorldPriority(unsigned time, PathingEntityPriorityData data) const {
    // While a type is missing, a model still on show keeps the priority it had; with no model the
    // answer is -1.
    if (m_parentType == nullptr || m_resolvedType == nullptr) {
        return GetAnimatedModelConst().GetCurrentModel() != nullptr ? GetWorldPriority() : -1;
    }
    int v = GetHiddenByOtherEntity() ? 0 : 1;
    if (data.flagA) v |= 2048;
    const HitmarksAndHeadbars* overlays = GetHitmarksAndHeadbars();
    if (overlays != nullptr && overlays->HasHeadbars(time)) v |= 2;
    const int size = GetGridSize();
    // Small NPCs gain a little: size 1 adds 16, size 4 adds 4 and larger ones add nothing.
    if (size <= 4) v = v - 4 * size + 20;
    const bool familiar = m_parentType->IsFamiliar();
    if (data.relation == 1) v += familiar ? 32 : 64;
    if (data.relation == 0) v += familiar ? 64 : 128;
    if (m_parentType->IsAlwaysOnTop()) {
        v += 1024;
    } else if (!m_parentType->IsAlwaysOnBottom()) {
        v += 256;
    }
    if (data.flagB) v += 2047;
    // The largest sum the weights can reach is 5267, so the cut to 16 bits does not change the
    // sign.
    return int(int16_t(uint16_t(v + 1)));
}

const game::VarDomainType* NPCEntity::GetVarDomainType() const { return game::VarDomainType::NPC; }

void NPCEntity::SetChatLine(const std::string& text, EntityChatLine::ChatColour colour,
                            EntityChatLine::ChatEffect effect) {
    const game::GraphicsDefaults* defaults = m_configProvider->GetGraphicsDefaults();
    // Without the defaults record the record's own default applies.
    const int seconds = defaults != nullptr ? defaults->GetNpcChatTimeout() : game::GraphicsDefaults::NPC_CHAT_TIMEOUT;
    SetPathingEntityChatLine(text, colour, effect, FrameTime::GetCurrentTimeMS() + uint64_t(seconds) * 1000u);
}

// Runs one logic step. The variant is settled before the base class runs, because animation and
// movement there rely on the base animation set and grid size of the type now shown.
void NPCEntity::MainLogic(graphics::MW7Core& core, unsigned time, const math::Matrix44T<float>& world) {
    if (m_parentType == nullptr) return;
    ExpireChatLine();
    UpdateGridSize();
    bool isNull = false;
    // Chosen again on every call, since a var may have changed since the last one. Comparing ids
    // with m_shownTypeID below keeps the setup from running again for the same variant.
    shared_ptr<game::NPCType> variant = m_parentType->GetMultiNPC(isNull, m_vars, *m_configProvider);
    if (isNull || variant == nullptr) {
        // Drop what was shown once; the NPC waits unseen for a variant.
        if (m_resolvedType != nullptr || m_shownTypeID != -1) Destruct();
        m_resolvedType.reset();
        m_shownTypeID = -1;
    } else if (variant->GetMyID() != m_shownTypeID) {
        // The old variant's model must go before the new type is applied. For a plain NPC there is
        // no earlier variant to remove.
        if (m_parentType->IsMultiNPC()) Destruct();
        m_resolvedType = std::move(variant);
        SetupNewNPCType();
    }
    // An unseen NPC still has its node moved, so that it is in the right place when a variant
    // appears.
    if (m_resolvedType == nullptr) {
        GetNode()->SetTranslation(GetSmoothPosition());
        return;
    }
    if (GetFadeInFlag()) {
        const int fade = m_resolvedType->GetFadeInDuration();
        SetFadeInTime(fade > 0 ? fade : DEFAULT_FADE_IN_MS);
    }
    PathingEntity::MainLogic(core, time, world);
    // Comes last so that the box is taken from the model as the base class left it.
    UpdateAABB();
}

void NPCEntity::UpdateAABB() {
    if (!IsAABBDirty()) return;
    if (m_resolvedType != nullptr && m_resolvedType->GetCustomBounding() != nullptr) {
        const game::NPCType::Bounds& box = *m_resolvedType->GetCustomBounding();
        SetAABB(math::AABB(box.min, box.max));
        SetNDCProjectionTestEnabled(true);
        SetAABBDirty(false);
        return;
    }
    const shared_ptr<graphics::Model>& model = GetAnimatedModelConst().GetCurrentModel();
    if (model != nullptr) {
        SetAABB(model->GetAABB());
        // An NPC with particle systems is left out of the projection test, unlike the custom box
        // above, which always takes part.
        SetNDCProjectionTestEnabled(!GetAnimatedModelConst().HasParticleSystems());
        SetAABBDirty(false);
        return;
    }
    // Until the model is here, a box of the footprint; the flag stays so
    // that the model's box replaces it.
    const float s = float(GetGridSize() * 128);
    SetAABB(math::AABB(math::Vector3T<float>(-s / 2.0f, 0.0f, -s / 2.0f), math::Vector3T<float>(s / 2.0f, s, s / 2.0f)));
}

bool NPCEntity::CanRender() const { return m_resolvedType != nullptr && m_showNPCEntity && PathingEntity::CanRender(); }

// Refuses only shadow views, and only for a type that casts none. With no type it lets the view
// pass, as CanRender already refuses that case.
bool NPCEntity::FilterRenderPasses(const graphics::SceneViewData& view) const {
    return !(view.HasShadowPass() && m_resolvedType != nullptr && !m_resolvedType->CastsShadows());
}

void NPCEntity::GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                       const math::Matrix44T<float>& world, const graphics::SceneViewData& view,
                                       const graphics::EffectManager& effects) {
    // Before the tests below, so that an NPC which is not drawn still gets its debug text, marked
    // HIDDEN.
    DebugPrimitiveOutput(view);
    if (!CanRender() || !FilterRenderPasses(view)) return;
    PathingEntity::GatherDrawableElements(queue, core, world, view, effects);
}

std::string NPCEntity::DebugText() const {
    std::string text;
    text.reserve(512);
    char line[160];
    const math::Vector3T<float>& at = GetWorldPosition();
    // World position to tile, then to the tile within its 64 x 64 square: x 82560 / 128 = 645, and
    // 645 & 63 = 5.
    std::snprintf(line, sizeof line, "[NPC] %d [%d,%d,%d] %d%s", GetSlotID(), GetLevel(), (int(at.x) / 128) & 63,
                  (int(at.z) / 128) & 63, m_npcTypeID, CanRender() ? "" : " HIDDEN");
    text += line;
    if (m_resolvedType != nullptr && !m_resolvedType->GetName().empty()) text += "(" + m_resolvedType->GetName() + ")";
    if (m_parentType != nullptr && m_parentType != m_resolvedType) {
        std::snprintf(line, sizeof line, "\nMultiNPC Parent: %d", m_parentType->GetMyID());
        text += line;
    }
    if (const shared_ptr<graphics::AnimationStateSystem>& states = GetAnimationStateSystem()) {
        graphics::AnimationStateSystem::DebugText stateText;
        states->DebugOutputToString(stateText);
        text += "\n";
        text += stateText.c_str();
    }
    int number = 0;
    for (const auto& [slot, spot] : GetSpotAnimations()) {
        // Empty slots are skipped before the counter moves, so the numbers run on without gaps and
        // are not slot numbers.
        if (spot == nullptr) continue;
        const shared_ptr<game::SeqType>& seq = spot->GetSeqType();
        std::snprintf(line, sizeof line, "\nAnim%d: effect:%d seq:%d", ++number, spot->GetEffectAnimID(),
                      seq != nullptr ? seq->GetMyID() : -1);
        text += line;
    }
    const shared_ptr<graphics::Model>& model = GetAnimatedModelConst().GetCurrentModel();
    if (model != nullptr) {
        const math::AABB& box = model->GetAABB();
        const math::Vector3T<float> size = box.GetMax() - box.GetMin();
        // Printed as x, z and then y, which puts the height last.
        std::snprintf(line, sizeof line, "\nModel: extID=%d, p=%p size=%d x %d x %d", model->GetExternalID(),
                      static_cast<const void*>(model.get()), int(size.x), int(size.z), int(size.y));
        text += line;
    } else {
        text += "\nModel: NONE";
    }
    return text;
}

void NPCEntity::DebugPrimitiveOutput(const graphics::SceneViewData& view) const {
    // An NPC is gathered for several views; limiting this to views with the forward lighting pass
    // keeps shadow-only views from adding the same text and boxes again.
    if (!view.HasRenderPass(graphics::RenderPassType::FORWARD_LIGHTING)) return;
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    bool text = m_debugPrimitiveText;
    if (!text && m_debugPrimitiveTextOnMouseover) {
        // Under the developer's cursor: inside the NPC's circle on the screen.
        const game::SceneManagerBase* scene = GetWorld() != nullptr ? GetWorld()->GetSceneManager() : nullptr;
        const math::Sphere2D& circle = GetBoundingSphere();
        if (scene != nullptr && circle.IsValid()) {
            const math::Vector2T<int>& cursor = scene->GetDebugCursorPosition();
            text = circle.PointInside(cursor.x, cursor.y, 0);
        }
    }
    if (text) {
        collector->AddText(GetWorldPosition(), DebugText(), DebugDataBasic(0xFFFF80FFu, 0));
        collector->AddAABB(GetWorldAABB(), DebugDataBasic(0xFF4040FFu, 0));
    }
    constexpr uint32_t DEBUG_COLOUR = 0xFF0000FFu;
    if (m_debugShowNPCRouting) DebugRenderRouting(DEBUG_COLOUR);
    if (m_debugShowNPCFacing) DebugRenderFacing();
    if (m_debugShowNPCPosition) DebugRenderPosition(DEBUG_COLOUR);
}

// A type with custom bounds is picked by that box and not by its triangles.
bool NPCEntity::UsesTrianglePicking() const {
    return m_resolvedType != nullptr && m_resolvedType->GetCustomBounding() == nullptr;
}

bool NPCEntity::UsesFastPickingTests() const {
    return m_resolvedType == nullptr || m_resolvedType->UseFastPickingTests();
}

// Callers must check UsesTrianglePicking first. Without a model or a type nothing can be hit.
bool NPCEntity::PickTest(graphics::PickingHelper& helper) {
    TVK_ASSERT_MSG(UsesTrianglePicking(), "UsesTrianglePicking()");
    const shared_ptr<graphics::Model>& model = GetAnimatedModelConst().GetCurrentModel();
    if (model == nullptr || m_resolvedType == nullptr) return false;
    // 1 asks for the rough rectangle and -1 leaves it to the size, which grants it to one-tile
    // NPCs. Any other value means no rectangle.
    const int32_t rough = m_resolvedType->GetRoughBounding();
    const bool rectangle = rough == 1 || (rough == -1 && m_resolvedType->GetGridSize() == 1);
    return helper.PickTest(model->GetWorldTransform(), model->GetBatchList(), rectangle, UsesFastPickingTests(), -1);
}

// Works out which highlight fits the NPC and returns whether there is one. The result is reused
// until m_cachedHighlightUntil, so a change to the ops, the forced flag or the player's level can
// take up to HIGHLIGHT_CACHE_TICKS to show.
bool NPCEntity::RefreshCachedHighlightType(uint32_t tick) {
    if (tick < m_cachedHighlightUntil) return m_cachedHighlightType != NO_HIGHLIGHT;
    // Leaves the cache untouched, so the next call tries again at once and does not wait out the
    // cache time.
    if (m_resolvedType == nullptr || GetWorld() == nullptr || GetAnimatedModelConst().GetCurrentModel() == nullptr)
        return false;
    m_cachedHighlightType = NO_HIGHLIGHT;
    m_cachedHighlightUntil = tick + HIGHLIGHT_CACHE_TICKS;
    const game::NPCType& shown = *m_resolvedType;
    if (m_forcedHighlight) {
        m_cachedHighlightType = HIGHLIGHT_FORCED;
    } else if (shown.HasHighlightOverride()) {
        m_cachedHighlightType = shown.GetHighlightOverride();
    } else {
        const int attack = shown.GetAttackOpIndex();
        const int unique = shown.GetFirstUniqueOpIndex();
        const int examine = shown.GetExamineOpIndex();
        // One bit for each op: a mask of 4 hides op 2. The range check keeps the shift within the
        // 32 bits.
        const auto hidden = [&](int op) { return op >= 0 && op < 32 && ((m_hiddenOpsMask >> op) & 1u) != 0; };
        // Attack must come before the other two and must not be hidden. A missing attack has index
        // 6, which is not below any index a type can give, so it fails here.
        if (attack < unique && attack < examine && !hidden(attack)) {
            const EntityHighlightGlobalState* global = GlobalHighlight(GetWorld().get());
            const int priority = global != nullptr ? global->GetPlayerNPCAttackOpPriority() : 0;
            const int level = global != nullptr ? global->GetPlayerActiveCombatLevel() : 0;
            // Priorities 2 and 3 always put attack behind other ops. Priority 1 does so only if
            // the type allows it and the NPC outranks the player: level 50 against 40 is lowered,
            // 40 against 40 is not.
            const bool lowered = priority == 2 || priority == 3 ||
                                 (priority == 1 && shown.GetReprioritiseAttackOp() != 0 && m_visibleCombatLevel > level);
            if (!lowered) m_cachedHighlightType = HIGHLIGHT_ATTACKABLE;
        }
        const bool examineOnly = attack == OPTION_COUNT && unique == OPTION_COUNT && examine != OPTION_COUNT;
        if (m_cachedHighlightType == NO_HIGHLIGHT &&
            (!examineOnly || EntityHighlightGlobalState::m_allowExamineOnlyHighlights)) {
            // Also reached when attack was lowered or hidden, so such an NPC can still be marked
            // as interactive through another op.
            for (int i = unique; i < OPTION_COUNT; ++i) {
                if (!hidden(i) && i != attack && i != examine) {
                    m_cachedHighlightType = HIGHLIGHT_INTERACTIVE;
                    break;
                }
            }
        }
    }
    return m_cachedHighlightType != NO_HIGHLIGHT;
}

// The last argument is a distance; NoticePickable takes -1 as "keep the previous one".
void NPCEntity::NotifyPickable(unsigned tick, bool visible, float value) {
    if (!RefreshCachedHighlightType(tick)) return;
    const EntityHighlightVisualConfig& config = EntityHighlightVisualConfig::GetDefault(m_cachedHighlightType);
    const EntityHighlightGlobalState* global = GlobalHighlight(GetWorld().get());
    // Being pickable lights the NPC only in the always-on mode, or in the radius mode while the
    // radial highlight is active. In other modes it takes a mouseover or an interaction.
    const bool qualifies = config.m_mode == EntityHighlightVisualConfig::MODE_ALWAYS_ON ||
                           (config.m_mode == EntityHighlightVisualConfig::MODE_RADIUS_AROUND_PLAYER && global != nullptr &&
                            global->IsRadialHighlightActive());
    if (!qualifies) return;
    game::NoticePickable(m_highlightState, global, tick, visible, value);
}

void NPCEntity::NotifyInteracted(unsigned tick) {
    // The result is ignored on purpose: an NPC without a highlight type must still record the
    // interaction, because UpdateHighlighting then shows it as interactive for a while.
    RefreshCachedHighlightType(tick);
    m_highlightState.NotifyInteracted(tick);
}

void NPCEntity::NotifyMouseover(unsigned tick) {
    RefreshCachedHighlightType(tick);
    // Unlike NotifyPickable this does not look at the mode, so the cursor lights the NPC in each
    // of them.
    m_highlightState.NotifyVisible(tick);
}

// Moves the highlight state on by a fixed 0.02 s and hands the result to the model, so it is meant
// to run once per logic tick. It uses the cached type as it stands; the Notify methods are what
// refresh it.
void NPCEntity::UpdateHighlighting(unsigned tick) {
    const shared_ptr<graphics::Model>& model = GetAnimatedModelConst().GetCurrentModel();
    if (GetWorld() == nullptr || model == nullptr) return;
    const EntityHighlightGlobalState* global = GlobalHighlight(GetWorld().get());
    if (global == nullptr || !global->IsEnabled()) {
        model->ClearHighlight();
        return;
    }
    int32_t type = m_cachedHighlightType;
    if (type == NO_HIGHLIGHT && m_highlightState.WasInteractedWithRecently()) type = HIGHLIGHT_INTERACTIVE;
    if (type == NO_HIGHLIGHT) {
        // The state is still stepped without a type, so that its fades and timers do not stand
        // still and resume from an old value later.
        m_highlightState.Update(*global, HIGHLIGHT_STEP_SECONDS, tick);
        model->ClearHighlight();
        return;
    }
    const EntityHighlightVisualConfig& config = EntityHighlightVisualConfig::GetDefault(type);
    // Renewed before the step, so an always-on highlight never begins to fade.
    if (config.m_mode == EntityHighlightVisualConfig::MODE_ALWAYS_ON) m_highlightState.NotifyVisible(tick);
    m_highlightState.Update(*global, HIGHLIGHT_STEP_SECONDS, tick);
    game::EntityHighlightVisualData data;
    if (config.Evaluate(m_highlightState, *global, data, 1.0f)) {
        model->SetHighlight(data.width, data.colour);
    } else {
        model->ClearHighlight();
    }
}

// Only decides whether there are slots to fill: an empty list means no head icons, and
// GetHeadIcons puts the sprites in.
void NPCEntity::ResetHeadIconSprites() {
    if (m_headIconCustomisation != nullptr) {
        m_headIconCustomisation->SetType(m_parentType);
        // A customisation without valid icons leaves the list as it is.
        if (!m_headIconCustomisation->HasValidIcons()) return;
    } else if (m_parentType == nullptr || m_parentType->GetHeadIconCount() == 0) {
        m_headIcons.clear();
        return;
    }
    m_headIcons.resize(game::NPCHeadIconCustomisation::SLOTS);
}

// Looks the sprites up again on each call, from the customisation if there is one and from the
// parent type if not. The reference returned is to the NPC's own list, which the next call
// overwrites.
const PathingEntity::HeadIcons& NPCEntity::GetHeadIcons(HardCodedSprites& sprites) {
    if (m_headIcons.empty()) return m_headIcons;
    const bool custom = m_headIconCustomisation != nullptr;
    const size_t count = custom ? m_headIconCustomisation->GetSlotCount()
                                : (m_parentType != nullptr ? m_parentType->GetHeadIconCount() : 0);
    for (size_t i = 0; i < count && i < m_headIcons.size(); ++i) {
        const int32_t graphic = custom ? m_headIconCustomisation->GetGraphic(i) : m_parentType->GetHeadIconGraphic(int(i));
        const int32_t index = custom ? m_headIconCustomisation->GetIndex(i) : m_parentType->GetHeadIconIndex(int(i));
        // Emptied first, so that a slot whose lookup fails below does not keep the sprite it had
        // before.
        m_headIcons[i] = HardCodedSprites::SpriteReference();
        if (graphic < 0 || index < 0) continue;
        // A graphic that names no sprite group leaves the slot empty.
        const shared_ptr<HardCodedSprites::SpriteReferences> group = sprites.GetSpriteReferencesFromGroupID(graphic, true);
        if (group == nullptr || group->size() == 0 || size_t(index) >= group->size()) continue;
        m_headIcons[i] = (*group)[size_t(index)];
    }
    return m_headIcons;
}

// The customisation is made on first use, from the resolved type if there is one, and lasts until
// SetAppearanceNPC drops it.
void NPCEntity::SetHeadIcon(int slot, int graphic, int index) {
    if (m_headIconCustomisation == nullptr) {
        m_headIconCustomisation = m_resolvedType != nullptr
                                      ? std::make_unique<game::NPCHeadIconCustomisation>(m_resolvedType)
                                      : std::make_unique<game::NPCHeadIconCustomisation>(true);
    }
    m_headIconCustomisation->SetSlot(size_t(slot), graphic, index);
    ResetHeadIconSprites();
}

void NPCEntity::SetHeadIcons(const std::vector<int32_t>& graphics, const std::vector<int32_t>& indices) {
    if (m_headIconCustomisation == nullptr && m_resolvedType == nullptr) {
        // The sprites follow once the type is applied.
        m_headIconCustomisation = std::make_unique<game::NPCHeadIconCustomisation>(graphics, indices);
        return;
    }
    if (m_headIconCustomisation == nullptr)
        m_headIconCustomisation = std::make_unique<game::NPCHeadIconCustomisation>(m_resolvedType);
    m_headIconCustomisation->SetSlots(graphics, indices);
    ResetHeadIconSprites();
}

// Built on first request and then kept. The resolved type's icon comes first and the parent's
// second; if both are -1 nothing is stored, and the next call looks again.
const shared_ptr<EntityIcon>& NPCEntity::GetEntityIcon() {
    if (m_entityIcon != nullptr) return m_entityIcon;
    int32_t icon = m_resolvedType != nullptr ? m_resolvedType->GetIcon() : -1;
    if (icon == -1 && m_resolvedType != nullptr && m_parentType != nullptr) icon = m_parentType->GetIcon();
    if (icon != -1) m_entityIcon = tvk::make_shared<EntityIcon>(icon, math::Point<int>(0, 0));
    return m_entityIcon;
}

const char* NPCEntity::ToString() const {
    // One buffer for every NPC, like the entities' own: valid until the next
    // NPC's ToString, and for the scene thread only.
    static char text[256];
    game::CoordFine at;
    GetPositionFine(at);
    const int32_t type = m_resolvedType != nullptr ? m_resolvedType->GetMyID()
                         : m_parentType != nullptr ? m_parentType->GetMyID()
                                                   : -1;
    snprintf(text, sizeof text, "{ NPC: slot=%d, type=%d, name=%s, coord=%s }", GetSlotID(), type, GetDisplayName(),
             at.ToString().c_str());
    return text;
}

// A slot already taken keeps its first NPC and the new one is ignored. m_slots gives the position
// of a slot in m_slotList: adding 40 and then 7 leaves the list {40, 7} with m_slots[40] = 0 and
// m_slots[7] = 1.
void NPCList::Add(int32_t slot, const shared_ptr<NPCEntity>& npc) {
    TVK_ASSERT(slot >= 0 && slot < CAPACITY);
    if (m_npcs.emplace(slot, npc).second) {
        m_slots[size_t(slot)] = int32_t(m_slotList.size());
        m_slotList.push_back(slot);
        ++m_count;
    }
}

// Returns a shared empty pointer for an unknown slot, so a reference can be given in either case.
// A reference to a stored NPC lasts only as long as its entry does.
const shared_ptr<NPCEntity>& NPCList::Get(int32_t slot) const {
    static const shared_ptr<NPCEntity> none;
    const auto found = m_npcs.find(slot);
    return found != m_npcs.end() ? found->second : none;
}

// Each NPC is taken out of the scene and off its world before the map lets go, because someone
// else may still hold it. The slot table goes back to -1, which marks a free slot.
void NPCList::ClearNPCList() {
    for (auto& [slot, npc] : m_npcs) {
        if (npc == nullptr) continue;
        npc->GetNode()->Detach();
        npc->Destruct();
        npc->ResetWorld();
    }
    m_npcs.clear();
    m_count = 0;
    m_slots.fill(-1);
    m_slotList.clear();
}

// Frees what the NPCs have built but keeps them in the list, with their slots unchanged.
void NPCList::DestroyRenderingResources() {
    for (auto& [slot, npc] : m_npcs) {
        if (npc != nullptr) npc->Destruct();
    }
}

}  // namespace tvk
