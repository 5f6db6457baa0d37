#pragma once
// A sky box of the version-7 scene: the sky model it names and its cube map
// material, with values kept for their users.
#include <cstdint>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/asset_cache_type_lists.h"
#include "game/marrow5/config/asset_lru_cache.h"
#include "game/marrow5/config/config_type_list.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class BuildModelMain;

class SkyBoxType final : public ConfigType<SkyBoxType> {
public:
    using Pool = MakeSharedPool<SkyBoxType, 16>;
    // Sky models are built by the asset builder's jobs.
    using List = ModelCacheConfigTypeList<SkyBoxType, AssetLRUCache<graphics::Model, BuildModelMain>, 4>;
    static constexpr unsigned int LRU_SIZE = 4;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::SKYBOXTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    SkyBoxType(BaseConfigTypeList* list, int32_t id) : ConfigType<SkyBoxType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    int32_t GetModelID() const { return m_modelId; }
    int32_t GetCubeMapMaterialID() const { return m_cubeMapMaterialId; }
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

using SkyBoxTypeList = SkyBoxType::List;

}  // namespace tvk::game
