#pragma once
// A spot effect of the version-7 scene (a graphic played at a position or on
// an entity): the model it shows, the sequence that plays it, scale,
// rotation, ambient, colour and material replacements and whether it follows
// the slope of the ground.
#include <cstdint>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/asset_cache_type_lists.h"
#include "game/marrow5/config/config_type_list.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class EffectAnimType final : public ConfigType<EffectAnimType> {
public:
    using Pool = MakeSharedPool<EffectAnimType, 256>;
    // Models built on the calling thread, by record id.
    using ModelCache = LRUHashCache<graphics::Model, 64, 65, false, unsigned long long>;
    using List = ModelCacheConfigTypeList<EffectAnimType, ModelCache, 64>;
    static constexpr unsigned int LRU_SIZE = 256;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::SPOTTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG_SPOT; }

    EffectAnimType(BaseConfigTypeList* list, int32_t id) : ConfigType<EffectAnimType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    int32_t GetModelID() const { return m_modelId; }
    int32_t GetSeqID() const { return m_seqId; }
    float GetHorizontalScale() const { return m_horizontalScale; }
    float GetVerticalScale() const { return m_verticalScale; }
    float GetRotation() const { return m_rotation; }
    bool GetObeyExtraSeqSettings() const { return m_obeyExtraSeqSettings; }
    bool ShouldHillRotate() const { return m_hillMode == 3; }
    int32_t GetHillValue() const { return m_hillValue; }
    int16_t GetAmbient() const { return m_ambient; }
    bool GetFlag46() const { return m_flag46; }
    const std::vector<uint16_t>& GetRecolourSources() const { return m_recolSource; }
    const std::vector<uint16_t>& GetRecolourDestinations() const { return m_recolDest; }
    const std::vector<uint16_t>& GetRematerialSources() const { return m_rematSource; }
    const std::vector<uint16_t>& GetRematerialDestinations() const { return m_rematDest; }

private:
    int32_t m_modelId = -1;
    int32_t m_seqId = -1;
    std::vector<uint16_t> m_recolSource;
    std::vector<uint16_t> m_recolDest;
    std::vector<uint16_t> m_rematSource;
    std::vector<uint16_t> m_rematDest;
    float m_horizontalScale = 1.0f;
    float m_verticalScale = 1.0f;
    float m_rotation = 0.0f;
    bool m_obeyExtraSeqSettings = false;
    int32_t m_hillMode = 0;
    int32_t m_hillValue = 0;
    bool m_flag46 = true;
    int16_t m_ambient = 64;
};

using EffectAnimTypeList = EffectAnimType::List;

}  // namespace tvk::game
