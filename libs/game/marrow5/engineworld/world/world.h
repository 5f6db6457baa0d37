#pragma once
// One version-7 world: the rectangle of map squares of which those near the
// camera are built, with the engine objects that draw and light them. The
// entities below the engine hold their world as its base, WorldBase, which
// keeps what they read (the grid's ground, links and heights); code of the
// engine scene reaches the whole world from an entity through WorldOf.
//
// The world keeps one grid, the base's: each cell holds the built square
// (a MapSquare, held as its ground so the height and link maps read the
// same cells), its data status and whether the square is a target now.
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/marrow5/engineworld/environment/sky_box_loader.h"
#include "game/marrow5/engineworld/lights/dynamic_point_light_manager.h"
#include "game/marrow5/engineworld/lights/light_probe_manager.h"
#include "game/marrow5/engineworld/render/scene_render_manager.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/load/lod_settings.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/loc_data.h"
#include "game/marrow5/scene/world_base.h"
#include "game/shared/coord.h"
#include "graphics/marrow7/scenegraph/graph_root.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}
namespace tvk::graphics {
class MW7Core;
class SkyBox;
}
namespace tvk::render {
class TextureCube;
}
namespace tvk::tweak {
class Container;
}

namespace tvk::game {

class AssetBuilder;
class ConfigProvider;
class LocationInterface;
class PlayerVarDomain;
class WorldAreaType;

// A tile area: its first tile and its size in tiles.
struct CoordGridSize {
    CoordGrid coord;
    int32_t sizeX = 0;
    int32_t sizeZ = 0;
};

// A map square the world wants now, and how urgently (0 first).
struct TargetMapSquare {
    // Where the square lies on the target area's border.
    enum EdgeFlags : int32_t {
        EDGE_MAX_Z = 1,
        EDGE_MAX_X = 2,
        EDGE_MIN_Z = 4,
        EDGE_MIN_X = 8,
    };
    int32_t x = 0;
    int32_t z = 0;
    int32_t priority = 0;
    int32_t edgeFlags = 0;
};

// Fixed at creation: worlds made from a world area use 3; 6 and 7 build
// every square with its build-mode flag set.
enum BuildMode : int32_t {
    BUILD_MODE_WORLD_AREA = 3,
    BUILD_MODE_FLAGGED_6 = 6,
    BUILD_MODE_FLAGGED_7 = 7,
};

// Per build: bit 0 players, bit 1 NPCs, bit 2 location containers count
// toward load importance; bit 3 loading includes textures, bit 4 shaders;
// bit 5 the progress waits for light probes.
using EntityLoadMetrics = std::bitset<6>;

class World : public WorldBase, public MapSquareBuildServices, public enable_shared_from_this<World> {
public:
    // 0 is what Preload builds with (no light-probe wait).
    using LoadingState = int32_t;
    using RegionData = ClientCompositeData::RegionData;

    static constexpr int32_t FINE_PER_ZONE = 1024;
    static constexpr int32_t NOT_A_TARGET = 2147483647;

    // An empty world: no squares, nothing to build.
    World() = default;
    // The world of squares minX..maxX by minZ..maxZ (inclusive). Made from a
    // world area, or from region data (then every square gets its zones
    // from it).
    World(SceneManagerBase* sceneManager, graphics::MW7Core* core, CaskResourceProvider* resources,
          ConfigProvider* configs, PlayerVarDomain* varDomain, AssetBuilder* builder,
          const shared_ptr<WorldAreaType>& worldArea, BuildMode buildMode, int32_t minX, int32_t minZ, int32_t maxX,
          int32_t maxZ, const shared_ptr<RegionData>& regionData);
    ~World();

    // The empty world the scene manager answers with when none is active.
    static const shared_ptr<World> NullWorld;

    // The world an entity of the engine scene was given; entities are only
    // ever given worlds, so the base they hold is always one.
    static World* From(WorldBase* world) { return static_cast<World*>(world); }

    // Whether squares with impostors are built from their world area's
    // substitutes.
    static inline bool m_enableImpostors = true;
    // Developer switches of the "World" tweak page (world_tweaks.cpp):
    // the levels the height labels and light markers cover, the light
    // markers, and the lights the scene drawing found hidden.
    static inline float m_showMinLevel = 0.0f;
    static inline float m_showMaxLevel = 3.0f;
    static inline bool m_showPointLights = false;
    static inline bool m_showOccludedPointLights = false;
    static inline bool m_showHeightMap = false;
    static inline bool m_showHeightMapRest = false;
    static inline bool m_showWaterHeights = false;
    static inline bool m_debugRemoveRoof = false;
    static inline bool m_debugRemoveRoofLabels = false;
    static inline bool m_showFloorGrid = false;
    static inline bool m_showFloorGridUseWaterHeight = false;
    // Fills the "World" page with the switches above and the actions that
    // reach every world the callable answers at the time of the action.
    // The multi-location fields keep the parent id they act on in
    // `parentLocationID`, which must outlive the page.
    static void RegisterTweaks(tweak::Container& page, const std::function<std::vector<shared_ptr<World>>()>& worlds,
                               int32_t& parentLocationID);

    void CreateWorld();
    void Clear();
    void Reset();

    // Builds a step towards the squares around the position; the load
    // progress 0 to 100.
    int Build(unsigned tick, const math::Vector3T<float>& position, EntityLoadMetrics metrics,
              LoadingState loadingState);
    int Preload(unsigned tick, const math::Vector3T<float>& position, EntityLoadMetrics metrics) {
        return Build(tick, position, metrics, 0);
    }
    void CalculateTargetBuildAreaAndPriority(const math::Vector3T<float>& position);
    const DataStatus* BuildMapSquare(const TargetMapSquare& target, const math::Vector3T<float>& position,
                                     bool zoneChanged, unsigned tick, EntityLoadMetrics metrics,
                                     LoadingState loadingState);
    void RemoveExcessMapSquares();

    // Lookups outside the grid answer the null record (MISSING).
    const MapSquareStatus& GetMapSquare(int32_t x, int32_t z) const;
    shared_ptr<MapSquare> GetMapSquareEntity(int32_t x, int32_t z) const;
    const DataStatus* GetMapSquareStatus(int32_t x, int32_t z) const { return GetMapSquare(x, z).status; }
    const MapSquareStatus& GetClosestMapSquare(const math::Vector3T<float>& position) const;
    // The cell holding the centre of a sizeX x sizeZ tile footprint whose
    // first tile is (tileX, tileZ).
    const MapSquareStatus& GetClosestMapSquare(int sizeX, int sizeZ, int tileX, int tileZ, int level,
                                               int height) const;
    int32_t GetTargetMapSquarePriority(int32_t x, int32_t z) const;
    const std::vector<TargetMapSquare>& GetTargetMapSquares() const { return m_targets; }
    // Target area, inclusive.
    int32_t GetTargetMinX() const { return m_targetMinX; }
    int32_t GetTargetMinZ() const { return m_targetMinZ; }
    int32_t GetTargetMaxX() const { return m_targetMaxX; }
    int32_t GetTargetMaxZ() const { return m_targetMaxZ; }

    int GetNumMapSquaresLoaded(LoadingState loadingState) const;
    bool IsTerrainBuilt() const;
    bool HighPriorityMapSquaresConstructed() const;
    bool HaveAllMapSquaresFinishedHighPriorityZones() const override { return m_allPrioritySquaresDone; }
    // The zones of the containers whose builds started; the list keeps
    // every zone until the world is cleared, but a pass asks only about
    // those added since it began: a container that finishes in a pass that
    // started no other counts as built at once, however many zones earlier
    // passes left.
    void AddBuiltZone(LocationContainer* container) override;
    bool HasBuiltZones() const override { return m_builtZones.size() > m_builtZonesPassStart; }
    bool LoadStaticPointLights(MapSquare& square, CaskResourceProvider* provider, const ConfigProvider* config,
                               int lod) override;

    void DestructMapSquare(shared_ptr<MapSquareGround>& square);
    void ResetMapSquare(MapSquareStatus& status);
    void DestructAllMapSquares();
    void DestructImpostorMapSquares();
    void RebuildArea(int tileMinX, int tileMinZ, int tileMaxX, int tileMaxZ);
    bool RebuildExistingRegion(const shared_ptr<RegionData>& regionData, BuildMode buildMode, bool force);
    shared_ptr<ClientCompositeData> BuildClientCompositeData(const shared_ptr<RegionData>& regionData, int32_t x,
                                                             int32_t z) const;
    shared_ptr<ClientCompositeData> BuildNonRegionComposite(const MapSquareWorldAreaCompositeInner* areaColours,
                                                            int32_t x, int32_t z) const;

    // Every built square, x-major.
    void OnAllMapSquares(const std::function<void(MapSquare&)>& fn) const;
    // The squares within `ring` squares of the centre square that stand and
    // are at their target level of detail.
    void OnRingMapSquares(int ring, const std::function<void(MapSquare&)>& fn) const;

    void SetTerrainBlending(bool blending);
    bool GetTerrainBlending() const { return m_terrainBlending; }
    void SetEntityLoadMetrics(EntityLoadMetrics metrics);
    EntityLoadMetrics GetEntityLoadMetrics() const { return m_entityLoadMetrics; }
    bool GetLoadingIncludesTextures() const { return m_entityLoadMetrics[3]; }
    bool GetLoadingIncludesShaders() const { return m_entityLoadMetrics[4]; }

    // Per tick: every entity of the scene graph, depth first, then the
    // particles of departed entities, then the sky boxes still without a
    // model.
    void MainLogic(unsigned tick);
    // Every entity of the scene graph lets go of its device resources.
    virtual void DestroyRenderingResources();

    // Point lights (world_lights.cpp). The table holds every light source
    // the squares made, by world point-light id; null for an id not in it.
    shared_ptr<LightSource> GetPointLight(uint32_t worldPointLightID) const;
    void AddPointLight(uint32_t worldPointLightID, const shared_ptr<LightSource>& light);
    size_t GetPointLightCount() const { return m_pointLights.size(); }
    // Lights the table let go of, destroyed at the start of the next build.
    size_t GetReleasedPointLightCount() const { return m_releasedPointLights.size(); }
    DynamicPointLightManager& GetDynamicPointLightManager() { return m_dynamicPointLights; }
    // The views' state: the last rendered view and the lights that cast
    // shadows in the current one.
    SceneRenderManager& GetSceneRenderManager() { return m_sceneRenderManager; }
    const SceneRenderManager& GetSceneRenderManager() const { return m_sceneRenderManager; }
    // Every built square rebuilds its lights from scratch at its next load.
    void RebuildLightIndices();
    // The squares whose world box meets a box a dynamic light touched
    // refresh their dynamic lights; the boxes are then forgotten.
    void ApplyPointLightAABBChanges();
    void UpdateLightFlicker();
    // Drops the table's lights that left the graph, serve no neighbour and
    // have not run for six ticks, unless something else still holds them.
    void RemoveUnusedPointLights(unsigned tick);
    // The lights' per-tick logic and their upload for drawing, for the
    // squares around the centre square.
    void PointLightsMainLogic(unsigned tick);
    void PointLightsMainDraw();

    // Picking (world_picking.cpp): the pool and the engine triangle test
    // come from the core, installed when the world is made.
    void InstallPicking();
    // The pickable list afresh from the graph's nodes seen in `frame`,
    // with the focus picking measures reach from. It stays empty, and the
    // last focus stays, unless a centre square, current environment
    // settings and a ready sky box let the main draw show the frame.
    void UpdatePickableEntities(unsigned frame, const math::Vector3T<float>& focus);
    void AddPickableEntities(unsigned frame, graphics::GraphNode* node, int viewIndex);
    // Every pickable, in list order, hears it is not pickable, at the
    // application's logic tick and with distance -1 (not measured).
    void NotifyPickableEntities();

    graphics::MW7Core* GetMW7Core() const;
    LODSettings& GetLODSettings() { return m_lodSettings; }
    const LODSettings& GetLODSettings() const override { return m_lodSettings; }
    const shared_ptr<WorldAreaType>& GetWorldArea() const { return m_worldArea; }
    graphics::GraphRoot& GetSceneGraph() { return m_sceneGraph; }
    BuildMode GetBuildMode() const { return m_buildMode; }
    bool GetTemporaryMap() const { return m_temporary; }
    void SetTemporaryMap(bool temporary) { m_temporary = temporary; }
    const shared_ptr<MapSquare>& GetCentreSquare() const { return m_centreSquare; }
    int32_t GetMapSquareMinX() const { return m_minX; }
    int32_t GetMapSquareMinZ() const { return m_minZ; }
    int32_t GetMapSquareMaxX() const { return m_maxX; }
    int32_t GetMapSquareMaxZ() const { return m_maxZ; }
    int32_t GetMapSquareWidth() const { return m_width; }
    int32_t GetMapSquareLength() const { return m_length; }

private:
    static int32_t FloorDiv(float value, float size);
    // The cell's square without taking a reference: the grid holds it.
    MapSquare* SquareAt(int32_t x, int32_t z) const;
    bool SquareTerrainBuilt(const TargetMapSquare& target) const;
    // Whether the square is a partial build, with its composite data; false
    // with nothing decided while the world-area data is still loading.
    bool DecideComposite(int32_t x, int32_t z, shared_ptr<ClientCompositeData>& composite, bool& partial) const;

    SceneManagerBase* m_sceneManagerOwner = nullptr;
    graphics::MW7Core* m_mw7Core = nullptr;
    CaskResourceProvider* m_resourceProvider = nullptr;
    ConfigProvider* m_configProvider = nullptr;
    PlayerVarDomain* m_playerVarDomain = nullptr;
    AssetBuilder* m_assetBuilder = nullptr;
    shared_ptr<WorldAreaType> m_worldArea;
    graphics::GraphRoot m_sceneGraph;
    int32_t m_minX = 0, m_minZ = 0, m_maxX = -1, m_maxZ = -1;
    int32_t m_targetMinX = 0, m_targetMinZ = 0, m_targetMaxX = -1, m_targetMaxZ = -1;
    bool m_allPrioritySquaresDone = false;
    std::vector<CoordGridSize> m_builtZones;
    size_t m_builtZonesPassStart = 0;  // the list's size when the current pass began
    std::vector<TargetMapSquare> m_targets;
    int32_t m_width = 0, m_length = 0;
    shared_ptr<MapSquare> m_centreSquare;
    // Far outside any world, so the first build always recomputes.
    int32_t m_cameraZoneX = INT32_MIN, m_cameraZoneZ = INT32_MIN;
    bool m_terrainBlending = true;
    shared_ptr<RegionData> m_compositeMap;
    BuildMode m_buildMode = BUILD_MODE_WORLD_AREA;
    bool m_temporary = false;
    EntityLoadMetrics m_entityLoadMetrics;
    // Made with the engine core; a world without one has no sky boxes.
    std::unique_ptr<SkyBoxLoader> m_skyBoxLoader;
    LODSettings m_lodSettings;
    std::unordered_map<uint32_t, shared_ptr<LightSource>> m_pointLights;
    std::vector<shared_ptr<LightSource>> m_releasedPointLights;
    DynamicPointLightManager m_dynamicPointLights;
    SceneRenderManager m_sceneRenderManager;

public:
    // What the entities of the squares read of the world's drawing and
    // loading state. New models fade in only once the main scene has been
    // drawn, so the first view shows complete at once. Built zones are
    // the tile areas of the containers whose builds started, for the zone
    // entity managers to widen their built areas by; they only accumulate
    // until the world is cleared.
    bool GetMainSceneDrawn() const { return m_mainSceneDrawn; }
    void SetMainSceneDrawn(bool drawn) { m_mainSceneDrawn = drawn; }
    bool IsGroundDecorHidden() const { return m_groundDecorHidden; }
    void SetGroundDecorHidden(bool hidden) { m_groundDecorHidden = hidden; }
    void AddBuiltZone(const CoordGrid& corner, int32_t sizeX, int32_t sizeZ);
    const std::vector<CoordGridSize>& GetBuiltZones() const { return m_builtZones; }

private:
    bool m_mainSceneDrawn = false;
    bool m_groundDecorHidden = false;

public:
    // Environment (world_environment.cpp): the centre square's settings,
    // overridden as the scene manager says, pushed into the effects with a
    // transition; the fog, the reflection cube map and the world's own sky
    // box follow them each frame. Whether the environment's colours are
    // sRGB to be made linear while the effects want gamma-corrected inputs:
    static inline bool m_gammaCorrectEnvInputs = true;
    // The first ready settings apply at once, later different ones over
    // this many milliseconds.
    static constexpr int64_t ENVIRONMENT_TRANSITION_MS = 5000;
    // Called by the main draw with the focus (fine units) and the view's
    // clip distances in tiles.
    void CheckEnvironmentParameters(const math::Vector3T<float>& focus, float nearClip, float farClip);
    // Into the effects over `transitionMs` (at once when immediate).
    void SetNewEnvironmentParameters(MapEnvironmentSettings& settings, bool immediate, int64_t transitionMs,
                                     float nearClip, float farClip);
    void UpdateFogEffect(float nearClip, float farClip, int64_t transitionMs);
    // An EnumBrightness value, 2 the middle; the environment is applied
    // again at the next check.
    void SetBrightnessOffset(int32_t brightness);
    float GetBrightnessOffset() const { return m_brightnessOffset; }
    const shared_ptr<MapEnvironmentSettings>& GetLastLoadedEnvironmentSettings() const {
        return m_lastLoadedEnvironmentSettings;
    }
    const shared_ptr<render::TextureCube>& GetDefaultEnvironmentMap() const { return m_defaultEnvironmentMap; }
    const shared_ptr<render::TextureCube>& GetEnvironmentCubeMap() const { return m_environmentCubeMap; }
    int32_t GetReflectionCubeID() const { return m_reflectionCubeID; }
    const math::Vector4T<float>& GetClearColour() const { return m_clearColour; }
    // How far the player's camera sits out, 1.0 at its usual distance; the
    // sun's cascade splits follow it.
    float GetPlayerCameraOffsetScale() const { return m_playerCameraOffsetScale; }
    // The world's own sky (-1), registered with the core's sky box manager
    // while the world stands; null without a core.
    const shared_ptr<graphics::SkyBox>& GetSkyBox() const { return m_skyBox; }
    // The level the main draw's focus stands on.
    int32_t GetWorldFocusLevel() const { return m_worldFocusLevel; }
    void SetWorldFocusLevel(int32_t level) { m_worldFocusLevel = level; }
    // Where the last rendered view's camera stood.
    math::Vector3T<float> GetLastCameraPosition() const;
    // Every table light whose scripted light has that script id, in table
    // order.
    std::vector<shared_ptr<LightSource>> GetPointLightsByScriptID(int32_t scriptID) const;

private:
    void UpdateEnvironmentMapping(uint64_t nowMs);
    void UpdateSkyBox(uint64_t nowMs);
    void DropEnvironment();
    // Every world of a core shares the sky box -1: the last world to let
    // it go takes it out of the manager, which an earlier one doing so
    // would leave the others drawing an unregistered box and failing to
    // find it when they go.
    void ReleaseSkyBox();

    shared_ptr<MapEnvironmentSettings> m_lastLoadedEnvironmentSettings;
    bool m_firstEnvironment = true;
    math::Vector4T<float> m_clearColour{0.0f, 0.0f, 0.0f, 0.0f};
    shared_ptr<render::TextureCube> m_environmentCubeMap;
    shared_ptr<render::TextureCube> m_defaultEnvironmentMap;
    int32_t m_reflectionCubeID = -1;
    float m_brightnessOffset = 0.0f;
    float m_playerCameraOffsetScale = 1.0f;
    shared_ptr<graphics::SkyBox> m_skyBox;
    int32_t m_worldFocusLevel = 0;

public:
    // Light probes (light_probe_manager.cpp). The manager exists with the
    // engine core; everything here works only while irradiance lighting
    // is on. The cache holds the squares' irradiance by (square,
    // environment settings); the settings are those in force now.
    LightProbeManager* GetLightProbeManager() const { return m_lightProbeManager.get(); }
    // A world made from region data keeps its own cache; any other shares
    // its scene manager's, so a world made again over the same area finds
    // what an earlier one captured.
    IrradianceCache& GetIrradianceCache() {
        return m_sharedIrradianceCache != nullptr && !m_builtFromRegionData ? *m_sharedIrradianceCache
                                                                             : m_irradianceCache;
    }
    void SetSharedIrradianceCache(IrradianceCache* cache) { m_sharedIrradianceCache = cache; }
    const shared_ptr<MapEnvironmentSettings>& GetCurrentEnvironmentSettings() const {
        return m_currentEnvironmentSettings;
    }
    void SetCurrentEnvironmentSettings(const shared_ptr<MapEnvironmentSettings>& settings) {
        m_currentEnvironmentSettings = settings;
    }
    // The sky's brightness while a probe face renders; 0 otherwise.
    float GetLightProbeSkyExposure() const { return m_lightProbeSkyExposure; }
    void SetLightProbeSkyExposure(float exposure) { m_lightProbeSkyExposure = exposure; }
    void UpdateLightProbeSH();
    // The scene manager's loading state 2 renders without the vendor check.
    void RenderLightProbeEnvMaps(uint32_t tick, uint32_t maxFaces, int32_t renderArg, LoadingState loadingState);

private:
    bool IrradianceLightingEnabled() const;

    IrradianceCache m_irradianceCache;
    IrradianceCache* m_sharedIrradianceCache = nullptr;
    // Made from region data; kept when a clear drops the data itself.
    bool m_builtFromRegionData = false;
    shared_ptr<MapEnvironmentSettings> m_currentEnvironmentSettings;
    float m_lightProbeSkyExposure = 0.0f;
    // Last: its running projections are waited for before the rest goes.
    std::unique_ptr<LightProbeManager> m_lightProbeManager;

public:
    // Drawing a view (world_main_draw.cpp). The main draw readies the
    // lights and the environment at the focus, then hands the view to the
    // scene render manager; whether anything was drawn (not without a
    // core, a centre square, environment settings or a ready sky box).
    // The flags are the view's (SceneRenderManager::ViewFlags; its debug
    // bit adds the debug drawing) and one of the main draw's own: 0x20
    // keeps the environment of an earlier view while one is in force.
    static constexpr uint32_t MAIN_DRAW_KEEP_ENVIRONMENT = 0x20;
    // Whether the environment lets a frame be shown: current settings, and
    // a sky box with no sky at all or with its sky's texture present (a
    // world without a sky box has no sky to wait for).
    bool IsEnvironmentReadyToShow() const;
    bool MainDraw(render::RenderTargets& targets, uint32_t tick, const graphics::ViewTransforms& transforms,
                  float nearClip, float farClip, const render::Viewport& viewport, const CoordFine& focus,
                  int maxRenderLevel, int viewParameter, uint32_t flags);

public:
    // Locations (world_locations.cpp). Shape groups hidden and shown on
    // every built square; showing the scenery roofing also shows the centre
    // pieces, which hiding it leaves alone.
    void HideLocations(LocShape shape);
    void UnhideLocations(LocShape shape);
    void HideWalls();
    void ShowWalls();
    void HideWallDecor();
    void ShowWallDecor();
    void HideGroundDecor();
    void ShowGroundDecor();
    void HideSceneryRoofing();
    void ShowSceneryRoofing();
    // One change at a world tile: a location id puts that location there,
    // -1 deletes what stands there. False, changing nothing, when the
    // square is not built or no container covers the tile.
    bool ChangeLocation(int level, int tileX, int tileZ, int locationID, const LocData& locData);
    // What the last successful change placed (null after a delete).
    const shared_ptr<LocationInterface>& GetLastChangedLocation() const { return m_lastChangedLocation; }

private:
    void ForShapes(std::span<const LocShape> shapes, bool hide);

    shared_ptr<LocationInterface> m_lastChangedLocation;

public:
    // Developer aids (world_debug_draw.cpp, world_multi_loc.cpp). The debug
    // drawing, asked for by the main draw's debug flag, puts the switched-on
    // parts into the unnamed debug collector, then lets the scene render
    // manager and the effects add theirs. The environment-map panels of the
    // "Lighting" page:
    static inline bool m_showDefaultEnvironmentMap = false;
    static inline bool m_showCurrentEnvironmentMap = false;
    static inline bool m_showCurrentSkyBoxMap = false;
    void RenderDebug(const render::Viewport& viewport);
    // The tags a height label adds for a tile's link byte (-1 none), e.g.
    // ":roof(3),visbelow"; the id is the remove-roof id of the level above.
    static std::string DebugTileLinkText(int link, int removeRoofIDAbove);
    // Forces the variant of the multi-locations of a parent type in every
    // built square; for looking through a type's variants by hand. The
    // forced index lives on the type's shared record, so an increment steps
    // each type once, however many squares hold its locations.
    void SetMultiLocState(int parentLocationID, int state);
    void IncrementMultiLocState(int parentLocationID);
    void IncrementAllMultiLocStates();
    // Every square's multi-location parent types, each once; a caller over
    // several worlds, which may share the records, gathers them all before
    // stepping.
    void GatherMultiLocParentTypes(std::vector<LocType*>& types, std::optional<int> parentLocationID = {}) const;
};

// The entity's world, null for an entity without one.
inline World* WorldOf(const Entity& entity) { return World::From(entity.GetWorld().get()); }

}  // namespace tvk::game
