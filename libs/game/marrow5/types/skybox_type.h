#pragma once
// A sky box of the version-7 scene: the sky model it names and its cube map
// material, with values kept for their users.
#include <cstdint>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/asset_lru_cache.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/types/config_models.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class SkyBoxTypeList;

class SkyBoxType final : public ConfigType<SkyBoxType> {
public:
    using Pool = MakeSharedPool<SkyBoxType, 16>;
    using List = SkyBoxTypeList;
    static constexpr unsigned int LRU_SIZE = 4;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::SKYBOXTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    SkyBoxType(BaseConfigTypeList* list, int32_t id) : ConfigType<SkyBoxType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    int32_t GetModelID() const { return m_modelId; }
    int32_t GetCubeMapMaterialID() const { return m_cubeMapMaterialId; }
    // The sky model, built once per sky box and kept in the list's cache:
    // READY when the request holds the loaded model, NOTLOADED while anything
    // loads or builds (another caller's build included), MISSING when the
    // model file does not exist.
    const DataStatus* GetStaticSkyModel(graphics::MW7Core* core, AssetBuilder& builder,
                                        ModelBuildRequest& request) const;
    int32_t GetOpcode1Value() const { return m_opcode1Value; }
    const std::vector<uint16_t>& GetOpcode2List() const { return m_opcode2List; }
    int32_t GetOpcode3Value() const { return m_opcode3Value; }
    int32_t GetOpcode4Value() const { return m_opcode4Value; }

private:
    int32_t m_opcode1Value = -1;
    std::vector<uint16_t> m_opcode2List;
    int32_t m_opcode3Value = -1;
    int32_t m_opcode4Value = 0;
    int32_t m_modelId = -1;
    int32_t m_cubeMapMaterialId = -1;
};

// The sky box list keeps the few sky models built, by sky box id.
class SkyBoxTypeList final : public BaseTemplateConfigTypeList<SkyBoxType> {
public:
    static constexpr uint32_t MODEL_CACHE_SIZE = 4;
    using ModelCache = AssetLRUCache<graphics::Model, BuildModelMain>;

    SkyBoxTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                   const Language* language, CaskResourceProvider& provider)
        : BaseTemplateConfigTypeList<SkyBoxType>(strategy, modeGame, language, provider, *SkyBoxType::GetArchive(),
                                                 SkyBoxType::GetConfigGroup(), SkyBoxType::LRU_SIZE),
          m_modelCache(MODEL_CACHE_SIZE, "SkyBoxTypeList") {}
    ModelCache& GetModelCache() { return m_modelCache; }
    void CacheReset() override {
        BaseTemplateConfigTypeList<SkyBoxType>::CacheReset();
        m_modelCache.Reset();
    }
    void CacheClean(unsigned int age) override {
        BaseTemplateConfigTypeList<SkyBoxType>::CacheClean(age);
        m_modelCache.Clean(age);
    }

private:
    ModelCache m_modelCache;
};

}  // namespace tvk::game
