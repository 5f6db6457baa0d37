#pragma once
// The waypoint queue a moving entity follows. The game feeds waypoints in
// fine coordinates as the server reports moves; once an update the entity
// asks how far to move. The queue holds 20: a push onto a full queue warns
// (the entity has probably stuck) and drops the oldest.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "game/shared/coord.h"
#include "game/shared/game_constants.h"
#include "math/vector/vector3.h"

namespace tvk::game {
class HeightMap;
class LinkMap;
}

namespace tvk {

class FacingController;

struct EntityWaypoint {
    EntityWaypoint() : position(-1, -1.0f, -1.0f) {}
    EntityWaypoint(const game::CoordFine& position, const MoveSpeed* speed) : position(position), speed(speed) {}

    bool IsValid() const {
        return position.level >= 0 && position.level <= 3 && position.position.x >= 0.0f &&
               position.position.z >= 0.0f && speed != nullptr;
    }

    game::CoordFine position;
    const MoveSpeed* speed = nullptr;
};

enum MoveType : int32_t {
    MOVE_TYPE_STAY = 0,
    MOVE_TYPE_MOVE = 1,
    // To the last waypoint at once.
    MOVE_TYPE_JUMP = 2,
};

struct RouteMovement {
    RouteMovement(MoveType type, const math::Vector3T<float>& position, const MoveSpeed* speed, float angle)
        : type(type), position(position), speed(speed), angle(angle) {}

    MoveType type;
    math::Vector3T<float> position;
    const MoveSpeed* speed;
    // Direction of the step, from +z towards +x; 0 for stay and jump.
    float angle;
};

class EntityRoute {
public:
    static constexpr size_t CAPACITY = 20;

    explicit EntityRoute(bool smoothing) : m_smoothing(smoothing) {}
    virtual ~EntityRoute() = default;

    virtual void AddWaypoint(const game::CoordFine& current, const game::CoordFine& target, const MoveSpeed* speed) = 0;
    virtual void RemoveFirstWaypoint();
    // Keeps only the last waypoint, without calling the reached callback.
    virtual void SkipToEnd();
    // A larger entity's centre lies further from its south-west tile.
    virtual void UpdateEntitySize(int oldSize, int newSize);
    virtual RouteMovement MoveAlongRoute(const game::CoordFine& current, FacingController& facing, int entitySize) = 0;
    virtual void ClearRoute() { m_route.Clear(); }
    // Into the default debug collector, when there is one, on the floor: an
    // X at every waypoint and the path from the current position through
    // them. colour is 0xAARRGGBB.
    virtual void RenderDebug(const game::CoordFine& current, const game::HeightMap& heightMap,
                             const game::LinkMap& linkMap, uint32_t colour) const;

    size_t Length() const { return m_route.Size(); }
    bool HasMovement() const { return !m_route.Empty(); }
    bool HasWalkSmoothing() const { return m_smoothing; }
    const EntityWaypoint& GetFirstWaypoint() const { return m_route.Front(); }
    const EntityWaypoint& GetLastWaypoint() const { return m_route.Back(); }
    const EntityWaypoint& GetWaypoint(size_t i) const { return m_route[i]; }
    void PushWaypoint(EntityWaypoint&& waypoint);
    // On another level, or more than two tiles away on an axis.
    static bool IsWaypointTooFar(const math::Vector3T<float>& position, int level, const EntityWaypoint& waypoint);

    void AddStalledTick() { ++m_stalledTicks; }
    void ResetStalledTickCount() { m_stalledTicks = 0; }
    int32_t GetStalledTickCount() const { return m_stalledTicks; }
    void SetWaypointReachedCallback(std::function<void()> callback) { m_waypointReached = std::move(callback); }

protected:
    // Oldest first; the storage is part of the route.
    class Ring {
    public:
        size_t Size() const { return m_size; }
        bool Empty() const { return m_size == 0; }
        const EntityWaypoint& operator[](size_t i) const { return m_items[(m_head + i) % CAPACITY]; }
        EntityWaypoint& operator[](size_t i) { return m_items[(m_head + i) % CAPACITY]; }
        const EntityWaypoint& Front() const;
        const EntityWaypoint& Back() const;
        void PushBack(EntityWaypoint&& waypoint);
        void PopFront();
        void Resize(size_t size);
        void Clear() {
            m_head = 0;
            m_size = 0;
        }

    private:
        std::array<EntityWaypoint, CAPACITY> m_items;
        size_t m_head = 0;
        size_t m_size = 0;
    };

    // The path from `start` through the waypoints, with an X at the start
    // too when asked.
    void RenderPath(const game::CoordFine& start, bool crossAtStart, const game::HeightMap& heightMap,
                    const game::LinkMap& linkMap, uint32_t colour) const;

    void LowerStalledTickCount() {
        if (m_stalledTicks > 0) --m_stalledTicks;
    }

    Ring m_route;
    bool m_smoothing;
    int32_t m_stalledTicks = 0;
    std::function<void()> m_waypointReached;
};

}  // namespace tvk
