/*
 * Decodes one light record of a map square and turns it, frame by frame, into an intensity, a
 * position offset and a world box. The flicker type picks the intensity wave: a preset from the
 * table below, or a config type whose id is held in m_lightTypeToLoad until a provider can supply
 * it. The intensity and jitter calls therefore both try that load first. Waves, amplitudes and
 * offsets share a fixed-point scale in which 2048 is full strength. Changes to position, radius or
 * source square only mark the box dirty, and it is rebuilt when next asked for. The noise table is
 * shared by the lights and filled by the first one constructed.
 */
#include "game/marrow5/scene/static_point_light.h"

#include <algorithm>
#include <cmath>

#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/scene/scene_log.h"
#include "game/marrow5/types/light_type.h"
#include "hal/time/system_timer.h"
#include "math/colour/marrow_colour.h"
#include "math/random/gradient_noise.h"
#include "math/random/random.h"
#include "math/scalar/scalar.h"

namespace tvk::game {
namespace {

constexpr int32_t FINE_PER_TILE = 128;
// Maps a phase of 0 to 2047 onto one full turn for the sine wave.
constexpr float TWO_PI_OVER_2048 = 0.0030679617f;

// The level is wave * amplitude / 2048 + offset, so the offset is the floor of the flicker and the
// amplitude its swing.
struct Wave {
    int32_t waveType, frequency, amplitude, offset;
};

// Flicker presets 2 to 16; every other preset is a steady light.
constexpr Wave STEADY = {0, 2048, 2048, 0};
// Indexed by flicker type minus FIRST_PRESET. Amplitude and offset add up to 2048 in each row, so
// a wave at its peak gives exactly the light's own intensity; 768 with 1280 dips to 1280 / 2048 =
// 0.625 of it.
constexpr Wave PRESETS[] = {
    {1, 2048, 2048, 0},    {1, 4096, 2048, 0},    {4, 2048, 2048, 0},   {4, 8192, 2048, 0},
    {3, 2048, 768, 1280},  {3, 4096, 768, 1280},  {3, 2048, 1024, 1024}, {3, 4096, 1024, 1024},
    {3, 2048, 512, 1536},  {3, 4096, 512, 1536},  {2, 2048, 2048, 0},   {2, 8192, 2048, 0},
    {1, 2048, 768, 1280},  {1, 4096, 512, 1536},  {1, 8192, 256, 1792},
};
constexpr int32_t FIRST_PRESET = 2;

}  // namespace

void StaticPointLight::FillNoiseTable() {
    // Both constructors come through here, which is why CalculateIntensity can index the table
    // without checking that it is filled.
    if (!mPerlinNoise.empty()) return;
    mPerlinNoise.assign(NOISE_SIZE, 0.0);
    math::GradientPerlinNoise::GenerateGradientNoise1d(WrapArray<double>(mPerlinNoise), 8.0, 255);
}

StaticPointLight::StaticPointLight() {
    FillNoiseTable();
    AssignCalculatedParameters();
}

// The position is used as given, while the source square comes from the original; GetWorldAABB
// adds the two.
StaticPointLight::StaticPointLight(const StaticPointLight* existing, const math::Vector3T<float>& position,
                                   int32_t level) {
    TVK_ASSERT_MSG(existing && existing->IsValid(), "existingPointLight && existingPointLight->IsValid()");
    FillNoiseTable();
    m_level = level == -1 ? existing->m_level : level;
    m_position = position;
    m_lightLevelsAbove = existing->m_lightLevelsAbove;
    m_lightLevelsBelow = existing->m_lightLevelsBelow;
    m_influenceRanges = existing->m_influenceRanges;
    m_radius = existing->m_radius;
    m_rgb = existing->m_rgb;
    m_flickerType = existing->m_flickerType;
    m_phase = existing->m_phase;
    m_scriptId = existing->m_scriptId;
    m_lightTypeToLoad = existing->m_lightTypeToLoad;
    m_lightType = existing->m_lightType;
    m_intensity = existing->m_intensity;
    m_attenuation = existing->m_attenuation;
    m_backlightRatio = existing->m_backlightRatio;
    m_shadowsEnabled = existing->m_shadowsEnabled;
    m_shadowStrength = existing->m_shadowStrength;
    m_sourceMapSquareX = existing->m_sourceMapSquareX;
    m_sourceMapSquareZ = existing->m_sourceMapSquareZ;
    // -1 covers a light that names no type as well as one whose type is loaded. In the second case
    // flicker type 31 matches no preset, so the lookup yields the steady wave and the copied wave
    // has to be written after it. With a load still pending, the wave keeps its defaults until
    // LoadLightType succeeds.
    if (m_lightTypeToLoad == -1) {
        AssignCalculatedParameters();
        if (m_lightType) {
            // The type was already found for the original: its wave holds.
            m_waveType = existing->m_waveType;
            m_frequency = existing->m_frequency;
            m_amplitude = existing->m_amplitude;
            m_offset = existing->m_offset;
        }
    }
    m_aabbDirty = true;
    // Has to follow the copying of the shadow fields, which would otherwise undo the switch.
    ApplyForceShadows();
}

void StaticPointLight::ApplyForceShadows() {
    if (!m_forceShadowsOn) return;
    m_shadowsEnabled = true;
    m_shadowStrength = 1.0f;
}

void StaticPointLight::AssignCalculatedParameters() {
    // Type 6 gives index 4: noise with amplitude 768 and offset 1280. Types 1 and 17 give -1 and
    // 15, just outside the table, and fall back to steady.
    const int32_t preset = m_flickerType - FIRST_PRESET;
    const Wave& w = preset >= 0 && size_t(preset) < std::size(PRESETS) ? PRESETS[preset] : STEADY;
    m_waveType = w.waveType;
    m_frequency = w.frequency;
    m_amplitude = w.amplitude;
    m_offset = w.offset;
}

// The reads must stay in record order. A bad position or radius marks the light invalid but
// decoding goes on, so the packet still ends up past this record.
void StaticPointLight::Initialise(Packet& packet) {
    const uint8_t flags = packet.g1();
    // Bits 0 to 2 hold the level, bit 3 the levels above, bit 4 those below: 0x0A is level 2,
    // lighting upwards too.
    m_level = flags & 7;
    m_lightLevelsAbove = (flags & 0x08) != 0;
    m_lightLevelsBelow = (flags & 0x10) != 0;
    const float x = float(packet.g2());
    const float z = float(packet.g2());
    if (x < 0.0f || x >= SQUARE_FINE_SIZE || z < 0.0f || z >= SQUARE_FINE_SIZE) {
        SCENE_WARN("Static point light position (%0.3f, %0.3f) is outside of the map square bounds (%0.3f)", x, z,
                   double(SQUARE_FINE_SIZE));
        m_isValid = false;
    }
    const float y = float(packet.g2());
    m_position = {x, y, z};
    // No reset of the ranges, as they are read from the packet next. A half size of 3 gives 7
    // columns and a radius of 3 * 128 + 64 = 448.
    SetRadiusGrid(packet.g1(), false);
    m_influenceRanges.resize(m_radiusGridSize);
    // The size is 2 * half + 1, so at least 1, and n - 1 below cannot wrap.
    const uint32_t n = m_radiusGridSize;
    for (uint32_t& range : m_influenceRanges) {
        const uint16_t v = packet.g2();
        // Clamps the run of rows to the grid. With n = 7, 0x0509 asks for 9 rows from row 5 and is
        // stored as 2 rows from row 5, 0x0502.
        const uint32_t first = std::min<uint32_t>(v >> 8, n - 1);
        const uint32_t count = std::min<uint32_t>(v & 0xFF, n - first);
        range = first << 8 | count;
    }
    // Distance from the centre of the light's tile: x = 200 lies in the tile starting at 128,
    // whose centre is 192, giving 8. The result is at most 64, reached on a tile edge. A failure
    // is only logged.
    const float dx = std::ceil(std::fabs(x - 64.0f - std::floor(x / FINE_PER_TILE) * FINE_PER_TILE));
    const float dz = std::ceil(std::fabs(z - 64.0f - std::floor(z / FINE_PER_TILE) * FINE_PER_TILE));
    if (std::max(dx, dz) >= float(m_radius)) SCENE_WARN("Static point light has an invalid offset");
    m_rgb = math::MarrowColour::HSLToRGB(packet.g2());
    const uint8_t flicker = packet.g1();
    // The low five bits are the type, the top three the phase in eighths of a cycle: 0x65 is type
    // 5 with phase 3 * 256 = 768.
    m_flickerType = flicker & 31;
    m_phase = ((flicker >> 5) & 7) * 256;
    m_scriptId = packet.g2s();
    // The id is present in the record only for this type; reading it for others would shift the
    // fields that follow.
    if (m_flickerType == FLICKER_LIGHT_TYPE) {
        m_lightTypeToLoad = packet.g2();
    } else {
        AssignCalculatedParameters();
    }
    m_intensity = packet.gFloat();
    m_attenuation = packet.gFloat();
    m_backlightRatio = packet.gFloat();
    m_shadowsEnabled = packet.g1() != 0;
    SetShadowStrength(packet.gFloat());
    ApplyForceShadows();
    m_aabbDirty = true;
}

void StaticPointLight::SetRadiusGrid(uint32_t gridHalfSize, bool resetRanges) {
    if (gridHalfSize > MAX_RADIUS_GRID) {
        SCENE_DEBUG("Static point light has an invalid radius (%u > %u max), invalidating light", gridHalfSize,
                    MAX_RADIUS_GRID);
        // The size is still applied below, so Initialise reads as many ranges as the record
        // announced.
        m_isValid = false;
    }
    if (m_radiusGridSize != gridHalfSize * 2 + 1) {
        m_radiusGridSize = gridHalfSize * 2 + 1;
        m_radius = gridHalfSize * FINE_PER_TILE + 64;
        m_aabbDirty = true;
    }
    // The value n reads as first row 0, row count n, so whole columns are covered.
    if (resetRanges) m_influenceRanges.assign(m_radiusGridSize, m_radiusGridSize);
}

void StaticPointLight::SetRadius(float radius, bool resetRanges) {
    // Only the resetting form has a use; without it the grid is left as it is
    // and only the radius changes.
    if (resetRanges) SetRadiusGrid(uint32_t(std::ceil(radius / FINE_PER_TILE + 0.5f)), true);
    // Comes after SetRadiusGrid, which writes a radius rounded to tiles. A radius of 300 gets half
    // size ceil(2.34 + 0.5) = 3, a grid reaching 448, and then keeps 300 itself.
    m_radius = uint32_t(radius);
    m_aabbDirty = true;
}

void StaticPointLight::SetShadowStrength(float v) { m_shadowStrength = std::clamp(v, 0.0f, 1.0f); }

bool StaticPointLight::AffectsLevel(int32_t level) const {
    return level == m_level || (level > m_level && m_lightLevelsAbove) || (level < m_level && m_lightLevelsBelow);
}

bool StaticPointLight::LoadLightType(const ConfigProvider* provider) {
    if (m_lightTypeToLoad == -1) return true;
    if (provider == nullptr) return false;
    const shared_ptr<LightType>& type = provider->GetConfig<LightType>(m_lightTypeToLoad);
    // The id stays pending on failure, so a later call tries again. Once it is cleared, the
    // function succeeds even without a provider.
    if (!type) return false;
    m_lightType = type;
    m_waveType = type->GetWaveType();
    m_offset = type->GetOffset();
    m_amplitude = type->GetAmplitude();
    m_frequency = type->GetFrequency();
    m_lightTypeToLoad = -1;
    return true;
}

float StaticPointLight::CalculateIntensity(const ConfigProvider* provider, uint32_t timeMS, bool noFlicker) {
    // Full strength is the result for steady lights, for noFlicker and while the type is still
    // pending.
    int32_t w = 2048;
    if (LoadLightType(provider) && !noFlicker && m_waveType >= 1 && m_waveType <= 5) {
        // At frequency 2048 the cycle takes 50 units of timeMS, at 4096 it takes 25. The unsigned
        // product may wrap without undefined behaviour, and the mask keeps p within the 2048 noise
        // entries.
        const int32_t p = int32_t((timeMS * uint32_t(m_frequency)) / 50u + uint32_t(m_phase)) & 2047;
        switch (m_waveType) {
            case 1: w = math::RoundFloatToInt(std::sin(float(p) * TWO_PI_OVER_2048) * 1024.0f + 1024.0f); break;
            case 2: w = p; break;
            case 3: w = math::RoundFloatToInt(float(mPerlinNoise[size_t(p)] * 2048.0)); break;
            // Square wave: 0 for the first half of the cycle, 2048 for the second.
            case 4: w = (p * 2) & 2048; break;
            // Triangle: p = 512 gives 1024, 1024 gives 2048, and 1536 is back at 1024.
            default: w = 2 * (p < 1024 ? p : 2048 - p); break;
        }
    }
    // With amplitude 768 and offset 1280, w = 1024 gives 384 + 1280 = 1664, or 0.8125 of
    // m_intensity.
    const int32_t level = ((w * m_amplitude) >> 11) + m_offset;
    return m_intensity * (1.0f / 2048.0f) * float(level);
}

const math::AABB& StaticPointLight::GetWorldAABB() {
    if (m_aabbDirty) {
        // The position is relative to the source square, so the square's origin is added: square 2
        // starts at 16384.
        const math::Vector3T<float> centre =
            m_position + math::Vector3T<float>(float(m_sourceMapSquareX) * SQUARE_FINE_SIZE, 0.0f,
                                               float(m_sourceMapSquareZ) * SQUARE_FINE_SIZE);
        const float r = float(m_radius);
        m_worldAABB.Set(centre - math::Vector3T<float>(r, r, r), centre + math::Vector3T<float>(r, r, r));
        m_aabbDirty = false;
    }
    return m_worldAABB;
}

void StaticPointLight::CalculatePositionJitter(const ConfigProvider* provider,
                                               graphics::PointLightPositionJitterData& data) {
    // The result can be ignored: while the type is pending m_lightType is null, and the zero
    // radius below means no jitter.
    LoadLightType(provider);
    float radius = 0.0f;
    bool radiusRandom = false;
    int32_t moveTime = 1000;
    int32_t offsetRandom = 1000;
    float power = 1.0f;
    float intensityStrength = 0.0f;
    if (m_positionJitterOverride) {
        radius = m_positionJitterOverrideRadius;
        radiusRandom = m_positionJitterOverrideRadiusRandom;
        moveTime = m_positionJitterOverrideMoveTimeMS;
        offsetRandom = m_positionJitterOverrideMoveTimeOffsetRandomMS;
        power = m_positionJitterOverrideMovePower;
        intensityStrength = m_positionJitterOverrideIntensityStrength;
    } else if (m_lightType) {
        radius = m_lightType->GetJitterRadius();
        radiusRandom = m_lightType->GetJitterRadiusRandom();
        moveTime = m_lightType->GetJitterMoveTimeMS();
        offsetRandom = m_lightType->GetJitterMoveTimeOffsetRandomMS();
        power = m_lightType->GetJitterMovePower();
        intensityStrength = m_lightType->GetJitterIntensityStrength();
    }
    // Leaving here also keeps the division by radius further down from meeting zero.
    if (radius == 0.0f) {
        data.offset = data.moveFrom = data.moveTo = {0.0f, 0.0f, 0.0f};
        data.intensityScale = 1.0f;
        return;
    }
    const uint64_t now = SystemTimer::GetTimeMS();
    // The move's state lives in data, not in the light. Fresh data has start and duration 0, so
    // the first call begins a move; later ones continue from the last target.
    if (int64_t(now) > int64_t(data.moveStartTimeMS) + data.moveDurationMS) {
        data.moveFrom = data.moveTo;
        const math::Vector3T<float> direction =
            (math::Vector3T<float>(math::FRand(2.0f), math::FRand(2.0f), math::FRand(2.0f)) -
             math::Vector3T<float>(1.0f, 1.0f, 1.0f)) *
            0.5f;
        // Normalising discards the length, including the halving above, so radius alone sets the
        // distance before the optional random scaling.
        data.moveTo = math::Vector3Normalize(direction) * radius;
        if (radiusRandom) data.moveTo = data.moveTo * math::FRand(1.0f);
        // A first move has no earlier target, so the light stays at its new one instead of gliding
        // out from the centre.
        if (data.moveFrom == math::Vector3T<float>(0.0f, 0.0f, 0.0f)) data.moveFrom = data.moveTo;
        data.moveStartTimeMS = now;
        data.moveDurationMS = std::max<int64_t>(0, int64_t(moveTime) + math::Rand(2 * offsetRandom) - offsetRandom);
    }
    const float elapsed = float(int64_t(now - data.moveStartTimeMS));
    // A zero duration would divide by zero; f then stays 0 until the next move is chosen.
    const float f = data.moveDurationMS > 0 ? std::clamp(elapsed / float(data.moveDurationMS), 0.0f, 1.0f) : 0.0f;
    // A power below 1 moves fast at first: 0.25 to the power 0.6 is about 0.44.
    const float t = std::pow(f, power);
    data.offset = data.moveFrom + (data.moveTo - data.moveFrom) * t;
    // 1 at the centre, 0 at the full radius. With strength 0.3, an offset of half the radius
    // scales the intensity by 0.85.
    const float drop = 1.0f - data.offset.Length() / radius;
    data.intensityScale = 1.0f + (drop - 1.0f) * intensityStrength;
}

// Source square, dynamic id, validity, the terrain height flag and the cached box are not
// compared. Loading a pending type changes compared fields, so a loaded light differs from a copy
// still waiting.
bool StaticPointLight::operator==(const StaticPointLight& o) const {
    return m_level == o.m_level && m_position == o.m_position && m_lightLevelsBelow == o.m_lightLevelsBelow &&
           m_lightLevelsAbove == o.m_lightLevelsAbove && m_rgb == o.m_rgb && m_radius == o.m_radius &&
           m_radiusGridSize == o.m_radiusGridSize && m_lightTypeToLoad == o.m_lightTypeToLoad &&
           m_lightType == o.m_lightType && m_scriptId == o.m_scriptId && m_frequency == o.m_frequency &&
           m_phase == o.m_phase && m_amplitude == o.m_amplitude && m_offset == o.m_offset &&
           m_flickerType == o.m_flickerType && m_waveType == o.m_waveType && m_influenceRanges == o.m_influenceRanges &&
           m_intensity == o.m_intensity && m_attenuation == o.m_attenuation && m_backlightRatio == o.m_backlightRatio &&
           m_shadowsEnabled == o.m_shadowsEnabled && m_shadowStrength == o.m_shadowStrength;
}

// Adds to y and leaves the flag set, so a second call would raise the light twice.
void StaticPointLight::AddTerrainHeight(int32_t height) {
    TVK_ASSERT_MSG(m_useTerrainHeight, "m_useTerrainHeight");
    m_position.y += float(height);
    m_aabbDirty = true;
}

}  // namespace tvk::game
