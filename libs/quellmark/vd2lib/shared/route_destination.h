#pragma once
// Where the route finder is heading: a rectangle of tiles in scene-local
// coordinates, and the test that a reached tile counts as arrived. The exact
// destination arrives only on its own tile, whatever the mover's size.
#include <cstdint>

namespace tvk::quellmark::movement {

class CollisionMap;

class RouteDestination {
public:
    RouteDestination() = default;
    RouteDestination(int32_t x, int32_t z, int32_t width, int32_t length) : m_x(x), m_z(z), m_width(width), m_length(length) {}
    virtual ~RouteDestination() = default;
    RouteDestination(const RouteDestination&) = default;
    RouteDestination& operator=(const RouteDestination&) = default;

    virtual bool HasArrived(int32_t size, int32_t x, int32_t z, const CollisionMap* collision) const = 0;

    int32_t m_x = 0;
    int32_t m_z = 0;
    int32_t m_width = 0;
    int32_t m_length = 0;
};

class ExactTileDestination : public RouteDestination {
public:
    using RouteDestination::RouteDestination;
    bool HasArrived(int32_t, int32_t x, int32_t z, const CollisionMap*) const override { return x == m_x && z == m_z; }
};

}  // namespace tvk::quellmark::movement
