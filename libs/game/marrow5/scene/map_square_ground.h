#pragma once
// The ground of one map square of the version-7 world (64 x 64 tiles, four
// levels) as this layer's link and height queries see it. The square's
// terrain keeps the grids (corner heights with a border ring, so a
// neighbour can answer for a position one tile past its edge; tile links;
// roof-region ids; the height offsets locations add) and answers through
// TerrainGround, which the engine's terrain implements; this layer cannot
// name it. A square without terrain answers as ground still to come.
#include <array>
#include <cstdint>
#include <vector>

#include "constants/constants.h"
#include "game/marrow5/scene/height_offset.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

// A level's corner heights, [x + 1][z + 1] for tiles -1 to 64.
using RawHeightMap = std::vector<std::vector<int32_t>>;

// What a square's built terrain answers of its ground; local tiles and
// local fine positions (128 a tile, the border ring included).
class TerrainGround {
public:
    virtual ~TerrainGround() = default;
    // A build that found no ground data: flat at 0, every height MISSING.
    virtual bool IsHeightZero() const = 0;
    // -1 off the grids or for a level without them.
    virtual int GetTileLink(int level, int x, int z) const = 0;
    virtual int GetRemoveRoofID(int level, int x, int z) const = 0;
    virtual const DataStatus* GetFineHeight(int& out, int level, int fineX, int fineZ, bool water,
                                            HeightOffsetType type) const = 0;
    virtual int32_t GetFineWaterDepth(int level, int fineX, int fineZ) const = 0;
    // Null where the level (or the square's water) has no grid.
    virtual const RawHeightMap* GetRawHeightMap(int level) const = 0;
    virtual const RawHeightMap* GetRawWaterHeights() const = 0;
    virtual void AddLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                         int offsetModel) = 0;
    virtual void RemoveLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                            int offsetModel) = 0;
    virtual int GetLocationHeightOffset(int level, int x, int z, HeightOffsetType type) const = 0;
};

class MapSquareGround {
public:
    static constexpr int LEVELS = 4;
    static constexpr int TILES = 64;
    static constexpr int FINE_PER_TILE = 128;
    static constexpr int FINE_PER_SQUARE = TILES * FINE_PER_TILE;

    MapSquareGround() = default;
    virtual ~MapSquareGround() = default;
    MapSquareGround(const MapSquareGround&) = delete;
    MapSquareGround& operator=(const MapSquareGround&) = delete;

    // The terrain that answers for the square: its built one, or the one it
    // replaces while the new one builds; null for none. Not owned.
    void SetTerrainGround(TerrainGround* terrain) { m_terrain = terrain; }
    TerrainGround* GetTerrainGround() const { return m_terrain; }
    // The terrain answering now: the installed one. A square whose terrain
    // changes hands while it rebuilds (the old one answering until the new
    // one is built) answers with its own choice instead.
    virtual TerrainGround* GetAnsweringGround() const { return m_terrain; }
    bool HasTerrain() const { return Ground() != nullptr; }
    bool IsHeightZero() const { return Ground() != nullptr && Ground()->IsHeightZero(); }

    // The tile's link byte; 0 without terrain.
    int GetTileLink(int level, int x, int z) const { return Ground() != nullptr ? Ground()->GetTileLink(level, x, z) : 0; }
    // The tile's roof-region id; 0 without terrain, -1 for a level the
    // terrain lacks.
    int GetRemoveRoofID(int level, int x, int z) const {
        return Ground() != nullptr ? Ground()->GetRemoveRoofID(level, x, z) : 0;
    }
    // Raises the ground under a location's footprint (x, z to x + sizeX - 1,
    // z + sizeZ - 1, clipped to the square) for whatever stands on it;
    // nothing without terrain.
    void AddLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                 int offsetModel) {
        if (Ground() != nullptr) Ground()->AddLocationHeightOffset(level, x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel);
    }
    void RemoveLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                    int offsetModel) {
        if (Ground() != nullptr) {
            Ground()->RemoveLocationHeightOffset(level, x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel);
        }
    }
    // 1: the ground-decoration offset; 2: the larger of the two. 0 without
    // terrain.
    int GetLocationHeightOffset(int level, int x, int z, int type) const {
        return Ground() != nullptr ? Ground()->GetLocationHeightOffset(level, x, z, HeightOffsetType(type)) : 0;
    }

    // The ground height at a local fine position (-128 to 8320, border ring
    // included). NOTLOADED with -1 without terrain.
    const DataStatus* GetFineHeight(int& out, int level, int fineX, int fineZ, bool water,
                                    HeightOffsetType offsetType = HEIGHT_OFFSET_NONE) const {
        if (Ground() == nullptr) {
            out = -1;
            return &DataStatus::NOTLOADED;
        }
        return Ground()->GetFineHeight(out, level, fineX, fineZ, water, offsetType);
    }
    // Water surface minus ground; -1 without terrain.
    int32_t GetFineWaterDepth(int level, int fineX, int fineZ) const {
        return Ground() != nullptr ? Ground()->GetFineWaterDepth(level, fineX, fineZ) : -1;
    }
    // Null without terrain or where it has no grid.
    const RawHeightMap* GetRawHeightMap(int level) const {
        return Ground() != nullptr ? Ground()->GetRawHeightMap(level) : nullptr;
    }
    const RawHeightMap* GetRawWaterHeights() const {
        return Ground() != nullptr ? Ground()->GetRawWaterHeights() : nullptr;
    }

private:
    TerrainGround* Ground() const { return GetAnsweringGround(); }

    TerrainGround* m_terrain = nullptr;
};

// The world's grid of map squares as the queries read it: one row per
// square x from min x, one record per square z from min z; each record the
// square (possibly empty), its data status and whether the world targets
// it (wants it built).
struct MapSquareStatus {
    shared_ptr<MapSquareGround> mapSquare;
    const DataStatus* status = &DataStatus::NOTLOADED;
    bool targeted = true;
};
struct MapSquareStatusGrid {
    std::vector<std::vector<MapSquareStatus>> rows;
    int32_t minX = 0, maxX = -1, minZ = 0, maxZ = -1;  // inclusive square bounds

    // An empty grid of the bounds' size.
    void Resize(int32_t minSquareX, int32_t maxSquareX, int32_t minSquareZ, int32_t maxSquareZ);
    bool Contains(int32_t squareX, int32_t squareZ) const {
        return squareX >= minX && squareX <= maxX && squareZ >= minZ && squareZ <= maxZ;
    }
    // The square's record; the square must be inside the bounds.
    MapSquareStatus& At(int32_t squareX, int32_t squareZ);
    const MapSquareStatus& At(int32_t squareX, int32_t squareZ) const;
    bool IsTargetMapSquare(int32_t squareX, int32_t squareZ) const {
        return Contains(squareX, squareZ) && At(squareX, squareZ).targeted;
    }
};

}  // namespace tvk::game
