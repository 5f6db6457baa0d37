/*
 * Turns the integer fields of one emitter record into scaled ranges, durations and rates, then
 * draws random start values for particles from them. Initialise does the derivation in order: it
 * scales the ranges, works out how long each change towards a target lasts, and last divides the
 * distance to the target by that duration. The GetRandom methods only read the stored ranges. NONE
 * marks a target or duration that does not apply, so test it with IsSet before it enters a sum.
 */
#include "graphics/marrow7/particles/particle_emitter_template.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/marrow7/particles/particle_emitter_raw.h"
#include "math/random/random.h"

namespace tvk::graphics {

namespace {

constexpr float EMISSION_RATE_SCALE = 0.78125f;
constexpr float LIFETIME_SCALE = 0.02f;
constexpr float SPEED_SCALE = 25.0f / 131072.0f;
// LIFETIME_SCALE / 100, so that a percentage times the raw maximum lifetime comes out in the unit
// of the scaled lifetime. Raw lifetime 100 and 50 percent give 100 * 0.0002 * 50 = 1.0, half of
// the 2.0 stored as lifetime.
constexpr float PERCENT_OF_LIFETIME = 0.0002f;
constexpr float ROTATION_RATE_SCALE = 50.0f;

uint32_t RotateLeft8(uint32_t argb) { return argb << 8 | argb >> 24; }

Array<int> IdList(const std::vector<uint32_t>& ids) {
    Array<int> out(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) out[i] = int(ids[i]);
    return out;
}

// The range is signed and taken before any ordering: min 200 and max 100 give -100, which lets
// GetRandomRGBA run from the first colour down to the second.
void Channel(uint32_t min, uint32_t max, int shift, int& outMin, int& outMax, int& range) {
    outMin = int((min >> shift) & 0xFF);
    outMax = int((max >> shift) & 0xFF);
    range = outMax - outMin;
}

}  // namespace

// Expects a fresh object: m_colourRate is written just where a target and a nonzero duration
// exist, and otherwise relies on its NONE default.
void ParticleEmitterTemplate::Initialise(int32_t id, const ParticleEmitterRaw& raw) {
    m_id = id;
    m_azimuthMin = raw.m_angleRange1Min;
    m_azimuthMax = raw.m_angleRange1Max;
    m_zenithMin = raw.m_angleRange2Min;
    m_zenithMax = raw.m_angleRange2Max;
    m_emissionRateMin = float(raw.m_emissionRateMin) * EMISSION_RATE_SCALE;
    m_emissionRateMax = float(raw.m_emissionRateMax) * EMISSION_RATE_SCALE;
    m_killOnAboveLevel = raw.m_value13;
    m_killOnBelowLevel = raw.m_value12;
    m_lifetimeMin = float(raw.m_lifetimeMin) * LIFETIME_SCALE;
    m_lifetimeMax = float(raw.m_lifetimeMax) * LIFETIME_SCALE;
    const float lifeScale = float(raw.m_lifetimeMax) * PERCENT_OF_LIFETIME;

    // Speeds.
    m_speedMin = float(raw.m_speedMin) * SPEED_SCALE;
    m_speedMax = float(raw.m_speedMax) * SPEED_SCALE;
    const bool constantSpeed = raw.m_speedMin == raw.m_speedMax && raw.m_speedMax == raw.m_targetSpeed;
    m_targetSpeed = raw.m_targetSpeed == -1 || constantSpeed ? NONE : float(raw.m_targetSpeed) * SPEED_SCALE;
    m_speedChangeDuration = IsSet(m_targetSpeed) ? float(raw.m_targetSpeedPercentage) * lifeScale : NONE;
    // 0 percent or a zero lifetime gives a zero duration. As NONE it keeps the speed rate below
    // from dividing by zero, while m_targetSpeed stays set.
    if (m_speedChangeDuration == 0.0f) m_speedChangeDuration = NONE;

    // Drag.
    m_dragMode = int(raw.m_value4Mode);
    const int d = raw.m_value4Amount;
    // Mode 1 weighs the amount 256 times as heavily as other modes: 256 gives 0.01 in mode 1 and
    // about 0.000039 otherwise. A negative amount ends as 0 through the clamp.
    m_dragCoefficient = d == 0 ? 0.0f : float(d) * (m_dragMode == 1 ? 3.90625e-5f : 1.52587890625e-7f);
    m_dragCoefficient = std::max(0.0f, m_dragCoefficient);

    // Sizes.
    const int u = int(raw.m_sizeMin << 2);
    const int t = int(raw.m_sizeMax << 2);
    m_sizeMin = float(u);
    m_sizeMax = float(t);
    const int target = raw.m_targetSize << 2;
    const bool hasTargetSize = raw.m_targetSize != -1 && !(u == t && t == target);
    m_targetSize = hasTargetSize ? float(target) : NONE;
    m_sizeChangeDuration = hasTargetSize ? float(raw.m_targetSizePercentage) * lifeScale : NONE;

    // Colours.
    const uint32_t minArgb = uint32_t(raw.m_colourMin);
    const uint32_t maxArgb = uint32_t(raw.m_colourMax);
    m_colourMin = RotateLeft8(minArgb);
    m_colourMax = RotateLeft8(maxArgb);
    const bool minAlpha = (minArgb >> 24) != 0;
    const bool maxAlpha = (maxArgb >> 24) != 0;
    // Alpha 0 at both ends counts as no alpha given, and so does a zero maximum alpha with a
    // target alpha percentage of 0: both colours turn opaque. 0x00FF0000 is stored as 0xFF0000FF
    // instead of an invisible red.
    if ((!minAlpha && !maxAlpha) || (!maxAlpha && raw.m_targetAlphaPercentage == 0)) {
        m_colourMin |= 0xFF;
        m_colourMax |= 0xFF;
    }
    m_interpolateColour = raw.m_uniformColourRandomisation;
    const bool hasTargetColour = raw.m_targetColour != -1;
    m_targetColour = hasTargetColour ? RotateLeft8(uint32_t(raw.m_targetColour)) : 0;
    if (raw.m_targetColour == raw.m_colourMin && raw.m_targetColour == raw.m_colourMax) m_targetColour = 0;
    const bool targetIsBoth = m_targetColour == m_colourMin && m_targetColour == m_colourMax;
    if (targetIsBoth) m_targetColour = 0;
    m_colourChangeDuration = hasTargetColour ? float(raw.m_targetColourPercentage) * lifeScale : NONE;
    m_alphaChangeDuration = hasTargetColour ? float(raw.m_targetAlphaPercentage) * lifeScale : NONE;
    m_materialId = raw.m_value15;
    m_alphaEarly = raw.m_flag37;
    m_rotationRateMin = raw.m_rotationRateMin * ROTATION_RATE_SCALE;
    m_rotationRateMax = raw.m_rotationRateMax * ROTATION_RATE_SCALE;
    m_rotationMin = raw.m_spawnRotationMin;
    m_rotationMax = raw.m_spawnRotationMax;
    m_rotationSteps = int(raw.m_spawnRotationMode);
    // The lists cross over here: A is global, C is local and B is world.
    m_globalEffectors = IdList(raw.m_idListA);
    m_localEffectors = IdList(raw.m_idListC);
    m_worldEffectors = IdList(raw.m_idListB);

    // Channels, in order when each is drawn on its own.
    Channel(m_colourMin, m_colourMax, 24, m_redMin, m_redMax, m_redRange);
    Channel(m_colourMin, m_colourMax, 16, m_greenMin, m_greenMax, m_greenRange);
    Channel(m_colourMin, m_colourMax, 8, m_blueMin, m_blueMax, m_blueRange);
    Channel(m_colourMin, m_colourMax, 0, m_alphaMin, m_alphaMax, m_alphaRange);
    // Separate draws need min <= max in each channel. The shared draw must not be ordered this
    // way, since swapping single channels would mix the two end colours.
    if (!m_interpolateColour) {
        ParticleEmitterRaw::CorrectMinMaxValues(m_redMin, m_redMax);
        ParticleEmitterRaw::CorrectMinMaxValues(m_greenMin, m_greenMax);
        ParticleEmitterRaw::CorrectMinMaxValues(m_blueMin, m_blueMax);
        ParticleEmitterRaw::CorrectMinMaxValues(m_alphaMin, m_alphaMax);
    }

    // Rates towards the targets.
    if (hasTargetColour && !targetIsBoth) {
        const int targetChannels[4] = {int(m_targetColour >> 24), int((m_targetColour >> 16) & 0xFF),
                                       int((m_targetColour >> 8) & 0xFF), int(m_targetColour & 0xFF)};
        const int mins[4] = {m_redMin, m_greenMin, m_blueMin, m_alphaMin};
        const int ranges[4] = {m_redRange, m_greenRange, m_blueRange, m_alphaRange};
        // The rate leads from the middle of the start range to the target: min 100, range 50 and
        // target 225 over 2 seconds give (125 - 25) / 2 = 50 per second.
        for (int c = 0; c < 3; ++c) {
            if (IsSet(m_colourChangeDuration) && m_colourChangeDuration != 0.0f) {
                m_colourRate[c] =
                    (float(targetChannels[c] - mins[c]) - float(ranges[c]) * 0.5f) / m_colourChangeDuration;
            }
        }
        if (IsSet(m_alphaChangeDuration) && m_alphaChangeDuration != 0.0f) {
            m_colourRate[3] = (float(targetChannels[3] - mins[3]) - float(ranges[3]) * 0.5f) / m_alphaChangeDuration;
            if (m_colourRate[3] == 0.0f) m_colourRate[3] = 255.0f;
        }
    }
    // A target reached in no time has no rate: it would divide by the
    // "not set" value.
    m_speedChangeRate = IsSet(m_targetSpeed) && IsSet(m_speedChangeDuration)
                            ? (m_targetSpeed - m_speedMin - (m_speedMax - m_speedMin) * 0.5f) / m_speedChangeDuration
                            : NONE;
    // The same midpoint rule in integers: sizes 40 to 80 with target 100 over 2 seconds give (100
    // - 60) / 2 = 20. Without a target the rate is 0, not NONE.
    m_sizeChangeRate = hasTargetSize && m_sizeChangeDuration != 0.0f
                           ? float(target - (u + (t - u) / 2)) / m_sizeChangeDuration
                           : 0.0f;
}

float ParticleEmitterTemplate::GetRandomLifetime() const { return math::FRandMT(m_lifetimeMin, m_lifetimeMax); }
float ParticleEmitterTemplate::GetRandomSpeed() const { return math::FRandMT(m_speedMin, m_speedMax); }
float ParticleEmitterTemplate::GetRandomSize() const { return math::FRandMT(m_sizeMin, m_sizeMax); }
float ParticleEmitterTemplate::GetRandomRotationRate() const {
    return math::FRandMT(m_rotationRateMin, m_rotationRateMax);
}
float ParticleEmitterTemplate::GetRandomEmissionRate() const {
    return math::FRandMT(m_emissionRateMin, m_emissionRateMax);
}

uint32_t ParticleEmitterTemplate::GetRandomRGBA() const {
    int r, g, b, a;
    if (m_interpolateColour) {
        // One t for all four channels keeps the result on the line between the two colours: red
        // 200 with range -100 and t 0.5 gives 150.
        const float t = math::FRandMT(1.0f);
        r = m_redMin + int(float(m_redRange) * t);
        g = m_greenMin + int(float(m_greenRange) * t);
        b = m_blueMin + int(float(m_blueRange) * t);
        a = m_alphaMin + int(float(m_alphaRange) * t);
    } else {
        r = math::IRandMT(m_redMin, m_redMax);
        g = math::IRandMT(m_greenMin, m_greenMax);
        b = math::IRandMT(m_blueMin, m_blueMax);
        a = math::IRandMT(m_alphaMin, m_alphaMax);
    }
    return uint32_t(r & 0xFF) << 24 | uint32_t(g & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | uint32_t(a & 0xFF);
}

float ParticleEmitterTemplate::GetRandomRotationSpawn() const {
    if (m_rotationMin == m_rotationMax) return m_rotationMin;
    if (m_rotationSteps != 0) {
        // Adding 1 makes the last step, and with it the maximum, reachable: 0 to 8 in 4 steps
        // yields 0, 2, 4, 6 or 8.
        const float step = std::floor(math::FRandMT(1.0f + float(m_rotationSteps)));
        return m_rotationMin + (m_rotationMax - m_rotationMin) * step / float(m_rotationSteps);
    }
    return math::FRandMT(m_rotationMin, m_rotationMax);
}

}  // namespace tvk::graphics
