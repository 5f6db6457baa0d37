#pragma once
// The ground of one map square of the version-7 world (64 x 64 tiles, four
// levels) as this layer's link and height queries see it: its built terrain's tile links, its
// heights at tile corners (with a border ring, so a neighbour can answer
// for a position one tile past its edge) and whether the terrain is the
// flat height-zero stand-in used while a square has no ground data.
#include <array>
#include <cstdint>
#include <vector>

#include "constants/constants.h"
#include "game/marrow5/scene/height_offset.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class MapSquareGround {
public:
    static constexpr int LEVELS = 4;
    static constexpr int TILES = 64;
    static constexpr int FINE_PER_TILE = 128;
    static constexpr int FINE_PER_SQUARE = TILES * FINE_PER_TILE;

    // A square without terrain; the builder gives it one with BuildTerrain.
    MapSquareGround() = default;
    // Flat terrain at height 0 on every level; heightZero marks it as the
    // stand-in for missing ground data.
    void BuildTerrain(bool heightZero);
    bool HasTerrain() const { return m_built; }
    bool IsHeightZero() const { return m_heightZero; }

    // Tile corner (cx, cz) from -1 to 65; the terrain must be built.
    void SetCornerHeight(int level, int cx, int cz, int32_t height);
    void SetTileLink(int level, int x, int z, int8_t link);

    // The tile's link byte; 0 without terrain or outside the square.
    int GetTileLink(int level, int x, int z) const;
    // Raises the ground under a location's footprint (x, z to x + sizeX - 1,
    // z + sizeZ - 1, clipped to the square) for whatever stands on it: the
    // ground-decoration offset always, the model's top only where the
    // ground-decoration offset is not positive. Offsets survive until
    // removed; both must fit in 16 bits.
    void AddLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                 int offsetModel);
    void RemoveLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                    int offsetModel);
    // 1: the ground-decoration offset; 2: the larger of the two. x and z are
    // clamped into the square; 0 before any offset was added.
    int GetLocationHeightOffset(int level, int x, int z, int type) const;

    // The ground height at a local fine position (-128 to 8320, border ring
    // included), interpolated between tile corners. NOTLOADED with -1
    // without terrain; MISSING with 0 on height-zero terrain.
    // A non-zero offset type adds the location offset of the tile holding
    // the position (clamped into the square).
    const DataStatus* GetFineHeight(int& out, int level, int fineX, int fineZ, bool water,
                                    HeightOffsetType offsetType = HEIGHT_OFFSET_NONE) const;

private:
    static constexpr int CORNERS = TILES + 3;  // -1 .. 65
    struct Level {
        std::array<int32_t, CORNERS * CORNERS> heights{};
        std::array<int8_t, TILES * TILES> links{};
    };
    int32_t Corner(const Level& level, int cx, int cz) const;
    void ChangeLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                    int offsetModel, int sign);

    bool m_built = false;
    bool m_heightZero = false;
    std::vector<Level> m_levels;
    std::vector<HeightOffsetLevel> m_locationOffsets;  // made on first use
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
