/*
 * Moves an entity along its queued waypoints as a chain of quadratic curves, giving one movement
 * result an update. Adding a target starts or bends the curve and queues steps; an update then
 * checks the curve, eases the speed, advances the distance, places the entity and drops the
 * waypoints it has passed. Curve start, distance, length and last local translation describe one
 * curve together and have to be kept in step. An invalid curve start means no curve is laid yet,
 * and the next add or update lays one from the entity's position.
 */
#include "game/marrow5/scene/entities/components/route/entity_smooth_route.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/assert.h"
#include "game/marrow5/scene/entities/facing_controller.h"
#include "hal/time/frame_time.h"
#include "math/scalar/angle_conversion.h"

namespace tvk {
namespace {

uint64_t FrameTimeMS() { return FrameTime::GetCurrentTimeMS(); }

// The level of -1 is what marks the start as unset; the coordinates and the speed alone would pass
// as valid.
EntityWaypoint InvalidCurveStart() { return EntityWaypoint(game::CoordFine(-1, 0.0f, 0.0f), &MoveSpeed::STATIONARY); }

int ClampStep(int d) { return std::clamp(d, -64, 64); }

}  // namespace

EntitySmoothRoute::EntitySmoothRoute() : EntitySmoothRoute(&FrameTimeMS) {}

EntitySmoothRoute::EntitySmoothRoute(Clock clock) : EntityRoute(true), m_clock(clock), m_curveStart(InvalidCurveStart()) {}

void EntitySmoothRoute::AddWaypointAtFinePos(const game::CoordFine& position, const MoveSpeed* speed) {
    PushWaypoint(EntityWaypoint(position, speed));
}

void EntitySmoothRoute::AddWaypoint(const game::CoordFine& current, const game::CoordFine& target,
                                    const MoveSpeed* speed) {
    if (!m_curveStart.IsValid()) {
        // With a valid position this re-adds what is already queued before the new target is
        // measured. The start is valid by then, so those calls do not come back here.
        RegenerateFromNewStartPos(current);
    } else if (m_route.Size() == 1 && (target.position.x != m_route.Front().position.position.x ||
                                       target.position.z != m_route.Front().position.position.z)) {
        // Bend off from where the entity stands rather than finish the
        // curve it is on.
        TVK_ASSERT_MSG(m_distAlongCurve < 1.0f, "EntitySmoothRoute: End of curve reached but distance not reset");
        m_curveStart = EntityWaypoint(current, speed);
        // Has to be taken before the distance is cleared: with 0.25 covered, the new curve gets a
        // length of 0.75 and starts at distance 0.
        m_curveLength = 1.0f - m_distAlongCurve;
        m_distAlongCurve = 0.0f;
        m_lastLocalTranslation = math::Vector3T<float>(0.0f);
    }
    const game::CoordFine& from = m_route.Empty() ? m_curveStart.position : m_route.Back().position;
    int dx = static_cast<int>(target.position.x - from.position.x);
    int dz = static_cast<int>(target.position.z - from.position.z);
    // Exactly 256 is still cut, into four steps of 64.
    if (std::abs(dx) > 256 || std::abs(dz) > 256) {
        PushWaypoint(EntityWaypoint(target, speed));
        return;
    }
    if (dx == 0 && dz == 0) {
        // A target on the spot adds nothing to a filled queue, but an empty one still gets a
        // waypoint, which MoveAlongRoute removes if the entity stands on it.
        if (m_route.Empty()) PushWaypoint(EntityWaypoint(game::CoordFine(target.level, from.position.x, from.position.z), speed));
        return;
    }
    // Copied out because the pushes below change the queue that from may refer into.
    float x = from.position.x;
    float z = from.position.z;
    while (dx != 0 || dz != 0) {
        const int sx = ClampStep(dx);
        const int sz = ClampStep(dz);
        x += static_cast<float>(sx);
        z += static_cast<float>(sz);
        dx -= sx;
        dz -= sz;
        PushWaypoint(EntityWaypoint(game::CoordFine(target.level, x, z), speed));
    }
}

void EntitySmoothRoute::RegenerateFromNewStartPos(const game::CoordFine& position) {
    m_curveStart = EntityWaypoint(position, &MoveSpeed::STATIONARY);
    m_lastLocalTranslation = math::Vector3T<float>(0.0f);
    if (!m_curveStart.IsValid()) return;
    // Works from a copy, since AddWaypoint pushes into the queue being rebuilt.
    std::vector<EntityWaypoint> queued;
    queued.reserve(m_route.Size());
    for (size_t i = 0; i < m_route.Size(); ++i) queued.push_back(m_route[i]);
    m_route.Clear();
    for (const EntityWaypoint& w : queued) AddWaypoint(position, w.position, w.speed);
}

bool EntitySmoothRoute::IsCurveValid() const {
    if (m_route.Empty() || !m_curveStart.IsValid() || !m_route[0].IsValid()) return false;
    return m_route.Size() < 2 || m_route[1].IsValid();
}

bool EntitySmoothRoute::InStraightLine() const {
    if (m_route.Size() < 2) return true;
    const math::Vector3T<float>& s = m_curveStart.position.position;
    const math::Vector3T<float>& a = m_route[0].position.position;
    const math::Vector3T<float>& b = m_route[1].position.position;
    // Both steps must match in direction and length: 0, 64, 128 is straight, 0, 64, 72 is not.
    // Equal steps put the first waypoint at the middle of the line, which UpdateRoute relies on at
    // t = 0.5.
    return s.x - a.x == a.x - b.x && s.z - a.z == a.z - b.z;
}

float EntitySmoothRoute::GetCatchUpMultiplier(const MoveSpeed* speed) const {
    // Signed, since fewer than three waypoints must slow the entity down: at walk one waypoint
    // yields 0.8, five yield 1.2. A stall doubles the factor before the cap of 2.
    int n = static_cast<int>(m_route.Size()) - 3;
    if (speed == &MoveSpeed::CRAWL) ++n;
    float m = 1.0f + 0.1f * static_cast<float>(n);
    if (m_stalledTicks > 0) m *= 2.0f;
    return std::min(m, 2.0f);
}

float EntitySmoothRoute::UpdateSpeed(const MoveSpeed* speed) {
    const uint64_t now = m_clock();
    // Read before a new target is set, so an update that starts from standing returns 0. Speeds
    // are told apart by address, and one not listed below leaves the target unchanged.
    const float value = m_speed.GetValue(now);
    if (m_distAlongCurve == 0.0f || value == 0.0f) {
        const float m = GetCatchUpMultiplier(speed);
        if (speed == &MoveSpeed::WALK || speed == &MoveSpeed::STATIONARY) {
            m_speed.SetValue(m * 4.0f, 200, now);
        } else if (speed == &MoveSpeed::RUN) {
            m_speed.SetValue(m * 8.0f, 200, now);
        } else if (speed == &MoveSpeed::CRAWL) {
            m_speed.SetValue(m * 2.0f, 200, now);
        }
    }
    // A curve of two half-tile steps spans 128 units, so 4 units an update become 1/32 of a curve.
    return value / 128.0f;
}

void EntitySmoothRoute::UpdateEntityTurnSpeed(FacingController& facing, float speed, int entitySize) const {
    // Small entities turn faster the slower they move: 8 units an update give 2 - 16 / 16 = 1.0,
    // and the floor of 0.8 holds from 9.6 units up.
    facing.SetTurnSpeedMultiplier(entitySize >= 2 ? 1.0f : std::max(2.0f - 16.0f * speed, 0.8f));
}

// The result is relative to the curve start. With the first waypoint as control point, offsets
// (64, 0) and (64, 64) give (48, 16) at t = 0.5, pulled towards the corner but not through it.
math::Vector3T<float> EntitySmoothRoute::GetLocalTranslationOnCurve(float t) const {
    TVK_ASSERT_MSG(m_route.Size() > 0, "EntitySmoothRoute: Trying to find a point on a curve without enough waypoints");
    t = std::clamp(t, 0.0f, 1.0f);
    const math::Vector3T<float>& start = m_curveStart.position.position;
    const math::Vector3T<float> end = (m_route.Size() >= 2 ? m_route[1] : m_route[0]).position.position - start;
    if (InStraightLine()) return end * t;
    const math::Vector3T<float> control = m_route[0].position.position - start;
    const float s = 1.0f - t;
    return math::Vector3T<float>(2.0f * s * t * control.x + t * t * end.x, 0.0f, 2.0f * s * t * control.z + t * t * end.z);
}

void EntitySmoothRoute::UpdateRoute(float t) {
    // At the middle of a straight pair the entity stands on the first waypoint, and a new curve
    // goes on from there. At the end of a curve both its waypoints are behind, or the one if there
    // was no second.
    if (t >= 0.5f && m_route.Size() >= 2 && InStraightLine()) {
        RemoveFirstWaypoint();
    } else if (t >= 1.0f) {
        RemoveFirstWaypoint();
        if (!m_route.Empty()) RemoveFirstWaypoint();
    }
}

RouteMovement EntitySmoothRoute::MoveAlongRoute(const game::CoordFine& current, FacingController& facing,
                                                int entitySize) {
    const RouteMovement stay(MOVE_TYPE_STAY, current.position, &MoveSpeed::STATIONARY, 0.0f);
    if (!m_curveStart.IsValid()) RegenerateFromNewStartPos(current);
    if (!IsCurveValid()) {
        m_speed = 0.0f;
        return stay;
    }
    // The first waypoint is the one measured, but the jump goes to the last; queue and curve are
    // left as they were.
    if (IsWaypointTooFar(current.position, current.level, m_route.Front())) {
        return RouteMovement(MOVE_TYPE_JUMP, m_route.Back().position.position, &MoveSpeed::STATIONARY, 0.0f);
    }
    if (current.position.x == m_route.Front().position.position.x &&
        current.position.z == m_route.Front().position.position.z) {
        RemoveFirstWaypoint();
        return stay;
    }
    // The speed belongs to the waypoint the curve ends on. The pointer is kept because UpdateRoute
    // may drop that waypoint.
    const MoveSpeed* speed = (m_route.Size() >= 2 ? m_route[1] : m_route[0]).speed;
    const float v = UpdateSpeed(speed);
    UpdateEntityTurnSpeed(facing, v, entitySize);
    if (v == 0.0f) return stay;
    m_distAlongCurve = std::min(InStraightLine() ? 0.5f : 1.0f, m_distAlongCurve + v);
    const float t = m_distAlongCurve / m_curveLength;
    const math::Vector3T<float> local = GetLocalTranslationOnCurve(t);
    // The heading comes from the movement since the last update. Both translations must count from
    // the same curve start, so the stored one is zeroed when a new curve begins.
    const float angle = math::conversion::TvkAtan2(local.x - m_lastLocalTranslation.x, local.z - m_lastLocalTranslation.z);
    m_lastLocalTranslation = local;
    // Computed before UpdateRoute, which may move the curve start.
    const math::Vector3T<float> position = m_curveStart.position.position + local;
    UpdateRoute(t);
    LowerStalledTickCount();
    return RouteMovement(MOVE_TYPE_MOVE, position, speed, angle);
}

void EntitySmoothRoute::RemoveFirstWaypoint() {
    if (m_route.Empty()) return;
    // The waypoint reached becomes the next start, so it is copied before the base class drops it.
    // A single step left is half a curve: at 1/32 an update it takes 16 updates.
    m_curveStart = m_route.Front();
    EntityRoute::RemoveFirstWaypoint();
    m_curveLength = m_route.Size() == 1 ? 0.5f : 1.0f;
    m_distAlongCurve = 0.0f;
    m_lastLocalTranslation = math::Vector3T<float>(0.0f);
}

void EntitySmoothRoute::SkipToEnd() {
    EntityRoute::SkipToEnd();
    if (m_route.Empty()) return;
    m_distAlongCurve = 0.0f;
    // Makes the next add or update lay a fresh curve from the entity's position.
    m_curveStart = EntityWaypoint();
    m_lastLocalTranslation = math::Vector3T<float>(0.0f);
}

void EntitySmoothRoute::UpdateEntitySize(int oldSize, int newSize) {
    EntityRoute::UpdateEntitySize(oldSize, newSize);
    if (!m_curveStart.IsValid()) return;
    // The start must shift as the waypoints do, or the curve would change shape: size 1 to 3 gives
    // 2 * 128 / 2 = 128 units. The distance and the local translation are relative and need no
    // change.
    const float shift = static_cast<float>(((newSize - oldSize) * 128) / 2);
    m_curveStart.position.position.x += shift;
    m_curveStart.position.position.z += shift;
}

void EntitySmoothRoute::RenderDebug(const game::CoordFine& current, const game::HeightMap& heightMap,
                                    const game::LinkMap& linkMap, uint32_t colour) const {
    if (!m_curveStart.IsValid()) {
        RenderPath(current, false, heightMap, linkMap, colour);
        return;
    }
    RenderPath(m_curveStart.position, true, heightMap, linkMap, colour);
}

void EntitySmoothRoute::ClearRoute() {
    EntityRoute::ClearRoute();
    m_curveStart = EntityWaypoint();
    m_speed = 0.0f;
    m_distAlongCurve = 0.0f;
    m_curveLength = 1.0f;
    m_lastLocalTranslation = math::Vector3T<float>(0.0f);
}

}  // namespace tvk
