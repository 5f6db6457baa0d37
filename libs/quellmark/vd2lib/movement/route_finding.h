#pragma once
// The route of a mover over one level's collision map: a breadth-first
// search with eight-way steps over a 128 x 128 window centred on the start,
// for movers of one tile, two tiles or larger squares, falling back (when
// asked) to the reachable tile nearest the destination. The result is at
// most 50 turning points, nearest the start first. All state is static: one
// search at a time, on the logic thread; the maps keep their contents until
// the next search.
#include <array>
#include <cstdint>

#include "quellmark/vd2lib/shared/route_destination.h"

namespace tvk::quellmark::movement {

class CollisionMap;

class RouteFinding {
public:
    static constexpr int WINDOW = 128;
    static constexpr int HALF_WINDOW = 64;
    static constexpr int QUEUE = 4096;
    static constexpr int MAX_POINTS = 50;
    static constexpr int32_t UNREACHED = 99999999;
    static constexpr int32_t START = 99;
    // Furthest the fallback looks around the destination, and the longest
    // walk it accepts.
    static constexpr int ALTERNATIVE_RANGE = 10;
    static constexpr int32_t ALTERNATIVE_MAX_DISTANCE = 99;

    // Direction codes: how to step back towards the start.
    static constexpr int32_t BACK_NORTH = 1;
    static constexpr int32_t BACK_EAST = 2;
    static constexpr int32_t BACK_SOUTH = 4;
    static constexpr int32_t BACK_WEST = 8;

    // The number of turning points written to routeX and routeZ (arrays of
    // MAX_POINTS), 0 when the mover already stands on the end tile (which is
    // then in routeX[0], routeZ[0]), or -1 when there is no route.
    static int FindRoute(int32_t startX, int32_t startZ, int32_t size, const RouteDestination& destination,
                         const CollisionMap& collision, bool allowAlternative, int32_t* routeX, int32_t* routeZ);

    // The searches: whether the destination was reached; the tile where the
    // search stopped is left in m_routeX, m_routeZ. FindRoute clears the
    // maps before calling them.
    static bool RouteFindSize1(int32_t startX, int32_t startZ, const RouteDestination& destination,
                               const CollisionMap& collision);
    static bool RouteFindSize2(int32_t startX, int32_t startZ, const RouteDestination& destination,
                               const CollisionMap& collision);
    static bool RouteFindBig(int32_t startX, int32_t startZ, int32_t size, const RouteDestination& destination,
                             const CollisionMap& collision);

    // Direction code and distance of a window cell; [x][z].
    static std::array<std::array<int32_t, WINDOW>, WINDOW> m_dirMap;
    static std::array<std::array<int32_t, WINDOW>, WINDOW> m_distMap;
    // The search queue, afterwards the turning points.
    static std::array<int32_t, QUEUE> m_listx;
    static std::array<int32_t, QUEUE> m_listz;
    static int32_t m_routeX;
    static int32_t m_routeZ;

private:
    static void ClearMaps();
    template <class CanStep>
    static bool Search(int32_t startX, int32_t startZ, int32_t size, const RouteDestination& destination,
                       const CollisionMap& collision, CanStep&& canStep);
    static bool FindAlternative(int32_t startX, int32_t startZ, const RouteDestination& destination);
};

}  // namespace tvk::quellmark::movement
