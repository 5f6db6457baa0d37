#pragma once
// A kind of non-player character: its name and options, the models of its
// body and chat head with their recolouring, retexturing, resizing and
// offsets, its size, combat level, head icons, movement and turning, base
// animation set, background sounds, picking and highlighting hints, and a
// switch that turns it into another NPC by a player variable or variable bit.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/asset_lru_hash_cache.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/types/localised_text.h"
#include "game/marrow5/types/model_build_fwd.h"
#include "game/marrow5/types/record_readers.h"
#include "math/vector/vector3.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class ConfigProvider;
class NPCTypeList;
class PlayerVarDomain;
class VarContainerSparse;
class VarDomain;
class NPCTypeCustomisation;

class NPCType final : public ConfigType<NPCType> {
public:
    using Pool = MakeSharedPool<NPCType, 216>;
    using List = NPCTypeList;
    static constexpr unsigned int LRU_SIZE = 128;
    static constexpr int32_t NO_OP = 6;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::NPCTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG_NPC; }

    using Bounds = ConfigBounds;

    NPCType(BaseConfigTypeList* list, int32_t id);
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override;

    enum class ModelType : int32_t { BODY = 0, HEAD = 1 };

    // The built body (or chat-head) model of the NPC this one stands for,
    // with the customisation's overrides, shared through the list's model
    // caches. NOTLOADED while its files download or its job builds (or a
    // multi-NPC's child is not loaded); READY when the request holds the
    // model, or with nothing to build; MISSING when a model file is not in
    // the store or a multi-NPC stands for no NPC.
    const DataStatus* GetBodyModels(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                    const NPCTypeCustomisation* customisation, const PlayerVarDomain* domain,
                                    const ConfigProvider* provider);
    const DataStatus* GetHeadModels(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                    const NPCTypeCustomisation* customisation, const PlayerVarDomain* domain,
                                    const ConfigProvider* provider);
    using GetModelHook = const DataStatus* (*)(NPCType& npc, ModelType type, graphics::MW7Core* core,
                                               AssetBuilder& builder, ModelBuildRequest& request,
                                               const std::vector<int32_t>& models,
                                               const NPCTypeCustomisation* customisation,
                                               const ConfigProvider* provider);
    static void SetGetModelHook(GetModelHook hook) { s_getModel = hook; }
    // The model caches' key: the customisation's counter in the high half,
    // the record id in the low one, so that no two pairs share a key.
    static uint64_t ModelKey(int32_t id, const NPCTypeCustomisation* customisation);
    NPCTypeList* GetNPCTypeList() const;

    // What a multi-NPC that switches to no NPC stands for.
    static inline const shared_ptr<NPCType> NullNpcType{};

    // The NPC the player's variables switch to: this one without a switch
    // or without variables; the list's record of the chosen child (empty
    // while it is not loaded); NullNpcType, with isNull set, for a child of
    // -1. A value outside the children read picks the default child.
    shared_ptr<NPCType> GetMultiNPC(bool& isNull, const PlayerVarDomain* domain, const ConfigProvider& provider);
    // The same over an entity's own variables.
    shared_ptr<NPCType> GetMultiNPC(const VarContainerSparse* vars, const ConfigProvider* provider);

    const std::array<std::string, 6>& GetOpNames() const { return m_opNames; }
    const std::string& GetName() const { return m_name; }
    int32_t GetHeadIconGraphic(int i) const { return m_headIconGraphics.at(size_t(i)); }
    int32_t GetHeadIconIndex(int i) const { return m_headIconIndices.at(size_t(i)); }
    size_t GetHeadIconCount() const { return m_headIconGraphics.size(); }
    int32_t GetIcon() const { return m_icon; }
    int32_t GetOverlayHeight() const { return m_overlayHeight; }
    int32_t GetReprioritiseAttackOp() const { return m_reprioritiseAttackOp; }
    int32_t GetVisibleCombatLevel() const { return m_visibleCombatLevel; }
    bool CastsShadows() const { return m_castsShadows; }
    int32_t GetFirstUniqueOpIndex() const { return m_firstUniqueOp; }
    int32_t GetAttackOpIndex() const { return m_attackOp; }
    int32_t GetExamineOpIndex() const { return m_examineOp; }
    bool IsExamineOnly() const { return m_attackOp == NO_OP && m_firstUniqueOp == NO_OP && m_examineOp != NO_OP; }
    const std::vector<int32_t>& GetBodyList() const { return m_bodyModels; }
    const std::vector<int32_t>& GetHeadList() const { return m_headModels; }
    const std::vector<math::Vector3>& GetBodyModelOffsets() const { return m_bodyOffsets; }
    const std::vector<uint16_t>& GetRecolourSource() const { return m_recolSource; }
    const std::vector<uint16_t>& GetRecolourDest() const { return m_recolDest; }
    const std::vector<uint8_t>& GetRecolourPalette() const { return m_recolPalette; }
    const std::vector<int32_t>& GetRecolourSlots() const { return m_recolSlots; }
    const std::vector<uint16_t>& GetRematerialSource() const { return m_rematSource; }
    const std::vector<uint16_t>& GetRematerialDest() const { return m_rematDest; }
    const std::vector<int32_t>& GetRematerialSlots() const { return m_rematSlots; }
    const std::array<int32_t, 4>& GetTint() const { return m_tint; }
    const math::Vector3& GetResize() const { return m_resize; }
    uint16_t GetAmbientAdjustment() const { return m_ambient; }
    int32_t GetFadeInDuration() const { return m_fadeInDuration; }
    // Null when the record has none.
    const Bounds* GetCustomBounding() const { return m_customBounding.get(); }
    bool UseFastPickingTests() const { return m_fastPicking; }
    int32_t GetRoughBounding() const { return m_roughBounding; }
    int32_t GetHighlightOverride() const { return m_highlightOverride; }
    bool HasHighlightOverride() const { return m_highlightOverride != 9; }
    int32_t GetBaseAnimationSet() const { return m_baseAnimationSet; }
    int32_t GetAnimationStateMachineID() const { return m_animationStateMachine; }
    int32_t GetGridSize() const { return m_gridSize; }
    bool IsAlwaysOnTop() const { return m_alwaysOnTop; }
    bool IsAlwaysOnBottom() const { return m_alwaysOnBottom; }
    bool IsFamiliar() const { return m_familiar; }
    int32_t GetTurnSpeed() const { return m_turnSpeed; }
    bool GetWalkSmoothing() const { return m_walkSmoothing; }
    int32_t GetMoveSpeedID() const { return m_moveSpeed; }
    bool IsMultiNPC() const { return !m_multiChildren.empty(); }
    const std::vector<int32_t>& GetMultiChildren() const { return m_multiChildren; }
    bool HasBackgroundMovementSound() const { return m_backgroundMovementSound; }
    int32_t GetBackgroundSoundReady() const { return m_backgroundSounds[0]; }
    int32_t GetBackgroundSoundCrawl() const { return m_backgroundSounds[1]; }
    int32_t GetBackgroundSoundWalk() const { return m_backgroundSounds[2]; }
    int32_t GetBackgroundSoundRun() const { return m_backgroundSounds[3]; }
    int32_t GetBackgroundSoundRange() const { return m_backgroundSoundRange; }
    int32_t GetBackgroundSoundDropoffRange() const { return m_backgroundSoundDropoff; }
    int32_t GetBackgroundSoundVolume() const { return m_backgroundSoundVolume; }
    const std::vector<int32_t>& GetPerOpValues() const { return m_perOpValues; }

private:
    std::vector<int32_t> ReadModels(Packet& packet);
    void DecodeHeadIcons(Packet& packet);
    void DecodeBodyOffsets(Packet& packet);
    void DecodeBounding(Packet& packet);
    void SetPerOpValue(size_t slot, int32_t value);
    shared_ptr<NPCType> ResolveMulti(bool& isNull, const VarDomain* vars, const ConfigProvider* provider);
    const DataStatus* GetModels(ModelType type, graphics::MW7Core* core, AssetBuilder& builder,
                                ModelBuildRequest& request, const NPCTypeCustomisation* customisation,
                                const PlayerVarDomain* domain, const ConfigProvider* provider);

    static inline GetModelHook s_getModel = nullptr;

    std::array<std::string, 6> m_opNames;
    std::string m_name;
    std::vector<int32_t> m_perOpValues;
    int32_t m_op137Value = -1;
    std::vector<int32_t> m_op160List;
    std::vector<int32_t> m_headIconGraphics;
    std::vector<int32_t> m_headIconIndices;
    int32_t m_op139Value = -1;
    int32_t m_icon = -1;
    int32_t m_overlayHeight = -1;
    int32_t m_reprioritiseAttackOp = -1;
    int32_t m_visibleCombatLevel = -1;
    bool m_castsShadows = true;
    int32_t m_op181Values[2] = {-1, 0};
    int32_t m_firstUniqueOp = NO_OP;
    int32_t m_attackOp = NO_OP;
    int32_t m_examineOp = NO_OP;
    std::vector<int32_t> m_bodyModels;
    std::vector<int32_t> m_headModels;
    std::vector<math::Vector3> m_bodyOffsets;
    std::vector<uint16_t> m_recolSource;
    std::vector<uint16_t> m_recolDest;
    std::vector<uint8_t> m_recolPalette;
    std::vector<int32_t> m_recolSlots;
    std::vector<uint16_t> m_rematSource;
    std::vector<uint16_t> m_rematDest;
    std::vector<int32_t> m_rematSlots;
    std::array<int32_t, 4> m_tint = {0, 0, 0, 0};
    math::Vector3 m_resize{1.0f, 1.0f, 1.0f};
    uint16_t m_ambient = 64;
    int16_t m_op101Value = 0;
    bool m_op169Flag = true;
    int32_t m_fadeInDuration = 0;
    int32_t m_op165Value = 0;
    std::unique_ptr<Bounds> m_customBounding;
    bool m_fastPicking = true;
    int32_t m_roughBounding = -1;
    bool m_op182Flag = false;
    int32_t m_highlightOverride = 9;
    int32_t m_baseAnimationSet = -1;
    int32_t m_animationStateMachine = -1;
    int32_t m_gridSize = 1;
    bool m_alwaysOnTop = false;
    bool m_alwaysOnBottom = false;
    bool m_familiar = false;
    int32_t m_turnSpeed = 32;
    bool m_op107Flag = true;
    bool m_walkSmoothing = true;
    bool m_op111Flag = true;
    int32_t m_op119Value = 0;
    float m_op125Value = 3.14159274f;
    int32_t m_moveSpeed = 1;  // walk
    bool m_op93Flag = true;
    int32_t m_op142Value = -1;
    std::vector<int32_t> m_multiChildren;
    int32_t m_multiVar = -1;
    int32_t m_multiVarBit = -1;
    bool m_backgroundMovementSound = false;
    std::array<int32_t, 4> m_backgroundSounds = {-1, -1, -1, -1};
    int32_t m_backgroundSoundRange = 0;
    int32_t m_backgroundSoundDropoff = 0;
    int32_t m_backgroundSoundVolume = 255;
    int32_t m_op164Values[2] = {256, 256};
};

// The NPC list: whether members-only options survive decoding, and the
// caches of built NPC body and chat-head models with their running builds.
class NPCTypeList final : public BaseTemplateConfigTypeList<NPCType> {
public:
    static constexpr uint32_t BODY_CACHE_SIZE = 128;
    static constexpr uint32_t HEAD_CACHE_SIZE = 16;
    using BodyModelCache = AssetLRUHashCache<graphics::Model, BuildModelMain, BODY_CACHE_SIZE>;
    using HeadModelCache = AssetLRUHashCache<graphics::Model, BuildModelMain, HEAD_CACHE_SIZE>;

    NPCTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                const Language* language, CaskResourceProvider& provider, bool membersServer)
        : BaseTemplateConfigTypeList<NPCType>(strategy, modeGame, language, provider, *NPCType::GetArchive(),
                                              NPCType::GetConfigGroup(), NPCType::LRU_SIZE),
          m_membersServer(membersServer),
          m_bodyModelCache(BODY_CACHE_SIZE, "NPCTypeList:Body"),
          m_headModelCache(HEAD_CACHE_SIZE, "NPCTypeList:Head") {}
    bool IsMembersServer() const { return m_membersServer; }
    // The records are dropped, so that the next look-ups decode them again
    // for the new world type; records held elsewhere keep what they had.
    void SetMembersServer(bool membersServer);
    const Language* GetLanguage() const { return m_language; }
    BodyModelCache& GetBodyModelCache() { return m_bodyModelCache; }
    HeadModelCache& GetHeadModelCache() { return m_headModelCache; }

    // The records, then the body and head models.
    void CacheReset() override;
    void CacheClean(unsigned int age) override;

private:
    bool m_membersServer;
    BodyModelCache m_bodyModelCache;
    HeadModelCache m_headModelCache;
};

}  // namespace tvk::game
