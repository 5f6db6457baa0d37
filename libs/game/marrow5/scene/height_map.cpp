#include "game/marrow5/scene/height_map.h"

namespace tvk::game {

namespace {
constexpr int32_t kFine = MapSquare::FINE_PER_SQUARE;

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
    const MapSquare* square = m_grid.At(squareX, squareZ).mapSquare.get();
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

const DataStatus* HeightMap::GetFineHeight(int& out, int level, int fineX, int fineZ, bool water) const {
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
    if (record.mapSquare) return record.mapSquare->GetFineHeight(out, level, at.localX, at.localZ, water);
    out = -1;
    return &DataStatus::NOTLOADED;
}

}  // namespace tvk::game
