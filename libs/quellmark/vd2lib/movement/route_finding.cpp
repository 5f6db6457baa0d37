/*
 * Finds a walking route by breadth-first search and returns it as turning points. FindRoute clears
 * the maps, runs the search for the mover's size and, if that fails and the caller allows it, lets
 * FindAlternative choose an end tile from the distances the search left behind. It then follows
 * the direction codes back from m_routeX, m_routeZ to the start and writes the points out in
 * reverse. The back-walk reuses the search queue's arrays, so two calls must not overlap.
 */
#include "quellmark/vd2lib/movement/route_finding.h"

#include <algorithm>

#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark::movement {

std::array<std::array<int32_t, RouteFinding::WINDOW>, RouteFinding::WINDOW> RouteFinding::m_dirMap{};
std::array<std::array<int32_t, RouteFinding::WINDOW>, RouteFinding::WINDOW> RouteFinding::m_distMap{};
std::array<int32_t, RouteFinding::QUEUE> RouteFinding::m_listx{};
std::array<int32_t, RouteFinding::QUEUE> RouteFinding::m_listz{};
int32_t RouteFinding::m_routeX = 0;
int32_t RouteFinding::m_routeZ = 0;

namespace {

using CM = CollisionMap;

// The eight steps in the order they are tried, with the code each stores.
constexpr int kStepX[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
constexpr int kStepZ[8] = {0, 0, -1, 1, -1, -1, 1, 1};
// Each code names the way back, the opposite of its step: southwest (-1, -1) stores 3, which is
// BACK_NORTH + BACK_EAST. FindRoute tests the bits to undo the step.
constexpr int32_t kCode[8] = {2, 8, 1, 4, 3, 9, 6, 12};
// These values index the three tables above, so the orders must stay the same.
enum Step { WEST, EAST, SOUTH, NORTH, SOUTHWEST, SOUTHEAST, NORTHWEST, NORTHEAST };

bool Open(const CollisionMap& c, int32_t x, int32_t z, int32_t mask) { return (c.GetFlags(x, z) & mask) == 0; }

// A one-tile mover: the tile stepped into, and for a diagonal both tiles
// beside the corner.
bool CanStepSize1(const CollisionMap& c, int step, int32_t x, int32_t z) {
    switch (step) {
        case WEST: return Open(c, x - 1, z, CM::BLOCK_MOVE_WEST);
        case EAST: return Open(c, x + 1, z, CM::BLOCK_MOVE_EAST);
        case SOUTH: return Open(c, x, z - 1, CM::BLOCK_MOVE_SOUTH);
        case NORTH: return Open(c, x, z + 1, CM::BLOCK_MOVE_NORTH);
        case SOUTHWEST:
            return Open(c, x - 1, z - 1, CM::BLOCK_MOVE_SOUTHWEST) && Open(c, x - 1, z, CM::BLOCK_MOVE_WEST) &&
                   Open(c, x, z - 1, CM::BLOCK_MOVE_SOUTH);
        case SOUTHEAST:
            return Open(c, x + 1, z - 1, CM::BLOCK_MOVE_SOUTHEAST) && Open(c, x + 1, z, CM::BLOCK_MOVE_EAST) &&
                   Open(c, x, z - 1, CM::BLOCK_MOVE_SOUTH);
        case NORTHWEST:
            return Open(c, x - 1, z + 1, CM::BLOCK_MOVE_NORTHWEST) && Open(c, x - 1, z, CM::BLOCK_MOVE_WEST) &&
                   Open(c, x, z + 1, CM::BLOCK_MOVE_NORTH);
        default:
            return Open(c, x + 1, z + 1, CM::BLOCK_MOVE_NORTHEAST) && Open(c, x + 1, z, CM::BLOCK_MOVE_EAST) &&
                   Open(c, x, z + 1, CM::BLOCK_MOVE_NORTH);
    }
}

// A mover of n x n tiles (n >= 2): the whole leading edge, its two end
// tiles with the corner masks and the tiles between with the edge masks.
bool CanStepBig(const CollisionMap& c, int32_t n, int step, int32_t x, int32_t z) {
    // x, z is the footprint's tile with the lowest coordinates, so the tiles beyond its edges lie
    // at - 1 on the west and south and at + n on the east and north.
    switch (step) {
        case WEST:
            if (!Open(c, x - 1, z, CM::BLOCK_MOVE_SOUTHWEST) || !Open(c, x - 1, z + n - 1, CM::BLOCK_MOVE_NORTHWEST))
                return false;
            // For n = 2 the two end tiles are the whole edge and the loop does not run; for n = 3
            // it tests z + 1 alone.
            for (int32_t k = 1; k < n - 1; ++k)
                if (!Open(c, x - 1, z + k, CM::BLOCK_MOVE_WEST_EDGE)) return false;
            return true;
        case EAST:
            if (!Open(c, x + n, z, CM::BLOCK_MOVE_SOUTHEAST) || !Open(c, x + n, z + n - 1, CM::BLOCK_MOVE_NORTHEAST))
                return false;
            for (int32_t k = 1; k < n - 1; ++k)
                if (!Open(c, x + n, z + k, CM::BLOCK_MOVE_EAST_EDGE)) return false;
            return true;
        case SOUTH:
            if (!Open(c, x, z - 1, CM::BLOCK_MOVE_SOUTHWEST) || !Open(c, x + n - 1, z - 1, CM::BLOCK_MOVE_SOUTHEAST))
                return false;
            for (int32_t k = 1; k < n - 1; ++k)
                if (!Open(c, x + k, z - 1, CM::BLOCK_MOVE_SOUTH_EDGE)) return false;
            return true;
        case NORTH:
            if (!Open(c, x, z + n, CM::BLOCK_MOVE_NORTHWEST) || !Open(c, x + n - 1, z + n, CM::BLOCK_MOVE_NORTHEAST))
                return false;
            for (int32_t k = 1; k < n - 1; ++k)
                if (!Open(c, x + k, z + n, CM::BLOCK_MOVE_NORTH_EDGE)) return false;
            return true;
        case SOUTHWEST:
            if (!Open(c, x - 1, z - 1, CM::BLOCK_MOVE_SOUTHWEST)) return false;
            // The moved footprint enters 2n - 1 tiles: the corner and n - 1 along each side. For n
            // = 3 the row z - 1 is tested at x and x + 1; x + 2 is left out because the mover
            // leaves that column.
            for (int32_t k = 0; k <= n - 2; ++k)
                if (!Open(c, x + k, z - 1, CM::BLOCK_MOVE_SOUTH_EDGE) || !Open(c, x - 1, z + k, CM::BLOCK_MOVE_WEST_EDGE))
                    return false;
            return true;
        case SOUTHEAST:
            if (!Open(c, x + n, z - 1, CM::BLOCK_MOVE_SOUTHEAST)) return false;
            for (int32_t k = 1; k <= n - 1; ++k)
                if (!Open(c, x + k, z - 1, CM::BLOCK_MOVE_SOUTH_EDGE) ||
                    !Open(c, x + n, z + k - 1, CM::BLOCK_MOVE_EAST_EDGE))
                    return false;
            return true;
        case NORTHWEST:
            if (!Open(c, x - 1, z + n, CM::BLOCK_MOVE_NORTHWEST)) return false;
            for (int32_t k = 1; k <= n - 1; ++k)
                if (!Open(c, x - 1, z + k, CM::BLOCK_MOVE_WEST_EDGE) ||
                    !Open(c, x + k - 1, z + n, CM::BLOCK_MOVE_NORTH_EDGE))
                    return false;
            return true;
        default:
            if (!Open(c, x + n, z + n, CM::BLOCK_MOVE_NORTHEAST)) return false;
            for (int32_t k = 1; k <= n - 1; ++k)
                if (!Open(c, x + n, z + k, CM::BLOCK_MOVE_EAST_EDGE) || !Open(c, x + k, z + n, CM::BLOCK_MOVE_NORTH_EDGE))
                    return false;
            return true;
    }
}

}  // namespace

// Must run before each search: a direction of 0 means not yet visited, and UNREACHED is above
// ALTERNATIVE_MAX_DISTANCE, so FindAlternative passes over tiles the search did not get to.
void RouteFinding::ClearMaps() {
    for (auto& column : m_dirMap) column.fill(0);
    for (auto& column : m_distMap) column.fill(UNREACHED);
}

template <class CanStep>
bool RouteFinding::Search(int32_t startX, int32_t startZ, int32_t size, const RouteDestination& destination,
                          const CollisionMap& collision, CanStep&& canStep) {
    const int32_t baseX = startX - HALF_WINDOW, baseZ = startZ - HALF_WINDOW;
    m_dirMap[HALF_WINDOW][HALF_WINDOW] = START;
    m_distMap[HALF_WINDOW][HALF_WINDOW] = 0;
    int read = 0, write = 0;
    m_listx[size_t(write)] = startX;
    m_listz[size_t(write)] = startZ;
    // The mask wraps the index from 4095 to 0, which works because QUEUE is a power of two.
    write = (write + 1) & (QUEUE - 1);
    // A footprint of `size` tiles must stay inside the window.
    const int32_t lastCell = WINDOW - size;
    int32_t x = startX, z = startZ;
    while (read != write) {
        x = m_listx[size_t(read)];
        z = m_listz[size_t(read)];
        read = (read + 1) & (QUEUE - 1);
        // Recorded before the arrival test, so a successful search leaves its end tile here for
        // FindRoute.
        m_routeX = x;
        m_routeZ = z;
        if (destination.HasArrived(size, x, z, &collision)) return true;
        const int32_t cx = x - baseX, cz = z - baseZ;
        const int32_t next = m_distMap[size_t(cx)][size_t(cz)] + 1;
        for (int step = 0; step < 8; ++step) {
            const int32_t nx = cx + kStepX[step], nz = cz + kStepZ[step];
            // The cell is the footprint's lowest tile: with size 3 the last one allowed is 125,
            // covering 125 to 127.
            if (nx < 0 || nz < 0 || nx > lastCell || nz > lastCell) continue;
            // Tiles are marked when queued, and the queue runs in order of distance, so the first
            // step to reach a tile belongs to a shortest way and later ones are skipped.
            if (m_dirMap[size_t(nx)][size_t(nz)] != 0) continue;
            if (!canStep(step, x, z)) continue;
            m_listx[size_t(write)] = x + kStepX[step];
            m_listz[size_t(write)] = z + kStepZ[step];
            write = (write + 1) & (QUEUE - 1);
            m_dirMap[size_t(nx)][size_t(nz)] = kCode[step];
            m_distMap[size_t(nx)][size_t(nz)] = next;
        }
    }
    // m_routeX, m_routeZ now hold just the last tile examined; the maps keep the distances
    // FindAlternative needs.
    return false;
}

bool RouteFinding::RouteFindSize1(int32_t startX, int32_t startZ, const RouteDestination& destination,
                                  const CollisionMap& collision) {
    return Search(startX, startZ, 1, destination, collision,
                  [&](int step, int32_t x, int32_t z) { return CanStepSize1(collision, step, x, z); });
}

bool RouteFinding::RouteFindSize2(int32_t startX, int32_t startZ, const RouteDestination& destination,
                                  const CollisionMap& collision) {
    return Search(startX, startZ, 2, destination, collision,
                  [&](int step, int32_t x, int32_t z) { return CanStepBig(collision, 2, step, x, z); });
}

bool RouteFinding::RouteFindBig(int32_t startX, int32_t startZ, int32_t size, const RouteDestination& destination,
                                const CollisionMap& collision) {
    return Search(startX, startZ, size, destination, collision,
                  [&](int step, int32_t x, int32_t z) { return CanStepBig(collision, size, step, x, z); });
}

bool RouteFinding::FindAlternative(int32_t startX, int32_t startZ, const RouteDestination& destination) {
    const int32_t baseX = startX - HALF_WINDOW, baseZ = startZ - HALF_WINDOW;
    const int32_t dx0 = destination.m_x, dz0 = destination.m_z;
    const int32_t dx1 = dx0 + destination.m_width, dz1 = dz0 + destination.m_length;
    int64_t bestCost = -1;
    int32_t bestDistance = 0;
    // The square is centred on the destination's lowest corner whatever its size: for a
    // destination at x = 20 it spans 10 to 30.
    for (int32_t x = dx0 - ALTERNATIVE_RANGE; x <= dx0 + ALTERNATIVE_RANGE; ++x) {
        for (int32_t z = dz0 - ALTERNATIVE_RANGE; z <= dz0 + ALTERNATIVE_RANGE; ++z) {
            const int32_t cx = x - baseX, cz = z - baseZ;
            if (cx < 0 || cz < 0 || cx >= WINDOW || cz >= WINDOW) continue;
            const int32_t distance = m_distMap[size_t(cx)][size_t(cz)];
            if (distance > ALTERNATIVE_MAX_DISTANCE) continue;
            // Gap to the nearest destination tile, 0 within its span. With dx0 = 10 and a width of
            // 2, x = 8 gives 2, x = 11 gives 0 and x = 12 gives 1.
            const int64_t gx = x < dx0 ? dx0 - x : x >= dx1 ? x - dx1 + 1 : 0;
            const int64_t gz = z < dz0 ? dz0 - z : z >= dz1 ? z - dz1 + 1 : 0;
            const int64_t cost = gx * gx + gz * gz;
            // The smallest squared gap wins, then the shorter walk; on a full tie the tile scanned
            // first stays. bestCost is -1 until a tile qualifies.
            if (bestCost < 0 || cost < bestCost || (cost == bestCost && distance < bestDistance)) {
                bestCost = cost;
                bestDistance = distance;
                m_routeX = x;
                m_routeZ = z;
            }
        }
    }
    return bestCost >= 0;
}

int RouteFinding::FindRoute(int32_t startX, int32_t startZ, int32_t size, const RouteDestination& destination,
                            const CollisionMap& collision, bool allowAlternative, int32_t* routeX, int32_t* routeZ) {
    ClearMaps();
    bool found = false;
    if (size <= 1)
        found = RouteFindSize1(startX, startZ, destination, collision);
    else if (size == 2)
        found = RouteFindSize2(startX, startZ, destination, collision);
    else
        found = RouteFindBig(startX, startZ, size, destination, collision);
    // On -1 routeX and routeZ are left untouched.
    if (!found && (!allowAlternative || !FindAlternative(startX, startZ, destination))) return -1;

    const int32_t endX = m_routeX, endZ = m_routeZ;
    if (endX == startX && endZ == startZ) {
        routeX[0] = endX;
        routeZ[0] = endZ;
        return 0;
    }
    // Back from the end along the stored steps, keeping the end and every
    // tile where the direction changes.
    const int32_t baseX = startX - HALF_WINDOW, baseZ = startZ - HALF_WINDOW;
    int count = 0;
    // The search is over, so its queue arrays are free to hold the points, end first.
    m_listx[size_t(count)] = endX;
    m_listz[size_t(count)] = endZ;
    ++count;
    int32_t x = endX, z = endZ;
    // Starting from the end tile's own code keeps the end from being stored twice.
    int32_t previous = m_dirMap[size_t(x - baseX)][size_t(z - baseZ)];
    while ((x != startX || z != startZ) && count < QUEUE) {
        const int32_t dir = m_dirMap[size_t(x - baseX)][size_t(z - baseZ)];
        if (dir == 0 || dir == START) break;  // never on a tile the search reached
        // From (10, 10) to (13, 11) on open ground, with no other tile counting as arrival, the
        // stored steps are east, east, northeast. Walking back, the code changes from 12 to 8 at
        // (12, 10), so the output is (12, 10), (13, 11); the start itself is not stored.
        if (dir != previous) {
            m_listx[size_t(count)] = x;
            m_listz[size_t(count)] = z;
            ++count;
            previous = dir;
        }
        if (dir & BACK_EAST) ++x;
        if (dir & BACK_WEST) --x;
        if (dir & BACK_NORTH) ++z;
        if (dir & BACK_SOUTH) --z;
    }
    // With 60 points the output is indexes 59 down to 10: the 50 nearest the start, and the route
    // stops short of its end.
    const int written = std::min(count, MAX_POINTS);
    for (int i = 0; i < written; ++i) {
        routeX[i] = m_listx[size_t(count - 1 - i)];
        routeZ[i] = m_listz[size_t(count - 1 - i)];
    }
    return written;
}

}  // namespace tvk::quellmark::movement
