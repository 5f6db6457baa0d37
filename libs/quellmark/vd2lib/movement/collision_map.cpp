/*
 * Builds and edits the flag grid that the reach and line tests read. The wall and location methods
 * take map coordinates, work out which tiles and bits are affected and hand each tile to Or or
 * Clear, which subtract the origin and end in AddCMap or RemCMap, where the bounds are checked.
 * Both constructors leave a reset grid, whose inner tiles stay closed to movement until their
 * NOT_LOADED bit is cleared. Flags carry no count of how many walls or locations share a bit, so
 * clearing it once clears it for all of them.
 */
#include "quellmark/vd2lib/movement/collision_map.h"

#include <algorithm>
#include <cstring>

#include "core/no_coverage.h"

namespace tvk::quellmark::movement {

// m_flags is sized from m_sizeX and m_sizeZ, so both must stay declared before it in the class. A
// negative size becomes 0, giving an empty map.
CollisionMap::CollisionMap(int32_t sizeX, int32_t sizeZ)
    : m_sizeX(sizeX > 0 ? sizeX : 0), m_sizeZ(sizeZ > 0 ? sizeZ : 0), m_flags(uint64_t(m_sizeX) * uint64_t(m_sizeZ)) {
    Reset();
}

// Zone bounds are inclusive: zones 400 to 412 give 12 * 8 + 14 = 110 tiles, which is 13 zones of 8
// plus the 6 border tiles. The origin is then 3199, so local 1 is tile 3200, the first of zone
// 400.
CollisionMap::CollisionMap(int32_t minZoneX, int32_t maxZoneX, int32_t minZoneZ, int32_t maxZoneZ)
    : CollisionMap((maxZoneX - minZoneX) * 8 + 14, (maxZoneZ - minZoneZ) * 8 + 14) {
    m_originX = minZoneX * 8 - 1;
    m_originZ = minZoneZ * 8 - 1;
}

void CollisionMap::Reset() {
    // A map is reset at every build: the first row (all border) and the
    // second (border at both ends) are written once and copied to the rest.
    TVK_ASSERT(m_flags.size() >= uint64_t(m_sizeX) * uint64_t(m_sizeZ));
    if (m_sizeX == 0 || m_sizeZ == 0) return;
    int32_t* const flags = m_flags.data();
    const size_t rowBytes = size_t(m_sizeZ) * sizeof(int32_t);
    // Columns 0 and from sizeZ - 5 on are border.
    const int32_t innerEnd = std::max<int32_t>(1, m_sizeZ - 5);
    for (int32_t z = 0; z < m_sizeZ; ++z) flags[z] = BLOCKED;
    const int32_t* border = flags;
    const int32_t* inner = nullptr;
    for (int32_t x = 1; x < m_sizeX; ++x) {
        int32_t* row = flags + size_t(x) * size_t(m_sizeZ);
        if (x >= m_sizeX - 5) {
            std::memcpy(row, border, rowBytes);
        } else if (inner != nullptr) {
            std::memcpy(row, inner, rowBytes);
        } else {
            // Only the first inner row is worked out cell by cell. With sizeZ 110, innerEnd is
            // 105: z 1 to 104 become NOT_LOADED, while 0 and 105 to 109 become BLOCKED.
            for (int32_t z = 0; z < m_sizeZ; ++z) row[z] = z == 0 || z >= innerEnd ? BLOCKED : NOT_LOADED;
            inner = row;
        }
    }
}

// Assigns instead of OR-ing, so the NOT_LOADED bit is dropped as well.
void CollisionMap::BlockAll() {
    for (int32_t& f : m_flags) f = BLOCKED;
}

void CollisionMap::AddCMap(int32_t localX, int32_t localZ, int32_t bits) {
    // Each axis needs its own check: with sizeZ 110, local (3, 110) would otherwise index cell
    // 440, which is (4, 0).
    if (localX < 0 || localX >= m_sizeX || localZ < 0 || localZ >= m_sizeZ) return;
    m_flags[uint64_t(localX) * uint64_t(m_sizeZ) + uint64_t(localZ)] |= bits;
}

void CollisionMap::RemCMap(int32_t localX, int32_t localZ, int32_t bits) {
    if (localX < 0 || localX >= m_sizeX || localZ < 0 || localZ >= m_sizeZ) return;
    m_flags[uint64_t(localX) * uint64_t(m_sizeZ) + uint64_t(localZ)] &= ~bits;
}

// A loading square clears a 64 by 64 rectangle on each level: a plain loop
// outside the fuzz build's coverage tracing.
TVK_NO_COVERAGE void CollisionMap::RemCMapRect(int32_t localX, int32_t localZ, int32_t endX, int32_t endZ, int32_t bits) {
    // Clamping once here keeps the inner loop free of bounds checks. Clearing NOT_LOADED over
    // border cells leaves them blocked, because BLOCKED does not contain that bit.
    const int32_t x0 = std::max(localX, 0), x1 = std::min(endX, m_sizeX);
    const int32_t z0 = std::max(localZ, 0), z1 = std::min(endZ, m_sizeZ);
    if (x0 >= x1 || z0 >= z1) return;
    for (int32_t x = x0; x < x1; ++x) {
        int32_t* row = m_flags.data() + size_t(x) * size_t(m_sizeZ);
        for (int32_t z = z0; z < z1; ++z) row[z] &= ~bits;
    }
}

int32_t CollisionMap::GetFlags(int32_t x, int32_t z) const {
    const int32_t lx = x - m_originX, lz = z - m_originZ;
    if (lx < 0 || lx >= m_sizeX || lz < 0 || lz >= m_sizeZ) return BLOCKED | NOT_LOADED;
    // Checked just above; the route finder reads here for every step it tries.
    return m_flags.data()[uint64_t(lx) * uint64_t(m_sizeZ) + uint64_t(lz)];
}

template <class F>
void CollisionMap::ForWallBits(int32_t x, int32_t z, int32_t shape, int32_t rotation, bool blocksProjectiles,
                               F&& apply) {
    auto mark = [&](int32_t tx, int32_t tz, int32_t bits) {
        apply(tx, tz, blocksProjectiles ? bits | bits << PROJECTILE_SHIFT : bits);
    };
    // Masking wraps any rotation into 0 to 3, so it can index the tables below.
    const int32_t r = rotation & 3;
    if (shape == 0) {
        static constexpr int32_t kOwn[4] = {WALL_WEST, WALL_NORTH, WALL_EAST, WALL_SOUTH};
        static constexpr int32_t kNear[4] = {WALL_EAST, WALL_SOUTH, WALL_WEST, WALL_NORTH};
        static constexpr int32_t kDx[4] = {-1, 0, 1, 0}, kDz[4] = {0, 1, 0, -1};
        // A wall is recorded on both tiles that share it, so a test can look from either side.
        // Shape 0, rotation 0 at (10, 20) sets WALL_WEST there and WALL_EAST on (9, 20).
        mark(x, z, kOwn[r]);
        mark(x + kDx[r], z + kDz[r], kNear[r]);
    } else if (shape == 1 || shape == 3) {
        static constexpr int32_t kOwn[4] = {WALL_NORTHWEST, WALL_NORTHEAST, WALL_SOUTHEAST, WALL_SOUTHWEST};
        static constexpr int32_t kNear[4] = {WALL_SOUTHEAST, WALL_SOUTHWEST, WALL_NORTHWEST, WALL_NORTHEAST};
        static constexpr int32_t kDx[4] = {-1, 1, 1, -1}, kDz[4] = {1, 1, -1, -1};
        mark(x, z, kOwn[r]);
        mark(x + kDx[r], z + kDz[r], kNear[r]);
    } else if (shape == 2) {
        // Two straight walls: the rotation's side and the next one clockwise.
        static constexpr int32_t kOwn[4] = {WALL_WEST, WALL_NORTH, WALL_EAST, WALL_SOUTH};
        static constexpr int32_t kNear[4] = {WALL_EAST, WALL_SOUTH, WALL_WEST, WALL_NORTH};
        static constexpr int32_t kDx[4] = {-1, 0, 1, 0}, kDz[4] = {0, 1, 0, -1};
        // Rotation 3 wraps to 0 here, giving a south and a west wall.
        const int32_t n = (r + 1) & 3;
        mark(x, z, kOwn[r] | kOwn[n]);
        mark(x + kDx[r], z + kDz[r], kNear[r]);
        mark(x + kDx[n], z + kDz[n], kNear[n]);
    }
}

void CollisionMap::AddWall(int32_t x, int32_t z, int32_t shape, int32_t rotation, bool blocksProjectiles) {
    ForWallBits(x, z, shape, rotation, blocksProjectiles, [this](int32_t tx, int32_t tz, int32_t bits) { Or(tx, tz, bits); });
}

void CollisionMap::DelWall(int32_t x, int32_t z, int32_t shape, int32_t rotation, bool blocksProjectiles) {
    ForWallBits(x, z, shape, rotation, blocksProjectiles,
                [this](int32_t tx, int32_t tz, int32_t bits) { Clear(tx, tz, bits); });
}

void CollisionMap::SetLoc(int32_t x, int32_t z, int32_t sizeX, int32_t sizeZ, bool blocksProjectiles, bool add) {
    // DelLoc must get the same blocksProjectiles as the AddLoc it undoes; passing false leaves
    // LOC_BLOCKS_PROJECTILES set.
    const int32_t bits = LOC | (blocksProjectiles ? LOC_BLOCKS_PROJECTILES : 0);
    for (int32_t i = x; i < x + sizeX; ++i)
        for (int32_t j = z; j < z + sizeZ; ++j) {
            if (!Contains(i, j)) continue;
            if (add)
                Or(i, j, bits);
            else
                Clear(i, j, bits);
        }
}

void CollisionMap::AddLoc(int32_t x, int32_t z, int32_t sizeX, int32_t sizeZ, bool blocksProjectiles) {
    SetLoc(x, z, sizeX, sizeZ, blocksProjectiles, true);
}

void CollisionMap::AddLoc(int32_t x, int32_t z, int32_t width, int32_t length, int32_t rotation,
                          bool blocksProjectiles) {
    // Only the lowest rotation bit matters: a 2 by 3 location at rotation 1 covers 3 tiles along x
    // and 2 along z.
    const bool turned = (rotation & 1) != 0;
    SetLoc(x, z, turned ? length : width, turned ? width : length, blocksProjectiles, true);
}

void CollisionMap::DelLoc(int32_t x, int32_t z, int32_t width, int32_t length, int32_t rotation,
                          bool blocksProjectiles) {
    const bool turned = (rotation & 1) != 0;
    SetLoc(x, z, turned ? length : width, turned ? width : length, blocksProjectiles, false);
}

}  // namespace tvk::quellmark::movement
