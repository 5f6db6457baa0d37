#pragma once
// The ground height across all loaded map squares, in absolute tile or fine
// coordinates (8192 fine units a square). A position on the edge of a
// square whose ground is missing is answered by the neighbouring square,
// whose terrain carries a border ring for it.
#include <cstdint>

#include "game/marrow5/scene/map_square_ground.h"
#include "game/shared/coord.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"

namespace tvk::game {

class HeightMap {
public:
    explicit HeightMap(const MapSquareStatusGrid& grid) : m_grid(grid) {}

    // READY with the height; MISSING (0 outside the world, -1 for a square
    // that does not exist or is not wanted); NOTLOADED (-1) while the square
    // or its terrain is still coming.
    // The offset type says what the locations on the tile add.
    const DataStatus* GetTileHeight(int& out, int level, int tileX, int tileZ, bool water,
                                    HeightOffsetType offsetType = HEIGHT_OFFSET_NONE) const {
        return GetFineHeight(out, level, tileX * MapSquareGround::FINE_PER_TILE, tileZ * MapSquareGround::FINE_PER_TILE, water,
                             offsetType);
    }
    const DataStatus* GetFineHeight(int& out, int level, int fineX, int fineZ, bool water,
                                    HeightOffsetType offsetType = HEIGHT_OFFSET_NONE) const;

    struct FineAdjusted {
        int32_t squareX, squareZ, localX, localZ;
    };
    // The square and local position that answer for a position; false while
    // the square that should answer is not there yet.
    bool AdjustFineForMapBoundary(FineAdjusted& out, int32_t squareX, int32_t squareZ, int32_t localX,
                                  int32_t localZ) const;

    // A location's footprint in absolute tiles raises the ground of every
    // square it covers: its own, and the next square in x, in z and
    // diagonally where the footprint runs past the edge. Nothing outside
    // the world's squares.
    void AddLocationHeightOffset(int level, int tileX, int tileZ, int sizeX, int sizeZ, int offsetGroundDecor,
                                 int offsetModel) const;
    void RemoveLocationHeightOffset(int level, int tileX, int tileZ, int sizeX, int sizeZ, int offsetGroundDecor,
                                    int offsetModel) const;

    // Water surface minus ground across squares: 0 outside the world, -1
    // for a square that is missing, not there yet or still coming.
    int32_t GetFineWaterDepth(int level, int fineX, int fineZ) const;
    // The level's corner heights (or the water heights) of the square
    // holding the tile; the shared empty grid where no square answers.
    const RawHeightMap& GetHeightMap(int level, int tileX, int tileZ) const;
    const RawHeightMap& GetWaterHeights(int tileX, int tileZ) const;
    static const RawHeightMap NullRawHeightMap;
    static const RawHeightMap NullRawWaterHeights;

    // Transforms v by m, then puts it on the ground under it. False, with
    // the transformed height kept, only while that ground is still coming.
    bool TransformAABBVertex(math::Vector3T<float>& v, const math::Matrix44T<float>& m, int level,
                             HeightOffsetType offsetType) const;
    // Tilts a location's transform to follow the slope under three corners
    // of its box (at the box's bottom); the translation stays. False, with
    // m untouched, while a corner's ground is still coming.
    bool ApplyHillRotation(int level, const math::AABB& box, math::Matrix44T<float>& m,
                           HeightOffsetType offsetType) const;

private:
    void ChangeLocationHeightOffset(int level, int tileX, int tileZ, int sizeX, int sizeZ, int offsetGroundDecor,
                                    int offsetModel, bool add) const;

    const MapSquareStatusGrid& m_grid;
};

// The tile rectangle a zone entity manager has built, both ends included.
// In mode 7 (growing) each built block widens it; otherwise it is replaced.
class ZoneBuiltArea {
public:
    static constexpr int32_t MODE_REPLACE = 3;
    static constexpr int32_t MODE_GROW = 7;

    explicit ZoneBuiltArea(bool flag) : m_flag(flag) {}
    bool GetFlag() const { return m_flag; }
    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }

    void SetBuiltArea(const CoordGrid& point, int32_t size);
    bool WithinBuiltArea(const CoordGrid& coord) const {
        return m_minX <= int64_t(coord.x) && int64_t(coord.x) <= m_maxX && m_minZ <= int64_t(coord.z) &&
               int64_t(coord.z) <= m_maxZ;
    }
    int32_t GetMinX() const { return m_minX; }
    int32_t GetMaxX() const { return m_maxX; }
    int32_t GetMinZ() const { return m_minZ; }
    int32_t GetMaxZ() const { return m_maxZ; }

private:
    bool m_flag;
    int32_t m_mode = MODE_REPLACE;
    int32_t m_minX = 0, m_maxX = 0, m_minZ = 0, m_maxZ = 0;
};

}  // namespace tvk::game
