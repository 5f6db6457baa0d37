/*
 * Holds the decoded settings of one light record in a single nested struct. DecodeType writes one
 * setting per opcode and the getters read it back unchanged, so an absent opcode leaves the
 * default in place.
 */
#pragma once
// The behaviour of a static point light: how its intensity varies over time
// (wave type, offset, amplitude, frequency) and how its position jitters. A
// record with an opcode this engine does not know keeps every default and is
// marked invalid.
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
    // A repeated opcode keeps the last value. An unknown one discards what was read before it: a
    // frequency of 100 from opcode 2 is 2048 again after opcode 14.
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    int32_t GetWaveType() const { return m_settings.waveType; }
    int32_t GetOffset() const { return m_settings.offset; }
    int32_t GetAmplitude() const { return m_settings.amplitude; }
    int32_t GetFrequency() const { return m_settings.frequency; }
    float GetJitterRadius() const { return m_settings.jitterRadius; }
    bool GetJitterRadiusRandom() const { return m_settings.jitterRadiusRandom; }
    int32_t GetJitterMoveTimeMS() const { return m_settings.jitterMoveTimeMs; }
    int32_t GetJitterMoveTimeOffsetRandomMS() const { return m_settings.jitterMoveTimeOffsetRandomMs; }
    float GetJitterMovePower() const { return m_settings.jitterMovePower; }
    float GetJitterIntensityStrength() const { return m_settings.jitterIntensityStrength; }

private:
    // Grouped so that assigning a fresh Settings restores all defaults at once; a field placed
    // outside it would survive that reset.
    struct Settings {
        int32_t waveType = 0;
        // Read as a signed value, unlike amplitude and frequency, so it can be negative.
        int32_t offset = 0;
        int32_t amplitude = 2048;
        int32_t frequency = 2048;
        float value5 = 15.0f;
        float value6 = 3.5f;
        float value7 = 0.0f;
        float jitterRadius = 0.0f;
        // Set by the mere presence of opcode 9, which carries no payload.
        bool jitterRadiusRandom = false;
        int32_t jitterMoveTimeMs = 0;
        int32_t jitterMoveTimeOffsetRandomMs = 0;
        float jitterMovePower = 1.0f;
        float jitterIntensityStrength = 0.0f;
    };
    Settings m_settings;
};

using LightTypeList = LightType::List;

}  // namespace tvk::game
