#pragma once
// A non-player character: a pathing entity whose look, size, animations and
// draw order come from its NPC type, or from the variant a multi-NPC's
// player variable picks (none hides it). The switch is asked again every
// logic tick, so the NPC changes as the player's variables do.
#include <cstdint>
#include <map>
#include <memory>

#include "game/marrow5/assetbuilder/asset_job.h"
#include "game/marrow5/characters/pathing_entity.h"
#include "game/marrow5/engineworld/entities/entity_icon.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_state.h"
#include "game/marrow5/types/npc_head_icon_customisation.h"
#include "game/marrow5/types/npc_type.h"
#include "game/marrow5/types/npc_type_customisation.h"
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
    // Background movement sounds play on this bus as this sound type.
    static constexpr int BACKGROUND_SOUND_TYPE = 13;

    NPCEntity(const PathingEntityParams& params, const game::PlayerVarDomain* vars, graphics::GraphNode* node,
              const shared_ptr<game::WorldBase>& world, game::EntityType type, int level);

    // A new id goes back to waiting for the type; any id drops the head
    // icons set on the NPC.
    void SetAppearanceNPC(int32_t id);
    // Loads the type and resolves the variant; whether one is shown.
    bool LoadNPCType();
    void SetupNewNPCType();
    int32_t GetNPCTypeID() const { return m_npcTypeID; }
    int32_t GetShownTypeID() const { return m_shownTypeID; }
    const shared_ptr<game::NPCType>& GetParentType() const { return m_parentType; }
    const shared_ptr<game::NPCType>& GetResolvedType() const { return m_resolvedType; }
    bool AllowAudio() const override;
    bool UpdateAudio() override;
    void UpdateGridSize();
    int32_t GetVisibleCombatLevel() const { return m_visibleCombatLevel; }
    uint32_t GetHiddenOpsMask() const { return m_hiddenOpsMask; }
    void SetHiddenOpsMask(uint32_t mask) { m_hiddenOpsMask = mask; }
    void SetBASOverride(int32_t bas) { m_basOverride = bas; }

    // Whether a highlight applies; the answer is kept for 250 ticks.
    bool RefreshCachedHighlightType(uint32_t tick);
    int32_t GetCachedHighlightType() const { return m_cachedHighlightType; }
    void NotifyPickable(unsigned tick, bool visible, float value) override;
    void NotifyInteracted(unsigned tick) override;
    void NotifyMouseover(unsigned tick) override;
    void UpdateHighlighting(unsigned tick) override;

    // Head icons: the customisation's slots, else the type's.
    void ResetHeadIconSprites();
    const HeadIcons& GetHeadIcons(HardCodedSprites& sprites);
    void SetHeadIcon(int slot, int graphic, int index);
    void SetHeadIcons(const std::vector<int32_t>& graphics, const std::vector<int32_t>& indices);
    // The NPC's map icon, made once from the type's icon (the parent's
    // when the variant has none); none without one.
    const shared_ptr<EntityIcon>& GetEntityIcon();

    // Picking against the model's triangles unless the type has its own box.
    bool UsesTrianglePicking() const override;
    bool UsesFastPickingTests() const override;
    bool PickTest(graphics::PickingHelper& helper) override;
    // Views with a shadow pass draw it only when its type casts shadows.
    bool FilterRenderPasses(const graphics::SceneViewData& view) const;

    // Of the pathing entity.
    bool Build(int time, bool flag, PathingEntityPriorityData data) override;
    int CalculateWorldPriority(unsigned time, PathingEntityPriorityData data) const override;
    const DataStatus& GetBodyModel(game::BuildRequest<graphics::Model, game::BuildModelMain>& request) override;
    const DataStatus& GetHeadModel(game::BuildRequest<graphics::Model, game::BuildModelMain>& request) override;
    // A ready model as the body, built elsewhere; the type's own body is
    // asked for again only once the appearance is cleared.
    void SetBodyModel(const shared_ptr<graphics::Model>& model);
    // The NPC's own models, transforms and colours in place of the type's;
    // the next build of the type's models uses them.
    void SetBodyCustomisation(std::vector<int32_t> models, std::vector<float> scales,
                              std::vector<math::Vector3> rotations, std::vector<math::Vector3> translations,
                              std::vector<std::vector<int32_t>> modelRecolours,
                              std::vector<std::vector<int32_t>> modelRematerials, std::vector<uint16_t> recolourDest,
                              std::vector<uint16_t> rematerialDest, bool usePlayerColours,
                              std::vector<uint8_t> playerIdkColours);
    void SetHeadCustomisation(std::vector<int32_t> models, std::vector<uint16_t> recolourDest,
                              std::vector<uint16_t> rematerialDest);
    const game::NPCTypeCustomisation* GetBodyCustomisation() const { return m_bodyCustomisation.get(); }
    const game::NPCTypeCustomisation* GetHeadCustomisation() const { return m_headCustomisation.get(); }
    // Models of an NPC showing a hit are built first.
    static constexpr int BODY_PRIORITY_HIT = 32768;
    static constexpr int BODY_PRIORITY = 4096;
    int GetBodyModelPriority(unsigned tick) const;
    // While the models of a new type are still being built, the last frame
    // of the old type's override animation is held.
    bool RepeatLastOverrideAnimationFrameWhenFinished(int seq) const override;
    bool IsAppearanceChangePending() const override;
    int GetBasID() const override;
    bool GetWalkSmoothing() const override;
    // Says the line until the game's NPC chat timeout has passed.
    void SetChatLine(const std::string& text, EntityChatLine::ChatColour colour,
                     EntityChatLine::ChatEffect effect) override;
    void UpdateAABB() override;
    void ClearAppearance() override;
    // Of the entity.
    void MainLogic(graphics::MW7Core& core, unsigned time, const math::Matrix44T<float>& world) override;
    void GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                const math::Matrix44T<float>& world, const graphics::SceneViewData& view,
                                const graphics::EffectManager& effects) override;
    bool CanRender() const override;
    int GetOverlayHeight() const override;
    // An NPC: its variables are the NPC domain's, the camera tracks it as
    // kind 1 by its slot, and its combined id is (NPC, slot).
    const game::VarDomainType* GetVarDomainType() const override;
    game::CameraTrackableType GetTrackableType() const override { return game::CAMERA_TRACKABLE_NPC; }
    game::EntityCombinedID GetCombinedID() const override {
        return game::EntityCombinedID(game::ENTITY_TYPE_NPC, uint32_t(GetSlotID()));
    }
    const char* ToString() const override;

    // With the text switches on, the lit pass of a view writes what the NPC
    // is over it and draws its box; the drawing switches draw its route,
    // its turn and its two positions.
    void DebugPrimitiveOutput(const graphics::SceneViewData& view) const;
    // The text it writes.
    std::string DebugText() const;

    bool m_showNPCEntity = true;
    bool m_forcedHighlight = false;
    static inline bool m_debugPrimitiveText = false;
    static inline bool m_debugPrimitiveTextOnMouseover = false;
    static inline bool m_debugShowNPCRouting = false;
    static inline bool m_debugShowNPCFacing = false;
    static inline bool m_debugShowNPCPosition = false;

private:
    // The type's body (or head) built with the NPC's own lists; a request
    // holding a finished model answers by itself.
    const DataStatus& GetTypeModel(game::ModelBuildRequest& out, game::ModelBuildRequest& own,
                                   const game::NPCTypeCustomisation* customisation, bool body);

    const game::PlayerVarDomain* m_vars;
    int32_t m_npcTypeID = -1;
    int32_t m_shownTypeID = -1;
    shared_ptr<game::NPCType> m_parentType;
    shared_ptr<game::NPCType> m_resolvedType;
    game::ModelBuildRequest m_bodyRequest;
    game::ModelBuildRequest m_headRequest;
    std::unique_ptr<game::NPCTypeCustomisation> m_bodyCustomisation;
    std::unique_ptr<game::NPCTypeCustomisation> m_headCustomisation;
    int32_t m_basOverride = -1;
    game::EntityHighlightState m_highlightState;
    int32_t m_cachedHighlightType = NO_HIGHLIGHT;
    uint32_t m_cachedHighlightUntil = 0;
    std::unique_ptr<game::NPCHeadIconCustomisation> m_headIconCustomisation;
    shared_ptr<EntityIcon> m_entityIcon;
    int32_t m_visibleCombatLevel = 0;
    uint32_t m_hiddenOpsMask = 0;
};

// The NPCs of the scene by slot, up to 1,024.
class NPCList {
public:
    static constexpr int32_t CAPACITY = 1024;

    NPCList() { m_slots.fill(-1); }
    virtual ~NPCList() { ClearNPCList(); }
    virtual void MainLogic(int /*tick*/) {}
    virtual void MainDraw(unsigned /*frame*/) {}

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
