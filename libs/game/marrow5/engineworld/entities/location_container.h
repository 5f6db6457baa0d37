#pragma once
// The locations of one rectangular block of tiles inside a map square, the
// parent node of their entities. It sorts the square's locations into four
// kinds: static ones merged per level of detail into combined locations by
// the combined-location job, static ones it builds standalone (those the job
// hands back, or all when combining is off), multi-locations (always
// standalone) and dynamic ones made by change requests. Repeated `Build`
// calls move it to the level of detail it is asked for, coarsest first.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/marrow5/assetbuilder/asset_job.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/map_square_location.h"
#include "game/shared/coord.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

class AssetBuilder;
class BuildCombinedLocationMain;
class ChangeLocationRequest;
class CombinedLocation;
class ConfigProvider;
class Location;
class LocationInterface;
class LocType;
class PlayerVarDomain;
class WorldBase;

// One static combinable location being prepared for combining.
struct LocationContainerLocation {
    static constexpr int32_t HEIGHT_UNKNOWN = int32_t(0x80000000);

    LocationContainerLocation(const shared_ptr<MapSquareLocation>& location, int8_t maxRemoveRoofLevel);

    // Drops what the finished combined build no longer needs; the height,
    // model top and roof level stay for the next build of the level.
    void ClearBuiltData();

    shared_ptr<MapSquareLocation> m_mapSquareLocation;
    BuildRequest<graphics::Model, BuildModelMain> m_model;
    int32_t m_modelTop = 0;
    int32_t m_height = HEIGHT_UNKNOWN;
    Array<Array<int>> m_hillHeights;   // ground under the footprint
    Array<Array<int>> m_hillHeights2;  // ceiling above it
    int8_t m_maxRemoveRoofLevel;
    int8_t m_onFlatGround = -1;  // -1 not computed; 1 the hill work is done
};

// The static combinable locations of one level of detail and their build.
struct StaticLocationLODContainer {
    // Forgets the build (a pending job is told its container is going); the
    // locations stay so the level can be built again.
    void Destruct();

    std::vector<LocationContainerLocation> m_locations;
    shared_ptr<BuildCombinedLocationMain> m_combinedBuildJob;
    std::vector<shared_ptr<CombinedLocation>> m_combinedLocations;
    bool m_buildSubmitted = false;
    bool m_built = false;
};

class LocationContainer final : public Entity {
public:
    // Levels of detail 0 (finest) to 6; locations are built at 0 to 4.
    static constexpr int LOD_LEVELS = 7;
    static constexpr int BUILT_LOD_LEVELS = 5;
    // The order levels are built in: coarsest first.
    static const std::array<LODLevel, BUILT_LOD_LEVELS> g_lodLocationTypes;

    // The tile rectangle inside the square is inclusive. The locations are
    // sorted once, here; the list may hold empty entries.
    LocationContainer(ConfigProvider* configProvider, PlayerVarDomain* playerVarDomain, graphics::GraphNode* node,
                      const shared_ptr<WorldBase>& world, int mapSquareX, int mapSquareZ, int minGridX, int minGridZ,
                      int maxGridX, int maxGridZ, const std::vector<shared_ptr<MapSquareLocation>>& locations);
    // Without locations to sort, for a caller that fills the levels itself.
    LocationContainer(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, ConfigProvider* configProvider,
                      int mapSquareX, int mapSquareZ, int minGridX, int minGridZ, int maxGridX, int maxGridZ);
    ~LocationContainer() override;
    // The locations it holds are what is seen; the container is not.
    bool IsVisibleEntity() const override { return false; }

    // The asset-job priority of a level's combined build; a level outside
    // 0 to 4 is a programming error.
    static int LodLevelToPriority(int lod);
    // The level a static location is built at: 0, 2 or 4.
    LODLevel CalculateLocationLOD(const MapSquareLocation& location) const;
    // Every tile of the footprint and the ring around it removes roofs.
    bool IsLocationIndoors(const MapSquareLocation& location) const;

    ConfigProvider* GetConfigProvider() const { return m_configProvider; }
    PlayerVarDomain* GetPlayerVarDomain() const { return m_playerVarDomain; }
    int GetMapSquareX() const { return m_mapSquareX; }
    int GetMapSquareZ() const { return m_mapSquareZ; }
    int GetMinGridX() const { return m_minGridX; }
    int GetMinGridZ() const { return m_minGridZ; }
    int GetGridSizeX() const { return m_maxGridX - m_minGridX; }
    int GetGridSizeZ() const { return m_maxGridZ - m_minGridZ; }
    LODLevel GetSavedLOD() const { return m_savedLOD; }
    bool HasStartedBuild() const { return m_hasStartedBuild; }
    void SetHasStartedBuild(bool started) { m_hasStartedBuild = started; }

    std::vector<LocationContainerLocation>& GetStaticLocations(int lod);
    const std::vector<LocationContainerLocation>& GetStaticLocations(int lod) const;
    const StaticLocationLODContainer& GetLODContainer(int lod) const;
    const std::vector<shared_ptr<MapSquareLocation>>& GetPendingMultiLocations() const {
        return m_pendingMultiLocations;
    }
    const std::vector<shared_ptr<Location>>& GetDynamicMultiLocations() const { return m_dynamicMultiLocations; }
    const std::vector<shared_ptr<Location>>& GetDynamicChangedLocations() const { return m_dynamicChangedLocations; }
    const std::vector<shared_ptr<Location>>& GetStaticUncombinableLocations() const {
        return m_staticUncombinableLocations;
    }
    // Places a standalone static location, as a finished combined build does.
    void AddStandaloneLocation(const shared_ptr<Location>& location);
    // Places a combined location at a level, as a finished combined build does.
    void AddCombinedLocation(int lod, const shared_ptr<CombinedLocation>& combined);

    // One step towards the target level of detail; the map square calls it
    // until the container is at its target.
    void Build(graphics::MW7Core& core, CaskResourceProvider* resources, ConfigProvider* configs,
               AssetBuilder& builder, int tick, bool keepOtherLODs, bool combine);
    // Everything built goes; the sorted lists stay, so it can be built again.
    void Destruct() override;

    bool HasLocations() const { return true; }
    bool StaticUncombinableLocationsBuilt() const;
    // Every combined model of every level has its textures (shaders) ready.
    bool StaticLocationTexturesReady() const;
    bool StaticLocationShadersReady() const;
    // The three above, stopping at the first that is not.
    bool AllStaticLocationsReady() const;
    // Wanted at the finest level in a square that prioritised it so.
    bool IsHighPriority() const;
    // 0 until at its target with its standalone pieces built; then the
    // share of what the world waits for (the build, and the textures and
    // shaders when its loading includes them) that is ready.
    float GetLoadProgress() const override;

    // The visible location matching the request's tile, level, layer and
    // piece kind (rotation not compared): a standalone one, else the active
    // section of a combined location; null if none.
    shared_ptr<LocationInterface> FindLocation(const ChangeLocationRequest& request, bool skipDynamic) const;
    // The visible location of that type standing on that tile.
    shared_ptr<LocationInterface> FindLocation(const CoordGrid& grid, int locationID) const;

    // What change requests ask of the container. `ChangeLocation` places a
    // new dynamic location (taking the occupant's transform and wall width),
    // or shows a hidden combined section there again; `AnimateLocation`
    // plays the request's animation on the occupant (a merged one is first
    // replaced by a standalone copy) and hands the occupant back.
    shared_ptr<LocationInterface> ChangeLocation(const ChangeLocationRequest& request);
    // Removes the standalone location at the place, else hides what stands
    // there inside a combined location.
    void DeleteLocation(const ChangeLocationRequest& request, const LocationInterface* exclude);
    // Hides the first visible static location (id -1: of any type) at the
    // place; dynamic ones are only ever deleted. Whether one was hidden.
    bool HideLocation(const ChangeLocationRequest& request);
    shared_ptr<LocationInterface> AnimateLocation(const ChangeLocationRequest& request);
    // Shows the combined section of the request again and removes every
    // dynamic location matching it; whether anything changed.
    bool ResetLocation(const ChangeLocationRequest& request);
    // The combined section of the request's type and rotation shown again;
    // null when none was hidden.
    shared_ptr<LocationInterface> UnhideCombinedLocationSection(const ChangeLocationRequest& request);
    void HideLocations(LocShape shape);
    void UnhideLocations(LocShape shape);
    // Fine-unit box, bounds inclusive, levels min to max: dynamic locations
    // inside go, hidden static ones and combined sections inside show again.
    void ResetArea(const CoordFine& min, const CoordFine& max);

    // Force the variant of every multi-location of a type (developer use).
    // The forced index lives on the type's shared record, so an increment
    // steps each type once, however many of its locations stand here.
    void SetMultiLocState(int parentTypeID, int state);
    void IncrementMultiLocState(int parentTypeID);
    void IncrementAllMultiLocStates();
    // The parent types of the multi-locations, those of `parentTypeID` or
    // all when none is given, appended to `types` unless already there: what
    // a caller over several containers steps once each.
    void GatherMultiLocParentTypes(std::vector<LocType*>& types, std::optional<int> parentTypeID = {}) const;
    // One step of each gathered type's forced variant: what every increment,
    // of a container, a square, a world or the tweak page, ends in.
    static void IncrementMultiLocTypes(const std::vector<LocType*>& types);

    // World tiles, bounds inclusive.
    bool OverlapsArea(int tileMinX, int tileMinZ, int tileMaxX, int tileMaxZ) const;

private:
    void PrepareLocationLists(const std::vector<shared_ptr<MapSquareLocation>>& locations);
    bool LocationNeedsProcessing(const MapSquareLocation& location) const;
    bool BuildAllLocationsAtLOD(graphics::MW7Core& core, AssetBuilder& builder, StaticLocationLODContainer& level,
                                int priority, int lod);
    void LoadLocationModels(bool& modelsReady, bool& heightsReady, graphics::MW7Core& core, AssetBuilder& builder,
                            std::vector<LocationContainerLocation>& locations, int priority);
    void BuildAllLocationsUncombined(StaticLocationLODContainer& level);
    // The level's combined locations leave the scene, then its build is forgotten.
    void DestructLevel(StaticLocationLODContainer& level);
    void DestructAllBuiltLocationsAtLOD(int lod);
    // What one `Build` call gives each standalone location it builds.
    struct StandaloneBuild {
        graphics::MW7Core& core;
        CaskResourceProvider* resources;
        ConfigProvider* configs;
        AssetBuilder& builder;
        int tick;
    };
    shared_ptr<Location> MakeStandalone(const MapSquareLocation& location);
    // One build step of a standalone location; whether it is complete.
    bool BuildStandalone(Location& location, const StandaloneBuild& build) const;
    bool BuildStaticUncombinableLocations(const StandaloneBuild& build);
    bool BuildDynamicLocations(const std::vector<shared_ptr<Location>>& list, const StandaloneBuild& build);
    bool BuildMultiLocations(const StandaloneBuild& build);
    template <class Visit>
    void ForEachCombinedLocation(Visit visit) const;
    bool DeleteUncombinedLocation(std::vector<shared_ptr<Location>>& list, const ChangeLocationRequest& request,
                                  const LocationInterface* exclude, bool onlyStillBuilding);
    void RemoveLocation(Location& location);
    template <class Ready>
    bool EveryCombinedModel(Ready ready) const;

    ConfigProvider* m_configProvider;
    PlayerVarDomain* m_playerVarDomain;
    LODLevel m_savedLOD = LOD_LEVEL_NONE_UNLOADED;
    int m_mapSquareX, m_mapSquareZ;
    int m_minGridX, m_minGridZ, m_maxGridX, m_maxGridZ;
    bool m_hasStartedBuild = false;
    std::vector<shared_ptr<MapSquareLocation>> m_pendingMultiLocations;
    std::vector<shared_ptr<Location>> m_dynamicMultiLocations;
    std::vector<shared_ptr<Location>> m_dynamicChangedLocations;
    std::vector<shared_ptr<Location>> m_staticUncombinableLocations;
    std::array<StaticLocationLODContainer, LOD_LEVELS> m_levels;
};

}  // namespace tvk::game
