/*
 * Sizes the grid of map square records and turns absolute square coordinates into row and column
 * by subtracting the minimums.
 */
#include "game/marrow5/scene/map_square_ground.h"

#include "core/assert.h"

namespace tvk::game {

void MapSquareStatusGrid::Resize(int32_t minSquareX, int32_t maxSquareX, int32_t minSquareZ, int32_t maxSquareZ) {
    minX = minSquareX;
    maxX = maxSquareX;
    minZ = minSquareZ;
    maxZ = maxSquareZ;
    // Every old record is replaced by a default one. Bounds 49 to 51 give three rows; a maximum
    // below its minimum gives none.
    rows.assign(size_t(maxX >= minX ? maxX - minX + 1 : 0),
                std::vector<MapSquareStatus>(size_t(maxZ >= minZ ? maxZ - minZ + 1 : 0)));
}

MapSquareStatus& MapSquareStatusGrid::At(int32_t squareX, int32_t squareZ) {
    TVK_ASSERT(Contains(squareX, squareZ));
    return rows[size_t(squareX - minX)][size_t(squareZ - minZ)];
}

const MapSquareStatus& MapSquareStatusGrid::At(int32_t squareX, int32_t squareZ) const {
    TVK_ASSERT(Contains(squareX, squareZ));
    return rows[size_t(squareX - minX)][size_t(squareZ - minZ)];
}

}  // namespace tvk::game
