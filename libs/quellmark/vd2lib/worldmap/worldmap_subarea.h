#pragma once
// One piece of a world-map area: a level range and a rectangle of source
// tiles of the game world (a map square, a rectangle of squares, a zone or a
// rectangle of zones inside one square) placed onto a rectangle of the same
// size on the area's map plane. All four kinds move tiles by one offset, so
// the tests and conversions work on the cached tile rectangles; the kinds
// differ only in how they are stored.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "bytepacking/packet.h"
#include "bytepacking/packet_view.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "quellmark/vd2lib/worldmap/map_square_data.h"
#include "quellmark/vd2lib/worldmap/map_zone_data.h"

namespace tvk::quellmark::vd2lib::worldmap {

class WorldmapAreaMetadata;

// A tile rectangle, both ends inclusive.
struct TileRect {
    int32_t minX = 0;
    int32_t minZ = 0;
    int32_t maxX = -1;
    int32_t maxZ = -1;
    bool Contains(int32_t x, int32_t z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};

class WorldmapSubarea {
public:
    enum Type : int32_t { SQUARE_AREA = 0, SQUARE = 1, ZONE_AREA = 2, ZONE = 3 };

    virtual ~WorldmapSubarea() = default;
    virtual int32_t GetType() const = 0;
    // New pieces for the map squares, or the zones, this one places (target
    // x outer, z inner); the square kinds have no zones, the zone kinds no
    // squares.
    virtual std::vector<MapSquarePtr> GetSquares() const { return {}; }
    virtual std::vector<MapZonePtr> GetZones() const { return {}; }
    // Writes the type byte and the stored fields.
    void Pack(Packet& packet) const;
    // Reads the fields after the type byte; the caller checks the packet.
    void Unpack(PacketView& packet);

    // Widens the area's map-square bounds with this piece's target squares.
    void CalcBounding(WorldmapAreaMetadata& area) const;
    bool ContainsSourceTile(int32_t level, int32_t x, int32_t z) const;
    bool ContainsTargetTile(int32_t x, int32_t z) const { return m_target.Contains(x, z); }
    std::optional<std::pair<int32_t, int32_t>> SourceToTargetTile(int32_t level, int32_t x, int32_t z) const;
    // The unset coordinate when the tile is not on this piece.
    CoordGrid TargetToSourceTile(int32_t x, int32_t z) const;

    int32_t GetFirstLevel() const { return m_firstLevel; }
    int32_t GetLevelCount() const { return m_levelCount; }
    const TileRect& GetSourceTiles() const { return m_source; }
    const TileRect& GetTargetTiles() const { return m_target; }

    // The piece stored next in the packet (its type byte first), or null
    // for an unknown type.
    static std::unique_ptr<WorldmapSubarea> Create(int32_t type);

protected:
    // The fields of the kind, after the levels.
    virtual void PackFields(Packet& packet) const = 0;
    virtual void UnpackFields(PacketView& packet) = 0;
    // Caches the two tile rectangles from the stored fields.
    virtual void SetTileBounds() = 0;

    int32_t m_firstLevel = 0;
    int32_t m_levelCount = 0;
    TileRect m_source;
    TileRect m_target;
};

}  // namespace tvk::quellmark::vd2lib::worldmap
