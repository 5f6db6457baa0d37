/*
 * Keeps an entity's waypoints in a fixed ring, edits them as the entity moves or changes size, and
 * draws them for debugging. Logical index 0 is the oldest waypoint, wherever the head stands in
 * storage. Choosing the actual movement is left to derived classes.
 */
#include "game/marrow5/scene/entities/components/route/entity_route.h"

#include <cstdlib>
#include <utility>

#include "core/assert.h"
#include "game/marrow5/scene/entity.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "logger/logger.h"

namespace tvk {

const EntityWaypoint& EntityRoute::Ring::Front() const {
    TVK_ASSERT(m_size > 0);
    return m_items[m_head];
}

const EntityWaypoint& EntityRoute::Ring::Back() const {
    TVK_ASSERT(m_size > 0);
    return (*this)[m_size - 1];
}

void EntityRoute::Ring::PushBack(EntityWaypoint&& waypoint) {
    if (m_size < CAPACITY) {
        (*this)[m_size++] = std::move(waypoint);
        return;
    }
    // When full, the oldest slot is also the one after the newest. With the head at 5, the new
    // waypoint goes into slot 5, the head moves to 6, and the last index, (6 + 19) % 20, finds
    // slot 5 again.
    m_items[m_head] = std::move(waypoint);
    m_head = (m_head + 1) % CAPACITY;
}

void EntityRoute::Ring::PopFront() {
    TVK_ASSERT(m_size > 0);
    m_head = (m_head + 1) % CAPACITY;
    --m_size;
}

void EntityRoute::Ring::Resize(size_t size) {
    // Resize only shortens: a longer size would bring stale slots back into the queue.
    TVK_ASSERT(size <= m_size);
    m_size = size;
}

void EntityRoute::PushWaypoint(EntityWaypoint&& waypoint) {
    // Tested before the push, as the size stays at 20 afterwards. This only warns; the ring itself
    // drops the oldest.
    if (m_route.Size() >= CAPACITY) {
        logger::default_logger().Log(false, logger::LOGGER_ROUTE, logger::LOGLEVEL_WARN, __FILE__, __LINE__,
                                     "Entity route is too long! Has the entity got stuck?");
    }
    m_route.PushBack(std::move(waypoint));
}

void EntityRoute::RemoveFirstWaypoint() {
    if (m_route.Empty()) return;
    // Logged before the pop, while the front is still this waypoint.
    logger::default_logger().Log(false, logger::LOGGER_ROUTE, logger::LOGLEVEL_INFO, __FILE__, __LINE__,
                                 "Waypoint removed: %s", m_route.Front().position.ToString().c_str());
    m_route.PopFront();
    // Called after the pop, so the callback sees the route without the waypoint.
    if (m_waypointReached) m_waypointReached();
}

void EntityRoute::SkipToEnd() {
    if (m_route.Empty()) return;
    std::swap(m_route[0], m_route[m_route.Size() - 1]);
    m_route.Resize(1);
}

void EntityRoute::UpdateEntitySize(int oldSize, int newSize) {
    // A tile is 128 units and the centre moves by half the growth: from size 1 to 2 the shift is
    // 64. Shrinking gives a negative shift.
    const float shift = static_cast<float>(((newSize - oldSize) * 128) / 2);
    for (size_t i = 0; i < m_route.Size(); ++i) {
        m_route[i].position.position.x += shift;
        m_route[i].position.position.z += shift;
    }
}

bool EntityRoute::IsWaypointTooFar(const math::Vector3T<float>& position, int level, const EntityWaypoint& waypoint) {
    if (waypoint.position.level != level) return true;
    // The cast drops the fraction, so a distance of 256.9 still counts as 256 and is not too far.
    const int dx = static_cast<int>(waypoint.position.position.x - position.x);
    const int dz = static_cast<int>(waypoint.position.position.z - position.z);
    return std::abs(dx) > 256 || std::abs(dz) > 256;
}

void EntityRoute::RenderDebug(const game::CoordFine& current, const game::HeightMap& heightMap,
                              const game::LinkMap& linkMap, uint32_t colour) const {
    RenderPath(current, false, heightMap, linkMap, colour);
}

void EntityRoute::RenderPath(const game::CoordFine& start, bool crossAtStart, const game::HeightMap& heightMap,
                             const game::LinkMap& linkMap, uint32_t colour) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    const DebugDataBasic data(colour, 0);
    const auto onFloor = [&](const game::CoordFine& point) {
        // Only the floor's height is used; the point's own height is ignored.
        const float floor = float(game::Entity::GetFloorHeightAtCoord(point, heightMap, &linkMap, true));
        return math::Vector3T<float>(point.position.x, floor, point.position.z);
    };
    const auto cross = [&](const math::Vector3T<float>& at) {
        constexpr float HALF = 32.0f;
        collector->AddLine(at + math::Vector3T<float>(-HALF, 0.0f, -HALF), at + math::Vector3T<float>(HALF, 0.0f, HALF),
                           data);
        collector->AddLine(at + math::Vector3T<float>(HALF, 0.0f, -HALF), at + math::Vector3T<float>(-HALF, 0.0f, HALF),
                           data);
    };
    // Each line starts where the previous one ended, the first at the start position. An empty
    // route draws no lines, only the start's X if asked for.
    math::Vector3T<float> previous = onFloor(start);
    if (crossAtStart) cross(previous);
    for (size_t i = 0; i < m_route.Size(); ++i) {
        const math::Vector3T<float> point = onFloor(m_route[i].position);
        cross(point);
        collector->AddLine(previous, point, data);
        previous = point;
    }
}

}  // namespace tvk
