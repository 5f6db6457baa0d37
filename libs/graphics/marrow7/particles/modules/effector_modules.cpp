/*
 * Pushes particles about or ages them from a place fixed to the emitter. Each tick first brings
 * the module's curves into world space with the emitter's position and rotation, then visits every
 * live particle and changes its velocity, position or age in place. Neither module removes
 * particles. The debug methods draw the same plane and centre through a world matrix instead of
 * the tick's parameters.
 */
#include "graphics/marrow7/particles/modules/effector_modules.h"

#include <algorithm>
#include <cmath>

#include "bytepacking/packet_view.h"
#include "graphics/marrow7/particles/particle_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "logger/logger.h"
#include "math/volumes/plane.h"
#include "math/volumes/sphere.h"

namespace tvk::graphics::particlemodules {
namespace {

using Vec3 = math::Vector3T<float>;

}  // namespace

// The mode is judged after the curves are read, so a short record fails without a log line and a
// bad mode is logged. The valid modes run from 1 to 3 without a gap, which makes the range test
// enough.
bool TriggerPlane::LoadFromPacket(uint8_t templateVersion, PacketView& packet) {
    m_mode = packet.g1();
    if (!m_factor.LoadFromPacket(templateVersion, packet) || !m_planePoint.LoadFromPacket(templateVersion, packet) ||
        !m_planeNormal.LoadFromPacket(templateVersion, packet))
        return false;
    if (m_mode < BOUNCE || m_mode > BOUNCE_AND_KILL) {
        LOG_ERROR("Invalid particle trigger plane mode %u", unsigned(m_mode));
        return false;
    }
    return true;
}

void TriggerPlane::ProcessTick(float, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState&,
                               ParticleData& data) const {
    if (IsDisabled(ModuleType::TRIGGERPLANE)) return;
    // The point is rotated and then moved with the emitter, while the normal is a direction and is
    // only rotated. All three curves are read at time 0, so the plane does not change over the
    // loop.
    const Vec3 point = params.m_position + params.m_rotation * m_planePoint.Eval(0.0f);
    const Vec3 normal = params.m_rotation * m_planeNormal.Eval(0.0f);
    const float k = m_factor.Eval(0.0f);
    const bool bounce = m_mode == BOUNCE || m_mode == BOUNCE_AND_KILL;
    const bool kill = m_mode == KILL || m_mode == BOUNCE_AND_KILL;
    const float normalSq = normal.LengthSq();
    for (uint32_t i = 0; i < data.GetCount(); ++i) {
        const Vec3 position = data.m_positionsAndCreationTimes[i].Get().m_position;
        // A particle exactly on the plane gives 0 and counts as behind it. Only the sign matters
        // here, so the normal need not have unit length.
        if (math::Vector3Dot(position - point, normal) > 0.0f) continue;
        if (bounce && normalSq > 0.0f) {
            // Mirrored in the plane, the normal taken as it is given.
            const Vec3 v = data.m_velocities[i].Get();
            // With a normal of (0, 1, 0) and a factor of 0.5, a velocity of (3, -4, 0) has a dot
            // product of -4, is mirrored to (3, 4, 0) and leaves as (1.5, 2, 0).
            data.m_velocities[i] = (v - normal * (2.0f * math::Vector3Dot(v, normal))) * k;
        }
        if (kill) {
            // A factor outside [0, 1] would age the particle past its death
            // or before its birth, out of the range every curve reads ages
            // in: the age stays within it (and a factor that is not a
            // number leaves it as it was).
            float& age = data.m_normalisedAges[i];
            // The factor is the share of the remaining life to take away: at age 0.4 a factor of
            // 0.5 gives 0.7, and a factor of 1 gives 1, the end of life.
            const float aged = age + (1.0f - age) * k;
            if (!std::isnan(aged)) age = std::clamp(aged, 0.0f, 1.0f);
        }
    }
}

bool Attractor::LoadFromPacket(uint8_t templateVersion, PacketView& packet) {
    return m_attractorPosition.LoadFromPacket(templateVersion, packet) &&
           m_strength.LoadFromPacket(templateVersion, packet);
}

void Attractor::ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState&,
                            ParticleData& data) const {
    if (IsDisabled(ModuleType::ATTRACTOR)) return;
    const float t = params.m_normalisedTime;
    const Vec3 centre = params.m_position + params.m_rotation * m_attractorPosition.Eval(t);
    const float k = m_strength.Eval(t);
    for (uint32_t i = 0; i < data.GetCount(); ++i) {
        const Vec3 d = centre - data.m_positionsAndCreationTimes[i].Get().m_position;
        const float length = d.Length();
        // A particle exactly at the centre has no direction to be pulled in, and the division
        // below would turn its position and velocity into NaN.
        if (length == 0.0f) continue;
        // The pull has the same size at any distance. With an offset of (3, 0, 4), of length 5,
        // and a strength of 10 it is (6, 0, 8).
        const Vec3 a = d * (k / length);
        {
            SplatOp<PositionTimeData> p(data.m_positionsAndCreationTimes[i]);
            // Adds only the distance gained from this tick's acceleration, half a t squared: 6
            // over 0.1 s moves the particle by 0.03 and adds 0.6 to its velocity.
            p->m_position = p->m_position + a * (0.5f * step * step);
        }
        data.m_velocities[i] = data.m_velocities[i].Get() + a * step;
    }
}

void TriggerPlane::RenderDebug(const math::Matrix44T<float>& world, float normalisedTime) const {
    DebugPrimitiveCollectorBasic* collector = DebugCollector(ModuleType::TRIGGERPLANE);
    if (collector == nullptr) return;
    const Vec3 point = m_planePoint.Eval(normalisedTime) * world;
    Vec3 normal = world.TransformVector(m_planeNormal.Eval(normalisedTime));
    // The plane's distance term is a true distance only for a unit normal, and the world matrix
    // may have scaled it.
    normal.NormalizeSafe();
    // The colour for both modes together is the other two colours combined bit by bit.
    const uint32_t colour = m_mode == BOUNCE ? 0xff0000ffu : m_mode == KILL ? 0xffff0000u : 0xffff00ffu;
    collector->AddPlane(point, math::PlaneT<float>(normal, -math::Vector3Dot(normal, point)), 500, 500, DebugDataBasic(colour, 0));
}

void Attractor::RenderDebug(const math::Matrix44T<float>& world, float normalisedTime) const {
    DebugPrimitiveCollectorBasic* collector = DebugCollector(ModuleType::ATTRACTOR);
    if (collector == nullptr) return;
    const Vec3 centre = m_attractorPosition.Eval(normalisedTime) * world;
    // The sphere shows how strong the pull is, not how far it reaches: the tick has no limit of
    // range.
    const float radius = m_strength.Eval(normalisedTime);
    collector->AddSphere(math::Sphere(centre, radius), DebugDataBasic(0xffffffffu, 0));
    collector->AddText(centre + Vec3(radius, 0.0f, 0.0f), "ATRACTOR", DebugDataBasic(0xffffffffu, 0));
}

}  // namespace tvk::graphics::particlemodules
