#pragma once
// The worker half of the terrain job: on an asset-builder thread it decodes
// a map square's terrain data records, builds each level's grid of tiles
// (heights, materials and colours, the split diagonal of plain tiles, also
// for squares assembled from rotated zones of others), numbers the roof
// areas that vanish when the player stands beneath them, turns each level
// into a terrain patch and cuts the water geometry out of the ground.
// A record that is cut short or names a level or shape that cannot be ends
// the job with missing data: the bytes are downloaded.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "game/marrow5/assetbuilder/asset_job.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_data.h"
#include "math/vector/vector2.h"
#include "tvl/fixed_vector.h"

namespace tvk::game {

class RemoveRoofPaintingProgress;

// One terrain data record into its levels; false when it is cut short, a
// block names a level above 3 or an entry a shape above 11 (out is then
// partly filled). An empty or null record holds no level.
bool DecodeTerrainRecord(const Packet* packet, DecodedTerrainRecord& out);

class BuildTerrainWorker final : public AssetWorker {
public:
    struct WaterOverlapData {
        int32_t m_waterTypeID = -1;
        uint8_t m_cornerMask = 0;  // bit i: corner i lies in this water
    };
    using WaterOverlaps = fixed_vector<WaterOverlapData, 8>;
    using WaterMap = std::map<int32_t, shared_ptr<BuildTerrainResultWaterData>>;
    using Flows = std::array<math::Vector2T<float>, 3>;

    AssetJobType GetWorkerJobType() const override { return ASSET_JOB_TERRAIN; }
    const DataStatus* Service(int threadIndex) override;

    // False when a record is malformed (cut short, a level above 3, an
    // unknown shape); the decoded terrain is then left empty.
    bool DecodeTerrain();
    void BuildTerrain();
    void SplitRenderChunks();

    int32_t DecodeHeightCode(int level, unsigned x, unsigned z, uint8_t code, bool raw) const;
    int32_t GetSourceLookup(unsigned index) const;
    bool ReselectSourceUsingCompositeData(int& tileX, int& vertexX, int& tileZ, int& vertexZ, int& level,
                                          const DecodedTerrainRecord*& source, int& heightX, int& heightZ,
                                          uint8_t& rotation, const BuildTerrainRequestData& request) const;
    const shared_ptr<FloorUnderlayType>& GetUnderlay(int id) const;
    const shared_ptr<FloorOverlayType>& GetOverlay(int id) const;
    const graphics::Material* GetMaterial(int id) const;
    bool AssignUnderlay(const shared_ptr<FloorUnderlayType>& underlay, graphics::GridTile& tile, uint16_t colour);
    bool AssignOverlay(const shared_ptr<FloorOverlayType>& overlay, graphics::GridTile& tile);
    void BuildTile(const DecodedTerrainTile& t, graphics::GridTile& main, graphics::GridTile& overlayTile,
                   graphics::GridTile& underlayTile, const shared_ptr<FloorOverlayType>& overlay,
                   const shared_ptr<FloorUnderlayType>& underlay, const shared_ptr<FloorUnderlayType>& underlay2,
                   uint8_t rotation);
    int32_t CalculatePreferredRotation(int underlayID, int x, int z, const graphics::GridGroups& grid) const;
    void SetZonePerimeterHeight(int level, int zoneX, int zoneZ);
    void SetMapsquarePerimeterHeight(int level);
    void SetMapsquarePerimeterHeightGridGroup(int level, int srcX, int srcZ, int dstX, int dstZ, int height,
                                              int srcLevel = -999);

    // Roof areas.
    int32_t PaintRemoveRoofArea(int level, int x, int z, RemoveRoofPaintingProgress& progress);
    graphics::GridTile* GetGridTile(int level, int x, int z);
    uint8_t GetTileLink(int level, int x, int z) const;
    bool IsRemoveRoof(int level, int x, int z) const;
    bool IsGridTileUsed(int level, int x, int z) const;
    void SetRoofRemovable(int level, int x, int z);
    bool IsRoofRemovableSet(int level, int x, int z) const;

    // Water.
    const graphics::GridTile* GetTriangleGridTile(const graphics::TerrainPatchVertex* triangle) const;
    void GetTriangleWaterOverlapTypes(WaterOverlaps& overlaps, const graphics::TerrainPatchVertex* triangle) const;
    void GetVertexWaterOverlapTypes(unsigned x, unsigned z, int corner, WaterOverlaps& overlaps) const;
    void AllocWaterGeometry(const WaterOverlaps& overlaps, WaterMap& water, size_t size) const;
    void GatherTriangleFlow(Flows& flows, Flows& noises, const graphics::TerrainPatchVertex* triangle) const;
    math::Vector2T<float> GetWaterFlowDirection(unsigned x, unsigned z) const;
    math::Vector2T<float> GetWaterFlowNoise(unsigned x, unsigned z, const math::Vector2T<float>& flow) const;
    static void SetWaterVertexFlowData(graphics::WaterPatchVertex& w, int corner, const Flows& flows,
                                       const Flows& noises);
    int32_t GetInterpolatedValue(const TerrainCornerArray<int32_t>& heights, int x, int z) const;
    bool IsTileEdge(unsigned x, unsigned z) const;
    math::Vector3T<float> GetWaterColour(unsigned x, unsigned z) const;

    const std::vector<DecodedTerrainRecord>& GetDecodedTerrain() const { return m_decodedTerrain; }
    const shared_ptr<BuiltTerrainLevel>& GetLevel(int level) const { return m_levels[size_t(level)]; }

private:
    const BuildTerrainRequestData& Request() const;
    void BuildLevel(int level);
    void AssembleResult();
    void BuildWater(std::vector<graphics::TerrainPatchVertex>& vertices, BuildTerrainResultData& result);
    // The tile size in fine units.
    int32_t TileUnits() const { return int32_t(TERRAIN_GRID_SIZE / m_gridSize) * TERRAIN_TILE_UNITS; }

    uint32_t m_gridSize = 0;
    uint32_t m_gridStep = 0;
    std::vector<DecodedTerrainRecord> m_decodedTerrain;
    bool m_decodeFailed = false;
    std::array<shared_ptr<BuiltTerrainLevel>, TERRAIN_LEVELS> m_levels;
    bool m_built = false;
    int32_t m_nextRenderChunk = 0;
};

}  // namespace tvk::game
