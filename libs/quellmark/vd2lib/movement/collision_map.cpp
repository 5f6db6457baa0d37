#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark::movement {

CollisionMap::CollisionMap(int32_t sizeX, int32_t sizeZ)
    : m_sizeX(sizeX > 0 ? sizeX : 0), m_sizeZ(sizeZ > 0 ? sizeZ : 0), m_flags(uint64_t(m_sizeX) * uint64_t(m_sizeZ)) {
    Reset();
}

CollisionMap::CollisionMap(int32_t minZoneX, int32_t maxZoneX, int32_t minZoneZ, int32_t maxZoneZ)
    : CollisionMap((maxZoneX - minZoneX) * 8 + 14, (maxZoneZ - minZoneZ) * 8 + 14) {
    m_originX = minZoneX * 8 - 1;
    m_originZ = minZoneZ * 8 - 1;
}

void CollisionMap::Reset() {
    // Row by row on the storage itself: a map is reset at every build.
    TVK_ASSERT(m_flags.size() >= uint64_t(m_sizeX) * uint64_t(m_sizeZ));
    int32_t* row = m_flags.data();
    for (int32_t x = 0; x < m_sizeX; ++x, row += m_sizeZ) {
        const bool borderX = x == 0 || x >= m_sizeX - 5;
        for (int32_t z = 0; z < m_sizeZ; ++z) {
            const bool border = borderX || z == 0 || z >= m_sizeZ - 5;
            row[z] = border ? BLOCKED : NOT_LOADED;
        }
    }
}

void CollisionMap::BlockAll() {
    for (int32_t& f : m_flags) f = BLOCKED;
}

void CollisionMap::AddCMap(int32_t localX, int32_t localZ, int32_t bits) {
    if (localX < 0 || localX >= m_sizeX || localZ < 0 || localZ >= m_sizeZ) return;
    m_flags[uint64_t(localX) * uint64_t(m_sizeZ) + uint64_t(localZ)] |= bits;
}

void CollisionMap::RemCMap(int32_t localX, int32_t localZ, int32_t bits) {
    if (localX < 0 || localX >= m_sizeX || localZ < 0 || localZ >= m_sizeZ) return;
    m_flags[uint64_t(localX) * uint64_t(m_sizeZ) + uint64_t(localZ)] &= ~bits;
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
    const int32_t r = rotation & 3;
    if (shape == 0) {
        static constexpr int32_t kOwn[4] = {WALL_WEST, WALL_NORTH, WALL_EAST, WALL_SOUTH};
        static constexpr int32_t kNear[4] = {WALL_EAST, WALL_SOUTH, WALL_WEST, WALL_NORTH};
        static constexpr int32_t kDx[4] = {-1, 0, 1, 0}, kDz[4] = {0, 1, 0, -1};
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
    const bool turned = (rotation & 1) != 0;
    SetLoc(x, z, turned ? length : width, turned ? width : length, blocksProjectiles, true);
}

void CollisionMap::DelLoc(int32_t x, int32_t z, int32_t width, int32_t length, int32_t rotation,
                          bool blocksProjectiles) {
    const bool turned = (rotation & 1) != 0;
    SetLoc(x, z, turned ? length : width, turned ? width : length, blocksProjectiles, false);
}

}  // namespace tvk::quellmark::movement
