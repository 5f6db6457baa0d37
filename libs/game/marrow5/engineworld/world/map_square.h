#pragma once
// One map square of the version-7 world (64 x 64 tiles on four levels) as a
// scene entity: it owns the square's terrain, water, environment, point
// lights, locations and the grid of location containers that build and show
// them, and the square's ambient light. The world calls Build in its passes;
// each pass goes one step further (environment, water, terrain, lights,
// locations by level of detail) and never waits. Ground questions go to the
// terrain, or, while a rebuilt terrain is not ready, to the one it replaces.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "constants/constants.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/entities/terrain.h"
#include "game/marrow5/engineworld/lights/map_square_point_lights.h"
#include "game/marrow5/engineworld/water/water_loader.h"
#include "game/marrow5/load/lod_settings.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/height_offset_type.h"
#include "game/marrow5/scene/loaders/environment_loader.h"
#include "game/marrow5/scene/loaders/location_loader.h"
#include "game/marrow5/scene/map_square_ground.h"
#include "graphics/marrow7/materials/effects/irradiance_effect.h"
#include "math/easing/transitionable.h"
#include "math/vector/vector3.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

class AssetBuilder;
class ConfigProvider;
class LightSource;
class MapSquare;
class PlayerVarDomain;
struct ClientCompositeData;

// What a square's build asks of the world that drives it. A square without
// one (tools, tests of a lone square) builds as the only square there is.
class MapSquareBuildServices {
public:
    virtual ~MapSquareBuildServices() = default;
    // Every priority square has built its finest containers; coarser
    // containers wait until then.
    virtual bool HaveAllMapSquaresFinishedHighPriorityZones() const = 0;
    // A container's zone whose build has started or finished a level; the
    // pass that sees any such zone pending counts its locations as unbuilt.
    virtual void AddBuiltZone(LocationContainer* container) = 0;
    virtual bool HasBuiltZones() const = 0;
    virtual const LODSettings& GetLODSettings() const = 0;
    // Loads the square's stored lights; true when the level has none left to
    // wait for. A world answers through its point-light table, so that
    // neighbours share the lights reaching over their edge; without one the
    // square keeps them in its own list.
    virtual bool LoadStaticPointLights(MapSquare& square, CaskResourceProvider* provider,
                                       const ConfigProvider* config, int lod);
};

class MapSquare : public MapSquareGround, public Entity {
public:
    using Pool = MakeSharedPool<MapSquare, 32>;
    using Locations = std::vector<shared_ptr<MapSquareLocation>>;
    using ContainerGrid = std::vector<std::vector<std::unique_ptr<LocationContainer>>>;
    using WaterPatches = std::vector<shared_ptr<graphics::WaterPatch>>;

    // Fine units of one square side (64 tiles of 128).
    static constexpr float FINE_SIDE = 8192.0f;
    // Containers a side and tiles a container side, with and without
    // composite data.
    static constexpr int COMPOSITE_CONTAINERS = 8;
    static constexpr int COMPOSITE_CONTAINER_TILES = 8;
    static constexpr int PLAIN_CONTAINERS = 4;
    static constexpr int PLAIN_CONTAINER_TILES = 16;
    // Edge-mask bits: the outer containers a build leaves out.
    static constexpr int EDGE_LAST_COLUMN = 1;
    static constexpr int EDGE_LAST_ROW = 2;
    static constexpr int EDGE_FIRST_COLUMN = 4;
    static constexpr int EDGE_FIRST_ROW = 8;
    // Build results.
    static constexpr int BUILD_COMPLETE = 0;
    static constexpr int BUILD_WAITING_FOR_WATER = 1;
    static constexpr int BUILD_IN_PROGRESS = 2;
    static constexpr int BUILD_NOT_AT_TARGET = 3;

    // The compact position of a square in the world's queues.
    struct MapSquarePos {
        MapSquarePos(uint32_t x, uint32_t z);
        bool operator==(const MapSquarePos& o) const { return m_mapSquareX == o.m_mapSquareX && m_mapSquareZ == o.m_mapSquareZ; }
        bool operator!=(const MapSquarePos& o) const { return !(*this == o); }
        bool operator<(const MapSquarePos& o) const {
            return m_mapSquareX != o.m_mapSquareX ? m_mapSquareX < o.m_mapSquareX : m_mapSquareZ < o.m_mapSquareZ;
        }
        uint8_t m_mapSquareX;
        uint8_t m_mapSquareZ;
    };

    // What grid lookups outside the world answer: no square, MISSING.
    static const MapSquareStatus NullMapSquare;

    // The world places the node at (x * 8192, 0, z * 8192) under its root.
    MapSquare(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, graphics::MW7Core* core, int32_t x,
              int32_t z, const shared_ptr<ClientCompositeData>& compositeData);
    ~MapSquare() override;

    void SetBuildServices(MapSquareBuildServices* services) { m_services = services; }

    // One build pass at the target level: 0 complete, 1 waiting for the
    // water data, 2 and 3 still in progress.
    int Build(graphics::MW7Core& core, CaskResourceProvider* provider, ConfigProvider* config,
              PlayerVarDomain* varDomain, AssetBuilder& builder, const math::Vector3T<float>& focus, int edgeMask,
              int priority, uint32_t tick, bool keepOtherLODs, bool combine);
    bool LoadEnvironment(CaskResourceProvider* provider);
    int LoadWaterPatches(CaskResourceProvider* provider, ConfigProvider* config);
    int LoadTerrain(ConfigProvider* config, LODLevel level, graphics::MW7Core& core, AssetBuilder& builder,
                    int priority);
    bool LoadLocations(graphics::MW7Core& core, CaskResourceProvider* provider, ConfigProvider* config,
                       PlayerVarDomain* varDomain, AssetBuilder& builder, const math::Vector3T<float>& focus,
                       int edgeMask, uint32_t tick, bool keepOtherLODs, bool combine, LODLevel level,
                       const LODSettings& settings);
    void PrioritiseLocations(int containersASide, const math::Vector3T<float>& focus, int edgeMask, bool keepOtherLODs,
                             const LODSettings& settings);
    void BuildLocations(bool& allBuilt, graphics::MW7Core& core, CaskResourceProvider* provider,
                        ConfigProvider* config, AssetBuilder& builder, uint32_t tick, bool keepOtherLODs,
                        bool combine);

    // A square is drawn through its terrain, containers and lights only.
    bool IsVisibleEntity() const override { return false; }
    void Destruct() override;
    void DestroyEnvironmentLoader();
    void DestroyTerrain();
    void DestroyLocations();
    void DestroyPointLighting();
    void DestroyOldEnvironmentLoader() { m_oldEnvironmentLoader.reset(); }
    void DestroyOldTerrain();
    void PrepareForNewEnvironmentLoader();
    void PrepareForNewTerrain();
    void PrepareForNewPointLights();
    void RebuildTerrain();
    void SetTerrainBlending(bool blending);
    bool GetTerrainBlending() const { return m_terrainBlending; }
    // Tiles of the world, bounds inclusive.
    void RebuildArea(int tileMinX, int tileMinZ, int tileMaxX, int tileMaxZ);
    void RebuildRegion(const shared_ptr<ClientCompositeData>& compositeData, bool destroyAll);
    bool ZoneMapSame(const shared_ptr<ClientCompositeData>& compositeData) const;
    static bool ZoneLevelsEqual(const shared_ptr<ClientCompositeData>& a, const shared_ptr<ClientCompositeData>& b,
                                int level, int zoneX, int zoneZ);

    // Ground queries, tiles local to the square, levels 0 to 3.
    const DataStatus* GetTileHeight(int& out, int level, int x, int z, bool water, HeightOffsetType type) const;
    const DataStatus* GetFineHeight(int& out, int level, int fineX, int fineZ, bool water,
                                    HeightOffsetType type = HEIGHT_OFFSET_NONE) const;
    int GetFineWaterDepth(int level, int fineX, int fineZ) const;
    int GetTileLink(int level, int x, int z) const;
    int GetRemoveRoofID(int level, int x, int z) const;
    uint8_t GetUnderworldData(int x, int z) const;
    const shared_ptr<TerrainGrid<int32_t>>& GetHeightMap(int level) const;
    const shared_ptr<TerrainGrid<int32_t>>& GetWaterHeights() const;
    const WaterPatches& GetWaterPatches() const;
    bool AddLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                 int offsetModel);
    bool RemoveLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                    int offsetModel);

    // The grid entry covering a local tile; the shared empty entry when
    // none does.
    std::unique_ptr<LocationContainer>& GetLocationContainer(int x, int z);
    const ContainerGrid& GetLocationContainers() const { return m_containers; }
    // Every container of the grid, row by row, empty entries skipped.
    void ForEachLocationContainer(const std::function<void(LocationContainer&)>& fn) const;
    void HideLocations(LocShape shape);
    void UnhideLocations(LocShape shape);
    // Multi-location variants forced in every container, row by row
    // (developer use; world_multi_loc.cpp). An increment steps each parent
    // type once, as a container's does.
    void SetMultiLocState(int parentLocationID, int state);
    void IncrementMultiLocState(int parentLocationID);
    void IncrementAllMultiLocStates();
    // Every container's multi-location parent types, each once (as
    // `LocationContainer::GatherMultiLocParentTypes`).
    void GatherMultiLocParentTypes(std::vector<LocType*>& types, std::optional<int> parentLocationID = {}) const;

    // The square's ambient light, blended over `durationMs` from its
    // value now.
    void SetIrradianceSHConsts(const graphics::IrradianceSHCoefConsts& consts, uint64_t durationMs);
    graphics::IrradianceSHCoefConsts GetIrradianceSHConsts() const;
    void SkipIrradianceSHConstTransition();
    void SetDefaultIrradianceSHConsts();

    int32_t GetMapSquareX() const { return m_mapSquareX; }
    int32_t GetMapSquareZ() const { return m_mapSquareZ; }
    MapSquarePos GetMapSquarePosition() const { return MapSquarePos(uint32_t(m_mapSquareX), uint32_t(m_mapSquareZ)); }
    const shared_ptr<ClientCompositeData>& GetClientCompositeData() const { return m_compositeData; }
    bool IsPrioritySquare() const { return m_prioritySquare; }
    bool HasBuiltPriorityZones() const { return m_priorityZonesBuilt; }
    void RecheckLocationContainers() { m_recheck = true; }
    Terrain* GetTerrain() const { return m_terrain.get(); }
    bool IsTerrainBuilt() const { return m_terrain != nullptr && m_terrain->IsAtTargetLOD(); }
    MapSquarePointLights& GetMapSquarePointLights() { return m_pointLights; }
    EnvironmentLoader* GetEnvironmentLoader() const { return m_environmentLoader.get(); }
    const Locations& GetLocations() const { return m_locations; }
    const WaterLoader& GetWaterLoader() const { return m_waterLoader; }
    bool IsPartialMapBuild() const { return m_partialMapBuild; }
    void SetIsPartialMapBuild(bool partial) { m_partialMapBuild = partial; }
    bool IsInitialLightProbeSubmitted() const { return m_initialLightProbeSubmitted; }
    void InitialLightProbeSubmitted() { m_initialLightProbeSubmitted = true; }
    bool GetStaticPointLightsLoaded() const { return m_partialMapBuild || m_pointLights.GetStaticPointLightsLoaded(); }
    const auto& GetLightSourcesLocal() const { return m_pointLights.GetLightSourcesLocal(); }
    const auto& GetLightSourcesRemote() const { return m_pointLights.GetLightSourcesRemote(); }
    const auto& GetLightSourcesDynamic() const { return m_pointLights.GetLightSourcesDynamic(); }

    // The container window the last prioritisation chose (ends exclusive).
    int GetWindowFirstRow() const { return m_firstRow; }
    int GetWindowFirstColumn() const { return m_firstColumn; }
    int GetWindowRowEnd() const { return m_rowEnd; }
    int GetWindowColumnEnd() const { return m_columnEnd; }

    static const WaterPatches& NullWaterPatchList();

private:
    // The terrain that answers ground questions: the current one once at
    // its target, else the old one once at its target, else none.
    const Terrain* AnsweringTerrain() const;
    // The world's height and link maps read the square through its ground:
    // the terrain that answers now (the old one while a rebuild is coming).
    TerrainGround* GetAnsweringGround() const override { return const_cast<Terrain*>(AnsweringTerrain()); }
    bool AnsweredByOldTerrain() const;
    static bool UsableLocationLOD(LODLevel level, const LODSettings& settings) {
        return level <= LOD_LEVEL_MIN && level <= settings.GetLowestUsableLOD();
    }
    void ReleaseContainer(std::unique_ptr<LocationContainer>& container);
    void ReleaseTerrain(Terrain::Pool::unique_ptr& terrain);
    const LODSettings& Settings() const;

    int32_t m_mapSquareX;
    int32_t m_mapSquareZ;
    shared_ptr<ClientCompositeData> m_compositeData;
    bool m_prioritySquare = false;
    bool m_priorityZonesBuilt = false;
    int m_firstRow = 0, m_firstColumn = 0, m_rowEnd = 0, m_columnEnd = 0;
    bool m_recheck = true;
    Terrain::Pool::unique_ptr m_terrain;
    bool m_terrainBlending = true;
    MapSquarePointLights m_pointLights;
    EnvironmentLoader::Pool::unique_ptr m_environmentLoader;
    Locations m_locations;
    // Keeps its progress between passes until the locations are in.
    std::unique_ptr<LocationLoader> m_locationLoader;
    bool m_locationsLoaded = false;
    ContainerGrid m_containers;
    EnvironmentLoader::Pool::unique_ptr m_oldEnvironmentLoader;
    Terrain::Pool::unique_ptr m_oldTerrain;
    math::Transitionable<graphics::IrradianceSHCoefConsts> m_irradiance;
    bool m_partialMapBuild = false;
    bool m_initialLightProbeSubmitted = false;
    WaterLoader m_waterLoader;
    MapSquareBuildServices* m_services = nullptr;
};

}  // namespace tvk::game
