// The world scene's visibility tables and occluders: which tiles can be seen
// from the camera's pitch and yaw slice, and which points, grounds, walls and
// locations lie behind the frame's occluders.
#include <algorithm>
#include <vector>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {

// GetPointVisibility finds no point visible while baseY does not hold nine entries, so
// ResetVisCalc has to succeed before the tables mean anything.
world::VisCalcParams world::m_visCalcParams;
int32_t world::m_cameraAngleXSlice = 0;
int32_t world::m_cameraAngleYSlice = 0;
// The clip bounds and the origin are the screen limits and centre that IsPointVisible projects
// against. ResetVisCalc derives them from the view size and marks the cached answers stale in the
// same call.
int32_t world::m_xClip = 0;
int32_t world::m_yClip = 0;
int32_t world::m_xClip2 = 0;
int32_t world::m_yClip2 = 0;
int32_t world::m_xOrig = 0;
int32_t world::m_yOrig = 0;

namespace {

// One entry for each combination of pitch slice, yaw slice and tile offset. The strides written
// out in TileIndex have to follow these dimensions.
constexpr size_t kTileEntries = size_t(world::VIS_PITCH_SLICES) * world::VIS_YAW_SLICES * world::VIS_TILES * world::VIS_TILES;
// One more pitch row than the tile table, because GetTileVisibility also asks for slice xs + 1,
// and a tile at dx needs points up to dx + 2.
constexpr size_t kPointEntries =
    size_t(world::VIS_PITCH_SLICES + 1) * world::VIS_YAW_SLICES * world::VIS_POINTS * world::VIS_POINTS;

// Bit sets, made on first use: every entry dirty until computed.
struct VisTables {
    std::vector<bool> tile, tileDirty, point, pointDirty;
    void Ensure() {
        // The emptiness of tile stands for all four sets, so they have to be sized together.
        if (!tile.empty()) return;
        tile.assign(kTileEntries, false);
        tileDirty.assign(kTileEntries, true);
        point.assign(kPointEntries, false);
        pointDirty.assign(kPointEntries, true);
    }
};
VisTables g_vis;

// Out-of-range slices or offsets have no entry; they read as not visible
// and clean.
bool TileIndex(int32_t xs, int32_t ys, int32_t dx, int32_t dz, size_t& index) {
    if (xs < 0 || xs >= world::VIS_PITCH_SLICES || ys < 0 || ys >= world::VIS_YAW_SLICES || dx < 0 ||
        dx >= world::VIS_TILES || dz < 0 || dz >= world::VIS_TILES)
        return false;
    g_vis.Ensure();
    // The strides are products: 181 * 181 = 32761 entries per yaw slice and 32 * 32761 = 1048352
    // per pitch slice. For xs 0, ys 1, dx 2, dz 3 the index is 32761 + 362 + 3 = 33126. A change
    // to a table dimension has to be made here too.
    index = size_t(xs) * 1048352 + size_t(ys) * 32761 + size_t(dx) * 181 + size_t(dz);
    return true;
}

bool PointIndex(int32_t xs, int32_t ys, int32_t px, int32_t pz, size_t& index) {
    // Unlike in TileIndex, xs may equal VIS_PITCH_SLICES: the upper edge of the last pitch slice
    // has a row of its own.
    if (xs < 0 || xs > world::VIS_PITCH_SLICES || ys < 0 || ys >= world::VIS_YAW_SLICES || px < 0 ||
        px >= world::VIS_POINTS || pz < 0 || pz >= world::VIS_POINTS)
        return false;
    g_vis.Ensure();
    // Same layout with 183 points a side: 183 * 183 = 33489, and 32 * 33489 = 1071648.
    index = size_t(xs) * 1071648 + size_t(ys) * 33489 + size_t(px) * 183 + size_t(pz);
    return true;
}

}  // namespace

// Stores the inputs of the visibility test and marks the cached answers stale; nothing is computed
// here, as GetTileVisibility fills entries when asked. A baseY of the wrong length leaves the old
// parameters and tables in place.
void world::ResetVisCalc(const std::vector<int32_t>& baseY, int32_t rangeBelow, int32_t rangeAbove, int32_t viewWidth,
                         int32_t viewHeight) {
    if (!TVK_VERIFY_MSG(baseY.size() == 9, "baseY.size() == 9")) return;
    m_visCalcParams.baseY = baseY;
    m_visCalcParams.m_rangeBelow = rangeBelow;
    m_visCalcParams.m_rangeAbove = rangeAbove;
    m_visCalcParams.m_viewWidth = viewWidth;
    m_visCalcParams.m_viewHeight = viewHeight;
    m_xClip = 0;
    m_yClip = 0;
    m_xClip2 = viewWidth;
    m_yClip2 = viewHeight;
    m_xOrig = viewWidth / 2;
    m_yOrig = viewHeight / 2;
    g_vis.Ensure();
    // The value bits can keep their old contents, since a dirty entry is recomputed before its
    // value is used by the lookups.
    std::fill(g_vis.tileDirty.begin(), g_vis.tileDirty.end(), true);
    std::fill(g_vis.pointDirty.begin(), g_vis.pointDirty.end(), true);
}

// The distance shifts the meaning of a table offset, because GetPointVisibility subtracts it from
// px and pz, and it feeds the render depth that IsPointVisible tests. Entries cached for the old
// distance are therefore dropped. Without valid parameters there is nothing to reset yet.
void world::SetDrawDistance(int32_t distance) {
    m_drawDistanceRange = std::clamp(distance, int32_t(MIN_DRAW_DISTANCE), int32_t(MAX_DRAW_DISTANCE));
    if (m_pix3D) m_pix3D->CalculateRenderDepth(m_drawDistanceRange);
    if (m_visCalcParams.baseY.size() == 9) {
        // A copy, since ResetVisCalc takes baseY by reference and assigns to the very member it
        // would otherwise refer to.
        const VisCalcParams p = m_visCalcParams;
        ResetVisCalc(p.baseY, p.m_rangeBelow, p.m_rangeAbove, p.m_viewWidth, p.m_viewHeight);
    }
}

bool world::GetTileVisDirtyAt(int32_t xs, int32_t ys, int32_t dx, int32_t dz) {
    size_t i = 0;
    return TileIndex(xs, ys, dx, dz, i) && g_vis.tileDirty[i];
}
bool world::GetTileVisDataAt(int32_t xs, int32_t ys, int32_t dx, int32_t dz) {
    size_t i = 0;
    return TileIndex(xs, ys, dx, dz, i) && g_vis.tile[i];
}
// Writes outside the tables are dropped silently, here and in the three other setters.
void world::SetTileVisDirtyAt(int32_t xs, int32_t ys, int32_t dx, int32_t dz, bool value) {
    size_t i = 0;
    if (TileIndex(xs, ys, dx, dz, i)) g_vis.tileDirty[i] = value;
}
void world::SetTileVisDataAt(int32_t xs, int32_t ys, int32_t dx, int32_t dz, bool value) {
    size_t i = 0;
    if (TileIndex(xs, ys, dx, dz, i)) g_vis.tile[i] = value;
}
bool world::GetPointVisDirtyAt(int32_t xs, int32_t ys, int32_t px, int32_t pz) {
    size_t i = 0;
    return PointIndex(xs, ys, px, pz, i) && g_vis.pointDirty[i];
}
bool world::GetPointVisDataAt(int32_t xs, int32_t ys, int32_t px, int32_t pz) {
    size_t i = 0;
    return PointIndex(xs, ys, px, pz, i) && g_vis.point[i];
}
void world::SetPointVisDirtyAt(int32_t xs, int32_t ys, int32_t px, int32_t pz, bool value) {
    size_t i = 0;
    if (PointIndex(xs, ys, px, pz, i)) g_vis.pointDirty[i] = value;
}
void world::SetPointVisDataAt(int32_t xs, int32_t ys, int32_t px, int32_t pz, bool value) {
    size_t i = 0;
    if (PointIndex(xs, ys, px, pz, i)) g_vis.point[i] = value;
}

// Answers for the camera's current slices and caches the result until the entry is marked dirty
// again. A slice covers a span of angles, so the tile counts as visible if one of its points is
// seen from one of the four corners of that span: this or the next pitch, this or the next yaw.
bool world::GetTileVisibility(int32_t dx, int32_t dz) {
    const int32_t xs = m_cameraAngleXSlice, ys = m_cameraAngleYSlice;
    size_t index = 0;
    if (!TileIndex(xs, ys, dx, dz, index)) return false;
    if (!g_vis.tileDirty[index]) return g_vis.tile[index];
    g_vis.tileDirty[index] = false;
    // Yaw is circular, so the last slice is followed by slice 0; pitch is not, hence the extra row
    // in the point table.
    const int32_t next = (ys + 1) % VIS_YAW_SLICES;
    bool visible = false;
    // Three points a side cover the tile and a margin around it. The middle tile, dx = r, takes
    // points r to r + 2, which GetPointVisibility places at -128, 0 and 128.
    for (int32_t i = 0; i <= 2 && !visible; ++i)
        for (int32_t j = 0; j <= 2 && !visible; ++j)
            visible = GetPointVisibility(xs, ys, dx + i, dz + j) || GetPointVisibility(xs, next, dx + i, dz + j) ||
                      GetPointVisibility(xs + 1, ys, dx + i, dz + j) || GetPointVisibility(xs + 1, next, dx + i, dz + j);
    g_vis.tile[index] = visible;
    return visible;
}

// Neighbouring tiles and slices share points, so each result is cached and the column is projected
// once per reset.
bool world::GetPointVisibility(int32_t xs, int32_t ys, int32_t px, int32_t pz) {
    size_t index = 0;
    if (!PointIndex(xs, ys, px, pz, index)) return false;
    if (!g_vis.pointDirty[index]) return g_vis.point[index];
    g_vis.pointDirty[index] = false;
    const VisCalcParams& p = m_visCalcParams;
    bool visible = false;
    if (p.baseY.size() == 9 && p.m_rangeAbove >= -p.m_rangeBelow) {
        const int32_t r = m_drawDistanceRange;
        // Offsets are relative to the camera, 128 units to a tile, with px = r + 1 at 0.
        const int32_t x = (px - r - 1) * 128, z = (pz - r - 1) * 128;
        // Angles are in 2048ths of a turn, matching the mask in IsPointVisible. Slice xs 2, ys 3
        // gives pitch 192 and yaw 192.
        const int32_t pitch = xs * 32 + 128, yaw = ys * 64;
        // Walks a vertical column in steps of 128 and stops at the first visible sample. With a
        // range of 500 below and 800 above, the offsets run -500, -372 and so on up to 780, eleven
        // samples at most.
        for (int32_t k = 0; !visible && (k == 0 || -p.m_rangeBelow + 128 * k <= p.m_rangeAbove); ++k)
            visible = IsPointVisible(x, p.baseY[size_t(xs)] - p.m_rangeBelow + 128 * k, z, pitch, yaw);
    }
    g_vis.point[index] = visible;
    return visible;
}

// Rotates a camera-relative point by yaw, then pitch, and tests it against the near cut, the
// render depth and the clip rectangle, whose borders count as visible. The far test is skipped
// while there is no m_pix3D.
bool world::IsPointVisible(int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t yaw) {
    const auto& sinT = Pix3D::GetSinTable();
    const auto& cosT = Pix3D::GetCosTable();
    const int64_t sinY = sinT[size_t(yaw & 2047)], cosY = cosT[size_t(yaw & 2047)];
    const int64_t sinP = sinT[size_t(pitch & 2047)], cosP = cosT[size_t(pitch & 2047)];
    const int64_t t = (z * cosY - x * sinY) >> 16;
    // Still carries 16 fraction bits, which is why the near cut is shifted up for the comparison.
    const int32_t depth = int32_t(y * sinP + t * cosP);
    if (depth < (Z_CUT << 16)) return false;
    if (m_pix3D && (depth >> 16) > m_pix3D->GetRenderDepth()) return false;
    const int64_t d = depth >> 16;
    // Perspective with a fixed scale of 128: a rotated offset of 100 at depth 256 lands 100 * 128
    // / 256 = 50 pixels from the origin.
    const int64_t sx = m_xOrig + ((z * sinY + x * cosY) >> 16) * 128 / d;
    const int64_t sy = m_yOrig + ((y * cosP - t * sinP) >> 16) * 128 / d;
    return sx >= m_xClip && sx <= m_xClip2 && sy >= m_yClip && sy <= m_yClip2;
}

// Takes the y values before the x values. The bounding box rejects most misses cheaply; then the
// point is inside if it lies on the same side of the three edges, whichever way the triangle
// winds. Points on an edge count as inside.
bool world::InsideTriangle(int32_t px, int32_t py, int32_t y0, int32_t y1, int32_t y2, int32_t x0, int32_t x1,
                           int32_t x2) {
    if (py < y0 && py < y1 && py < y2) return false;
    if (py > y0 && py > y1 && py > y2) return false;
    if (px < x0 && px < x1 && px < x2) return false;
    if (px > x0 && px > x1 && px > x2) return false;
    // Cross products against edges 0-1, 2-0 and 1-2. For the triangle (0,0), (10,0), (0,10), the
    // point (2,3) gives 30, 20 and 50, so it is inside; (8,8) gives 80, 80 and -60, so it is
    // outside.
    const int64_t a = int64_t(px - x0) * (y0 - y1) + int64_t(x1 - x0) * (py - y0);
    const int64_t b = int64_t(x0 - x2) * (py - y2) + int64_t(y2 - y0) * (px - x2);
    const int64_t c = int64_t(x2 - x1) * (py - y1) + int64_t(px - x1) * (y1 - y2);
    if (a < 0) return b <= 0 && c <= 0;
    if (a > 0) return b >= 0 && c >= 0;
    // With a zero as well, the point is at corner 1, or the triangle is flat and the point has
    // already passed the box test.
    if (c == 0) return true;
    return c < 0 ? b <= 0 : b >= 0;
}

void world::ResetAll() {
    for (shared_ptr<Sprite>& s : m_spriteScratch) s.reset();
    m_occluderCounts.fill(0);
    // The active list holds pointers into m_occluders, so its count has to be zero once that
    // storage is cleared.
    m_activeOccluderCount = 0;
    m_occluders.clear();  // no occluder can be registered afterwards
    // Tables that were never used are left unallocated.
    if (!g_vis.tile.empty()) {
        std::fill(g_vis.tile.begin(), g_vis.tile.end(), false);
        std::fill(g_vis.point.begin(), g_vis.point.end(), false);
        std::fill(g_vis.tileDirty.begin(), g_vis.tileDirty.end(), true);
        std::fill(g_vis.pointDirty.begin(), g_vis.pointDirty.end(), true);
    }
}

// Appends an occluder to its level, with bounds in fine units of 128 to a tile. The slopes and the
// test mode stay at their defaults until CalcOcclude finds it usable for a frame.
void world::SetOcclude(int32_t level, int32_t type, int32_t minX, int32_t maxX, int32_t minZ, int32_t maxZ,
                       int32_t minY, int32_t maxY) {
    if (level < 0 || level >= LEVELS_WITH_OCCLUDERS || m_occluders.empty()) return;
    int32_t& count = m_occluderCounts[size_t(level)];
    if (count >= OCCLUDERS_PER_LEVEL) {
        // The builder does not bound its runs; a full level keeps the ones it has.
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "More than %d occluders on level %d; dropping the rest",
                     OCCLUDERS_PER_LEVEL, level);
        return;
    }
    Occlude& o = m_occluders[uint64_t(level * OCCLUDERS_PER_LEVEL + count)];
    o = Occlude();
    o.m_type = type;
    o.m_fineMinX = minX;
    o.m_fineMaxX = maxX;
    o.m_fineMinZ = minZ;
    o.m_fineMaxZ = maxZ;
    o.m_fineMinY = minY;
    o.m_fineMaxY = maxY;
    // Fine 300 falls in tile 2. CalcOcclude uses these tiles for its visibility window.
    o.m_minTileX = minX / 128;
    o.m_maxTileX = maxX / 128;
    o.m_minTileZ = minZ / 128;
    o.m_maxTileZ = maxZ / 128;
    ++count;
}

// Picks the occluders of m_maxLevel that matter from the current camera and prepares their slopes
// for Occluded. It depends on the camera position and angle slices, so it has to run after those
// change and before occlusion is queried. Once the active list is full, later occluders are
// ignored.
void world::CalcOcclude() {
    m_activeOccluderCount = 0;
    if (m_maxLevel < 0 || m_maxLevel >= LEVELS_WITH_OCCLUDERS || m_occluders.empty()) return;
    const int32_t r = m_drawDistanceRange, last = 2 * r;
    // The ranges are clamped to the window, so an occluder reaching beyond the draw distance is
    // judged by the part inside it.
    auto anyVisible = [&](int32_t x0, int32_t x1, int32_t z0, int32_t z1) {
        for (int32_t i = std::max(x0, 0); i <= std::min(x1, last); ++i)
            for (int32_t j = std::max(z0, 0); j <= std::min(z1, last); ++j)
                if (GetTileVisibility(i, j)) return true;
        return false;
    };
    const int32_t count = m_occluderCounts[size_t(m_maxLevel)];
    for (int32_t n = 0; n < count && m_activeOccluderCount < MAX_ACTIVE_OCCLUDERS; ++n) {
        Occlude& o = m_occluders[uint64_t(m_maxLevel * OCCLUDERS_PER_LEVEL + n)];
        // Map tiles become window indexes, with m_gx at index r. With r = 25, tile m_gx + 3
        // becomes 28, and the window ends at 50.
        const int32_t tx0 = o.m_minTileX - m_gx + r, tx1 = o.m_maxTileX - m_gx + r;
        const int32_t tz0 = o.m_minTileZ - m_gz + r, tz1 = o.m_maxTileZ - m_gz + r;
        int32_t d = 0;
        if (o.m_type == 1) {
            if (tx0 < 0 || tx0 > last || !anyVisible(tx0, tx0, tz0, tz1)) continue;
            // Type 1 is a plane of constant x. Modes 1 and 2 record which side the camera is on.
            // Within 32 units of the plane it is skipped, which also keeps the divisor below from
            // being zero or tiny.
            d = m_cx - o.m_fineMinX;
            if (d >= 33) {
                o.m_testMode = 1;
            } else if (d <= -33) {
                o.m_testMode = 2;
                d = -d;
            } else {
                continue;
            }
            // Slopes say how far an edge of the shadow moves per unit behind the plane, with 8
            // fraction bits. An edge 256 units to the side at d = 512 gives (256 << 8) / 512 =
            // 128, or half a unit per unit. Here d has been made positive, so the sign comes from
            // the side alone.
            o.m_slopeMinZ = ((o.m_fineMinZ - m_cz) << 8) / d;
            o.m_slopeMaxZ = ((o.m_fineMaxZ - m_cz) << 8) / d;
            o.m_slopeMinY = ((o.m_fineMinY - m_cy) << 8) / d;
            o.m_slopeMaxY = ((o.m_fineMaxY - m_cy) << 8) / d;
        } else if (o.m_type == 2) {
            if (tz0 < 0 || tz0 > last || !anyVisible(tx0, tx1, tz0, tz0)) continue;
            // Type 2 is the same test for a plane of constant z, with x taking the place of z.
            d = m_cz - o.m_fineMinZ;
            if (d > 32) {
                o.m_testMode = 3;
            } else if (d < -32) {
                o.m_testMode = 4;
                d = -d;
            } else {
                continue;
            }
            o.m_slopeMinX = ((o.m_fineMinX - m_cx) << 8) / d;
            o.m_slopeMaxX = ((o.m_fineMaxX - m_cx) << 8) / d;
            o.m_slopeMinY = ((o.m_fineMinY - m_cy) << 8) / d;
            o.m_slopeMaxY = ((o.m_fineMaxY - m_cy) << 8) / d;
        } else if (o.m_type == 4) {
            // Type 4 is a horizontal plane. Smaller y is higher up, so it is used only when the
            // camera is at least 129 units above it.
            d = o.m_fineMinY - m_cy;
            if (d < 129 || !anyVisible(tx0, tx1, tz0, tz1)) continue;
            o.m_testMode = 5;
            o.m_slopeMinX = ((o.m_fineMinX - m_cx) << 8) / d;
            o.m_slopeMaxX = ((o.m_fineMaxX - m_cx) << 8) / d;
            o.m_slopeMinZ = ((o.m_fineMinZ - m_cz) << 8) / d;
            o.m_slopeMaxZ = ((o.m_fineMaxZ - m_cz) << 8) / d;
        } else {
            continue;
        }
        m_activeOccluders[size_t(m_activeOccluderCount++)] = &o;
    }
}

// A point is hidden if it lies behind an active plane and inside the widening shadow cast from the
// camera through that plane's rectangle. One occluder has to cover it alone. A point on the plane
// itself is not hidden by it.
bool world::Occluded(int32_t x, int32_t y, int32_t z) const {
    // Moves both limits outward by the distance g behind the plane: a slope of 128 at g = 100
    // shifts a limit by (100 * 128) >> 8 = 50.
    auto within = [](int32_t v, int32_t lo, int32_t slopeLo, int32_t hi, int32_t slopeHi, int32_t g) {
        return v >= lo + ((g * slopeLo) >> 8) && v <= hi + ((g * slopeHi) >> 8);
    };
    for (int32_t n = 0; n < m_activeOccluderCount; ++n) {
        const Occlude& o = *m_activeOccluders[size_t(n)];
        int32_t g = 0;
        switch (o.m_testMode) {
            case 1:
            case 2:
                // Mode 1 has the camera on the larger-x side, so only points with smaller x can be
                // hidden; mode 2 is the mirror image. The continue goes on to the next occluder,
                // not just out of the switch.
                if (o.m_testMode == 1 ? x >= o.m_fineMinX : x <= o.m_fineMinX) continue;
                g = o.m_testMode == 1 ? o.m_fineMinX - x : x - o.m_fineMinX;
                if (within(z, o.m_fineMinZ, o.m_slopeMinZ, o.m_fineMaxZ, o.m_slopeMaxZ, g) &&
                    within(y, o.m_fineMinY, o.m_slopeMinY, o.m_fineMaxY, o.m_slopeMaxY, g))
                    return true;
                break;
            case 3:
            case 4:
                if (o.m_testMode == 3 ? z >= o.m_fineMinZ : z <= o.m_fineMinZ) continue;
                g = o.m_testMode == 3 ? o.m_fineMinZ - z : z - o.m_fineMinZ;
                if (within(x, o.m_fineMinX, o.m_slopeMinX, o.m_fineMaxX, o.m_slopeMaxX, g) &&
                    within(y, o.m_fineMinY, o.m_slopeMinY, o.m_fineMaxY, o.m_slopeMaxY, g))
                    return true;
                break;
            case 5:
                if (y <= o.m_fineMinY) continue;
                g = y - o.m_fineMinY;
                if (within(x, o.m_fineMinX, o.m_slopeMinX, o.m_fineMaxX, o.m_slopeMaxX, g) &&
                    within(z, o.m_fineMinZ, o.m_slopeMinZ, o.m_fineMaxZ, o.m_slopeMaxZ, g))
                    return true;
                break;
            default:
                break;
        }
    }
    return false;
}

// True only if no point is left uncovered, though different points may be covered by different
// occluders.
bool world::OccludedPoints(std::initializer_list<std::array<int32_t, 3>> points) const {
    for (const auto& p : points)
        if (!Occluded(p[0], p[1], p[2])) return false;
    return true;
}

// Tests the four corners of a tile's ground and remembers the answer for this cycle. A square
// outside the map is reported as not occluded.
bool world::GroundoOcluded(int32_t level, int32_t x, int32_t z) {
    if (!Inside(level, x, z)) return false;
    // The sign carries the answer and the size carries its age: in cycle 7, 7 means hidden, -7
    // means visible, and other values are stale. The cycle number therefore has to be nonzero and
    // change whenever CalcOcclude picks anew.
    int32_t& cached = m_groundOcclusionCycle[uint64_t(GetSquareIndex(level, x, z))];
    if (cached == -m_cycleNo) return false;
    if (cached == m_cycleNo) return true;
    const int32_t X = x * 128, Z = z * 128;
    const bool occluded = OccludedPoints({{X + 1, GetGroundHeight(level, x, z), Z + 1},
                                          {X + 127, GetGroundHeight(level, x + 1, z), Z + 1},
                                          {X + 127, GetGroundHeight(level, x + 1, z + 1), Z + 127},
                                          {X + 1, GetGroundHeight(level, x, z + 1), Z + 127}});
    cached = occluded ? m_cycleNo : -m_cycleNo;
    return occluded;
}

// A wall can be hidden only if its tile's ground is, so that cached test comes first. The wall is
// then sampled at its ends at up to three heights, measured from the ground at the tile's low
// corner.
bool world::WallOccluded(int32_t level, int32_t x, int32_t z, int32_t edgeMask) {
    if (!GroundoOcluded(level, x, z)) return false;
    const int32_t X = x * 128, Z = z * 128, h = GetGroundHeight(level, x, z);
    const int32_t yB = h - 1, yM = h - 121, yT = h - 231;
    // The two ends of the wall along its edge.
    int32_t ax = 0, az = 0, bx = 0, bz = 0;
    // Set when the wall stands on the tile edge facing the camera, where its foot needs a test of
    // its own.
    bool bottom = false;
    switch (edgeMask) {
        case 1: ax = X, az = Z, bx = X, bz = Z + 128, bottom = X > m_cx; break;
        case 2: ax = X, az = Z + 128, bx = X + 128, bz = Z + 128, bottom = Z < m_cz; break;
        case 4: ax = X + 128, az = Z, bx = X + 128, bz = Z + 128, bottom = X < m_cx; break;
        case 8: ax = X, az = Z, bx = X + 128, bz = Z, bottom = Z > m_cz; break;
        case 16:
        case 32:
        case 64:
        // Corner pieces: one point above the tile's middle, then one at the corner. Mask 16 is low
        // x, high z; 32 is high x, high z; 64 is high x, low z; 128 is low x, low z.
        case 128: {
            if (!Occluded(X + 64, h - 239, Z + 64)) return false;
            const int32_t cxr = edgeMask == 32 || edgeMask == 64 ? X + 128 : X;
            const int32_t czr = edgeMask == 16 || edgeMask == 32 ? Z + 128 : Z;
            return Occluded(cxr, yT, czr);
        }
        default:
            TVK_LOG(logger::LOGLEVEL_WARN, "Unsupported wall type");
            return true;
    }
    if (bottom && !OccludedPoints({{ax, yB, az}, {bx, yB, bz}})) return false;
    // The middle height is tested only above the lowest level.
    if (level > 0 && !OccludedPoints({{ax, yM, az}, {bx, yM, bz}})) return false;
    return OccludedPoints({{ax, yT, az}, {bx, yT, bz}});
}

// Tests the tile's corners again, raised by height; y decreases upward, hence the subtraction.
bool world::SpriteOccluded(int32_t level, int32_t x, int32_t z, int32_t height) {
    if (!GroundoOcluded(level, x, z)) return false;
    const int32_t X = x * 128, Z = z * 128;
    return OccludedPoints({{X + 1, GetGroundHeight(level, x, z) - height, Z + 1},
                           {X + 127, GetGroundHeight(level, x + 1, z) - height, Z + 1},
                           {X + 127, GetGroundHeight(level, x + 1, z + 1) - height, Z + 127},
                           {X + 1, GetGroundHeight(level, x, z + 1) - height, Z + 127}});
}

// For a span of several tiles the ground answers are only read from the cache, not computed. A
// square not yet tested this cycle does not count against the sprite, so GroundoOcluded should
// have run for the span first.
bool world::SpriteOccluded(int32_t level, int32_t minTileX, int32_t maxTileX, int32_t minTileZ, int32_t maxTileZ,
                           int32_t height) {
    if (minTileX == maxTileX && minTileZ == maxTileZ) return SpriteOccluded(level, minTileX, minTileZ, height);
    for (int32_t i = minTileX; i <= maxTileX; ++i)
        for (int32_t j = minTileZ; j <= maxTileZ; ++j) {
            if (!Inside(level, i, j)) continue;
            if (m_groundOcclusionCycle[uint64_t(GetSquareIndex(level, i, j))] == -m_cycleNo) return false;
        }
    // The height below is read at this tile, so a span starting outside the map is reported as not
    // occluded.
    if (!Inside(level, minTileX, minTileZ)) return false;
    const int32_t y = GetGroundHeight(level, minTileX, minTileZ) - height;
    return OccludedPoints({{minTileX * 128 + 1, y, minTileZ * 128 + 2},
                           {maxTileX * 128 - 1, y, minTileZ * 128 + 2},
                           {minTileX * 128 + 1, y, maxTileZ * 128 - 1},
                           {maxTileX * 128 - 1, y, maxTileZ * 128 - 1}});
}

}  // namespace tvk::quellmark::dash3d
