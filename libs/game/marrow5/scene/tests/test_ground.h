/*
 * Tests write corner heights and tile links into a square's ground, and scene code reads them back
 * through the TerrainGround interface. A height is blended from the four corners of its tile, then
 * raised by the tile's location offset if one is asked for. Offsets live in a separate store that
 * is created at the first change. The two setters assert their ranges, while reads out of range
 * give fallback values; water, raw height maps and roof ids are fixed stubs.
 */
#pragma once
// The ground of a map square for this layer's tests, which cannot reach the
// engine's terrain: corner heights interpolated across each tile, tile links
// and roof ids, and the layer's own location height-offset rule. A square
// made with it answers the world's link and height maps as a built one.
#include <array>
#include <cstdint>
#include <vector>

#include "core/assert.h"
#include "game/marrow5/scene/height_offset.h"
#include "game/marrow5/scene/map_square_ground.h"
#include "tvl/shared_ptr.h"

namespace tvk::test {

using namespace ::tvk::game;

class TestGround : public TerrainGround {
public:
    static constexpr int LEVELS = MapSquareGround::LEVELS;
    static constexpr int TILES = MapSquareGround::TILES;
    static constexpr int FINE = MapSquareGround::FINE_PER_TILE;

    explicit TestGround(bool heightZero) : m_heightZero(heightZero), m_levels(LEVELS) {}

    // Tile corner (cx, cz) from -1 to 65.
    void SetCornerHeight(int level, int cx, int cz, int32_t height) {
        TVK_ASSERT(level >= 0 && level < LEVELS && cx >= -1 && cx <= TILES + 1 && cz >= -1 && cz <= TILES + 1);
        m_levels[size_t(level)].heights[size_t((cx + 1) * CORNERS + cz + 1)] = height;
    }
    void SetTileLink(int level, int x, int z, int8_t link) {
        TVK_ASSERT(level >= 0 && level < LEVELS && x >= 0 && x < TILES && z >= 0 && z < TILES);
        m_levels[size_t(level)].links[size_t(x * TILES + z)] = link;
    }

    bool IsHeightZero() const override { return m_heightZero; }
    int GetTileLink(int level, int x, int z) const override {
        if (level < 0 || level >= LEVELS || x < 0 || x >= TILES || z < 0 || z >= TILES) return 0;
        return m_levels[size_t(level)].links[size_t(x * TILES + z)];
    }
    int GetRemoveRoofID(int, int, int) const override { return 0; }
    // Sets `out` on every path, so callers must use the returned status to tell a real height from
    // a filler: -1 for a bad level, 0 for a height-zero ground. The level is checked first, so a
    // bad level is NOTLOADED even on a height-zero ground.
    const DataStatus* GetFineHeight(int& out, int level, int fineX, int fineZ, bool,
                                    HeightOffsetType type) const override {
        if (level < 0 || level >= LEVELS) {
            out = -1;
            return &DataStatus::NOTLOADED;
        }
        if (m_heightZero) {
            out = 0;
            return &DataStatus::MISSING;
        }
        const Level& l = m_levels[size_t(level)];
        // Floor division, so the border ring at -1 falls in corner -1's tile.
        const int tx = (fineX >= 0 ? fineX : fineX - (FINE - 1)) / FINE;
        const int tz = (fineZ >= 0 ? fineZ : fineZ - (FINE - 1)) / FINE;
        // The position within the tile, from 0 to FINE - 1 also for negative input: fineX = -1
        // gives tx = -1 and fx = FINE - 1.
        const int fx = fineX - tx * FINE, fz = fineZ - tz * FINE;
        // Held in 64 bits because each height is multiplied by FINE twice before the division.
        const int64_t h00 = Corner(l, tx, tz), h10 = Corner(l, tx + 1, tz);
        const int64_t h01 = Corner(l, tx, tz + 1), h11 = Corner(l, tx + 1, tz + 1);
        const int64_t near = h00 * (FINE - fx) + h10 * fx;
        const int64_t far = h01 * (FINE - fx) + h11 * fx;
        // The weights add up to FINE * FINE, which the division takes out again. In the middle of
        // a tile with near corners 0 and 100 and far corners 200 and 300, the result is 150. The
        // division truncates towards zero, so negative heights round up.
        out = int(((FINE - fz) * near + fz * far) / (FINE * FINE));
        // The offset belongs to the whole tile and is not blended, so heights can jump at a tile's
        // border.
        if (type != HEIGHT_OFFSET_NONE) out += GetLocationHeightOffset(level, tx, tz, type);
        return &DataStatus::READY;
    }
    int32_t GetFineWaterDepth(int, int, int) const override { return 0; }
    const RawHeightMap* GetRawHeightMap(int) const override { return nullptr; }
    const RawHeightMap* GetRawWaterHeights() const override { return nullptr; }
    void AddLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int g, int m) override {
        Change(level, x, z, sizeX, sizeZ, g, m, 1);
    }
    void RemoveLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int g, int m) override {
        Change(level, x, z, sizeX, sizeZ, g, m, -1);
    }
    int GetLocationHeightOffset(int level, int x, int z, HeightOffsetType type) const override {
        if (m_offsets.empty() || level < 0 || level >= LEVELS) return 0;
        return ReadHeightOffset(m_offsets[size_t(level)], x, z, type);
    }

private:
    static constexpr int CORNERS = TILES + 3;  // -1 .. 65
    // Starts as flat ground at height 0 with no link flags, so a test sets only what it needs.
    // Both arrays are indexed by x first, then z.
    struct Level {
        std::array<int32_t, CORNERS * CORNERS> heights{};
        std::array<int8_t, TILES * TILES> links{};
    };
    // Clamps to the stored corners -1 to 65, so a position beyond them reads the nearest border
    // height instead of running off the array. In tile 65 the far corner 66 becomes 65.
    static int32_t Corner(const Level& level, int cx, int cz) {
        cx = cx < -1 ? -1 : (cx > CORNERS - 2 ? CORNERS - 2 : cx);
        cz = cz < -1 ? -1 : (cz > CORNERS - 2 ? CORNERS - 2 : cz);
        return level.heights[size_t((cx + 1) * CORNERS + cz + 1)];
    }
    void Change(int level, int x, int z, int sizeX, int sizeZ, int g, int m, int sign) {
        // Returns before the store is created, so a change of nothing leaves m_offsets empty and
        // reads keep their early exit.
        if ((g == 0 && m == 0) || level < 0 || level >= LEVELS) return;
        if (m_offsets.empty()) m_offsets.assign(LEVELS, HeightOffsetLevel{});
        ChangeHeightOffsets(m_offsets[size_t(level)], x, z, sizeX, sizeZ, g, m, sign);
    }

    bool m_heightZero;
    std::vector<Level> m_levels;
    std::vector<HeightOffsetLevel> m_offsets;
};

// A map square that owns its test ground.
class TestSquare : public MapSquareGround {
public:
    // The constructor body runs after m_ground is built, so the base is given the address of a
    // complete object. The ground is a member and lives no longer than its square.
    explicit TestSquare(bool heightZero = false) : m_ground(heightZero) { SetTerrainGround(&m_ground); }
    TestGround& Ground() { return m_ground; }

private:
    TestGround m_ground;
};

// The test ground of a square the test made with TestSquare.
inline TestGround& GroundOf(const shared_ptr<MapSquareGround>& square) {
    // The cast is unchecked: the pointer must be non-null and the square a TestSquare. The
    // reference is valid only while the square lives.
    return static_cast<TestSquare&>(*square).Ground();
}

}  // namespace tvk::test
