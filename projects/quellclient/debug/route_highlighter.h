#pragma once
// A developer aid that marks on the ground, tile by tile, the walk the route
// finder would take from a start tile to a destination: the route's turning
// points come from the route finder, each leg between them is walked one
// tile at a time by the classic step rules against the collision map, and
// every tile walked becomes a tile highlight on channel 31, kept out of the
// highlight files. At most 50 tiles are held; the walk stops at the 50th.
// Logic thread only.
#include <array>
#include <cstdint>

namespace tvk::quellmark {

namespace highlight {
class HighlightManager;
}
namespace movement {
class CollisionMap;
}

class RouteHighlighter {
public:
    static constexpr int32_t MAX_POINTS = 50;
    static constexpr uint32_t CHANNEL = 31;

    // Configures the tile channel: colour 0xFFFF, outline width 3, fill
    // alpha 128, tile outline and tile fill.
    explicit RouteHighlighter(highlight::HighlightManager& manager);
    ~RouteHighlighter() = default;
    RouteHighlighter(const RouteHighlighter&) = delete;
    RouteHighlighter& operator=(const RouteHighlighter&) = delete;

    // Replaces the route by the one from the start to the destination;
    // tiles are the collision map's, base the world tile of its origin.
    // False when the route finder gives no turning point.
    bool HighlightRoute(int32_t level, int32_t destX, int32_t destZ, int32_t startX, int32_t startZ, int32_t baseX,
                        int32_t baseZ, const movement::CollisionMap& map);
    // Walks one leg from (x, z) and highlights its tiles; a blocked leg
    // clears the whole route.
    void HighlightRoute(int32_t toX, int32_t toZ, int32_t x, int32_t z, int32_t baseX, int32_t baseZ,
                        const movement::CollisionMap& map);
    // World tiles on the route's level.
    void AddRoutePoint(int32_t worldX, int32_t worldZ);
    void PopRoutePoint();
    void ClearRoute();
    bool Empty() const { return m_count == 0; }
    int32_t GetCount() const { return m_count; }
    // The route's first point is this world tile.
    bool FoundDestination(int32_t worldX, int32_t worldZ) const {
        return m_count > 0 && m_routeX[0] == worldX && m_routeZ[0] == worldZ;
    }

    bool m_enabled = false;

private:
    highlight::HighlightManager& m_highlightManager;
    std::array<int32_t, MAX_POINTS> m_routeX {};
    std::array<int32_t, MAX_POINTS> m_routeZ {};
    int32_t m_level = 0;
    int32_t m_count = 0;
    uint32_t m_channel = CHANNEL;
    uint16_t m_outlineWidth = 3;
    uint8_t m_fillAlpha = 128;
};

}  // namespace tvk::quellmark
