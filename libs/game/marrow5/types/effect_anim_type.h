#pragma once
// A spot effect of the version-7 scene (a graphic played at a position or on
// an entity): the model it shows, the sequence that plays it, scale,
// rotation, ambient, colour and material replacements and whether it follows
// the slope of the ground.
#include <cstdint>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/types/config_models.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class EffectAnimTypeList;

class EffectAnimType final : public ConfigType<EffectAnimType> {
public:
    using Pool = MakeSharedPool<EffectAnimType, 256>;
    using List = EffectAnimTypeList;
    static constexpr unsigned int LRU_SIZE = 256;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::SPOTTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG_SPOT; }

    EffectAnimType(BaseConfigTypeList* list, int32_t id) : ConfigType<EffectAnimType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    int32_t GetModelID() const { return m_modelId; }
    int32_t GetSeqID() const { return m_seqId; }
    // The effect's model, built within the call once its file is there and
    // kept in the list's cache. status becomes READY with a model, or what
    // fetching the file gave; an empty model while the core cannot build yet
    // (status untouched) or the file is not there.
    const shared_ptr<graphics::Model>& GetModel(const DataStatus*& status, graphics::MW7Core* core) const;
    float GetHorizontalScale() const { return m_horizontalScale; }
    float GetVerticalScale() const { return m_verticalScale; }
    float GetRotation() const { return m_rotation; }
    bool GetObeyExtraSeqSettings() const { return m_obeyExtraSeqSettings; }
    bool ShouldHillRotate() const { return m_hillMode == 3; }
    int32_t GetHillValue() const { return m_hillValue; }
    int16_t GetAmbient() const { return m_ambient; }
    bool CastsShadows() const { return m_castsShadows; }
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
    bool m_castsShadows = true;
    int16_t m_ambient = 64;
};

// The effect animation list keeps the effects' built models by record id.
class EffectAnimTypeList final : public BaseTemplateConfigTypeList<EffectAnimType> {
public:
    static constexpr size_t MODEL_CACHE_SIZE = 64;
    using ModelCache = LRUHashCache<graphics::Model, MODEL_CACHE_SIZE>;

    EffectAnimTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                       const Language* language, CaskResourceProvider& provider)
        : BaseTemplateConfigTypeList<EffectAnimType>(strategy, modeGame, language, provider,
                                                     *EffectAnimType::GetArchive(), EffectAnimType::GetConfigGroup(),
                                                     EffectAnimType::LRU_SIZE),
          m_modelCache(MODEL_CACHE_SIZE, "EffectAnimTypeList") {}
    ModelCache& GetModelCache() { return m_modelCache; }
    void CacheReset() override {
        BaseTemplateConfigTypeList<EffectAnimType>::CacheReset();
        m_modelCache.Reset();
    }
    void CacheClean(unsigned int age) override {
        BaseTemplateConfigTypeList<EffectAnimType>::CacheClean(age);
        m_modelCache.Clean(age);
    }

private:
    ModelCache m_modelCache;
};

}  // namespace tvk::game
