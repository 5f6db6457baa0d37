#pragma once
// The behaviour of a static point light: how its intensity varies over time
// (wave type, offset, amplitude, frequency) and how its position jitters. A
// record with an opcode this engine does not know is not loaded at all.
#include <cstdint>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class LightType final : public ConfigType<LightType> {
public:
    using Pool = MakeSharedPool<LightType, 32>;
    using List = ConfigTypeList<LightType>;
    static constexpr unsigned int LRU_SIZE = 32;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::LIGHTTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    LightType(BaseConfigTypeList* list, int32_t id) : ConfigType<LightType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    int32_t GetWaveType() const { return m_waveType; }
    int32_t GetOffset() const { return m_offset; }
    int32_t GetAmplitude() const { return m_amplitude; }
    int32_t GetFrequency() const { return m_frequency; }
    float GetJitterRadius() const { return m_jitterRadius; }
    bool GetJitterRadiusRandom() const { return m_jitterRadiusRandom; }
    int32_t GetJitterMoveTimeMS() const { return m_jitterMoveTimeMs; }
    int32_t GetJitterMoveTimeOffsetRandomMS() const { return m_jitterMoveTimeOffsetRandomMs; }
    float GetJitterMovePower() const { return m_jitterMovePower; }
    float GetJitterIntensityStrength() const { return m_jitterIntensityStrength; }

private:
    int32_t m_waveType = 0;
    int32_t m_offset = 0;
    int32_t m_amplitude = 2048;
    int32_t m_frequency = 2048;
    float m_value5 = 15.0f;
    float m_value6 = 3.5f;
    float m_value7 = 0.0f;
    float m_jitterRadius = 0.0f;
    bool m_jitterRadiusRandom = false;
    int32_t m_jitterMoveTimeMs = 0;
    int32_t m_jitterMoveTimeOffsetRandomMs = 0;
    float m_jitterMovePower = 1.0f;
    float m_jitterIntensityStrength = 0.0f;
};

using LightTypeList = LightType::List;

}  // namespace tvk::game
