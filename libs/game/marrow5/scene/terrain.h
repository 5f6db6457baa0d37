#pragma once
// The terrain entity of the newer engine's world: the ground of one map
// square on all four levels. It keeps the grids the square's queries read
// (corner heights, the level-0 water surface, tile links, roof-region ids,
// the water-cell map), the height offsets locations add to the ground, and
// the fade of a freshly built ground. The drawable patches and the build
// job belong to the engine and the asset builder, above this library: they
// hand the grids of a finished build to TakeBuildResult and read the fade.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bytepacking/packet.h"
#include "constants/constants.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/height_offset.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

// [x + 1][z + 1] for tiles -1 to 64: the square's 64 x 64 tiles inside a
// ring of one, so interpolation at the edge can read the neighbour corner.
// The same type the terrain job's result holds, so grids are shared, not
// copied.
template <class T>
using TerrainGrid = std::vector<std::vector<T>>;

// The grids one level of a finished build hands over. Water heights and
// the water-cell map are read on level 0 only.
struct TerrainLevelGrids {
    shared_ptr<TerrainGrid<int32_t>> m_heights;
    shared_ptr<TerrainGrid<int32_t>> m_waterHeights;
    shared_ptr<TerrainGrid<uint8_t>> m_tileLinks;
    shared_ptr<TerrainGrid<uint8_t>> m_underworldMap;
    shared_ptr<TerrainGrid<uint8_t>> m_roofRegionIDs;  // swapped out of the result
};

class Terrain : public Entity {
public:
    static constexpr int LEVELS = 4;
    static constexpr int TILES = 64;
    static constexpr int SIDE = TILES + 2;
    static constexpr int FINE_PER_TILE = 128;
    // A level with no ground of its own sits this far above the one below.
    static constexpr int32_t LEVEL_RAISE = 960;
    // The answer of CalculatePrimaryWaterHeightNearTile when no water body
    // is big enough to count.
    static constexpr int32_t NO_PRIMARY_WATER = 2147483647;
    // A fresh ground fades in from -1 to 0 over 300 ms.
    static constexpr float FADE_PER_MS = 0.0033333334f;

    Terrain(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int32_t mapSquareX, int32_t mapSquareZ);
    ~Terrain() override;

    // The terrain data of map square (x, z): file 5 of group x + 128 z of the
    // maps archive, asked at high priority. MISSING (logged) when the store
    // has no such file.
    static const DataStatus* GetTerrainData(shared_ptr<Packet>& out, CaskResourceProvider* provider, int x, int z);
    static constexpr uint32_t TERRAIN_DATA_FILE = 5;
    static constexpr uint32_t GetTerrainDataGroup(int x, int z) { return uint32_t(x) + 128u * uint32_t(z); }

    int32_t GetMapSquareX() const { return m_mapSquareX; }
    int32_t GetMapSquareZ() const { return m_mapSquareZ; }

    // Takes over a finished build: one entry a level, null for a level the
    // build has no ground for. Such a level above one with heights becomes
    // a copy of the level below raised by LEVEL_RAISE on the 64 x 64 tiles
    // (its border ring keeps what it held); waterBodies is the number of
    // water patches the engine made. Starts the fade-in at `now` (ms).
    void TakeBuildResult(const std::array<TerrainLevelGrids*, LEVELS>& levels, int waterBodies, uint64_t now);
    // A build that finished without a result: the ground is flat at 0 and
    // every height query says MISSING.
    void SetHeightZero() { m_heightZero = true; }
    bool IsHeightZero() const { return m_heightZero; }

    // Heights at a tile's minimum corner, or interpolated at a fine position
    // (128 a tile). With `water` on level 0 the water surface is read. -1
    // with MISSING for an invalid level, an absent grid or a position off
    // the grid; 0 with MISSING on height-zero ground.
    const DataStatus* GetTileHeight(int& out, int level, int x, int z, bool water, HeightOffsetType type) const;
    const DataStatus* GetFineHeight(int& out, int level, int fineX, int fineZ, bool water,
                                    HeightOffsetType type) const;
    // Water surface minus ground, interpolated as GetFineHeight; 0 without
    // water, -1 for an invalid level.
    int32_t GetFineWaterDepth(int level, int fineX, int fineZ) const;
    // The water height of the nearest cell that has water on it and on its
    // three lower neighbours at the same height; NO_PRIMARY_WATER when no
    // cell does. The square must have water.
    int32_t CalculatePrimaryWaterHeightNearTile(int x, int z) const;
    bool HasWater() const { return m_waterBodies > 0; }

    // The tile's link byte or roof-region id; -1 off the grids.
    int GetTileLink(int level, int x, int z) const;
    int GetRemoveRoofID(int level, int x, int z) const;
    uint8_t GetUnderworldData(int x, int z) const { return (*m_underworldMap)[size_t(x + 1)][size_t(z + 1)]; }
    const shared_ptr<TerrainGrid<int32_t>>& GetHeightMap(int level) const;
    const shared_ptr<TerrainGrid<int32_t>>& GetWaterHeights() const { return m_waterHeights; }

    // Ground raised under a location's footprint (clipped to the square):
    // the ground-decoration offset always, the model's top only where the
    // ground-decoration offset is 0 or below. Both must fit in 16 bits.
    void AddLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                 int offsetModel);
    void RemoveLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                    int offsetModel);
    // x and z are clamped into the square; 0 before any offset was added.
    int GetLocationHeightOffset(int level, int x, int z, HeightOffsetType type) const;
    // A rebuilt square keeps the offsets its old terrain had.
    void ImportHeightAdjustments(const Terrain& old);

    // -1 (invisible) to 0 (fully shown).
    float GetFade() const { return m_fade; }
    bool IsFadingIn() const { return m_fadeInProgress; }
    // A terrain replacing an older one shows at once.
    void PreventFadeIn();
    void UpdateFade(uint64_t now);
    void SetHideTerrain(bool hide) { m_hideTerrain = hide; }
    bool IsTerrainHidden() const { return m_hideTerrain; }

    void MainLogic(graphics::MW7Core& core, unsigned time, const math::Matrix44T<float>& world) override;
    // Drops the heights, water heights and tile links; the roof regions and
    // water-cell map stay until a build replaces them.
    void Destruct() override;

private:
    static bool IsValidLevel(int level) { return level >= 0 && level < LEVELS; }
    const TerrainGrid<int32_t>* HeightGrid(int level, bool water) const;
    // Null when the query may go on with `grid`; otherwise its answer,
    // with `out` set.
    const DataStatus* StartHeightQuery(int& out, const TerrainGrid<int32_t>*& grid, int level, bool water) const;
    static bool OnGrid(int x, int z) { return x >= -1 && x <= TILES && z >= -1 && z <= TILES; }
    void ChangeLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                    int offsetModel, int sign);

    int32_t m_mapSquareX;
    int32_t m_mapSquareZ;
    bool m_heightZero = false;
    std::vector<shared_ptr<TerrainGrid<int32_t>>> m_heights;
    std::unique_ptr<std::array<HeightOffsetLevel, LEVELS>> m_locationHeightOffsets;  // made on first use
    shared_ptr<TerrainGrid<int32_t>> m_waterHeights;
    std::vector<shared_ptr<TerrainGrid<uint8_t>>> m_tileLinks;
    std::vector<shared_ptr<TerrainGrid<uint8_t>>> m_roofRegionIDs;
    shared_ptr<TerrainGrid<uint8_t>> m_underworldMap;
    int m_waterBodies = 0;
    uint64_t m_buildFinishTime = 0;
    bool m_fadeInProgress = false;
    float m_fade = 0.0f;
    bool m_hideTerrain = false;
};

}  // namespace tvk::game
