/*
 * Turns a route into highlighted tiles and remembers them so that they can be removed again. The
 * public route call clears the old tiles, asks the route finder for turning points and walks each
 * leg from where the last one ended. Each step passes through AddRoutePoint, which stores the
 * world tile and adds its highlight. Removal runs from the newest point back and rebuilds each
 * coordinate from the stored tile and m_level.
 */
#include "quellclient/debug/route_highlighter.h"

#include "quellclient/highlighting/highlight_manager.h"
#include "quellmark/vd2lib/movement/collision_map.h"
#include "quellmark/vd2lib/movement/route_finding.h"
#include "quellmark/vd2lib/shared/route_destination.h"

namespace tvk::quellmark {

namespace {

// The step masks of the walk: the collision map's movement masks with bit
// 0x80000 as well, so a tile that bit blocks is walked round, not through.
constexpr int32_t STEP_EAST = 0x12C0180;
constexpr int32_t STEP_WEST = 0x12C0108;
constexpr int32_t STEP_NORTH = 0x12C0120;
constexpr int32_t STEP_SOUTH = 0x12C0102;
// Each diagonal mask joins its two straight masks and adds one bit: 0x12C0120 with 0x12C0180 is
// 0x12C01A0, and 0x40 more gives this value.
constexpr int32_t STEP_NORTHEAST = 0x12C01E0;
constexpr int32_t STEP_SOUTHEAST = 0x12C0183;
constexpr int32_t STEP_NORTHWEST = 0x12C0138;
constexpr int32_t STEP_SOUTHWEST = 0x12C010E;

}  // namespace

RouteHighlighter::RouteHighlighter(highlight::HighlightManager& manager) : m_highlightManager(manager) {
    // Colour and width belong to the channel, so adding a tile later names only the channel.
    m_highlightManager.ConfigureChannel(highlight::TILE, int32_t(m_channel), 0xFFFF, m_outlineWidth, m_fillAlpha,
                                        dash3d::EntityHighlight::TILE_OUTLINE | dash3d::EntityHighlight::TILE_FILL);
}

bool RouteHighlighter::HighlightRoute(int32_t level, int32_t destX, int32_t destZ, int32_t startX, int32_t startZ,
                                      int32_t baseX, int32_t baseZ, const movement::CollisionMap& map) {
    // Must come before m_level changes, because the removal builds its coordinates from the level
    // the old tiles were added on.
    if (!Empty()) ClearRoute();
    m_level = level;
    const movement::ExactTileDestination destination(destX, destZ, 1, 1);
    std::array<int32_t, movement::RouteFinding::MAX_POINTS> xs {};
    std::array<int32_t, movement::RouteFinding::MAX_POINTS> zs {};
    const int n = movement::RouteFinding::FindRoute(startX, startZ, 1, destination, map, true, xs.data(), zs.data());
    int32_t x = startX;
    int32_t z = startZ;
    for (int i = 0; i < n; ++i) {
        HighlightRoute(xs[size_t(i)], zs[size_t(i)], x, z, baseX, baseZ, map);
        x = xs[size_t(i)];
        z = zs[size_t(i)];
    }
    return n > 0;
}

void RouteHighlighter::HighlightRoute(int32_t toX, int32_t toZ, int32_t x, int32_t z, int32_t baseX, int32_t baseZ,
                                      const movement::CollisionMap& map) {
    auto flags = [&](int32_t fx, int32_t fz) { return map.GetFlags(fx, fz); };
    while ((x != toX || z != toZ) && m_count < MAX_POINTS) {
        // The diagonal tests read the straight neighbour of the tile before
        // the x step and the corner tile, as the movement does.
        const int32_t fromX = x;
        // The x direction is tried first, and a diagonal needs the straight x step open too. On
        // open ground (10, 10) to (12, 13) walks (11, 11), (12, 12), (12, 13).
        if (x < toX && (flags(x + 1, z) & STEP_EAST) == 0) {
            ++x;
            if (z < toZ && (flags(fromX, z + 1) & STEP_NORTH) == 0 && (flags(fromX + 1, z + 1) & STEP_NORTHEAST) == 0)
                ++z;
            else if (z > toZ && (flags(fromX, z - 1) & STEP_SOUTH) == 0 &&
                     (flags(fromX + 1, z - 1) & STEP_SOUTHEAST) == 0)
                --z;
        } else if (x > toX && (flags(x - 1, z) & STEP_WEST) == 0) {
            --x;
            if (z < toZ && (flags(fromX, z + 1) & STEP_NORTH) == 0 && (flags(fromX - 1, z + 1) & STEP_NORTHWEST) == 0)
                ++z;
            else if (z > toZ && (flags(fromX, z - 1) & STEP_SOUTH) == 0 &&
                     (flags(fromX - 1, z - 1) & STEP_SOUTHWEST) == 0)
                --z;
        } else if (z < toZ && (flags(x, z + 1) & STEP_NORTH) == 0) {
            ++z;
        } else if (z > toZ && (flags(x, z - 1) & STEP_SOUTH) == 0) {
            --z;
        } else {
            ClearRoute();
            return;
        }
        AddRoutePoint(baseX + x, baseZ + z);
    }
}

void RouteHighlighter::AddRoutePoint(int32_t worldX, int32_t worldZ) {
    if (m_count >= MAX_POINTS) return;
    m_routeX[size_t(m_count)] = worldX;
    m_routeZ[size_t(m_count)] = worldZ;
    ++m_count;
    m_highlightManager.AddTileHighlight(vd2lib::CoordGrid(m_level, worldX, worldZ), int32_t(m_channel), false, true);
}

void RouteHighlighter::PopRoutePoint() {
    if (m_count <= 0) return;
    // Lowered first, so that m_count is the index of the point being removed.
    --m_count;
    m_highlightManager.RemoveTileHighlight(vd2lib::CoordGrid(m_level, m_routeX[size_t(m_count)], m_routeZ[size_t(m_count)]),
                                           int32_t(m_channel), false);
}

void RouteHighlighter::ClearRoute() {
    while (!Empty()) PopRoutePoint();
}

}  // namespace tvk::quellmark
