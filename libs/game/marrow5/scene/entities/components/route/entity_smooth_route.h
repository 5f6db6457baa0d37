#pragma once
// Cuts each new target into half-tile steps and moves along quadratic
// curves through them with an eased speed, so corners come out round. A
// curve runs from its start through the first waypoint to the second; on a
// straight run only half of it is used before the next waypoint takes over.
#include <cstdint>

#include "game/marrow5/scene/entities/components/route/entity_route.h"
#include "math/easing/transitionable.h"

namespace tvk {

class EntitySmoothRoute : public EntityRoute {
public:
    // The millisecond clock the speed eases by; the frame time by default.
    using Clock = uint64_t (*)();

    EntitySmoothRoute();
    explicit EntitySmoothRoute(Clock clock);

    void AddWaypoint(const game::CoordFine& current, const game::CoordFine& target, const MoveSpeed* speed) override;
    // One waypoint as given, not cut into steps.
    void AddWaypointAtFinePos(const game::CoordFine& position, const MoveSpeed* speed);
    void RemoveFirstWaypoint() override;
    void SkipToEnd() override;
    void UpdateEntitySize(int oldSize, int newSize) override;
    RouteMovement MoveAlongRoute(const game::CoordFine& current, FacingController& facing, int entitySize) override;
    // The path starts at the curve start, which is marked too.
    void RenderDebug(const game::CoordFine& current, const game::HeightMap& heightMap, const game::LinkMap& linkMap,
                     uint32_t colour) const override;
    void ClearRoute() override;

    bool IsCurveValid() const;
    bool InStraightLine() const;
    float GetCatchUpMultiplier(const MoveSpeed* speed) const;
    // Speed now in curve units an update; eases to a new target only between
    // curves or from standing.
    float UpdateSpeed(const MoveSpeed* speed);
    math::Vector3T<float> GetLocalTranslationOnCurve(float t) const;

    const EntityWaypoint& GetCurveStart() const { return m_curveStart; }
    float GetSpeedTarget() const { return m_speed.GetTarget(); }
    float GetSpeedNow() const { return m_speed.GetValue(m_clock()); }
    float GetDistAlongCurve() const { return m_distAlongCurve; }
    float GetCurveLength() const { return m_curveLength; }

private:
    void RegenerateFromNewStartPos(const game::CoordFine& position);
    void UpdateEntityTurnSpeed(FacingController& facing, float speed, int entitySize) const;
    void UpdateRoute(float t);

    Clock m_clock;
    math::Transitionable<float> m_speed{0.0f};
    float m_distAlongCurve = 0.0f;
    float m_curveLength = 1.0f;
    EntityWaypoint m_curveStart;
    math::Vector3T<float> m_lastLocalTranslation;
};

}  // namespace tvk
