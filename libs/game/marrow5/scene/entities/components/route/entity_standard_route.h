#pragma once
// Moves straight from waypoint to waypoint, a fixed number of fine units an
// update on each axis, faster as the queue grows so a lagging entity
// catches up.
#include "game/marrow5/scene/entities/components/route/entity_route.h"

namespace tvk {

class EntityStandardRoute : public EntityRoute {
public:
    explicit EntityStandardRoute(bool smoothing) : EntityRoute(smoothing) {}

    void AddWaypoint(const game::CoordFine& current, const game::CoordFine& target, const MoveSpeed* speed) override;
    RouteMovement MoveAlongRoute(const game::CoordFine& current, FacingController& facing, int entitySize) override;

    int CalculateDistanceToMove(const FacingController& facing, const MoveSpeed* speed) const;
};

}  // namespace tvk
