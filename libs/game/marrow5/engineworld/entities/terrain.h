#pragma once
// The terrain entity of the newer engine's world: the ground of one map
// square on all four levels. It submits the terrain job, turns its result
// into one drawn patch a level and the square's water patches, and keeps
// the grids the square's queries read (corner heights, the level-0 water
// surface, tile links, roof-region ids, the water-cell map), the height
// offsets locations add to the ground, and the fade of a freshly built
// ground. When drawn it picks, per level and view, which render chunks of
// each patch are drawn: that is how roofs disappear.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bytepacking/packet.h"
#include "constants/constants.h"
#include "game/marrow5/assetbuilder/asset_job.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_data.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/height_offset.h"
#include "game/marrow5/scene/map_square_ground.h"
#include "graphics/marrow7/effects/irradiance/light_probe.h"
#include "graphics/marrow7/terrain/terrain_patch.h"
#include "graphics/marrow7/water/water_patch.h"
#include "math/volumes/aabb.h"
#include "tvl/memory/make_unique_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

class AssetBuilder;
class BuildTerrainMain;
class ConfigProvider;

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

// What decides which roof chunks a view draws. The world fills it for each
// view; the roof removal's own answers come through `isRoofRemoved`
// (level, absolute tile x, z), absent when nothing is painted.
struct RoofChunkView {
    enum class Kind { MINIMAP, LIT_OR_REFLECTION, OTHER };
    Kind m_kind = Kind::OTHER;
    int m_minimapStartLevel = 0;  // minimap: the first level drawn with its roofs
    int m_renderLevel = 3;
    bool m_selective = false;
    bool m_anyRoofRemoved = false;
    // Per level the absolute tile rectangle of the painted roofs, both ends
    // included; empty (min > max) when none.
    struct Bounds {
        int m_minX = 0, m_minZ = 0, m_maxX = -1, m_maxZ = -1;
    };
    std::array<Bounds, 4> m_bounds{};
    std::function<bool(int level, int x, int z)> m_isRoofRemoved;
};

// It answers its square's ground queries (TerrainGround) for the world's
// link and height maps.
class Terrain : public Entity, public TerrainGround {
public:
    using Pool = MakeUniquePool<Terrain, 32>;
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

    // Terrain is built at this level of detail only.
    static constexpr LODLevel BUILD_LOD = LOD_LEVEL_MAX;
    static constexpr AssetJobPriority BASE_JOB_PRIORITY = 65536;
    // The link bit of a tile whose ground belongs to the level below.
    static constexpr uint8_t LINK_BELOW = 2;

    // `core` may be null for a terrain that only answers height and link
    // questions: it then makes no patches.
    Terrain(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, const TerrainInputData& input,
            graphics::MW7Core* core);
    ~Terrain() override;

    // Submits the terrain job, then on later calls takes its result over.
    // `priority` is the square's place in the world's build order (smaller
    // first). Sets the current level of detail once built.
    void Build(AssetBuilder* builder, int priority, ConfigProvider* configs);
    // True once the build is over (built, or no data for this square).
    bool BuildTerrain(AssetBuilder* builder, int priority, ConfigProvider* configs);
    // The job priority Build submits with: a square in the last view and one
    // near the front of the build order go first.
    AssetJobPriority CalculateJobPriority(int priority) const;
    const shared_ptr<BuildTerrainMain>& GetPendingJob() const { return m_pendingJob; }
    // Takes over a finished job's result: one drawn patch a level with
    // vertices, the grids, and one water patch for each water body with
    // indices. The frame time of the last MainLogic is the build's finish.
    void TakeJobResult(BuildTerrainResultData& result, ConfigProvider* configs);
    void RecalculateCombinedBox();
    const math::AABB& GetCombinedBox() const { return m_combinedBox; }

    // The terrain data of map square (x, z): file 5 of group x + 128 z of the
    // maps archive, asked at high priority. MISSING (logged) when the store
    // has no such file.
    static const DataStatus* GetTerrainData(shared_ptr<Packet>& out, CaskResourceProvider* provider, int x, int z);
    static constexpr uint32_t TERRAIN_DATA_FILE = 5;
    static constexpr uint32_t GetTerrainDataGroup(int x, int z) { return uint32_t(x) + 128u * uint32_t(z); }

    int32_t GetMapSquareX() const { return m_mapSquareX; }
    int32_t GetMapSquareZ() const { return m_mapSquareZ; }
    const TerrainInputData& GetInputData() const { return m_input; }

    // One a level, null where the level has no ground.
    const graphics::TerrainPatch* GetTerrainPatch(int level) const { return m_terrainPatches[size_t(level)].get(); }
    const std::vector<shared_ptr<graphics::WaterPatch>>& GetWaterPatches() const { return m_waterPatches; }
    graphics::LightProbe& GetLightProbe() { return m_lightProbe; }
    const math::Matrix44T<float>& GetWorldTransform() const { return m_worldTransform; }

    // The chunks of one level's patch a view draws: empty for the whole
    // patch. False when every chunk is hidden and the patch is not drawn.
    bool CalculateRemoveRoofChunks(graphics::RenderChunkIDList& out, int level, const RoofChunkView& view) const;
    // The world's highest drawn level, or 0 for a square away from the
    // centre or at a coarse level of detail (its roofs never come off).
    int CalculateRenderLevel() const;
    // The patches of the drawn levels take the square's ambient light.
    void UpdateIrradiance(const graphics::IrradianceSHCoefConsts& coefficients);
    bool IsReadyToRender();
    // Drawn patches and not hidden.
    bool CanRender() const override;
    void GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                const math::Matrix44T<float>& matrix, const graphics::SceneViewData& view,
                                const graphics::EffectManager& effects) override;

    // Takes over a finished build: one entry a level, null for a level the
    // build has no ground for. Such a level above one with heights becomes
    // a copy of the level below raised by LEVEL_RAISE on the 64 x 64 tiles
    // (its border ring keeps what it held); waterBodies is the number of
    // water patches the engine made. Starts the fade-in at `now` (ms).
    void TakeBuildResult(const std::array<TerrainLevelGrids*, LEVELS>& levels, int waterBodies, uint64_t now);
    // A build that finished without a result: the ground is flat at 0 and
    // every height query says MISSING.
    void SetHeightZero() { m_heightZero = true; }
    bool IsHeightZero() const override { return m_heightZero; }

    // Heights at a tile's minimum corner, or interpolated at a fine position
    // (128 a tile). With `water` on level 0 the water surface is read. -1
    // with MISSING for an invalid level, an absent grid or a position off
    // the grid; 0 with MISSING on height-zero ground.
    const DataStatus* GetTileHeight(int& out, int level, int x, int z, bool water, HeightOffsetType type) const;
    const DataStatus* GetFineHeight(int& out, int level, int fineX, int fineZ, bool water,
                                    HeightOffsetType type) const override;
    // Water surface minus ground, interpolated as GetFineHeight; 0 without
    // water, -1 for an invalid level.
    int32_t GetFineWaterDepth(int level, int fineX, int fineZ) const override;
    // The water height of the nearest cell that has water on it and on its
    // three lower neighbours at the same height; NO_PRIMARY_WATER when no
    // cell does. The square must have water.
    int32_t CalculatePrimaryWaterHeightNearTile(int x, int z) const;
    bool HasWater() const { return m_waterBodies > 0; }

    // The tile's link byte or roof-region id; -1 off the grids.
    int GetTileLink(int level, int x, int z) const override;
    int GetRemoveRoofID(int level, int x, int z) const override;
    uint8_t GetUnderworldData(int x, int z) const { return (*m_underworldMap)[size_t(x + 1)][size_t(z + 1)]; }
    const shared_ptr<TerrainGrid<int32_t>>& GetHeightMap(int level) const;
    const shared_ptr<TerrainGrid<int32_t>>& GetWaterHeights() const { return m_waterHeights; }
    const RawHeightMap* GetRawHeightMap(int level) const override {
        return IsValidLevel(level) ? GetHeightMap(level).get() : nullptr;
    }
    const RawHeightMap* GetRawWaterHeights() const override { return m_waterHeights.get(); }

    // Ground raised under a location's footprint (clipped to the square):
    // the ground-decoration offset always, the model's top only where the
    // ground-decoration offset is 0 or below. Both must fit in 16 bits.
    void AddLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                 int offsetModel) override;
    void RemoveLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                    int offsetModel) override;
    // x and z are clamped into the square; 0 before any offset was added.
    int GetLocationHeightOffset(int level, int x, int z, HeightOffsetType type) const override;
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
    // TakeBuildResult without the Destruct: the patches made first stay.
    void TakeGrids(const std::array<TerrainLevelGrids*, LEVELS>& levels, int waterBodies, uint64_t now);
    static bool IsValidLevel(int level) { return level >= 0 && level < LEVELS; }
    const TerrainGrid<int32_t>* HeightGrid(int level, bool water) const;
    // Null when the query may go on with `grid`; otherwise its answer,
    // with `out` set.
    const DataStatus* StartHeightQuery(int& out, const TerrainGrid<int32_t>*& grid, int level, bool water) const;
    static bool OnGrid(int x, int z) { return x >= -1 && x <= TILES && z >= -1 && z <= TILES; }
    void ChangeLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                    int offsetModel, int sign);

    // The world's view of this square's roof removal for a drawn view.
    RoofChunkView MakeRoofChunkView(const graphics::SceneViewData& view, int renderLevel) const;
    bool IsChunkHidden(const graphics::RenderChunk& chunk, int32_t id, int level, const RoofChunkView& view) const;

    math::AABB m_combinedBox;
    math::Matrix44T<float> m_worldTransform;
    TerrainInputData m_input;
    int32_t m_mapSquareX;
    int32_t m_mapSquareZ;
    std::array<std::unique_ptr<graphics::TerrainPatch>, LEVELS> m_terrainPatches;
    std::vector<shared_ptr<graphics::WaterPatch>> m_waterPatches;
    bool m_heightZero = false;
    std::vector<shared_ptr<TerrainGrid<int32_t>>> m_heights;
    std::unique_ptr<std::array<HeightOffsetLevel, LEVELS>> m_locationHeightOffsets;  // made on first use
    shared_ptr<TerrainGrid<int32_t>> m_waterHeights;
    std::vector<shared_ptr<TerrainGrid<uint8_t>>> m_tileLinks;
    std::vector<shared_ptr<TerrainGrid<uint8_t>>> m_roofRegionIDs;
    shared_ptr<TerrainGrid<uint8_t>> m_underworldMap;
    int m_waterBodies = 0;
    uint64_t m_buildFinishTime = 0;
    uint64_t m_frameTime = 0;  // of the last MainLogic
    shared_ptr<BuildTerrainMain> m_pendingJob;
    LODLevel m_lodBeingBuilt = LOD_LEVEL_NONE_UNLOADED;
    bool m_fadeInProgress = false;
    float m_fade = 0.0f;
    bool m_hideTerrain = false;
    graphics::LightProbe m_lightProbe;
    graphics::MW7Core* m_core;
};

}  // namespace tvk::game
