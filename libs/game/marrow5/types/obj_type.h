#pragma once
// An item: its name, ground and inventory options, inventory and ground
// model with its replacements, how it shows as a 2-D sprite, whether and how
// it stacks (with count-dependent variants), its value and members flag, the
// models worn for each body, and its links to derived forms (certificate,
// lent, bought and shard). The item list completes each record after
// decoding: derived forms from their template and link, and the free-world
// restriction of members items.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/asset_lru_hash_cache.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/types/model_build_fwd.h"
#include "math/vector/vector3.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class ConfigProvider;
class ObjTypeCustomisation;
class ObjTypeList;
class PlayerModel;
class ParamType;

struct ObjAppearanceData {
    int32_t wearModel1 = -1;
    int32_t wearModel2 = -1;
    int32_t wearModel3 = -1;
    int32_t headModel1 = -1;
    int32_t headModel2 = -1;
    math::Vector3 offset{0.0f, 0.0f, 0.0f};
    bool operator==(const ObjAppearanceData& o) const {
        return wearModel1 == o.wearModel1 && wearModel2 == o.wearModel2 && wearModel3 == o.wearModel3 &&
               headModel1 == o.headModel1 && headModel2 == o.headModel2 && offset.x == o.offset.x &&
               offset.y == o.offset.y && offset.z == o.offset.z;
    }
};

enum class DerivedObjType : int32_t { CERTIFICATE = 0, LENT = 1, BOUGHT = 2, SHARD = 3 };

class ObjType final : public ConfigType<ObjType> {
public:
    using Pool = MakeSharedPool<ObjType, 96>;
    using List = ObjTypeList;
    using GroundOps = std::array<std::string, 6>;
    using InventoryOps = std::array<std::string, 5>;
    static constexpr unsigned int LRU_SIZE = 368;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::OBJTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG_OBJ; }
    // The last opcode any item record decoded.
    static inline uint32_t m_lastType = 0;

    ObjType(BaseConfigTypeList* list, int32_t id);
    // Items are tradeable unless their record says otherwise.
    const DataStatus* Decode(Packet& packet) override;
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override;

    using ConfigType<ObjType>::GetParam;
    // The integer parameter, or the parameter type's default.
    int32_t GetParam(int32_t id, const shared_ptr<ParamType>& type) const;
    const ObjAppearanceData& GetAppearance(bool female) const { return female ? m_female : m_male; }
    // A worn item's appearance: the customisation's when one is given.
    const ObjAppearanceData& GetAppearance(bool female, const ObjTypeCustomisation* customisation) const;

    // The models an item stands for, built by the asset builder: the
    // inventory and ground model, the model of the variant for a count
    // (MISSING without one), and the models worn on the body and the chat
    // head. NOTLOADED while files download or the job builds; READY when the
    // request holds the model, or with nothing to build; MISSING when a
    // model file is not in the store. Worn for a player model, the model
    // takes the player's colours and is cached in that player's cache.
    enum class ModelKind : uint32_t { INVENTORY = 0, BODY = 1, HEAD = 2 };
    const DataStatus* GetModel(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request) const;
    const DataStatus* GetStackModel(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                    int64_t count);
    const DataStatus* GetBodyModel(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                   bool female, const shared_ptr<ObjTypeCustomisation>& customisation,
                                   uint16_t ambient, const shared_ptr<PlayerModel>& player = nullptr) const;
    const DataStatus* GetHeadModel(graphics::MW7Core* core, AssetBuilder& builder, ModelBuildRequest& request,
                                   bool female, const shared_ptr<ObjTypeCustomisation>& customisation,
                                   uint16_t ambient, const shared_ptr<PlayerModel>& player = nullptr) const;
    using GetModelHook = const DataStatus* (*)(const ObjType& item, ModelKind kind, graphics::MW7Core* core,
                                               AssetBuilder& builder, ModelBuildRequest& request, bool female,
                                               const ObjTypeCustomisation* customisation, uint16_t ambient,
                                               PlayerModel* player);
    static void SetGetModelHook(GetModelHook hook) { s_getModel = hook; }
    // The list's model cache key: the inventory model apart from the worn
    // ones, and worn ones apart by body and ambient light. A customised worn
    // model is not cached (its key would not tell customisations apart).
    static uint64_t ModelKey(int32_t id, ModelKind kind, bool female, uint16_t ambient);
    ObjTypeList* GetObjTypeList() const;
    // The record shown for a stack of that many; null while it is not had.
    const ObjType* GetStackSizeAlt(int64_t count);
    void SetupDerivedObject(DerivedObjType kind, const shared_ptr<ObjType>& base, const shared_ptr<ObjType>& link,
                            const char* text);
    const DataStatus* RemoveAutoDisabledParams(const ConfigProvider& provider);
    void SetTeam(uint8_t team) { m_team = team; }
    void SetOps(const GroundOps& ops) { m_ops = ops; }
    void SetIOps(const InventoryOps& ops) { m_iops = ops; }
    void SetIsStockmarket(bool stockmarket) { m_stockmarket = stockmarket; }
    void SetQuests(std::nullptr_t) { m_quests.clear(); }
    void SetIsTradeable(bool tradeable) { m_tradeable = tradeable; }

    const GroundOps& GetOps() const { return m_ops; }
    const InventoryOps& GetIOps() const { return m_iops; }
    const std::string& GetName() const { return m_name; }
    bool IsMembers() const { return m_members; }
    uint8_t GetStackable() const { return m_stackable; }
    bool CastsShadows() const { return m_castsShadows; }
    bool HasRandomPosition() const { return m_randomPosition; }
    int64_t GetCost() const { return m_cost; }
    uint8_t GetTeam() const { return m_team; }
    bool IsStockmarket() const { return m_stockmarket; }
    bool IsTradeable() const { return m_tradeable; }
    int32_t GetCategory() const { return m_category == 0xFFFF ? -1 : int32_t(m_category); }
    int32_t GetModel() const { return m_model; }
    const std::vector<uint16_t>& GetRecolourSource() const { return m_recolSource; }
    const std::vector<uint16_t>& GetRecolourDest() const { return m_recolDest; }
    const std::vector<uint16_t>& GetRematerialSource() const { return m_rematSource; }
    const std::vector<uint16_t>& GetRematerialDest() const { return m_rematDest; }
    int16_t GetAmbientAdjustment() const { return m_ambient; }
    const math::Vector3& GetResize() const { return m_resize; }
    bool IsResizeSet() const { return m_resizeSet; }
    uint16_t GetZoom2D() const { return m_zoom2d; }
    const std::array<int16_t, 3>& GetAngle2D() const { return m_angle2d; }
    const std::array<int32_t, 3>& GetOffset2D() const { return m_offset2d; }
    const ObjAppearanceData& GetManAppearance() const { return m_male; }
    const ObjAppearanceData& GetWomanAppearance() const { return m_female; }
    const std::vector<int32_t>& GetQuests() const { return m_quests; }
    int32_t GetCertLink() const { return Link(m_certLink); }
    int32_t GetCertTemplate() const { return Link(m_certTemplate); }
    int32_t GetLentLink() const { return Link(m_lentLink); }
    int32_t GetLentTemplate() const { return Link(m_lentTemplate); }
    int32_t GetBoughtLink() const { return Link(m_boughtLink); }
    int32_t GetBoughtTemplate() const { return Link(m_boughtTemplate); }
    int32_t GetShardLink() const { return Link(m_shardLink); }
    int32_t GetShardTemplate() const { return Link(m_shardTemplate); }

private:
    static int32_t Link(uint16_t id) { return id == 0xFFFF ? -1 : int32_t(id); }

    GroundOps m_ops;
    InventoryOps m_iops;
    std::string m_name;
    std::string m_text3;
    std::string m_text131;
    bool m_members = false;
    std::vector<int32_t> m_opValues;
    std::vector<int32_t> m_iopValues;
    std::vector<int32_t> m_quests;
    uint8_t m_stackable = 0;
    bool m_castsShadows = true;
    bool m_randomPosition = false;
    int64_t m_cost = 1;
    std::vector<int32_t> m_countVariants;
    std::vector<int32_t> m_countThresholds;
    uint8_t m_team = 0;
    bool m_stockmarket = false;
    int32_t m_value69 = 100;
    bool m_tradeable = false;
    uint8_t m_value96 = 0;
    bool m_certUntradeable = false;
    bool m_flag43 = false;
    uint32_t m_value43 = 0;
    uint16_t m_category = 0xFFFF;
    bool m_flag168 = true;
    int32_t m_model = -1;
    std::vector<uint16_t> m_recolSource;
    std::vector<uint16_t> m_recolDest;
    std::vector<uint8_t> m_recolPalette;
    std::vector<int32_t> m_recolSlots;
    std::vector<uint16_t> m_rematSource;
    std::vector<uint16_t> m_rematDest;
    std::vector<int32_t> m_rematSlots;
    int16_t m_ambient = 0;
    static inline GetModelHook s_getModel = nullptr;
    int16_t m_value114 = 0;
    uint8_t m_value134 = 0;
    math::Vector3 m_resize{0.0f, 0.0f, 0.0f};
    bool m_resizeSet = false;
    uint16_t m_zoom2d = 2000;
    std::array<int16_t, 3> m_angle2d = {0, 0, 0};
    std::array<int32_t, 3> m_offset2d = {0, 0, 0};
    std::array<uint8_t, 3> m_wearPos = {255, 255, 255};
    ObjAppearanceData m_male;
    ObjAppearanceData m_female;
    uint16_t m_certLink = 0xFFFF;
    uint16_t m_certTemplate = 0xFFFF;
    uint16_t m_lentLink = 0xFFFF;
    uint16_t m_lentTemplate = 0xFFFF;
    uint16_t m_boughtLink = 0xFFFF;
    uint16_t m_boughtTemplate = 0xFFFF;
    uint16_t m_shardLink = 0xFFFF;
    uint16_t m_shardTemplate = 0xFFFF;
    uint16_t m_shardCount = 0;
    std::string m_shardName;
};

// The item list completes each decoded record (derived forms, the
// free-world restriction of members items), holds the default options in
// the player's language, and caches the items' built models with their
// running builds.
class ObjTypeList final : public BaseTemplateConfigTypeList<ObjType> {
public:
    static constexpr uint32_t MODEL_CACHE_SIZE = 10;
    using ModelCache = AssetLRUHashCache<graphics::Model, BuildModelMain, MODEL_CACHE_SIZE>;

    ObjTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                const Language* language, CaskResourceProvider& provider, const ConfigProvider* configProvider,
                bool membersServer);
    const ObjType::GroundOps& GetDefaultOps() const { return m_defaultOps; }
    const ObjType::InventoryOps& GetDefaultIops() const { return m_defaultIops; }
    bool IsMembersServer() const { return m_membersServer; }
    // Every record is decoded and restricted again for the new world type.
    void SetMembersServer(bool membersServer);
    const DataStatus* ListPostDecode(const shared_ptr<ObjType>& record) override;
    ModelCache& GetModelCache() { return m_modelCache; }
    // The records, then the models.
    void CacheReset() override;
    void CacheClean(unsigned int age) override;

private:
    static constexpr int MAX_DERIVING_DEPTH = 8;

    const ConfigProvider* m_configProvider;
    bool m_membersServer;
    int m_derivingDepth = 0;
    ObjType::GroundOps m_defaultOps;
    ObjType::InventoryOps m_defaultIops;
    ModelCache m_modelCache{MODEL_CACHE_SIZE, "ObjTypeList"};
};

}  // namespace tvk::game
