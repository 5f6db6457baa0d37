#pragma once
// One static point light of a map square: where it stands (fine units in its
// source square, level, the levels above and below it may also light), its
// tile grid of influence, colour, radius, intensity wave (a flicker preset or
// a light type from the config archive), attenuation, backlight and shadows.
// It decodes itself from the square's light file, evaluates its intensity and
// position jitter each frame and caches its world box.
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

// A light's wandering about its position: the move under way (start and
// length in milliseconds, from and to offsets), the offset now and the
// intensity factor that goes with it.
struct PointLightPositionJitterData {
    uint64_t moveStartTimeMS = 0;
    int64_t moveDurationMS = 0;
    math::Vector3T<float> offset{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> moveFrom{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> moveTo{0.0f, 0.0f, 0.0f};
    float intensityScale = 1.0f;
};

}  // namespace tvk::graphics

namespace tvk::game {

class ConfigProvider;
class LightType;

class StaticPointLight {
public:
    using Pool = MakeSharedPool<StaticPointLight, 64>;
    static constexpr float SQUARE_FINE_SIZE = 8192.0f;
    static constexpr uint32_t MAX_RADIUS_GRID = 64;
    static constexpr int32_t FLICKER_LIGHT_TYPE = 31;  // the wave comes from a light type
    static constexpr size_t NOISE_SIZE = 2048;

    StaticPointLight();
    // A copy placed at `position` on `level` (-1 keeps the copied level).
    StaticPointLight(const StaticPointLight* existing, const math::Vector3T<float>& position, int32_t level);

    // One light record; a position outside the square or a grid above 64
    // leaves the light invalid. A record cut short is the caller's to see
    // in the packet's state.
    void Initialise(Packet& packet);
    void AssignCalculatedParameters();
    void SetRadiusGrid(uint32_t gridHalfSize, bool resetRanges);
    void SetRadius(float radius, bool resetRanges);
    bool AffectsLevel(int32_t level) const;
    // True when the wave is settled (no light type, or the type found).
    bool LoadLightType(const ConfigProvider* provider);
    float CalculateIntensity(const ConfigProvider* provider, uint32_t timeMS, bool noFlicker);
    const math::AABB& GetWorldAABB();
    void CalculatePositionJitter(const ConfigProvider* provider, graphics::PointLightPositionJitterData& data);
    bool operator==(const StaticPointLight& o) const;
    bool operator!=(const StaticPointLight& o) const { return !(*this == o); }
    // The ground height under the light, signed (heights above the ground
    // plane are negative).
    void AddTerrainHeight(int32_t height);

    int32_t GetLevel() const { return m_level; }
    void SetLevel(int32_t level) { m_level = level; }
    const math::Vector3T<float>& GetPosition() const { return m_position; }
    void SetPosition(const math::Vector3T<float>& p) {
        m_position = p;
        m_aabbDirty = true;
    }
    int32_t GetSourceMapSquareX() const { return m_sourceMapSquareX; }
    int32_t GetSourceMapSquareZ() const { return m_sourceMapSquareZ; }
    void SetSourceMapSquare(int32_t x, int32_t z) {
        m_sourceMapSquareX = x;
        m_sourceMapSquareZ = z;
        m_aabbDirty = true;
    }
    bool GetLightLevelsBelow() const { return m_lightLevelsBelow; }
    void SetLightsLevelsBelow(bool v) { m_lightLevelsBelow = v; }
    bool GetLightLevelsAbove() const { return m_lightLevelsAbove; }
    void SetLightsLevelsAbove(bool v) { m_lightLevelsAbove = v; }
    const std::vector<uint32_t>& GetInfluenceRanges() const { return m_influenceRanges; }
    int32_t GetFlickerType() const { return m_flickerType; }
    void SetFlickerType(int32_t type) {
        m_flickerType = type;
        AssignCalculatedParameters();
    }
    int32_t GetWaveType() const { return m_waveType; }
    int32_t GetFrequency() const { return m_frequency; }
    int32_t GetAmplitude() const { return m_amplitude; }
    int32_t GetOffset() const { return m_offset; }
    uint32_t GetRGB() const { return m_rgb; }
    void SetRGB(uint32_t rgb) { m_rgb = rgb; }
    uint32_t GetRadius() const { return m_radius; }
    uint32_t GetRadiusGridSize() const { return m_radiusGridSize; }
    bool GetUseTerrainHeight() const { return m_useTerrainHeight; }
    void SetUseTerrainHeight(bool v) { m_useTerrainHeight = v; }
    int32_t GetLightTypeToLoad() const { return m_lightTypeToLoad; }
    const shared_ptr<LightType>& GetLightType() const { return m_lightType; }
    int32_t GetScriptId() const { return m_scriptId; }
    int32_t GetDynamicID() const { return m_dynamicId; }
    void SetDynamicID(int32_t id) { m_dynamicId = id; }
    float GetIntensity() const { return m_intensity; }
    void SetIntensity(float v) { m_intensity = v; }
    float GetAttenuationFalloff() const { return m_attenuation; }
    void SetAttenuation(float v) { m_attenuation = v; }
    float GetBacklightRatio() const { return m_backlightRatio; }
    void SetBacklightRatio(float v) { m_backlightRatio = v; }
    bool GetShadowsEnabled() const { return m_shadowsEnabled; }
    void SetShadowsEnabled(bool v) { m_shadowsEnabled = v; }
    float GetShadowStrength() const { return m_shadowStrength; }
    void SetShadowStrength(float v);
    int32_t GetPhase() const { return m_phase; }
    bool IsValid() const { return m_isValid; }

    // Developer switches.
    static inline bool m_forceShadowsOn = false;
    static inline bool m_positionJitterOverride = false;
    static inline float m_positionJitterOverrideRadius = 6.0f;
    static inline bool m_positionJitterOverrideRadiusRandom = true;
    static inline float m_positionJitterOverrideIntensityStrength = 0.3f;
    static inline int32_t m_positionJitterOverrideMoveTimeMS = 120;
    static inline int32_t m_positionJitterOverrideMoveTimeOffsetRandomMS = 60;
    static inline float m_positionJitterOverrideMovePower = 0.6f;

private:
    static void FillNoiseTable();
    void ApplyForceShadows();

    int32_t m_level = -1;
    math::Vector3T<float> m_position{0.0f, 0.0f, 0.0f};
    int32_t m_sourceMapSquareX = 0;
    int32_t m_sourceMapSquareZ = 0;
    bool m_lightLevelsBelow = false;
    bool m_lightLevelsAbove = false;
    std::vector<uint32_t> m_influenceRanges;  // per grid column: first row << 8 | row count
    int32_t m_flickerType = -1;
    int32_t m_waveType = 0;
    uint32_t m_rgb = 0;
    uint32_t m_radius = 0;
    uint32_t m_radiusGridSize = 0;
    bool m_useTerrainHeight = true;
    int32_t m_lightTypeToLoad = -1;
    shared_ptr<LightType> m_lightType;
    int32_t m_scriptId = -1;
    int32_t m_dynamicId = -1;
    float m_intensity = 15.0f;
    float m_attenuation = 3.5f;
    float m_backlightRatio = 0.0f;
    bool m_shadowsEnabled = false;
    float m_shadowStrength = 1.0f;
    int32_t m_frequency = 2048;
    int32_t m_phase = 0;
    int32_t m_amplitude = 2048;
    int32_t m_offset = 0;
    bool m_isValid = true;
    bool m_aabbDirty = true;
    math::AABB m_worldAABB;

    static inline std::vector<double> mPerlinNoise;
};

}  // namespace tvk::game
