#include "game/marrow5/scene/map_square_ground.h"

#include "core/assert.h"

namespace tvk::game {

void MapSquareGround::BuildTerrain(bool heightZero) {
    m_built = true;
    m_heightZero = heightZero;
    m_levels.assign(LEVELS, Level{});
}

void MapSquareGround::SetCornerHeight(int level, int cx, int cz, int32_t height) {
    TVK_ASSERT(m_built && level >= 0 && level < LEVELS && cx >= -1 && cx < CORNERS - 1 && cz >= -1 && cz < CORNERS - 1);
    m_levels[size_t(level)].heights[size_t((cx + 1) * CORNERS + cz + 1)] = height;
}

void MapSquareGround::SetTileLink(int level, int x, int z, int8_t link) {
    TVK_ASSERT(m_built && level >= 0 && level < LEVELS && x >= 0 && x < TILES && z >= 0 && z < TILES);
    m_levels[size_t(level)].links[size_t(x * TILES + z)] = link;
}

int MapSquareGround::GetTileLink(int level, int x, int z) const {
    if (!m_built || level < 0 || level >= LEVELS || x < 0 || x >= TILES || z < 0 || z >= TILES) return 0;
    return m_levels[size_t(level)].links[size_t(x * TILES + z)];
}

int32_t MapSquareGround::Corner(const Level& level, int cx, int cz) const {
    cx = cx < -1 ? -1 : (cx > CORNERS - 2 ? CORNERS - 2 : cx);
    cz = cz < -1 ? -1 : (cz > CORNERS - 2 ? CORNERS - 2 : cz);
    return level.heights[size_t((cx + 1) * CORNERS + cz + 1)];
}

const DataStatus* MapSquareGround::GetFineHeight(int& out, int level, int fineX, int fineZ, bool /*water*/,
                                           HeightOffsetType offsetType) const {
    if (!m_built || level < 0 || level >= LEVELS) {
        out = -1;
        return &DataStatus::NOTLOADED;
    }
    if (m_heightZero) {
        out = 0;
        return &DataStatus::MISSING;
    }
    const Level& l = m_levels[size_t(level)];
    // Floor division, so the border ring at -1 falls in corner -1's tile.
    const int tx = (fineX >= 0 ? fineX : fineX - (FINE_PER_TILE - 1)) / FINE_PER_TILE;
    const int tz = (fineZ >= 0 ? fineZ : fineZ - (FINE_PER_TILE - 1)) / FINE_PER_TILE;
    const int fx = fineX - tx * FINE_PER_TILE;
    const int fz = fineZ - tz * FINE_PER_TILE;
    const int64_t h00 = Corner(l, tx, tz), h10 = Corner(l, tx + 1, tz);
    const int64_t h01 = Corner(l, tx, tz + 1), h11 = Corner(l, tx + 1, tz + 1);
    const int64_t near = h00 * (FINE_PER_TILE - fx) + h10 * fx;
    const int64_t far = h01 * (FINE_PER_TILE - fx) + h11 * fx;
    out = int(((FINE_PER_TILE - fz) * near + fz * far) / (FINE_PER_TILE * FINE_PER_TILE));
    if (offsetType != HEIGHT_OFFSET_NONE) out += GetLocationHeightOffset(level, tx, tz, int(offsetType));
    return &DataStatus::READY;
}

void MapSquareGround::AddLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                        int offsetModel) {
    ChangeLocationHeightOffset(level, x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel, 1);
}

void MapSquareGround::RemoveLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                           int offsetModel) {
    ChangeLocationHeightOffset(level, x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel, -1);
}

void MapSquareGround::ChangeLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                           int offsetModel, int sign) {
    if ((offsetGroundDecor == 0 && offsetModel == 0) || level < 0 || level >= LEVELS) return;
    if (m_locationOffsets.empty()) m_locationOffsets.assign(LEVELS, HeightOffsetLevel{});
    ChangeHeightOffsets(m_locationOffsets[size_t(level)], x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel, sign);
}

int MapSquareGround::GetLocationHeightOffset(int level, int x, int z, int type) const {
    if (m_locationOffsets.empty() || level < 0 || level >= LEVELS) return 0;
    return ReadHeightOffset(m_locationOffsets[size_t(level)], x, z, HeightOffsetType(type));
}

void MapSquareStatusGrid::Resize(int32_t minSquareX, int32_t maxSquareX, int32_t minSquareZ, int32_t maxSquareZ) {
    minX = minSquareX;
    maxX = maxSquareX;
    minZ = minSquareZ;
    maxZ = maxSquareZ;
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
