#pragma once
// A non-player character: a pathing entity whose look, size, animations and
// draw order come from its NPC type, or from the variant a multi-NPC's
// player variable picks (none hides it).
#include <cstdint>
#include <map>

#include "game/marrow5/assetbuilder/asset_job.h"
#include "game/marrow5/characters/pathing_entity.h"
#include "game/marrow5/types/npc_type.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {
class PlayerVarDomain;
}

namespace tvk {

class NPCEntity final : public PathingEntity {
public:
    using Pool = MakeSharedPool<NPCEntity, 64>;
    // How long a worked-out highlight type is reused, in ticks.
    static constexpr uint32_t HIGHLIGHT_CACHE_TICKS = 250;
    static constexpr int32_t NO_HIGHLIGHT = 8;
    static constexpr int DEFAULT_FADE_IN_MS = 300;

    NPCEntity(const PathingEntityParams& params, const game::PlayerVarDomain* vars, graphics::GraphNode* node,
              const shared_ptr<game::WorldBase>& world, game::EntityType type, int level);

    // A new id goes back to waiting for the type.
    void SetAppearanceNPC(int32_t id);
    // Loads the type and resolves the variant; whether one is shown.
    bool LoadNPCType();
    int32_t GetNPCTypeID() const { return m_npcTypeID; }
    const shared_ptr<game::NPCType>& GetParentType() const { return m_parentType; }
    const shared_ptr<game::NPCType>& GetResolvedType() const { return m_resolvedType; }
    bool AllowAudio() const;
    // Whether a highlight applies; the answer is kept for 250 ticks.
    bool RefreshCachedHighlightType(uint32_t tick);
    int32_t GetCachedHighlightType() const { return m_cachedHighlightType; }

    // Of the pathing entity.
    bool Build(int time, bool flag, PathingEntityPriorityData data) override;
    int CalculateWorldPriority(unsigned time, PathingEntityPriorityData data) const override;
    const DataStatus& GetBodyModel(game::BuildRequest<graphics::Model, game::BuildModelMain>& request) override;
    bool IsAppearanceChangePending() const override;
    int GetBasID() const override;
    bool GetWalkSmoothing() const override;
    void UpdateAABB() override;
    // Of the entity.
    void MainLogic(graphics::MW7Core& core, unsigned time, const math::Matrix44T<float>& world) override;
    bool CanRender() const override;
    const char* ToString() const override;

    bool m_showNPCEntity = true;
    bool m_forcedHighlight = false;

private:
    // With the body's build in hand; the models the animated model uses.
    const DataStatus& FetchBody();

    const game::PlayerVarDomain* m_vars;
    int32_t m_npcTypeID = -1;
    int32_t m_shownTypeID = -1;
    shared_ptr<game::NPCType> m_parentType;
    shared_ptr<game::NPCType> m_resolvedType;
    game::ModelBuildRequest m_bodyRequest;
    shared_ptr<graphics::Model> m_bodyCopy;
    int32_t m_cachedHighlightType = NO_HIGHLIGHT;
    uint32_t m_cachedHighlightUntil = 0;
};

// The NPCs of the scene by slot, up to 1,024.
class NPCList {
public:
    static constexpr int32_t CAPACITY = 1024;

    NPCList() { m_slots.fill(-1); }
    ~NPCList() { ClearNPCList(); }

    void Add(int32_t slot, const shared_ptr<NPCEntity>& npc);
    const shared_ptr<NPCEntity>& Get(int32_t slot) const;
    void ClearNPCList();
    void DestroyRenderingResources();
    int32_t GetCount() const { return m_count; }
    const std::array<int32_t, CAPACITY>& GetSlotTable() const { return m_slots; }

private:
    std::map<int32_t, shared_ptr<NPCEntity>> m_npcs;
    int32_t m_count = 0;
    std::array<int32_t, CAPACITY> m_slots;
    std::vector<int32_t> m_slotList;
};

}  // namespace tvk
