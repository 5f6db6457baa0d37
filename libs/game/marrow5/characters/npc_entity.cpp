#include "game/marrow5/characters/npc_entity.h"

#include <cstdio>

#include "framework/graphicsapp/graphics_app.h"
#include "game/marrow5/scene/world_base.h"
#include "graphics/marrow7/model/model.h"

namespace tvk {

NPCEntity::NPCEntity(const PathingEntityParams& params, const game::PlayerVarDomain* vars, graphics::GraphNode* node,
                     const shared_ptr<game::WorldBase>& world, game::EntityType type, int level)
    : PathingEntity(params, node, world, type, level), m_vars(vars) {}

void NPCEntity::SetAppearanceNPC(int32_t id) {
    if (id == m_npcTypeID) return;
    m_npcTypeID = id;
    m_parentType.reset();
    m_resolvedType.reset();
    m_shownTypeID = -1;
    m_bodyRequest.Clear();
    ClearAppearance();
}

bool NPCEntity::LoadNPCType() {
    if (m_npcTypeID == -1) return false;
    if (m_parentType == nullptr) {
        m_parentType = m_configProvider->GetConfig<game::NPCType>(m_npcTypeID);
        if (m_parentType == nullptr) return false;
    }
    bool isNull = false;
    shared_ptr<game::NPCType> resolved = m_parentType->GetMultiNPC(isNull, m_vars, *m_configProvider);
    if (isNull || resolved == nullptr) {
        if (m_resolvedType != nullptr && m_parentType->IsMultiNPC()) Destruct();
        m_resolvedType.reset();
        m_shownTypeID = -1;
        return false;
    }
    if (resolved != m_resolvedType) {
        if (m_resolvedType != nullptr && m_parentType->IsMultiNPC()) Destruct();
        m_resolvedType = resolved;
        m_shownTypeID = resolved->GetMyID();
        m_bodyRequest.Clear();
        SetDisplayName(resolved->GetName().c_str());
        SetBasID(resolved->GetBaseAnimationSet());
        if (resolved->GetTurnSpeed() > 0) GetFacingController().SetBaseTurnSpeed(resolved->GetTurnSpeed());
        // A size can arrive before the NPC stands anywhere; the entity keeps
        // it for its first placement.
        SetGridSize(resolved->GetGridSize() > 0 ? resolved->GetGridSize() : 1);
    }
    return true;
}

bool NPCEntity::AllowAudio() const {
    if (m_parentType == nullptr || !m_parentType->IsMultiNPC()) return true;
    return m_resolvedType != nullptr;
}

bool NPCEntity::IsAppearanceChangePending() const { return m_npcTypeID != -1 && m_parentType == nullptr; }

int NPCEntity::GetBasID() const {
    return m_resolvedType != nullptr ? m_resolvedType->GetBaseAnimationSet() : PathingEntity::GetBasID();
}

bool NPCEntity::GetWalkSmoothing() const { return m_resolvedType != nullptr && m_resolvedType->GetWalkSmoothing(); }

bool NPCEntity::Build(int time, bool flag, PathingEntityPriorityData data) {
    LoadNPCType();
    return PathingEntity::Build(time, flag, data);
}

const DataStatus& NPCEntity::GetBodyModel(game::BuildRequest<graphics::Model, game::BuildModelMain>& request) {
    if (!m_bodyRequest.IsEmpty() && m_bodyRequest.IsTaskDone()) {
        request = m_bodyRequest;
        return DataStatus::READY;
    }
    if (m_resolvedType == nullptr) return DataStatus::NOTLOADED;
    const DataStatus* status = m_resolvedType->GetBodyModels(m_mw7Core, *m_assetBuilder, m_bodyRequest, nullptr, m_vars,
                                                            m_configProvider);
    request = m_bodyRequest;
    return *status;
}

int NPCEntity::CalculateWorldPriority(unsigned time, PathingEntityPriorityData data) const {
    if (m_parentType == nullptr || m_resolvedType == nullptr) {
        return GetAnimatedModelConst().GetCurrentModel() != nullptr ? GetWorldPriority() : -1;
    }
    (void)time;
    int v = GetHiddenByOtherEntity() ? 0 : 1;
    if (data.flagA) v |= 2048;
    const int size = GetGridSize();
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
    return int(int16_t(uint16_t(v + 1)));
}

void NPCEntity::MainLogic(graphics::MW7Core& core, unsigned time, const math::Matrix44T<float>& world) {
    if (IsAppearanceChangePending()) return;
    if (m_resolvedType == nullptr) {
        GetNode()->SetTranslation(GetSmoothPosition());
        return;
    }
    if (GetFadeInFlag()) {
        const int fade = m_resolvedType->GetFadeInDuration();
        SetFadeInTime(fade > 0 ? fade : DEFAULT_FADE_IN_MS);
    }
    PathingEntity::MainLogic(core, time, world);
    UpdateAABB();
}

void NPCEntity::UpdateAABB() {
    const float s = float(GetGridSize() * 128);
    if (GetAnimatedModelConst().GetCurrentModel() != nullptr) {
        SetAABB(GetAnimatedModelConst().GetCurrentModel()->GetAABB());
        return;
    }
    SetAABB(math::AABB(math::Vector3T<float>(-s / 2.0f, 0.0f, -s / 2.0f), math::Vector3T<float>(s / 2.0f, s, s / 2.0f)));
}

bool NPCEntity::CanRender() const { return m_resolvedType != nullptr && m_showNPCEntity && PathingEntity::CanRender(); }

bool NPCEntity::RefreshCachedHighlightType(uint32_t tick) {
    if (tick < m_cachedHighlightUntil) return m_cachedHighlightType != NO_HIGHLIGHT;
    if (m_resolvedType == nullptr || GetWorld() == nullptr || GetAnimatedModelConst().GetCurrentModel() == nullptr)
        return false;
    m_cachedHighlightType = NO_HIGHLIGHT;
    m_cachedHighlightUntil = tick + HIGHLIGHT_CACHE_TICKS;
    if (m_forcedHighlight) {
        m_cachedHighlightType = 7;
    } else if (m_resolvedType->HasHighlightOverride()) {
        m_cachedHighlightType = m_resolvedType->GetHighlightOverride();
    } else {
        const int attack = m_resolvedType->GetAttackOpIndex();
        const int unique = m_resolvedType->GetFirstUniqueOpIndex();
        const int examine = m_resolvedType->GetExamineOpIndex();
        if (attack < unique && attack < examine) m_cachedHighlightType = 4;
        if (m_cachedHighlightType == NO_HIGHLIGHT && !m_resolvedType->IsExamineOnly()) {
            for (int i = unique; i <= 5; ++i) {
                if (i != attack && i != examine) {
                    m_cachedHighlightType = 3;
                    break;
                }
            }
        }
    }
    return m_cachedHighlightType != NO_HIGHLIGHT;
}

const char* NPCEntity::ToString() const {
    // One buffer for every NPC, like the entities' own: valid until the next
    // NPC's ToString, and for the scene thread only.
    static char text[256];
    game::CoordFine at;
    GetPositionFine(at);
    snprintf(text, sizeof text, "{ NPC: slot=%d, type=%d, name=%s, coord=%s }", GetSlotID(), m_npcTypeID,
             GetDisplayName(), at.ToString().c_str());
    return text;
}

void NPCList::Add(int32_t slot, const shared_ptr<NPCEntity>& npc) {
    TVK_ASSERT(slot >= 0 && slot < CAPACITY);
    if (m_npcs.emplace(slot, npc).second) {
        m_slots[size_t(slot)] = int32_t(m_slotList.size());
        m_slotList.push_back(slot);
        ++m_count;
    }
}

const shared_ptr<NPCEntity>& NPCList::Get(int32_t slot) const {
    static const shared_ptr<NPCEntity> none;
    const auto found = m_npcs.find(slot);
    return found != m_npcs.end() ? found->second : none;
}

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

void NPCList::DestroyRenderingResources() {
    for (auto& [slot, npc] : m_npcs) {
        if (npc != nullptr) npc->Destruct();
    }
}

}  // namespace tvk
