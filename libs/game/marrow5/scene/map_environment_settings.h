#pragma once
// One map square's environment: sun and ambient light, fog, simple and
// volumetric scattering, tone mapping, bloom, sky box, reflection map,
// colour grading and light-probe tuning, each a group with its defaults.
// Decoded from the square's environment record, compared and hashed (the
// world changes environment only when they differ; volumetrics play no part
// in either), and patched by the server's override. The record is outside
// data: a caller checks the packet after construction and drops a cut one.
#include <array>
#include <cstdint>

#include "bytepacking/packet.h"
#include "game/marrow5/scene/environment_override.h"
#include "game/marrow5/types/config_models.h"
#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"
#include "graphics/postprocess/post_process_manager.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

struct EnvLightingSettings {
    uint32_t sunRGBA = 0xFFFFFFFF;
    // Where the light comes from; it shines along the negation.
    math::Vector3T<float> sunPosition{-50.0f, 60.0f, -60.0f};
    float ambientLight = 1.15234375f;
    float contrast = 0.69921875f;
    // Kept, compared and overridable; the lighting does not use it.
    float thirdFactor = 1.2f;
    float specularHorzOcclusionScale = 1.1f;
    float envMapIrradianceScale = 2.75f;
    float sunlightShadowStrength = 1.0f;

    void Set(Packet& packet);
    void ApplyOverride(const LightingEnvironmentOverrides& o);
    bool operator==(const EnvLightingSettings& o) const;
    uint64_t hash() const;
};

struct EnvFogSettings {
    bool enabled = true;
    uint32_t fogRGBA = 0xC8C0A8FF;
    int32_t fogDepth = 0;
    float fogMaxDistance = 0.0f;
    float constantAngleFalloff = 32.0f;
    float depthAngleFalloff = 8.0f;
    float angleOffset = 0.0f;

    // A disabled fog reaches nowhere: depth 0, the largest distance.
    void Set(Packet& packet);
    void ApplyOverride(const FogEnvironmentOverrides& o);
    bool operator==(const EnvFogSettings& o) const;
    uint64_t hash() const;
};

// The simple scattering's values as the effect takes them; the drivers copy
// them into the effect's own block.
struct EnvScatteringParams {
    math::Vector3T<float> outscatteringAmount{0.3f, 0.3f, 0.3f};
    math::Vector3T<float> inscatteringAmount{0.3f, 0.3f, 0.5f};
    math::Vector3T<float> scatteringTint{0.6f, 0.6f, 0.6f};
    // (density, start distance, object falloff, horizon falloff).
    math::Vector4T<float> parameters{0.00001f, 17500.0f, 8.0f, 1.5f};
};

struct EnvScatteringSettings {
    static inline const math::Vector3T<float> DEF_INSCATTERING_AMOUNT{0.3f, 0.3f, 0.5f};

    EnvScatteringParams params;
    bool enabled = true;

    // Disabled scattering has no density and neither amount, also after an
    // override that set them.
    void Set(Packet& packet);
    void ApplyOverride(const ScatteringEnvironmentOverrides& o);
    bool operator==(const EnvScatteringSettings& o) const;
    uint64_t hash() const;

private:
    void ZeroWhenDisabled();
};

struct EnvVolumetricSettings {
    // Density, in- and out-scattering, sky box multiplier, shadow
    // exaggeration, the two scattering directions and the edge sharpness:
    // passed to the volumetric effect unchanged.
    std::array<float, 8> floats{0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.8f, 40.0f};
    math::Vector3T<float> litColour{1.0f, 0.7f, 0.5f};
    math::Vector3T<float> unlitColour{0.025f, 0.025f, 0.025f};

    void Set(Packet& packet);
    void ApplyOverride(const VolumetricEnvironmentOverrides& o);
};

struct EnvToneMapSettings {
    EnvToneMapSettings();

    bool enabled = true;
    postprocess::ToneMapOperator op = postprocess::FILMIC_UNCHARTED2;
    // Set without a transition; the post-processing eases to them.
    postprocess::PostProcessParams params;

    void Set(Packet& packet);
    void ApplyOverride(const ToneMapEnvironmentOverrides& o);
    bool operator==(const EnvToneMapSettings& o) const;
    uint64_t hash() const;
};

struct EnvBloomSettings {
    float whitepoint = 0.0f;
    float bloomCoefficient = 0.0f;
    float brightpassThreshold = 0.0f;

    // Two triples; a non-zero value of the second wins over the first.
    void Set(Packet& packet);
    void ApplyOverride(const BloomEnvironmentOverrides& o);
    bool operator==(const EnvBloomSettings& o) const;
    uint64_t hash() const;
};

struct EnvSkySettings {
    int32_t skyBoxID = -1;
    // Looked up from the identifier when first needed, and the build of its
    // model (made by whoever first asks for the model).
    shared_ptr<SkyBoxType> skyBox;
    shared_ptr<ModelBuildRequest> modelRequest;

    void Set(Packet& packet);
    // Forgets the type looked up for the old identifier and its model.
    void SetSkyBoxID(int32_t id);
    void SetSkyBox(const shared_ptr<SkyBoxType>& type) { skyBox = type; }
    void ApplyOverride(const MapEnvironmentOverrides& o);
    // Same identifier and the same type object.
    bool operator==(const EnvSkySettings& o) const;
    uint64_t hash() const;
};

struct EnvReflectionSettings {
    bool flag = false;
    // -1: the map defaults' environment.
    int32_t environmentMaterialID = -1;

    void Set(Packet& packet);
    void ApplyOverride(const MapEnvironmentOverrides& o);
    bool operator==(const EnvReflectionSettings& o) const;
    uint64_t hash() const;
};

struct EnvColourGradingSettings {
    float factor = 1.0f;
    std::array<int32_t, 3> remapIDs{-1, -1, -1};
    std::array<float, 3> weightings{0.0f, 0.0f, 0.0f};

    // The record holds two slots; the third only an override reaches.
    void Set(Packet& packet);
    void ApplyOverride(const ColourGradingEnvironmentOverrides& o);
    bool operator==(const EnvColourGradingSettings& o) const;
    uint64_t hash() const;
};

struct EnvLightProbeSettings {
    float overbright = 0.25f;
    math::Vector3T<float> posOffset{0.0f, 0.0f, 0.0f};

    void Set(Packet& packet);
    void ApplyOverride(const LightProbeEnvironmentOverrides& o);
    bool operator==(const EnvLightProbeSettings& o) const;
    uint64_t hash() const;
};

class MapEnvironmentSettings {
public:
    using Pool = MakeSharedPool<MapEnvironmentSettings, 48>;

    MapEnvironmentSettings() = default;
    // Reads the groups in order, each from its defaults; the packet reports
    // a record that ends early.
    explicit MapEnvironmentSettings(Packet& packet);

    // Every group's defaults, but a sky type already looked up and its model
    // request stay.
    void SetToDefaults();
    // Nothing when the override holds nothing.
    void ApplyOverride(const EnvironmentOverride& override);

    EnvLightingSettings& GetLightingSettings() { return m_lighting; }
    const EnvLightingSettings& GetLightingSettings() const { return m_lighting; }
    EnvFogSettings& GetFogSettings() { return m_fog; }
    const EnvFogSettings& GetFogSettings() const { return m_fog; }
    EnvScatteringSettings& GetScatteringSettings() { return m_scattering; }
    const EnvScatteringSettings& GetScatteringSettings() const { return m_scattering; }
    EnvVolumetricSettings& GetVolumetricSettings() { return m_volumetric; }
    const EnvVolumetricSettings& GetVolumetricSettings() const { return m_volumetric; }
    EnvToneMapSettings& GetToneMapSettings() { return m_toneMap; }
    const EnvToneMapSettings& GetToneMapSettings() const { return m_toneMap; }
    EnvBloomSettings& GetBloomSettings() { return m_bloom; }
    const EnvBloomSettings& GetBloomSettings() const { return m_bloom; }
    EnvSkySettings& GetSkySettings() { return m_sky; }
    const EnvSkySettings& GetSkySettings() const { return m_sky; }
    EnvReflectionSettings& GetReflectionSettings() { return m_reflection; }
    const EnvReflectionSettings& GetReflectionSettings() const { return m_reflection; }
    EnvColourGradingSettings& GetColourGradingSettings() { return m_colourGrading; }
    const EnvColourGradingSettings& GetColourGradingSettings() const { return m_colourGrading; }
    EnvLightProbeSettings& GetLightProbeSettings() { return m_lightProbe; }
    const EnvLightProbeSettings& GetLightProbeSettings() const { return m_lightProbe; }

    // The volumetric group is left out of both.
    bool operator==(const MapEnvironmentSettings& o) const;
    bool operator!=(const MapEnvironmentSettings& o) const { return !(*this == o); }
    uint64_t hash() const;

private:
    EnvLightingSettings m_lighting;
    EnvFogSettings m_fog;
    EnvScatteringSettings m_scattering;
    EnvVolumetricSettings m_volumetric;
    EnvToneMapSettings m_toneMap;
    EnvBloomSettings m_bloom;
    EnvSkySettings m_sky;
    EnvReflectionSettings m_reflection;
    EnvColourGradingSettings m_colourGrading;
    EnvLightProbeSettings m_lightProbe;
};

}  // namespace tvk::game
