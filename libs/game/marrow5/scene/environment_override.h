#pragma once
// What the server sets on top of the map squares' environment: a 64-bit
// mask of parameters, their values in group order and a transition time.
// Each parameter is optional; applying one overwrites only what it sets.
// The message is outside data: its length must be exactly what the mask
// asks for, or it is rejected and the environment stays as it was.
#include <cstdint>

#include "bytepacking/packet.h"
#include "math/vector/vector3.h"

namespace tvk::game {

template <class T>
class EnvironmentOverrideParam {
public:
    void Set(const T& value) {
        m_value = value;
        m_active = true;
    }
    bool IsActive() const { return m_active; }
    const T& Get() const { return m_value; }
    template <class Target>
    void ApplyTo(Target& target) const {
        if (m_active) target = m_value;
    }

private:
    T m_value{};
    bool m_active = false;
};

using Vec3Param = EnvironmentOverrideParam<math::Vector3T<float>>;
using FloatParam = EnvironmentOverrideParam<float>;

struct LightingEnvironmentOverrides {
    bool any = false;
    EnvironmentOverrideParam<uint32_t> sunColour;
    FloatParam ambient, contrast, thirdFactor;
    Vec3Param sunPosition;
    FloatParam shadowStrength, specularHorizonOcclusionScale, envMapIrradianceScale;
};
struct FogEnvironmentOverrides {
    bool any = false;
    EnvironmentOverrideParam<uint32_t> colour;
    EnvironmentOverrideParam<int32_t> depth;
    FloatParam maxDistance, constantAngleFalloff, depthAngleFalloff, angleOffset;
};
struct BloomEnvironmentOverrides {
    bool any = false;
    FloatParam coefficient, brightpassThreshold, whitepoint;
};
struct MapEnvironmentOverrides {
    bool any = false;
    EnvironmentOverrideParam<int32_t> reflectionMaterialID, skyBoxID;
};
struct ColourGradingEnvironmentOverrides {
    struct ColourRemap {
        int32_t remapID = 0;
        float weighting = 0.0f;
    };
    bool any = false;
    EnvironmentOverrideParam<ColourRemap> remaps[3];
};
struct ToneMapEnvironmentOverrides {
    bool any = false;
    EnvironmentOverrideParam<bool> enabled;
    EnvironmentOverrideParam<uint32_t> op;
    FloatParam minBlackLuminance, maxWhiteLuminance, exposureKey, maxAutoExposure, exposureSpeedMultiplier;
};
struct ScatteringEnvironmentOverrides {
    bool any = false;
    EnvironmentOverrideParam<bool> enabled;
    FloatParam params[4];
    Vec3Param tint, outscattering, inscattering;
};
struct VolumetricEnvironmentOverrides {
    bool any = false;
    FloatParam floats[8];
    Vec3Param colours[2];
};
struct LightProbeEnvironmentOverrides {
    bool any = false;
    FloatParam overbright;
};

class EnvironmentOverride {
public:
    static constexpr int MASK_BITS = 64;
    static bool IsFlagBitPresent(uint64_t mask, int bit) { return (mask >> bit) & 1; }
    // Bytes the value of a mask bit takes on the wire (0 for unused bits).
    static int ValueSize(int bit);

    EnvironmentOverride() = default;
    // False, leaving this override as it was, when the packet is not exactly
    // the mask, the values it names and the transition time.
    bool Decode(Packet& packet);

    const LightingEnvironmentOverrides& GetLightingOverrides() const { return m_lighting; }
    const FogEnvironmentOverrides& GetFogOverrides() const { return m_fog; }
    const BloomEnvironmentOverrides& GetBloomOverrides() const { return m_bloom; }
    const MapEnvironmentOverrides& GetMapOverrides() const { return m_map; }
    const ColourGradingEnvironmentOverrides& GetColourGradingOverrides() const { return m_colourGrading; }
    const ToneMapEnvironmentOverrides& GetToneMapOverrides() const { return m_toneMap; }
    const ScatteringEnvironmentOverrides& GetScatteringOverrides() const { return m_scattering; }
    const VolumetricEnvironmentOverrides& GetVolumetricOverrides() const { return m_volumetric; }
    const LightProbeEnvironmentOverrides& GetLightProbeOverrides() const { return m_lightProbe; }
    int32_t GetTransitionTime() const { return m_transitionTime; }
    bool HasAnyOverrides() const { return m_hasAnyOverrides; }

private:
    LightingEnvironmentOverrides m_lighting;
    FogEnvironmentOverrides m_fog;
    BloomEnvironmentOverrides m_bloom;
    MapEnvironmentOverrides m_map;
    ColourGradingEnvironmentOverrides m_colourGrading;
    ToneMapEnvironmentOverrides m_toneMap;
    ScatteringEnvironmentOverrides m_scattering;
    VolumetricEnvironmentOverrides m_volumetric;
    LightProbeEnvironmentOverrides m_lightProbe;
    int32_t m_transitionTime = 0;
    bool m_hasAnyOverrides = false;
};

}  // namespace tvk::game
