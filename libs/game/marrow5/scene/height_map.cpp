#include "game/marrow5/scene/height_map.h"

namespace tvk::game {

namespace {
constexpr int32_t kFine = MapSquareGround::FINE_PER_SQUARE;

// A local coordinate on the square's first or last fine unit moves to the
// neighbour, just past its edge.
void MoveAcross(int32_t& square, int32_t& local) {
    if (local == kFine - 1) {
        ++square;
        local = -1;
    } else if (local == 0) {
        --square;
        local = kFine;
    }
}
}  // namespace

bool HeightMap::AdjustFineForMapBoundary(FineAdjusted& out, int32_t squareX, int32_t squareZ, int32_t localX,
                                         int32_t localZ) const {
    out = {squareX, squareZ, localX, localZ};
    if (!m_grid.Contains(squareX, squareZ)) return true;
    const MapSquareGround* square = m_grid.At(squareX, squareZ).mapSquare.get();
    if (square == nullptr || !square->HasTerrain() || square->IsHeightZero()) {
        FineAdjusted moved = out;
        MoveAcross(moved.squareX, moved.localX);
        MoveAcross(moved.squareZ, moved.localZ);
        if (m_grid.Contains(moved.squareX, moved.squareZ) &&
            m_grid.At(moved.squareX, moved.squareZ).status != &DataStatus::MISSING) {
            out = moved;
        }
    }
    if (!m_grid.Contains(out.squareX, out.squareZ)) return true;
    const MapSquareStatus& chosen = m_grid.At(out.squareX, out.squareZ);
    if (chosen.status != &DataStatus::MISSING && m_grid.IsTargetMapSquare(out.squareX, out.squareZ)) {
        if (!chosen.mapSquare) return false;
        return true;
    }
    out = {squareX, squareZ, localX, localZ};
    return true;
}

const DataStatus* HeightMap::GetFineHeight(int& out, int level, int fineX, int fineZ, bool water,
                                           HeightOffsetType offsetType) const {
    FineAdjusted at;
    if (!AdjustFineForMapBoundary(at, fineX / kFine, fineZ / kFine, fineX % kFine, fineZ % kFine)) {
        out = -1;
        return &DataStatus::NOTLOADED;
    }
    if (!m_grid.Contains(at.squareX, at.squareZ)) {
        out = 0;
        return &DataStatus::MISSING;
    }
    const MapSquareStatus& record = m_grid.At(at.squareX, at.squareZ);
    if (record.status == &DataStatus::MISSING || !m_grid.IsTargetMapSquare(at.squareX, at.squareZ)) {
        out = -1;
        return &DataStatus::MISSING;
    }
    if (record.mapSquare) return record.mapSquare->GetFineHeight(out, level, at.localX, at.localZ, water, offsetType);
    out = -1;
    return &DataStatus::NOTLOADED;
}

}  // namespace tvk::game

namespace tvk::game {

void HeightMap::AddLocationHeightOffset(int level, int tileX, int tileZ, int sizeX, int sizeZ, int offsetGroundDecor,
                                        int offsetModel) const {
    ChangeLocationHeightOffset(level, tileX, tileZ, sizeX, sizeZ, offsetGroundDecor, offsetModel, true);
}

void HeightMap::RemoveLocationHeightOffset(int level, int tileX, int tileZ, int sizeX, int sizeZ,
                                           int offsetGroundDecor, int offsetModel) const {
    ChangeLocationHeightOffset(level, tileX, tileZ, sizeX, sizeZ, offsetGroundDecor, offsetModel, false);
}

void HeightMap::ChangeLocationHeightOffset(int level, int tileX, int tileZ, int sizeX, int sizeZ,
                                           int offsetGroundDecor, int offsetModel, bool add) const {
    const int32_t squareX = tileX / MapSquareGround::TILES, squareZ = tileZ / MapSquareGround::TILES;
    if (tileX < 0 || tileZ < 0 || !m_grid.Contains(squareX, squareZ)) return;
    const int lx = tileX % MapSquareGround::TILES, lz = tileZ % MapSquareGround::TILES;
    const auto apply = [&](int32_t sx, int32_t sz, int x, int z, int w, int l) {
        MapSquareGround* square = m_grid.At(sx, sz).mapSquare.get();
        if (square == nullptr) return false;
        if (add) {
            square->AddLocationHeightOffset(level, x, z, w, l, offsetGroundDecor, offsetModel);
        } else {
            square->RemoveLocationHeightOffset(level, x, z, w, l, offsetGroundDecor, offsetModel);
        }
        return true;
    };
    apply(squareX, squareZ, lx, lz, sizeX, sizeZ);
    const int overX = lx + sizeX - MapSquareGround::TILES, overZ = lz + sizeZ - MapSquareGround::TILES;
    bool nextX = false, nextZ = false;
    if (lx + sizeX > MapSquareGround::TILES - 1 && squareX < m_grid.maxX) {
        nextX = apply(squareX + 1, squareZ, 0, lz, overX, sizeZ);
    }
    if (lz + sizeZ > MapSquareGround::TILES - 1 && squareZ < m_grid.maxZ) {
        nextZ = apply(squareX, squareZ + 1, lx, 0, sizeX, overZ);
    }
    if (nextX && nextZ) apply(squareX + 1, squareZ + 1, 0, 0, overX, overZ);
}

}  // namespace tvk::game
