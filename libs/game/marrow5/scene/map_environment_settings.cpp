/*
 * Decodes an environment record from a packet into ten groups of plain values, lets an override
 * replace some of them, and compares or hashes the result. Constructing the whole from a packet
 * runs the groups' Set methods one after another on the same read position, so their order and the
 * amount each reads are the record's layout. ApplyOverride comes later and writes over the decoded
 * values in place; the earlier ones are not kept. Equality and hash are built group by group and
 * have to agree on what they cover, with the helpers at the top turning each value into hash
 * input.
 */
#include "game/marrow5/scene/map_environment_settings.h"

#include <cstring>
#include <limits>

#include "game/marrow5/types/skybox_type.h"
#include "math/colour/packed_colour.h"
#include "tvl/string/hash_combine.h"

namespace tvk::game {
namespace {

using Vec3 = math::Vector3T<float>;

// Record colours carry no alpha: the value moves up a byte over an opaque one.
uint32_t RecordColour(uint32_t v) { return v << 8 | 0xFF; }

// The first two reads are statements of their own because C++ leaves the evaluation order of
// function arguments open; three reads inside the call could swap the components.
Vec3 ReadVec3(Packet& p) {
    const float x = p.gFloat();
    const float y = p.gFloat();
    return Vec3(x, y, p.gFloat());
}

// Equal floats hash equal: both zeros fold to one value.
uint64_t HashValue(float v) {
    // -0.0f == 0.0f holds, yet its bits are 0x80000000 and not 0. Without this line two settings
    // that compare equal could hash apart.
    if (v == 0.0f) return 0;
    uint32_t bits = 0;
    // Copying the bytes is the defined way to see a float's bits; reading it through an integer
    // pointer would break the aliasing rules.
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
uint64_t HashValue(bool v) { return v ? 1 : 0; }
// Going through uint32_t stops sign extension: -1 becomes 0xFFFFFFFF, not sixty-four set bits.
uint64_t HashValue(int32_t v) { return uint64_t(uint32_t(v)); }
uint64_t HashValue(uint32_t v) { return v; }
uint64_t HashValue(uint64_t v) { return v; }

// Running hash over a list of values. Each Add folds its arguments into seed from left to right
// and returns the object, so calls chain and the caller reads seed at the end.
struct Hasher {
    uint64_t seed = 0;
    // Each argument picks its HashValue overload by type, so an enum is cast to int32_t by the
    // caller first.
    template <class... T>
    Hasher& Add(const T&... values) {
        (hash_combine(seed, HashValue(values)), ...);
        return *this;
    }
    // For a vector this non-template overload wins over the template, which would find no
    // HashValue for it.
    Hasher& Add(const Vec3& v) { return Add(v.x, v.y, v.z); }
};

// Compares where the six eased values are heading, not where they stand at the moment; the
// adaptive flag has no transition and is compared directly.
bool SameTargets(const postprocess::PostProcessParams& a, const postprocess::PostProcessParams& b) {
    return a.m_minBlackLum.GetTarget() == b.m_minBlackLum.GetTarget() &&
           a.m_maxWhiteLum.GetTarget() == b.m_maxWhiteLum.GetTarget() &&
           a.m_exposureKey.GetTarget() == b.m_exposureKey.GetTarget() &&
           a.m_minAutoExposure.GetTarget() == b.m_minAutoExposure.GetTarget() &&
           a.m_maxAutoExposure.GetTarget() == b.m_maxAutoExposure.GetTarget() &&
           a.m_exposureSpeedMul.GetTarget() == b.m_exposureSpeedMul.GetTarget() &&
           a.m_adaptiveLumEnabled == b.m_adaptiveLumEnabled;
}

}  // namespace

void EnvLightingSettings::Set(Packet& p) {
    *this = EnvLightingSettings();
    // A record value of 0x00C8C0A8 becomes 0xC8C0A8FF; whatever the top byte held is shifted out.
    sunRGBA = RecordColour(p.g4());
    const float x = p.g2s();
    // The record's y has the opposite sign: a stored -60 gives a sun at y = 60.
    const float y = -float(p.g2s());
    sunPosition = Vec3(x, y, float(p.g2s()));
    // Fixed point with 256 as one: a stored 295 gives 1.15234375, and 179 in the next field gives
    // 0.69921875, which are the two defaults.
    ambientLight = float(p.g2()) / 256.0f;
    contrast = float(p.g2()) / 256.0f;
    thirdFactor = float(p.g2()) / 256.0f;
    specularHorzOcclusionScale = p.gFloat();
    envMapIrradianceScale = p.gFloat();
    sunlightShadowStrength = p.gFloat();
}

// The override's values are in the decoded form already: no alpha shift, division by 256 or flip
// of y is done here.
void EnvLightingSettings::ApplyOverride(const LightingEnvironmentOverrides& o) {
    if (!o.any) return;
    o.sunColour.ApplyTo(sunRGBA);
    o.ambient.ApplyTo(ambientLight);
    o.contrast.ApplyTo(contrast);
    o.thirdFactor.ApplyTo(thirdFactor);
    o.sunPosition.ApplyTo(sunPosition);
    o.shadowStrength.ApplyTo(sunlightShadowStrength);
    o.specularHorizonOcclusionScale.ApplyTo(specularHorzOcclusionScale);
    o.envMapIrradianceScale.ApplyTo(envMapIrradianceScale);
}

// Lists the same fields as hash(). A field added to the hash alone would let equal settings hash
// differently.
bool EnvLightingSettings::operator==(const EnvLightingSettings& o) const {
    return sunRGBA == o.sunRGBA && sunPosition == o.sunPosition && ambientLight == o.ambientLight &&
           contrast == o.contrast && thirdFactor == o.thirdFactor &&
           specularHorzOcclusionScale == o.specularHorzOcclusionScale &&
           envMapIrradianceScale == o.envMapIrradianceScale && sunlightShadowStrength == o.sunlightShadowStrength;
}

uint64_t EnvLightingSettings::hash() const {
    return Hasher()
        .Add(sunRGBA)
        .Add(sunPosition)
        .Add(ambientLight, contrast, thirdFactor, specularHorzOcclusionScale, envMapIrradianceScale,
             sunlightShadowStrength)
        .seed;
}

void EnvFogSettings::Set(Packet& p) {
    *this = EnvFogSettings();
    fogRGBA = RecordColour(p.g4());
    fogDepth = p.g2();
    // Exactly 1 enables; another value, such as 2, counts as disabled.
    enabled = p.g1() == 1;
    fogMaxDistance = p.gFloat();
    constantAngleFalloff = p.gFloat();
    depthAngleFalloff = p.gFloat();
    angleOffset = p.gFloat();
    // Done after all the reads: a disabled fog still takes up its full space in the record, and
    // stopping early would leave the next group reading fog bytes.
    if (!enabled) {
        fogDepth = 0;
        fogMaxDistance = std::numeric_limits<float>::max();
    }
}

// Reaches the colour and the five distances and angles, but not enabled, which stays as decoded.
void EnvFogSettings::ApplyOverride(const FogEnvironmentOverrides& o) {
    if (!o.any) return;
    o.colour.ApplyTo(fogRGBA);
    o.depth.ApplyTo(fogDepth);
    o.maxDistance.ApplyTo(fogMaxDistance);
    o.constantAngleFalloff.ApplyTo(constantAngleFalloff);
    o.depthAngleFalloff.ApplyTo(depthAngleFalloff);
    o.angleOffset.ApplyTo(angleOffset);
}

bool EnvFogSettings::operator==(const EnvFogSettings& o) const {
    return enabled == o.enabled && fogRGBA == o.fogRGBA && fogDepth == o.fogDepth &&
           fogMaxDistance == o.fogMaxDistance && constantAngleFalloff == o.constantAngleFalloff &&
           depthAngleFalloff == o.depthAngleFalloff && angleOffset == o.angleOffset;
}

uint64_t EnvFogSettings::hash() const {
    return Hasher()
        .Add(enabled, fogRGBA, fogDepth, fogMaxDistance, constantAngleFalloff, depthAngleFalloff, angleOffset)
        .seed;
}

void EnvScatteringSettings::Set(Packet& p) {
    *this = EnvScatteringSettings();
    enabled = p.g1() == 1;
    for (unsigned i = 0; i < 4; ++i) params.parameters[i] = p.gFloat();
    params.scatteringTint = ReadVec3(p);
    params.outscatteringAmount = ReadVec3(p);
    params.inscatteringAmount = ReadVec3(p);
    // Has to come last, or the values just read would replace the zeros.
    ZeroWhenDisabled();
}

void EnvScatteringSettings::ApplyOverride(const ScatteringEnvironmentOverrides& o) {
    if (!o.any) return;
    o.enabled.ApplyTo(enabled);
    for (unsigned i = 0; i < 4; ++i) o.params[i].ApplyTo(params.parameters[i]);
    o.tint.ApplyTo(params.scatteringTint);
    o.outscattering.ApplyTo(params.outscatteringAmount);
    o.inscattering.ApplyTo(params.inscatteringAmount);
    // Repeated because the override may have switched scattering off, or set amounts while it is
    // off. The reverse does not restore anything: an override that switches on scattering the
    // record had disabled must bring density and amounts itself, since Set has zeroed them.
    ZeroWhenDisabled();
}

// The tint and the other three parameters keep their values and still count in equality and hash,
// so two disabled groups can differ.
void EnvScatteringSettings::ZeroWhenDisabled() {
    if (enabled) return;
    params.parameters[0] = 0.0f;
    params.outscatteringAmount = Vec3(0.0f, 0.0f, 0.0f);
    params.inscatteringAmount = Vec3(0.0f, 0.0f, 0.0f);
}

bool EnvScatteringSettings::operator==(const EnvScatteringSettings& o) const {
    return enabled == o.enabled && params.outscatteringAmount == o.params.outscatteringAmount &&
           params.inscatteringAmount == o.params.inscatteringAmount &&
           params.scatteringTint == o.params.scatteringTint && params.parameters == o.params.parameters;
}

uint64_t EnvScatteringSettings::hash() const {
    // The parameters get a hash of their own, which then goes in as one 64-bit value after the
    // flag.
    Hasher inner;
    inner.Add(params.outscatteringAmount).Add(params.inscatteringAmount).Add(params.scatteringTint);
    inner.Add(params.parameters.x, params.parameters.y, params.parameters.z, params.parameters.w);
    return Hasher().Add(enabled).Add(inner.seed).seed;
}

void EnvVolumetricSettings::Set(Packet& p) {
    *this = EnvVolumetricSettings();
    for (float& f : floats) f = p.gFloat();
    litColour = math::Colour3FromR8G8B8A8(RecordColour(p.g4()));
    unlitColour = math::Colour3FromR8G8B8A8(RecordColour(p.g4()));
}

void EnvVolumetricSettings::ApplyOverride(const VolumetricEnvironmentOverrides& o) {
    if (!o.any) return;
    for (size_t i = 0; i < floats.size(); ++i) o.floats[i].ApplyTo(floats[i]);
    o.colours[0].ApplyTo(litColour);
    o.colours[1].ApplyTo(unlitColour);
}

// These starting values replace those PostProcessParams brings. Set begins from them too, so
// whatever the record lacks falls back to them.
EnvToneMapSettings::EnvToneMapSettings() {
    params.m_minBlackLum = 0.01f;
    params.m_maxWhiteLum = 1.5f;
    params.m_exposureKey = 0.55f;
    params.m_minAutoExposure = 0.0f;
    params.m_maxAutoExposure = 3.0f;
    params.m_exposureSpeedMul = 0.5f;
}

void EnvToneMapSettings::Set(Packet& p) {
    *this = EnvToneMapSettings();
    enabled = p.g1() == 1;
    op = postprocess::ToneMapOperator(p.g1());
    params.m_minBlackLum = p.gFloat();
    params.m_maxWhiteLum = p.gFloat();
    params.m_exposureKey = p.gFloat();
    // The record has no minimum auto exposure, and the override does not reach it either, so it
    // stays at the constructor's 0.
    params.m_maxAutoExposure = p.gFloat();
    params.m_exposureSpeedMul = p.gFloat();
}

void EnvToneMapSettings::ApplyOverride(const ToneMapEnvironmentOverrides& o) {
    if (!o.any) return;
    o.enabled.ApplyTo(enabled);
    // Tested and converted by hand because the operator has to be cast to its enum; an inactive
    // override leaves op alone.
    if (o.op.IsActive()) op = postprocess::ToneMapOperator(int32_t(o.op.Get()));
    // Each a transition held at the value at once.
    o.minBlackLuminance.ApplyTo(params.m_minBlackLum);
    o.maxWhiteLuminance.ApplyTo(params.m_maxWhiteLum);
    o.exposureKey.ApplyTo(params.m_exposureKey);
    o.maxAutoExposure.ApplyTo(params.m_maxAutoExposure);
    o.exposureSpeedMultiplier.ApplyTo(params.m_exposureSpeedMul);
}

// Records and overrides never start a transition, so the targets are the
// values.
bool EnvToneMapSettings::operator==(const EnvToneMapSettings& o) const {
    return enabled == o.enabled && op == o.op && SameTargets(params, o.params);
}

// The adaptive flag is compared but not hashed: settings that differ only there share a hash,
// which is allowed, as equal ones still hash alike.
uint64_t EnvToneMapSettings::hash() const {
    return Hasher()
        .Add(enabled, int32_t(op), params.m_minBlackLum.GetTarget(), params.m_maxWhiteLum.GetTarget(),
             params.m_exposureKey.GetTarget(), params.m_minAutoExposure.GetTarget(),
             params.m_maxAutoExposure.GetTarget(), params.m_exposureSpeedMul.GetTarget())
        .seed;
}

void EnvBloomSettings::Set(Packet& p) {
    float first[3], second[3];
    for (float& f : first) f = p.gFloat();
    for (float& f : second) f = p.gFloat();
    // Chosen value by value, not triple by triple: first 1.5, 0.2, 0.9 with second 0, 0.4, 0 gives
    // 1.5, 0.4, 0.9. A zero in the second triple means "use the first", so a result of 0 needs
    // both to be 0.
    auto pick = [&](int i) { return second[i] != 0.0f ? second[i] : first[i]; };
    whitepoint = pick(0);
    bloomCoefficient = pick(1);
    brightpassThreshold = pick(2);
}

void EnvBloomSettings::ApplyOverride(const BloomEnvironmentOverrides& o) {
    if (!o.any) return;
    o.coefficient.ApplyTo(bloomCoefficient);
    o.brightpassThreshold.ApplyTo(brightpassThreshold);
    o.whitepoint.ApplyTo(whitepoint);
}

bool EnvBloomSettings::operator==(const EnvBloomSettings& o) const {
    return whitepoint == o.whitepoint && bloomCoefficient == o.bloomCoefficient &&
           brightpassThreshold == o.brightpassThreshold;
}

uint64_t EnvBloomSettings::hash() const { return Hasher().Add(whitepoint, bloomCoefficient, brightpassThreshold).seed; }

void EnvSkySettings::Set(Packet& p) { SetSkyBoxID(p.g2s()); }

// Clears the type and model request even when the identifier is unchanged, so neither can outlast
// the identifier it was looked up for.
void EnvSkySettings::SetSkyBoxID(int32_t id) {
    skyBoxID = id;
    skyBox.reset();
    modelRequest.reset();
}

void EnvSkySettings::ApplyOverride(const MapEnvironmentOverrides& o) {
    // Goes through the setter and not a plain write to skyBoxID, which would leave the old type
    // and model attached to the new identifier.
    if (o.skyBoxID.IsActive()) SetSkyBoxID(o.skyBoxID.Get());
}

// Compares pointers, so two groups with one identifier are unequal while only one of them has its
// type looked up.
bool EnvSkySettings::operator==(const EnvSkySettings& o) const {
    return skyBoxID == o.skyBoxID && skyBox.get() == o.skyBox.get();
}

// Leaves the type out, so looking it up later does not change the hash.
uint64_t EnvSkySettings::hash() const { return Hasher().Add(skyBoxID).seed; }

void EnvReflectionSettings::Set(Packet& p) {
    environmentMaterialID = p.g2s();
    flag = p.g1() == 1;
}

// The flag is not overridden.
void EnvReflectionSettings::ApplyOverride(const MapEnvironmentOverrides& o) {
    o.reflectionMaterialID.ApplyTo(environmentMaterialID);
}

bool EnvReflectionSettings::operator==(const EnvReflectionSettings& o) const {
    return flag == o.flag && environmentMaterialID == o.environmentMaterialID;
}

uint64_t EnvReflectionSettings::hash() const { return Hasher().Add(flag, environmentMaterialID).seed; }

void EnvColourGradingSettings::Set(Packet& p) {
    *this = EnvColourGradingSettings();
    // Each slot is stored as identifier then weighting. The reset above leaves the third slot at
    // -1 with weighting 0, and factor at 1, as the record supplies neither.
    for (int slot = 0; slot < 2; ++slot) {
        remapIDs[slot] = p.g2s();
        weightings[slot] = p.gFloat();
    }
}

void EnvColourGradingSettings::ApplyOverride(const ColourGradingEnvironmentOverrides& o) {
    if (!o.any) return;
    for (size_t slot = 0; slot < remapIDs.size(); ++slot) {
        // An inactive slot keeps its decoded pair; an active one replaces identifier and weighting
        // together, so the two never come from different sources.
        if (!o.remaps[slot].IsActive()) continue;
        remapIDs[slot] = o.remaps[slot].Get().remapID;
        weightings[slot] = o.remaps[slot].Get().weighting;
    }
}

bool EnvColourGradingSettings::operator==(const EnvColourGradingSettings& o) const {
    return factor == o.factor && remapIDs == o.remapIDs && weightings == o.weightings;
}

uint64_t EnvColourGradingSettings::hash() const {
    Hasher h;
    h.Add(factor);
    for (int32_t id : remapIDs) h.Add(id);
    for (float w : weightings) h.Add(w);
    return h.seed;
}

void EnvLightProbeSettings::Set(Packet& p) {
    overbright = p.gFloat();
    posOffset = ReadVec3(p);
}

// The position offset comes from the record alone.
void EnvLightProbeSettings::ApplyOverride(const LightProbeEnvironmentOverrides& o) {
    if (o.any) o.overbright.ApplyTo(overbright);
}

bool EnvLightProbeSettings::operator==(const EnvLightProbeSettings& o) const {
    return overbright == o.overbright && posOffset == o.posOffset;
}

uint64_t EnvLightProbeSettings::hash() const { return Hasher().Add(overbright).Add(posOffset).seed; }

// The groups carry no tags or lengths here, so this order is the format. Moving a call, or reading
// one value more or less in a group, shifts everything after it.
MapEnvironmentSettings::MapEnvironmentSettings(Packet& packet) {
    m_lighting.Set(packet);
    m_fog.Set(packet);
    m_scattering.Set(packet);
    m_volumetric.Set(packet);
    m_toneMap.Set(packet);
    m_bloom.Set(packet);
    m_sky.Set(packet);
    m_reflection.Set(packet);
    m_colourGrading.Set(packet);
    m_lightProbe.Set(packet);
}

void MapEnvironmentSettings::SetToDefaults() {
    // Copied before the reset, which would otherwise release the type and the request.
    const EnvSkySettings sky = m_sky;
    *this = MapEnvironmentSettings();
    // Written directly because SetSkyBoxID would clear both. The identifier does go back to -1, so
    // settings that kept a type are not equal to freshly constructed ones.
    m_sky.skyBox = sky.skyBox;
    m_sky.modelRequest = sky.modelRequest;
}

void MapEnvironmentSettings::ApplyOverride(const EnvironmentOverride& override) {
    if (!override.HasAnyOverrides()) return;
    m_lighting.ApplyOverride(override.GetLightingOverrides());
    m_fog.ApplyOverride(override.GetFogOverrides());
    m_scattering.ApplyOverride(override.GetScatteringOverrides());
    m_volumetric.ApplyOverride(override.GetVolumetricOverrides());
    m_toneMap.ApplyOverride(override.GetToneMapOverrides());
    m_bloom.ApplyOverride(override.GetBloomOverrides());
    // Sky and reflection share one set of map overrides, each taking its own part.
    m_sky.ApplyOverride(override.GetMapOverrides());
    m_reflection.ApplyOverride(override.GetMapOverrides());
    m_colourGrading.ApplyOverride(override.GetColourGradingOverrides());
    m_lightProbe.ApplyOverride(override.GetLightProbeOverrides());
}

bool MapEnvironmentSettings::operator==(const MapEnvironmentSettings& o) const {
    return m_lighting == o.m_lighting && m_fog == o.m_fog && m_scattering == o.m_scattering &&
           m_toneMap == o.m_toneMap && m_bloom == o.m_bloom && m_sky == o.m_sky && m_reflection == o.m_reflection &&
           m_colourGrading == o.m_colourGrading && m_lightProbe == o.m_lightProbe;
}

// Combines the hashes of the groups operator== compares. A new group belongs in both or in
// neither; hashing one that is not compared would make equal settings hash apart.
uint64_t MapEnvironmentSettings::hash() const {
    return Hasher()
        .Add(m_lighting.hash())
        .Add(m_fog.hash())
        .Add(m_scattering.hash())
        .Add(m_toneMap.hash())
        .Add(m_bloom.hash())
        .Add(m_sky.hash())
        .Add(m_reflection.hash())
        .Add(m_colourGrading.hash())
        .Add(m_lightProbe.hash())
        .seed;
}

}  // namespace tvk::game
