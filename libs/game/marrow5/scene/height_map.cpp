/*
 * Splits absolute positions into a map square and a local position, and passes the question on to
 * that square. Fine heights and water depths first go through AdjustFineForMapBoundary, which may
 * pick a neighbour to answer; the raw grids and the location offsets address squares directly.
 * ApplyHillRotation builds on the fine heights, sampling three box corners through
 * TransformAABBVertex. The grid of squares is only referenced, and squares in it may still be
 * null, so lookups test for that. ZoneBuiltArea stands apart and keeps just a rectangle.
 */
#include "game/marrow5/scene/height_map.h"

#include <algorithm>

namespace tvk::game {

namespace {
constexpr int32_t kFine = MapSquareGround::FINE_PER_SQUARE;

// A local coordinate on the square's first or last fine unit moves to the
// neighbour, just past its edge.
void MoveAcross(int32_t& square, int32_t& local) {
    // The absolute position stays the same: local 8191 of square 3 is 32767, which is also local
    // -1 of square 4, and local 0 of square 3 is local 8192 of square 2. The neighbour must
    // therefore accept locals one step outside 0 to 8191.
    if (local == kFine - 1) {
        ++square;
        local = -1;
    } else if (local == 0) {
        --square;
        local = kFine;
    }
}
}  // namespace

// True does not promise a usable square: the result can still be outside the grid, MISSING or not
// wanted, so callers test the record again. False means just one thing, that the chosen square is
// wanted and exists but has no object yet.
bool HeightMap::AdjustFineForMapBoundary(FineAdjusted& out, int32_t squareX, int32_t squareZ, int32_t localX,
                                         int32_t localZ) const {
    out = {squareX, squareZ, localX, localZ};
    if (!m_grid.Contains(squareX, squareZ)) return true;
    const MapSquareGround* square = m_grid.At(squareX, squareZ).mapSquare.get();
    if (square == nullptr || !square->HasTerrain() || square->IsHeightZero()) {
        // Both axes move together, so a position in a corner goes to the diagonal neighbour. Away
        // from the edges nothing moves and the square itself is looked at again below.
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
    // The chosen square is MISSING or not wanted, so any move is undone and the caller judges the
    // original square.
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
    // Reached when the move to an unwanted neighbour was undone and the original square, though
    // wanted, has no object yet.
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
    // The sign is tested on the tile because division rounds towards zero: tile -5 would otherwise
    // count as square 0.
    if (tileX < 0 || tileZ < 0 || !m_grid.Contains(squareX, squareZ)) return;
    const int lx = tileX % MapSquareGround::TILES, lz = tileZ % MapSquareGround::TILES;
    // Tells whether the square was there to take its share; the diagonal step depends on that.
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
    // Tiles that run past the edge. With 64 tiles a square, lx = 62 and sizeX = 4 give overX = 2,
    // so the next square gets its tiles 0 and 1. The own square is handed the full size.
    const int overX = lx + sizeX - MapSquareGround::TILES, overZ = lz + sizeZ - MapSquareGround::TILES;
    bool nextX = false, nextZ = false;
    if (lx + sizeX > MapSquareGround::TILES - 1 && squareX < m_grid.maxX) {
        nextX = apply(squareX + 1, squareZ, 0, lz, overX, sizeZ);
    }
    if (lz + sizeZ > MapSquareGround::TILES - 1 && squareZ < m_grid.maxZ) {
        nextZ = apply(squareX, squareZ + 1, lx, 0, sizeX, overZ);
    }
    // The diagonal square gets its corner only if both side neighbours were there.
    if (nextX && nextZ) apply(squareX + 1, squareZ + 1, 0, 0, overX, overZ);
}

}  // namespace tvk::game

namespace tvk::game {

// Static, so a reference to either stays valid after any square is gone.
const RawHeightMap HeightMap::NullRawHeightMap;
const RawHeightMap HeightMap::NullRawWaterHeights;

int32_t HeightMap::GetFineWaterDepth(int level, int fineX, int fineZ) const {
    FineAdjusted at;
    if (!AdjustFineForMapBoundary(at, fineX / kFine, fineZ / kFine, fineX % kFine, fineZ % kFine)) return -1;
    if (!m_grid.Contains(at.squareX, at.squareZ)) return 0;
    const MapSquareStatus& record = m_grid.At(at.squareX, at.squareZ);
    // Unlike GetFineHeight, this does not ask whether the square is wanted: one that is still
    // loaded answers all the same.
    if (record.status == &DataStatus::MISSING || !record.mapSquare) return -1;
    return record.mapSquare->GetFineWaterDepth(level, at.localX, at.localZ);
}

const RawHeightMap& HeightMap::GetHeightMap(int level, int tileX, int tileZ) const {
    const int32_t squareX = tileX / MapSquareGround::TILES, squareZ = tileZ / MapSquareGround::TILES;
    if (!m_grid.Contains(squareX, squareZ) || !m_grid.At(squareX, squareZ).mapSquare) return NullRawHeightMap;
    const RawHeightMap* grid = m_grid.At(squareX, squareZ).mapSquare->GetRawHeightMap(level);
    return grid != nullptr ? *grid : NullRawHeightMap;
}

const RawHeightMap& HeightMap::GetWaterHeights(int tileX, int tileZ) const {
    const int32_t squareX = tileX / MapSquareGround::TILES, squareZ = tileZ / MapSquareGround::TILES;
    if (!m_grid.Contains(squareX, squareZ) || !m_grid.At(squareX, squareZ).mapSquare) return NullRawWaterHeights;
    const RawHeightMap* grid = m_grid.At(squareX, squareZ).mapSquare->GetRawWaterHeights();
    return grid != nullptr ? *grid : NullRawWaterHeights;
}

bool HeightMap::TransformAABBVertex(math::Vector3T<float>& v, const math::Matrix44T<float>& m, int level,
                                    HeightOffsetType offsetType) const {
    v = m.TransformPoint(v);
    int height = 0;
    // The position is cut to whole fine units, and the height asked for is the ground's, not the
    // water's.
    const DataStatus* status = GetFineHeight(height, level, int(v.x), int(v.z), false, offsetType);
    // MISSING passes as success, so v.y becomes 0 outside the world or -1 for a missing square.
    if (status == &DataStatus::NOTLOADED) return false;
    v.y = float(height);
    return true;
}

bool HeightMap::ApplyHillRotation(int level, const math::AABB& box, math::Matrix44T<float>& m,
                                  HeightOffsetType offsetType) const {
    const math::Vector3T<float>& lo = box.GetMin();
    const math::Vector3T<float>& hi = box.GetMax();
    // p0 is the shared corner; p1 lies from it along the box's z and p2 along its x. They go
    // through m first, so the new axes keep the turn m already had.
    math::Vector3T<float> p0(lo.x, lo.y, lo.z), p1(lo.x, lo.y, hi.z), p2(hi.x, lo.y, lo.z);
    if (!TransformAABBVertex(p0, m, level, offsetType) || !TransformAABBVertex(p1, m, level, offsetType) ||
        !TransformAABBVertex(p2, m, level, offsetType)) {
        return false;
    }
    const math::Vector3T<float> xAxis = math::Vector3Normalize(p2 - p0);
    const math::Vector3T<float> zAxis = math::Vector3Normalize(p1 - p0);
    // The order z cross x makes up point to +y on flat ground. If the ground rises 128 over 128
    // units of x, xAxis is about (0.71, 0.71, 0) and up about (-0.71, 0.71, 0).
    const math::Vector3T<float> up = math::Vector3Normalize(math::Vector3Cross(zAxis, xAxis));
    // The rows written have unit length, so a scale held in m is lost.
    m.m[0] = math::Vector4T<float>(xAxis, 0.0f);
    m.m[1] = math::Vector4T<float>(up, 0.0f);
    m.m[2] = math::Vector4T<float>(zAxis, 0.0f);
    return true;
}

void ZoneBuiltArea::SetBuiltArea(const CoordGrid& point, int32_t size) {
    const int32_t x = int32_t(point.x), z = int32_t(point.z);
    // All zeros stands for "nothing built yet". Without this test the first block in grow mode,
    // say at x = 3200, would leave the minimum at 0.
    const bool empty = m_minX == 0 && m_maxX == 0 && m_minZ == 0 && m_maxZ == 0;
    if (m_mode == MODE_GROW && !empty) {
        m_minX = std::min(m_minX, x);
        m_maxX = std::max(m_maxX, x + size);
        m_minZ = std::min(m_minZ, z);
        m_maxZ = std::max(m_maxZ, z + size);
        return;
    }
    m_minX = x;
    // The end is x + size itself, and WithinBuiltArea counts it in: x = 8 with size 8 covers 8 to
    // 16.
    m_maxX = x + size;
    m_minZ = z;
    m_maxZ = z + size;
}

}  // namespace tvk::game
