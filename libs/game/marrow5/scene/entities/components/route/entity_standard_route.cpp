/*
 * Moves an entity in straight steps towards the first queued waypoint, each axis on its own, and
 * drops that waypoint on the update that lands on it. The step length comes from the queue length,
 * turning, stalls and the waypoint's speed. A first waypoint that is too far away gives a jump to
 * the last one instead, with the queue left in place.
 */
#include "game/marrow5/scene/entities/components/route/entity_standard_route.h"

#include <algorithm>

#include "game/marrow5/scene/entities/facing_controller.h"
#include "math/scalar/angle_conversion.h"

namespace tvk {
namespace {

// Stops at the target rather than pass it, and equal values come back unchanged. The step must not
// be negative.
float StepTowards(float from, float to, float step) {
    if (from < to) return std::min(from + step, to);
    return std::max(from - step, to);
}

}  // namespace

void EntityStandardRoute::AddWaypoint(const game::CoordFine&, const game::CoordFine& target, const MoveSpeed* speed) {
    PushWaypoint(EntityWaypoint(target, speed));
}

int EntityStandardRoute::CalculateDistanceToMove(const FacingController& facing, const MoveSpeed* speed) const {
    const size_t length = Length();
    int distance;
    if (!m_smoothing) {
        distance = length > 2 ? 8 : length == 2 ? 6 : 4;
    } else if (length > 3) {
        distance = 8;
    } else if (length == 3) {
        distance = 6;
    } else {
        // Slow down through a turn so the corner is not cut.
        const bool turning = facing.IsTurning() && facing.GetTurnSpeed() != 0.0f && !facing.FacingEntity();
        distance = turning ? 2 : 4;
    }
    // Set before the speed factors, so a stalled run moves 16 units and a stalled crawl 4.
    if (m_stalledTicks > 0 && length >= 2) distance = 8;
    if (speed == &MoveSpeed::CRAWL) distance /= 2;
    if (speed == &MoveSpeed::RUN) distance *= 2;
    return distance;
}

RouteMovement EntityStandardRoute::MoveAlongRoute(const game::CoordFine& current, FacingController& facing, int) {
    const math::Vector3T<float>& from = current.position;
    if (m_route.Empty()) return RouteMovement(MOVE_TYPE_STAY, from, &MoveSpeed::STATIONARY, 0.0f);
    const EntityWaypoint& first = m_route.Front();
    if (IsWaypointTooFar(from, current.level, first)) {
        return RouteMovement(MOVE_TYPE_JUMP, m_route.Back().position.position, &MoveSpeed::STATIONARY, 0.0f);
    }
    // Taken before the waypoint can be removed, since first must not be read after that.
    const MoveSpeed* speed = first.speed;
    const float step = static_cast<float>(CalculateDistanceToMove(facing, speed));
    math::Vector3T<float> to = from;
    to.x = StepTowards(from.x, first.position.position.x, step);
    to.z = StepTowards(from.z, first.position.position.z, step);
    if (to.x == first.position.position.x && to.z == first.position.position.z) RemoveFirstWaypoint();
    LowerStalledTickCount();
    return RouteMovement(MOVE_TYPE_MOVE, to, speed, math::conversion::TvkAtan2(to.x - from.x, to.z - from.z));
}

}  // namespace tvk
