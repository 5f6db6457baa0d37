/*
 * Changes particle velocities in place each tick, and for gravity and acceleration positions as
 * well. Each ProcessTick blends a minimum and a maximum curve, read at the particle's age, by the
 * particle's seed. Gravity and Acceleration pass the result to Accelerate, while Noise turns the
 * direction of motion and keeps the speed. Curves must be loaded before a tick, and Noise has no
 * effect until its shared table is filled.
 */
#include "graphics/marrow7/particles/modules/motion_modules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bytepacking/packet_view.h"
#include "graphics/marrow7/particles/particle_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "math/random/gradient_noise.h"
#include "tvl/containers/wrap_array.h"

namespace tvk::graphics::particlemodules {
namespace {

using Vec3 = math::Vector3T<float>;

// Moves particle i under a constant acceleration a for dt.
void Accelerate(ParticleData& data, uint32_t i, const Vec3& a, float dt) {
    {
        SplatOp<PositionTimeData> p(data.m_positionsAndCreationTimes[i]);
        // Only the acceleration's share of the move is added, not velocity times dt. With a = -10
        // and dt = 0.1 the position changes by -0.05 and the velocity by -1.
        p->m_position = p->m_position + a * (0.5f * dt * dt);
    }
    data.m_velocities[i] = data.m_velocities[i].Get() + a * dt;
}

}  // namespace

// The minimum curve comes first in the record; if it fails, the maximum is left unread.
bool Gravity::LoadFromPacket(uint8_t templateVersion, PacketView& packet) {
    return m_gravityMin.LoadFromPacket(templateVersion, packet) && m_gravityMax.LoadFromPacket(templateVersion, packet);
}

void Gravity::ProcessTick(float step, const ParticleModuleUpdateParams&, ParticleModuleUpdateState&,
                          ParticleData& data) const {
    if (IsDisabled(ModuleType::GRAVITY)) return;
    for (uint32_t i = 0; i < data.GetCount(); ++i) {
        const float g = EvalMinMax(m_gravityMin, m_gravityMax, data.m_normalisedAges[i], data.m_seeds[i]);
        Accelerate(data, i, Vec3(0.0f, g, 0.0f), step);
    }
}

bool Acceleration::LoadFromPacket(uint8_t templateVersion, PacketView& packet) {
    m_offsetMin = packet.gFloat();
    m_offsetMax = packet.gFloat();
    if (!packet.Ok() || !std::isfinite(m_offsetMin) || !std::isfinite(m_offsetMax)) return false;
    return m_accelerationMin.LoadFromPacket(templateVersion, packet) &&
           m_accelerationMax.LoadFromPacket(templateVersion, packet);
}

void Acceleration::ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState&,
                               ParticleData& data) const {
    if (IsDisabled(ModuleType::ACCELERATION)) return;
    // The smaller count keeps the index in range should the pass have removed particles.
    const uint32_t count = std::min<uint32_t>(uint32_t(params.m_particleCount), data.GetCount());
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3 velocity = data.m_velocities[i].Get();
        const float speed = velocity.Length();
        // A resting particle has no direction, and q / speed would divide by zero.
        if (speed == 0.0f) continue;
        const float age = data.m_normalisedAges[i];
        // Each offset shifts its own curve before the blend: curves at 2 and 6 with offsets 1 and
        // 0 and seed 0.5 give 4.5. A negative result acts against the motion.
        const float q = math::Lerp(m_accelerationMin.Eval(age) + m_offsetMin, m_accelerationMax.Eval(age) + m_offsetMax,
                                   data.m_seeds[i]);
        Accelerate(data, i, velocity * (q / speed), step);
    }
}

bool Noise::LoadFromPacket(uint8_t templateVersion, PacketView& packet) {
    return m_strengthMin.LoadFromPacket(templateVersion, packet) &&
           m_strengthMax.LoadFromPacket(templateVersion, packet);
}

void Noise::PrecalculateNoise() {
    if (!s_noiseTable.empty()) return;
    s_noiseTable.assign(NOISE_CELLS * NOISE_CELLS * NOISE_CELLS, 0.0);
    math::GenerateSummedGradientNoise3d(WrapArray<double>(s_noiseTable.data(), s_noiseTable.size()), NOISE_CELLS,
                                        /*period*/ 8, /*octaves*/ 3, /*extent*/ 1.0, /*amplitude*/ 1.0);
    // Maps -1..1 to 0..1, so -0.5 becomes 0.25.
    for (double& v : s_noiseTable) v = 0.5 * v + 0.5;
}

float Noise::GetNoise(float scale, const math::Vector3T<float>& position) {
    if (s_noiseTable.empty()) return 0.0f;
    const Vec3 q = position * scale;
    // Truncated, then reduced with the dividend's sign: -31..31. Positions
    // beyond int's range wrap as the largest int would.
    const auto cell = [](float v) {
        // Converting NaN or an out-of-range value to int is undefined, hence the clamp, done in
        // double because float cannot hold 2147483647 exactly. As an example, -33.7 truncates to
        // -33, leaves remainder -1 and picks cell 31.
        const double clamped = std::isfinite(v) ? std::fmax(std::fmin(double(v), 2147483647.0), -2147483647.0) : 0.0;
        return int(clamped) % 32 + 32;
    };
    // x varies fastest: cells 33, 34 and 35 for x, y and z give (35 * 64 + 34) * 64 + 33 = 145569.
    const size_t index = (size_t(cell(q.z)) * NOISE_CELLS + size_t(cell(q.y))) * NOISE_CELLS + size_t(cell(q.x));
    return float(s_noiseTable[index]);
}

math::Vector3T<float> Noise::GetTargetVector() {
    math::Random& rng = ModuleRng();
    // p is the angle from +y and u the turn about that axis, which makes the length 1 for any
    // pair.
    const float p = rng.FRand(3.14159265f);
    const float u = rng.FRand(2.0f * 3.14159265f);
    return {std::cos(u) * std::sin(p), std::cos(p), std::sin(p) * std::sin(u)};
}

void Noise::ProcessTick(float step, const ParticleModuleUpdateParams&, ParticleModuleUpdateState&,
                        ParticleData& data) const {
    if (IsDisabled(ModuleType::NOISE)) return;
    const float k = step * 31.415928f;
    for (uint32_t i = 0; i < data.GetCount(); ++i) {
        const Vec3 velocity = data.m_velocities[i].Get();
        const float speed = velocity.Length();
        if (speed == 0.0f) continue;
        const float amount = EvalMinMax(m_strengthMin, m_strengthMax, data.m_normalisedAges[i], data.m_seeds[i]);
        // The seed also scales the lookup position, so a seed of 0 reads the centre cell wherever
        // the particle is. Step 0.02, strength 0.5 and noise 0.5 give an angle of about 0.157.
        const float angle =
            amount * k * GetNoise(data.m_seeds[i], data.m_positionsAndCreationTimes[i].Get().m_position);
        // The negated test skips NaN as well as zero and negative angles, before any random number
        // is drawn.
        if (!(angle > 0.0f)) continue;
        const Vec3 direction = math::Vector3SlerpAngle(velocity / speed, GetTargetVector(), angle);
        SplatOp<Vec3> v(data.m_velocities[i]);
        *v = direction * speed;
    }
}

void Acceleration::RenderDebug(const math::Matrix44T<float>& world, float normalisedTime) const {
    DebugPrimitiveCollectorBasic* collector = DebugCollector(ModuleType::ACCELERATION);
    if (collector == nullptr) return;
    const Vec3 at = world.GetPos();
    const DebugDataBasic data(0xffffffffu, 0);
    // The emitter's axes, ten units each.
    for (unsigned axis = 0; axis < 3; ++axis) collector->AddLine(at, at + world.GetRot()[axis] * 10.0f, data);
    char label[64];
    // Shows the curve values without the offsets that ProcessTick adds.
    std::snprintf(label, sizeof(label), "Acceleration [%.2f;%.2f]", double(m_accelerationMin.Eval(normalisedTime)),
                  double(m_accelerationMax.Eval(normalisedTime)));
    collector->AddText(at, label, data);
}

}  // namespace tvk::graphics::particlemodules
