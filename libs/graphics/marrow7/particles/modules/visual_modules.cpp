/*
 * Turns the settings of a particle record into the colour, angle, size, flip-book rate and
 * lighting held for each particle. A loader reads its fields in record order and returns false on
 * input it cannot use; a module may be ticked only after its load succeeded. Colour, size and
 * computed rotation are worked out afresh each tick from a particle's normalised age and seed, so
 * nothing builds up over time. Flip-book and lighting write only to particles at or above the
 * count taken when the pass began, so they have to run after the module that spawns.
 */
#include "graphics/marrow7/particles/modules/visual_modules.h"

#include <cmath>
#include <cstdio>

#include "bytepacking/packet_view.h"
#include "graphics/marrow7/particles/particle_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "logger/logger.h"
#include "math/scalar/scalar.h"

namespace tvk::graphics::particlemodules {

// The curves lie in the record in this order, and the first one that fails ends the load with the
// rest unread.
bool Colour::LoadFromPacket(uint8_t templateVersion, PacketView& packet) {
    return m_colourOverLife.LoadFromPacket(templateVersion, packet) &&
           m_alphaOverLife.LoadFromPacket(templateVersion, packet) &&
           m_colourBySeed.LoadFromPacket(templateVersion, packet) &&
           m_alphaBySeed.LoadFromPacket(templateVersion, packet);
}

void Colour::ProcessTick(float, const ParticleModuleUpdateParams&, ParticleModuleUpdateState&,
                         ParticleData& data) const {
    if (IsDisabled(ModuleType::COLOUR)) return;
    for (uint32_t i = 0; i < data.GetCount(); ++i) {
        const float age = data.m_normalisedAges[i];
        const float seed = data.m_seeds[i];
        // The life and seed curves are multiplied, so a constant 1 in one leaves the other
        // unchanged, and 0.5 in both gives 0.25. EvalLinear goes straight from key to key and
        // ignores the handles.
        const math::Vector3T<float> rgb = m_colourOverLife.EvalLinear(age) * m_colourBySeed.EvalLinear(seed);
        const float alpha = m_alphaOverLife.EvalLinear(age) * m_alphaBySeed.EvalLinear(seed);
        data.m_colours[i] = ParticleData::Colour(rgb.x, rgb.y, rgb.z, alpha);
    }
}

bool Rotation::LoadFromPacket(uint8_t templateVersion, PacketView& packet) {
    m_shaderRotation = packet.g1() == 1;
    m_rotationOffsetMin = packet.gFloat();
    m_rotationOffsetMax = packet.gFloat();
    // An offset that is not finite would make the computed angles unusable, so it is refused here
    // and not tested in each tick.
    if (!packet.Ok() || !std::isfinite(m_rotationOffsetMin) || !std::isfinite(m_rotationOffsetMax)) return false;
    return m_rotationMin.LoadFromPacket(templateVersion, packet) &&
           m_rotationMax.LoadFromPacket(templateVersion, packet);
}

void Rotation::ProcessTick(float, const ParticleModuleUpdateParams&, ParticleModuleUpdateState&,
                           ParticleData& data) const {
    if (IsDisabled(ModuleType::ROTATION)) return;
    for (uint32_t i = 0; i < data.GetCount(); ++i) {
        // Here only the flag is set; the stored angle and its GPU copy stay as they are.
        if (m_shaderRotation) {
            SplatOp<UVAnimationData> uv(data.m_uvAnimations[i]);
            uv->m_flags |= ParticleData::FLAG_SHADER_ROTATION;
            continue;
        }
        const float age = data.m_normalisedAges[i];
        // The curve's value is taken from the offset.
        data.m_rotations[i] = math::Deg2Rad(math::Lerp(m_rotationOffsetMin - m_rotationMin.Eval(age),
                                                       m_rotationOffsetMax - m_rotationMax.Eval(age), data.m_seeds[i]));
        // The GPU data holds its own form of the angle and must be refreshed after each change.
        data.RefreshRotationGPUData(i);
    }
}

bool Scale::LoadFromPacket(uint8_t templateVersion, PacketView& packet) {
    m_uniform = packet.g1() == 1;
    // The record pairs minimum and maximum per axis, and so do the curves below, which is not the
    // order of the members. The y values are present and read even for a uniform scale; skipping
    // them would shift the fields that follow.
    m_startSizeMin.x = packet.gFloat();
    m_startSizeMax.x = packet.gFloat();
    m_startSizeMin.y = packet.gFloat();
    m_startSizeMax.y = packet.gFloat();
    if (!packet.Ok()) return false;
    for (float v : {m_startSizeMin.x, m_startSizeMax.x, m_startSizeMin.y, m_startSizeMax.y})
        if (!std::isfinite(v)) return false;
    return m_scaleXMin.LoadFromPacket(templateVersion, packet) && m_scaleXMax.LoadFromPacket(templateVersion, packet) &&
           m_scaleYMin.LoadFromPacket(templateVersion, packet) && m_scaleYMax.LoadFromPacket(templateVersion, packet);
}

void Scale::ProcessTick(float, const ParticleModuleUpdateParams&, ParticleModuleUpdateState&,
                        ParticleData& data) const {
    if (IsDisabled(ModuleType::SCALE)) return;
    for (uint32_t i = 0; i < data.GetCount(); ++i) {
        const float age = data.m_normalisedAges[i];
        const float seed = data.m_seeds[i];
        // The same seed picks both the start size and the factor. With sizes from 2 to 4 and a
        // seed of 0.25 the base is 2.5, and a factor of 2 makes it 5.
        const float baseX = math::Lerp(m_startSizeMin.x, m_startSizeMax.x, seed);
        const float baseY = m_uniform ? baseX : math::Lerp(m_startSizeMin.y, m_startSizeMax.y, seed);
        const float factorX = EvalMinMax(m_scaleXMin, m_scaleXMax, age, seed);
        const float factorY = m_uniform ? factorX : EvalMinMax(m_scaleYMin, m_scaleYMax, age, seed);
        data.SetParticleSize(i, {baseX * factorX, baseY * factorY});
    }
}

bool Flipbook::LoadFromPacket(uint8_t, PacketView& packet) {
    m_framerate = packet.g1();
    // Tested before the rate, so a record cut short fails without the message about a rate of 0.
    if (!packet.Ok()) return false;
    if (m_framerate == 0) {
        LOG_ERROR("Particle flip-book with a frame rate of 0");
        return false;
    }
    return true;
}

void Flipbook::ProcessTick(float, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState&,
                           ParticleData& data) const {
    if (IsDisabled(ModuleType::FLIPBOOK)) return;
    // When nothing was spawned in this pass the two counts are equal and the loop does not run.
    for (uint32_t i = uint32_t(params.m_particleCount); i < data.GetCount(); ++i) {
        SplatOp<UVAnimationData> uv(data.m_uvAnimations[i]);
        uv->m_flags |= ParticleData::FLAG_FLIPBOOK_RATE;
        uv->m_frame = m_framerate;
    }
}

bool Lighting::LoadFromPacket(uint8_t, PacketView& packet) {
    m_mode = packet.g1();
    m_lightingA = packet.g1();
    m_lightingB = packet.g1();
    if (!packet.Ok()) return false;
    // The mode later indexes a table of three entries, so this test is what keeps ProcessTick
    // within it. It comes from an unsigned byte and cannot be negative.
    if (m_mode > 2) {
        LOG_ERROR("Invalid particle lighting mode %d", int(m_mode));
        return false;
    }
    return true;
}

void Lighting::ProcessTick(float, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState&,
                           ParticleData& data) const {
    // A first value of 0 leaves the particles unmarked, whatever the second value holds.
    if (m_lightingA == 0) return;
    // The table holds bit numbers, not masks: modes 0, 1 and 2 become 8, 16 and 32.
    const uint8_t flag = uint8_t(1u << MODE_PARTICLE_DATA_FLAGS[m_mode]);
    // Only the high four bits of each value are kept, the second on top: 0xA0 and 0x5F pack into
    // 0x5A.
    const uint8_t lighting = uint8_t((m_lightingB & 0xF0) | (m_lightingA >> 4));
    for (uint32_t i = uint32_t(params.m_particleCount); i < data.GetCount(); ++i) {
        SplatOp<UVAnimationData> uv(data.m_uvAnimations[i]);
        uv->m_flags |= flag;
        uv->m_lighting = lighting;
    }
}

void Scale::RenderDebug(const math::Matrix44T<float>& world, float normalisedTime) const {
    DebugPrimitiveCollectorBasic* collector = DebugCollector(ModuleType::SCALE);
    // There is no collector when the type's switch is off or none was created, so the label is not
    // even formatted.
    if (collector == nullptr) return;
    const float t = normalisedTime;
    char label[96];
    // The label shows the curve factors alone, without the start sizes, and prints the y curves
    // even when the scale is uniform. A text too long for the buffer is cut, not written past its
    // end.
    std::snprintf(label, sizeof(label), "Size (%.2f) - %.2fx%.2f to %.2fx%.2f", double(t), double(m_scaleXMin.Eval(t)),
                  double(m_scaleYMin.Eval(t)), double(m_scaleXMax.Eval(t)), double(m_scaleYMax.Eval(t)));
    collector->AddText(world.GetPos(), label, DebugDataBasic(0xffffffffu, 0));
}

}  // namespace tvk::graphics::particlemodules
