/*
 * Implements the four kinds of sub-area, each of which shifts a source rectangle of tiles onto a
 * target rectangle. Create picks the class from the stored type, Unpack reads the levels and the
 * fields of that kind, and SetTileBounds then turns those fields into two tile rectangles.
 * Containment, conversion and bounding use only these rectangles, so they are written once in the
 * base class. The square kinds expand into map square pieces and the zone kinds into zone pieces.
 */
#include "quellmark/vd2lib/worldmap/worldmap_subarea.h"

#include "quellmark/vd2lib/worldmap/worldmap_area_metadata.h"

namespace tvk::quellmark::vd2lib::worldmap {

namespace {

// A square is 64 tiles a side and a zone 8, so a square holds 8 by 8 zones.
constexpr int32_t SQUARE_TILES = 64;
constexpr int32_t ZONE_TILES = 8;

// The maximum is the last tile of the last square, as TileRect includes both ends: squares 50 to
// 51 give tiles 3200 to 51 * 64 + 63 = 3327.
TileRect SquareRect(int32_t minX, int32_t minZ, int32_t maxX, int32_t maxZ) {
    return {minX * SQUARE_TILES, minZ * SQUARE_TILES, maxX * SQUARE_TILES + SQUARE_TILES - 1,
            maxZ * SQUARE_TILES + SQUARE_TILES - 1};
}

// Zone numbers count from the square's own corner. Square 50 with zones 2 to 3 gives tiles 3200 +
// 16 = 3216 to 3200 + 24 + 7 = 3231.
TileRect ZoneRect(int32_t squareX, int32_t zoneMinX, int32_t zoneMaxX, int32_t squareZ, int32_t zoneMinZ,
                  int32_t zoneMaxZ) {
    return {squareX * SQUARE_TILES + zoneMinX * ZONE_TILES, squareZ * SQUARE_TILES + zoneMinZ * ZONE_TILES,
            squareX * SQUARE_TILES + zoneMaxX * ZONE_TILES + ZONE_TILES - 1,
            squareZ * SQUARE_TILES + zoneMaxZ * ZONE_TILES + ZONE_TILES - 1};
}

// The square kinds store only map square coordinates, two bytes each.
template <size_t Count>
class WorldmapSubareaSquares : public WorldmapSubarea {
public:
    void PackFields(Packet& p) const override {
        for (int32_t v : m_squares) p.p2(v);
    }
    void UnpackFields(PacketView& p) override {
        for (int32_t& v : m_squares) v = p.g2();
    }

protected:
    // The meaning of each position is set by the derived kind, and the array is stored in index
    // order, so reordering it changes the packet layout.
    int32_t m_squares[Count] = {};
};

// A rectangle of map squares onto one of the same size: source x min, z
// min, x max, z max, then the target's in that order.
class WorldmapSubareaSquareArea final : public WorldmapSubareaSquares<8> {
public:
    int32_t GetType() const override { return SQUARE_AREA; }
    // Walks the target rectangle and subtracts the shift to find each source. With source from 50
    // and target 10 to 12, dx is -40 and target 10 comes from 50. The source's stored maximum
    // plays no part here, only in the tile bounds.
    std::vector<MapSquarePtr> GetSquares() const override {
        std::vector<MapSquarePtr> out;
        const int32_t dx = m_squares[4] - m_squares[0];
        const int32_t dz = m_squares[5] - m_squares[1];
        for (int32_t x = m_squares[4]; x <= m_squares[6]; ++x)
            for (int32_t z = m_squares[5]; z <= m_squares[7]; ++z)
                out.push_back(tvk::make_shared<MapSquareData>(m_firstLevel, m_levelCount, x - dx, z - dz, x, z));
        return out;
    }

protected:
    void SetTileBounds() override {
        m_source = SquareRect(m_squares[0], m_squares[1], m_squares[2], m_squares[3]);
        m_target = SquareRect(m_squares[4], m_squares[5], m_squares[6], m_squares[7]);
    }
};

// One map square onto one map square: source x, z, target x, z.
class WorldmapSubareaSquare final : public WorldmapSubareaSquares<4> {
public:
    int32_t GetType() const override { return SQUARE; }
    std::vector<MapSquarePtr> GetSquares() const override {
        return {tvk::make_shared<MapSquareData>(m_firstLevel, m_levelCount, m_squares[0], m_squares[1], m_squares[2],
                                                m_squares[3])};
    }

protected:
    void SetTileBounds() override {
        m_source = SquareRect(m_squares[0], m_squares[1], m_squares[0], m_squares[1]);
        m_target = SquareRect(m_squares[2], m_squares[3], m_squares[2], m_squares[3]);
    }
};

// A rectangle of zones inside one square onto one as large inside another.
// The single-zone kind is the rectangle of one zone, stored with one zone
// coordinate an axis instead of a first and a last.
template <int32_t Kind, bool Ranged>
class WorldmapSubareaZones final : public WorldmapSubarea {
public:
    int32_t GetType() const override { return Kind; }
    // Steps through target zones and carries the same distance over to the source: with source
    // minimum 2 and target minimum 5, target zone 6 comes from source zone 3.
    std::vector<MapZonePtr> GetZones() const override {
        std::vector<MapZonePtr> out;
        const Side& s = m_sides[0];
        const Side& t = m_sides[1];
        for (int32_t x = t.zoneMinX; x <= t.zoneMaxX; ++x)
            for (int32_t z = t.zoneMinZ; z <= t.zoneMaxZ; ++z)
                out.push_back(tvk::make_shared<MapZoneData>(m_firstLevel, m_levelCount, s.squareX, s.squareZ,
                                                            s.zoneMinX + x - t.zoneMinX, s.zoneMinZ + z - t.zoneMinZ,
                                                            t.squareX, t.squareZ, x, z));
        return out;
    }
    // Each side takes 8 bytes when ranged and 6 otherwise, source before target. UnpackFields has
    // to read in exactly this order.
    void PackFields(Packet& p) const override {
        for (const Side& s : m_sides) {
            p.p2(s.squareX);
            p.p1(s.zoneMinX);
            if constexpr (Ranged) p.p1(s.zoneMaxX);
            p.p2(s.squareZ);
            p.p1(s.zoneMinZ);
            if constexpr (Ranged) p.p1(s.zoneMaxZ);
        }
    }
    void UnpackFields(PacketView& p) override {
        for (Side& s : m_sides) {
            s.squareX = p.g2();
            s.zoneMinX = p.g1();
            // The single-zone kind stores no last zone, so the first is copied; the loops and tile
            // bounds then work unchanged for both kinds.
            s.zoneMaxX = Ranged ? p.g1() : s.zoneMinX;
            s.squareZ = p.g2();
            s.zoneMinZ = p.g1();
            s.zoneMaxZ = Ranged ? p.g1() : s.zoneMinZ;
        }
    }

protected:
    void SetTileBounds() override {
        const Side& s = m_sides[0];
        const Side& t = m_sides[1];
        m_source = ZoneRect(s.squareX, s.zoneMinX, s.zoneMaxX, s.squareZ, s.zoneMinZ, s.zoneMaxZ);
        m_target = ZoneRect(t.squareX, t.zoneMinX, t.zoneMaxX, t.squareZ, t.zoneMinZ, t.zoneMaxZ);
    }

private:
    struct Side {
        int32_t squareX = 0, zoneMinX = 0, zoneMaxX = 0, squareZ = 0, zoneMinZ = 0, zoneMaxZ = 0;
    };
    Side m_sides[2];  // source, target
};

using WorldmapSubareaZoneArea = WorldmapSubareaZones<WorldmapSubarea::ZONE_AREA, true>;
using WorldmapSubareaZone = WorldmapSubareaZones<WorldmapSubarea::ZONE, false>;

}  // namespace

// The numbers are part of the stored format, since Pack writes them. The new piece is still blank
// and needs Unpack before use, and callers must test for null first.
std::unique_ptr<WorldmapSubarea> WorldmapSubarea::Create(int32_t type) {
    switch (type) {
        case SQUARE_AREA: return std::make_unique<WorldmapSubareaSquareArea>();
        case SQUARE: return std::make_unique<WorldmapSubareaSquare>();
        case ZONE_AREA: return std::make_unique<WorldmapSubareaZoneArea>();
        case ZONE: return std::make_unique<WorldmapSubareaZone>();
        default: return nullptr;
    }
}

// Only ever widens, so the order of the pieces does not matter. Target tiles 3216 to 3231 lie in
// square 50, which counts whole even though the piece fills a part. Call it after Unpack: the
// blank rectangle starts at tile 0 and would pull the minimum down to square 0.
void WorldmapSubarea::CalcBounding(WorldmapAreaMetadata& area) const {
    const int32_t minX = m_target.minX / SQUARE_TILES;
    const int32_t minZ = m_target.minZ / SQUARE_TILES;
    const int32_t maxX = m_target.maxX / SQUARE_TILES;
    const int32_t maxZ = m_target.maxZ / SQUARE_TILES;
    if (minX < area.GetMinMapX()) area.SetMinMapX(minX);
    if (maxX > area.GetMaxMapX()) area.SetMaxMapX(maxX);
    if (minZ < area.GetMinMapZ()) area.SetMinMapZ(minZ);
    if (maxZ > area.GetMaxMapZ()) area.SetMaxMapZ(maxZ);
}

// Writes the type first, whereas Unpack does not read it back: the type has to be known beforehand
// to choose the class through Create.
void WorldmapSubarea::Pack(Packet& packet) const {
    packet.p1(GetType());
    packet.p1(m_firstLevel);
    packet.p1(m_levelCount);
    PackFields(packet);
}

void WorldmapSubarea::Unpack(PacketView& packet) {
    m_firstLevel = packet.g1();
    m_levelCount = packet.g1();
    UnpackFields(packet);
    // Has to come last, as it works from the fields just read. Without it the rectangles stay
    // empty and no tile is ever found.
    SetTileBounds();
}

// The level range leaves out its end: first level 1 with a count of 2 holds levels 1 and 2, and a
// count of 0 holds none.
bool WorldmapSubarea::ContainsSourceTile(int32_t level, int32_t x, int32_t z) const {
    return level >= m_firstLevel && level < m_firstLevel + m_levelCount && m_source.Contains(x, z);
}

std::optional<std::pair<int32_t, int32_t>> WorldmapSubarea::SourceToTargetTile(int32_t level, int32_t x,
                                                                               int32_t z) const {
    if (!ContainsSourceTile(level, x, z)) return std::nullopt;
    // Keeps the distance from the corner: with source corner 3200 and target corner 640, tile 3210
    // becomes 650. The level is dropped, as the map plane is flat.
    return std::make_pair(x + m_target.minX - m_source.minX, z + m_target.minZ - m_source.minZ);
}

CoordGrid WorldmapSubarea::TargetToSourceTile(int32_t x, int32_t z) const {
    if (!ContainsTargetTile(x, z)) return CoordGrid::CoordGridNull;
    // All levels of the piece share one target tile, so the way back cannot recover the level and
    // gives the first: from first level 1, a tile on level 2 returns as level 1.
    return CoordGrid(m_firstLevel, x + m_source.minX - m_target.minX, z + m_source.minZ - m_target.minZ);
}

}  // namespace tvk::quellmark::vd2lib::worldmap
