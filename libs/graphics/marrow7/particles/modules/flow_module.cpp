/*
 * Spawns an emitter's particles. Loading reads two shapes, one for where particles start and one
 * for the points that steer their velocity, followed by the timing, lifetime and speed ranges, and
 * refuses values the tick could not work with. Each tick adds the particles owed for its length to
 * an accumulator kept in the emitter's state, spawns the whole ones and carries the fraction over.
 * Every new particle draws its points from the shapes, and a single random seed sets its lifetime,
 * speed and first frame.
 */
#include "graphics/marrow7/particles/modules/flow_module.h"

#include <algorithm>
#include <cmath>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "graphics/marrow7/particles/particle.h"
#include "graphics/marrow7/particles/particle_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "logger/logger.h"
#include "math/scalar/scalar.h"
#include "math/volumes/obb.h"
#include "math/volumes/sphere.h"

namespace tvk::graphics::particlemodules {
namespace {

constexpr float PI = 3.14159265f;
using Vec3 = math::Vector3T<float>;

// Points lie in the XZ plane, with c and a as half sizes. On the surface each of the four edges
// has a quarter of the odds, whatever its length: for c = 10 and a = 2 the result is (±10, 0, z)
// or (x, 0, ±2).
Vec3 RandomPointPlane(math::Random& rng, float c, float a, bool surface) {
    if (!surface) return {rng.FRandS(c), 0.0f, rng.FRandS(a)};
    const float sign = rng.FRand(1.0f) < 0.5f ? -1.0f : 1.0f;
    if (rng.FRand(1.0f) < 0.5f) return {sign * c, 0.0f, rng.FRandS(a)};
    return {rng.FRandS(c), 0.0f, sign * a};
}

// A surface point starts as a point inside the box and has one coordinate pushed out to a face.
// The face number is capped at 5 because a draw that returned 6 itself would index past the
// extents.
Vec3 RandomPointBox(math::Random& rng, float c, float b, float a, bool surface) {
    Vec3 p{rng.FRandS(c), rng.FRandS(b), rng.FRandS(a)};
    if (!surface) return p;
    // One of the six faces with even odds, whatever their areas.
    const int face = std::min(int(rng.FRand(6.0f)), 5);
    const float extents[3] = {c, b, a};
    // Faces come in pairs for each axis, the even one on the negative side: face 3 gives axis 1
    // and the positive side, so y becomes b.
    const int axis = face / 2;
    p[unsigned(axis)] = (face % 2 == 0 ? -1.0f : 1.0f) * extents[axis];
    return p;
}

Vec3 RandomPointDisc(math::Random& rng, float a, bool surface) {
    const float u = rng.FRand(2.0f * PI);
    // The square root spreads points evenly over the area, since a ring's area grows with its
    // radius. A draw of 0.25 gives half the radius, and that inner disc is indeed a quarter of the
    // area.
    const float r = surface ? a : a * std::sqrt(rng.FRand(1.0f));
    return {r * std::cos(u), 0.0f, r * std::sin(u)};
}

// The axis runs up Y from 0 to the height, and the radius is blended between the two ends: a
// bottom of 2 and a top of 4 give 3 halfway up. Surface points lie on the side, not across the end
// caps.
Vec3 RandomPointCone(math::Random& rng, float bottom, float top, float height, bool surface) {
    const float h = rng.FRand(1.0f);
    const float u = rng.FRand(2.0f * PI);
    float r = math::Lerp(bottom, top, h);
    if (!surface) r *= std::sqrt(rng.FRand(1.0f));
    return {r * std::cos(u), h * height, r * std::sin(u)};
}

// The polar angle is measured from +Y, so a start of half pi with a range of half pi covers the
// lower half, which is how the hemisphere is made.
Vec3 RandomPointSphere(math::Random& rng, float a, bool surface, float polarStart, float polarRange) {
    const float p = polarStart + rng.FRand(polarRange);
    const float u = rng.FRand(2.0f * PI);
    const float r = surface ? a : a * std::sqrt(rng.FRand(1.0f));
    return {r * std::sin(p) * std::cos(u), r * std::cos(p), r * std::sin(p) * std::sin(u)};
}

bool AllFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Particles owed or allowed, in what one tick can spawn. A rate that the
// record allows but a float cannot hold (a burst over a vanishing duration)
// owes as many as the store takes, not an int out of range; nothing owed
// below one, or less than nothing, spawns nothing.
uint16_t SpawnCount(float v) {
    // Written as a negated comparison so that NaN also gives 0. Converting NaN or an oversized
    // float to an integer would be undefined.
    if (!(v >= 1.0f)) return 0;
    if (v >= 65535.0f) return 65535;
    return uint16_t(v);
}

}  // namespace

bool Flow::Shape::LoadFromPacket(uint8_t, PacketView& packet) {
    m_type = packet.g1();
    m_surfaceOnly = packet.g1() == 1;
    for (unsigned i = 0; i < 3; ++i) m_offset[i] = packet.gFloat();
    const float yaw = packet.gFloat();
    const float pitch = packet.gFloat();
    const float roll = packet.gFloat();
    m_rotation = math::Matrix33RotationYawPitchRoll(yaw, pitch, roll);
    // Lines, rectangles and boxes are stored at full size and halved here, because sampling runs
    // from minus to plus the extent. Radii and the cone's sizes are kept as read. An unknown type
    // reads no extents and is refused below.
    switch (m_type) {
        case LINE:
            m_extentA = packet.gFloat() * 0.5f;
            break;
        case RECTANGLE:
            m_extentC = packet.gFloat() * 0.5f;
            m_extentA = packet.gFloat() * 0.5f;
            break;
        case BOX:
            m_extentC = packet.gFloat() * 0.5f;
            m_extentB = packet.gFloat() * 0.5f;
            m_extentA = packet.gFloat() * 0.5f;
            break;
        case DISC:
        case SPHERE:
        case HEMISPHERE:
            m_extentA = packet.gFloat();
            break;
        case CONE:
            m_extentB = packet.gFloat();
            m_extentA = packet.gFloat();
            m_extentC = packet.gFloat();
            break;
        default:
            break;
    }
    if (!packet.Ok()) return false;
    if (m_type < POINT || m_type >= TYPE_COUNT) {
        LOG_ERROR("Invalid particle spawn shape type %d", int(m_type));
        return false;
    }
    if (!AllFinite({m_offset.x, m_offset.y, m_offset.z, yaw, pitch, roll, m_extentA, m_extentB, m_extentC})) {
        LOG_ERROR("Particle spawn shape of type %d has a value that is not a number", int(m_type));
        return false;
    }
    return true;
}

// A sample is drawn around the origin and rotated, and the offset is added last, so the shape's
// rotation turns it about its own centre and never moves that centre.
math::Vector3T<float> Flow::Shape::GetRandomPoint(math::Random& rng) const {
    switch (m_type) {
        case POINT:
            return m_offset;
        case LINE:
            return m_offset + Vec3(rng.FRandS(m_extentA), 0.0f, 0.0f) * m_rotation;
        case RECTANGLE:
            return m_offset + RandomPointPlane(rng, m_extentC, m_extentA, m_surfaceOnly) * m_rotation;
        case BOX:
            return m_offset + RandomPointBox(rng, m_extentC, m_extentB, m_extentA, m_surfaceOnly) * m_rotation;
        case DISC:
            return m_offset + RandomPointDisc(rng, m_extentA, m_surfaceOnly) * m_rotation;
        case CONE:
            return m_offset + RandomPointCone(rng, m_extentB, m_extentA, m_extentC, m_surfaceOnly) * m_rotation;
        case SPHERE:
            // Spheres are not rotated.
            return m_offset + RandomPointSphere(rng, m_extentA, m_surfaceOnly, 0.0f, PI);
        case HEMISPHERE:
            return m_offset + RandomPointSphere(rng, m_extentA, m_surfaceOnly, 0.5f * PI, 0.5f * PI) * m_rotation;
        default:
            // Refused at load.
            TVK_ASSERT_MSG(false, "unknown spawn shape type %d", int(m_type));
            return m_offset;
    }
}

bool Flow::LoadFromPacket(uint8_t templateVersion, PacketView& packet) {
    // Only the low three bits of the byte are taken, so 0x0D adds 0x05 to the flags.
    m_flags = uint8_t(m_flags | (packet.g1() & 0x7));
    if (!m_positionShape.LoadFromPacket(templateVersion, packet) ||
        !m_velocityShape.LoadFromPacket(templateVersion, packet))
        return false;
    m_startTime = packet.gFloat();
    m_spawnCount = packet.gFloat();
    m_spawnDuration = packet.gFloat();
    m_lifetimeMin = packet.gFloat();
    m_lifetimeMax = packet.gFloat();
    m_speedMin = packet.gFloat();
    m_speedMax = packet.gFloat();
    // A short record is refused before its values are judged, so it is not logged as a flow with
    // bad numbers.
    if (!packet.Ok()) return false;
    if (!AllFinite({m_startTime, m_spawnCount, m_spawnDuration, m_lifetimeMin, m_lifetimeMax, m_speedMin, m_speedMax})) {
        LOG_ERROR("Particle flow has a value that is not a number");
        return false;
    }
    // A duration of 0 would be an infinite spawn rate.
    if (!(m_spawnDuration > 0.0f) || m_spawnCount < 0.0f) {
        LOG_ERROR("Particle flow of %.3f particles over %.3f s has no spawn rate", double(m_spawnCount),
                  double(m_spawnDuration));
        return false;
    }
    return true;
}

void Flow::ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                       ParticleData& data) const {
    if (IsDisabled(ModuleType::FLOW)) return;
    const float t = params.m_elapsedTime;
    // Negated so that a time that is NaN stops here too.
    if (!(t >= m_startTime)) return;
    float dt = step;
    // A burst must spawn for its duration and no longer, so the tick that crosses the end is cut
    // short. With a start of 0, a duration of 0.1 and ticks of 0.08, the first tick counts in
    // full, the second for 0.02 and the third returns.
    if (IsSingleBurstSpawn()) {
        const float end = m_startTime + m_spawnDuration;
        if (t >= end) {
            const float previous = t - dt;
            if (previous >= 0.0f && previous < end)
                dt = end - previous;
            else
                return;
        }
    }
    const float rate = GetSpawnRate();
    // The global count multiplier leaves flows of 5 particles a second or fewer alone.
    const float multiplier = rate > 5.0f ? m_particleCountMultiplier : 1.0f;

    const uint32_t count = data.GetCount();
    if (!data.CanRender()) {
        // Particles spawned before the emitter's atlas slot was known.
        for (uint32_t i = 0; i < count; ++i) {
            SplatOp<MaterialSlotRotationData> slot(data.m_materialSlotsAndRotations[i]);
            slot->m_materialSlot = params.m_atlasSlot;
        }
    }

    // Carrying the fraction makes slow rates come out right over many ticks. At 30 a second, ticks
    // of 0.016 s and a multiplier of 1, the sum goes 0.48, 0.96, 1.44; the third tick spawns one
    // particle and keeps 0.44.
    state.m_spawnAccumulator += rate * dt * multiplier;
    // NaN plus anything stays NaN, so without this reset one bad tick would stop the flow for
    // good.
    if (std::isnan(state.m_spawnAccumulator)) state.m_spawnAccumulator = 0.0f;
    // This caps the spawns of one tick; particles already alive are not subtracted from it.
    const uint16_t limit = SpawnCount(float(params.m_maxParticles) * multiplier);
    const uint16_t owed = SpawnCount(state.m_spawnAccumulator);
    const uint16_t n = std::min(limit, owed);
    if (n == 0) return;
    // What the limit held back remains owed: with 12.6 due and a limit of 5, five spawn now and
    // 7.6 wait for later ticks.
    state.m_spawnAccumulator -= float(n);
    data.Reserve(count + n);

    // One record serves all the particles of this tick, with only the frame changing from one to
    // the next.
    UVAnimationData uv;
    if (params.m_numTiles != 0) uv.SetTilingData(params.m_numTiles, params.m_numTilesPerRow);
    if (params.m_renderMode == 1) uv.m_flags |= ParticleData::FLAG_RENDER_MODE;

    // Spreads the new particles along the emitter's movement in this tick: five of them step by
    // 0.25, from the previous transform to the current one. Fewer than two would divide by zero,
    // and a step of 0 places them all at the current transform.
    const float s =
        (Particle::m_enableFrameInterpolation && params.m_transformChanged && n >= 2) ? 1.0f / float(n - 1) : 0.0f;
    float f = 0.0f;
    math::Random& rng = ModuleRng();
    const math::ColourStorage8888<math::RGBA8StorageLayout> white(255u, 255u, 255u, 255u);
    for (uint16_t k = 0; k < n; ++k) {
        Vec3 position = params.m_position;
        math::QuaternionT<float> rotation = params.m_rotation;
        if (s != 0.0f) {
            position = math::Lerp(params.m_previousPosition, params.m_position, f);
            rotation = math::QuaternionSLerp(params.m_previousRotation, params.m_rotation, f);
            f += s;
        }
        const Vec3 offset = m_positionShape.GetRandomPoint(rng) * rotation;
        const Vec3 spawn = position + offset;
        Vec3 target = position + m_velocityShape.GetRandomPoint(rng) * rotation;
        // Velocity is the target minus the spawn point, so adding the offset to both cancels it.
        // With an offset of (1, 0, 0) and a velocity point of (0, 5, 0), the result is (0, 5, 0)
        // with the flag and (-1, 5, 0) without.
        if (m_flags & FLAG_VELOCITY_FROM_SHAPE_ONLY) target = target + offset;
        // The seed ties the ranges together: at 0.5, lifetimes of 1 to 3 s and speeds of 10 to 20
        // give 2 s and 15. It is also stored with the particle.
        const float seed = rng.FRand(1.0f);
        const float lifetime = math::Lerp(m_lifetimeMin, m_lifetimeMax, seed);
        const float preAge = f * dt;
        // A particle whose head start uses up its whole life is not added, though it has already
        // been paid for from the accumulator.
        if (f != 0.0f && preAge >= lifetime) continue;
        Vec3 velocity = target - spawn;
        if (m_flags & FLAG_REVERSE_VELOCITY) velocity = -velocity;
        // The difference is not normalised, so the shapes' sizes affect the speed and the range
        // acts as a multiplier.
        velocity = velocity * math::Lerp(m_speedMin, m_speedMax, seed);
        // The zero test guards the modulo. A seed of 0.5 becomes 32767, which with 4 tiles starts
        // at frame 3.
        if (params.m_numTiles != 0) uv.m_frame = uint8_t(uint16_t(int(seed * 65535.0f)) % params.m_numTiles);
        data.Add(seed, lifetime, spawn, velocity, {50.0f, 50.0f}, white, params.m_atlasSlot, 0.0f, uv);
        if (f != 0.0f) {
            // Must follow Add, since back() has to be the particle just appended. The age is
            // stored as a share of the lifetime, and the min below keeps it from passing 1.
            const float age = preAge * data.m_inverseLifetimes.back();
            TVK_ASSERT_MSG(age <= 1.f, "interpolatedLifetimeT <= 1.f");
            data.m_normalisedAges.back() = std::min(age, 1.0f);
        }
    }
}

void Flow::Shape::RenderDebug(DebugPrimitiveCollectorBasic& collector, const math::Matrix44T<float>& world,
                              uint32_t colour) const {
    const DebugDataBasic data(colour, 0);
    // Spheres spawn unrotated.
    const math::Matrix33T<float>& rotation = m_type == SPHERE ? math::Matrix33T<float>::IDENTITY : m_rotation;
    // Vectors multiply from the left, so the shape's own placement comes first and the world
    // transform after it; the scale helper below goes in front of both.
    const math::Matrix44T<float> placed = math::Matrix44T<float>(rotation, m_offset) * world;
    const auto scaled = [&](const Vec3& scale) { return math::Matrix44T<float>().Scale(scale) * placed; };
    switch (m_type) {
        case POINT:
            collector.AddSphere(math::Sphere(placed.GetPos(), 1.0f), data);
            break;
        case LINE:
            collector.AddLine(Vec3(-m_extentA, 0.0f, 0.0f) * placed, Vec3(m_extentA, 0.0f, 0.0f) * placed, data);
            break;
        case RECTANGLE:
        case BOX: {
            // A rectangle is drawn as a box without height.
            const Vec3 half(m_extentC, m_type == BOX ? m_extentB : 0.0f, m_extentA);
            collector.AddOBB(math::OBB(placed.GetPos(), placed.GetRot(), half), data);
            break;
        }
        case DISC:
            collector.AddCylinder(scaled(Vec3(m_extentA, 0.0f, m_extentA)), data);
            break;
        case CONE:
            // The drawn cone takes the larger of the two radii, so a tapered shape appears as wide
            // as its widest end.
            collector.AddCone(scaled(Vec3(std::max(m_extentA, m_extentB), m_extentC, std::max(m_extentA, m_extentB))),
                              data);
            break;
        case SPHERE:
        case HEMISPHERE:
            // A hemisphere is outlined as its full sphere.
            collector.AddSphere(math::Sphere(placed.GetPos(), m_extentA), data);
            break;
        default:
            break;
    }
}

void Flow::RenderDebug(const math::Matrix44T<float>& world, float) const {
    DebugPrimitiveCollectorBasic* collector = DebugCollector(ModuleType::FLOW);
    if (collector == nullptr) return;
    // The two shapes get different colours so that the start points can be told from the points
    // that steer the velocity.
    m_positionShape.RenderDebug(*collector, world, 0xff005500u);
    m_velocityShape.RenderDebug(*collector, world, 0xff550000u);
}

}  // namespace tvk::graphics::particlemodules
