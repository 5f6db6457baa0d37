#pragma once
// The ground height across all loaded map squares, in absolute tile or fine
// coordinates (8192 fine units a square). A position on the edge of a
// square whose ground is missing is answered by the neighbouring square,
// whose terrain carries a border ring for it.
#include <cstdint>

#include "game/marrow5/scene/map_square_ground.h"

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

private:
    void ChangeLocationHeightOffset(int level, int tileX, int tileZ, int sizeX, int sizeZ, int offsetGroundDecor,
                                    int offsetModel, bool add) const;

    const MapSquareStatusGrid& m_grid;
};

}  // namespace tvk::game
