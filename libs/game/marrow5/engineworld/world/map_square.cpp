/*
 * Takes a map square from empty to built through repeated calls of Build, each of which picks up
 * from the progress kept in the members and returns a code for how far it got. Terrain gates the
 * lights and the locations, and the locations go through a load, a choice of levels by distance
 * and then the container builds. The Rebuild methods build nothing themselves: they set aside or
 * release stale parts and drop the current level, so that later passes redo the work. Until a new
 * terrain reaches its target, AnsweringTerrain keeps ground queries on the one it replaces.
 */
#include "game/marrow5/engineworld/world/map_square.h"

#include "core/assert.h"
#include "framework/graphicsapp/graphics_app.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/water_type.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/time/frame_time.h"

namespace tvk::game {

namespace {

// Answers for squares that no world drives: nothing else to wait for.
class LoneSquareServices final : public MapSquareBuildServices {
public:
    bool HaveAllMapSquaresFinishedHighPriorityZones() const override { return true; }
    void AddBuiltZone(LocationContainer* /*container*/) override {}
    bool HasBuiltZones() const override { return false; }
    const LODSettings& GetLODSettings() const override { return m_settings; }

private:
    LODSettings m_settings;
};

LoneSquareServices& LoneServices() {
    static LoneSquareServices services;
    return services;
}

const shared_ptr<TerrainGrid<int32_t>>& NullHeights() {
    static const shared_ptr<TerrainGrid<int32_t>> none;
    return none;
}

// Lookups hand out a mutable reference even on a miss, so all misses share this one entry. It is
// emptied on each call, which means that anything stored through an earlier miss is destroyed by
// the next one.
std::unique_ptr<LocationContainer>& NullContainer() {
    static std::unique_ptr<LocationContainer> none;
    none.reset();  // a caller may have put something in the shared entry
    return none;
}

// The cast drops the fraction, so a distance of 99.9 is looked up in the level settings as 99.
uint32_t XZDistance(const math::AABB& box, const math::Vector3T<float>& focus) {
    return uint32_t(box.GetDistanceToPointXZ(focus));
}

}  // namespace

// The initialisers narrow to eight bits before the body runs, so the asserts test the arguments
// and not the members. An x of 256 would be stored as 0, and only the argument still shows it.
MapSquare::MapSquarePos::MapSquarePos(uint32_t x, uint32_t z) : m_mapSquareX(uint8_t(x)), m_mapSquareZ(uint8_t(z)) {
    TVK_ASSERT_MSG(x <= std::numeric_limits<decltype(m_mapSquareX)>::max(),
                   "x <= std::numeric_limits<decltype(m_mapSquareX)>::max()");
    TVK_ASSERT_MSG(z <= std::numeric_limits<decltype(m_mapSquareZ)>::max(),
                   "z <= std::numeric_limits<decltype(m_mapSquareZ)>::max()");
}

const MapSquareStatus MapSquare::NullMapSquare{shared_ptr<MapSquareGround>(), &DataStatus::MISSING, false};

const MapSquare::WaterPatches& MapSquare::NullWaterPatchList() {
    static const WaterPatches none;
    return none;
}

// The level-independent state is set up here; terrain, environment loader and containers are
// created by the build passes when first needed. The box spans one square side on all three axes
// and has to be set before the assert reads it back from the node.
MapSquare::MapSquare(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, graphics::MW7Core* core,
                     int32_t x, int32_t z, const shared_ptr<ClientCompositeData>& compositeData)
    : Entity(node, world, ENTITY_TYPE_MAPSQUARE, -1),
      m_mapSquareX(x),
      m_mapSquareZ(z),
      m_compositeData(compositeData),
      m_pointLights(core, x, z),
      m_waterLoader(uint32_t(x), uint32_t(z), compositeData) {
    SetAABB(math::AABB(math::Vector3T<float>(0.0f, 0.0f, 0.0f), math::Vector3T<float>(FINE_SIDE, FINE_SIDE, FINE_SIDE)));
    SetDefaultIrradianceSHConsts();
    TVK_ASSERT_MSG(GetNode() != nullptr && GetNode()->GetAABB().IsValid(), "m_node->GetAABB().IsValid()");
}

// Containers and terrains are released by hand because their nodes hang under this square's node,
// which the base class still provides at this point. Leaving it to the members' own destructors
// would skip their Destruct and the unlinking.
MapSquare::~MapSquare() {
    for (auto& row : m_containers)
        for (auto& container : row) ReleaseContainer(container);
    ReleaseTerrain(m_terrain);
    ReleaseTerrain(m_oldTerrain);
}

bool MapSquareBuildServices::LoadStaticPointLights(MapSquare& square, CaskResourceProvider* provider,
                                                   const ConfigProvider* config, int lod) {
    return square.GetMapSquarePointLights().LoadStaticPointLights(static_cast<Entity&>(square), provider, config, lod,
                                                                  GetLODSettings());
}

// The services pointer is not owned and may be null; a lone square then works with
// default-constructed settings. The result is a reference into whichever object answered, so it is
// fetched again in every pass.
const LODSettings& MapSquare::Settings() const {
    return (m_services != nullptr ? *m_services : LoneServices()).GetLODSettings();
}

// Must run inside the main logic. A missing environment does not stop the pass, it only keeps the
// square from completing, whereas water that is not loaded and terrain still in progress both end
// the pass early. Callers repeat the call until it returns BUILD_COMPLETE.
int MapSquare::Build(graphics::MW7Core& core, CaskResourceProvider* provider, ConfigProvider* config,
                     PlayerVarDomain* varDomain, AssetBuilder& builder, const math::Vector3T<float>& focus,
                     int edgeMask, int priority, uint32_t tick, bool keepOtherLODs, bool combine) {
    const GraphicsApp* app = GraphicsApp::Instance();
    TVK_ASSERT_MSG(app == nullptr || app->IsInsideMainLogic(), "GraphicsApp::Instance()->IsInsideMainLogic()");
    const LODLevel target = GetTargetLOD();
    const bool environmentLoaded = LoadEnvironment(provider);
    if (LoadWaterPatches(provider, config) == BUILD_WAITING_FOR_WATER) return BUILD_WAITING_FOR_WATER;
    // Only two results end the pass here. BUILD_NOT_AT_TARGET means the terrain is ready and the
    // rest may go on; BUILD_WAITING_FOR_WATER means no terrain could be created yet, so lights and
    // locations proceed but the null check below prevents completion.
    const int terrain = LoadTerrain(config, target, core, builder, priority);
    if (terrain == BUILD_COMPLETE || terrain == BUILD_IN_PROGRESS) {
        // A partial build is done once its terrain is; everything else waits.
        return terrain;
    }
    const LODSettings& settings = Settings();
    // True also where the level has no static lights to wait for.
    const bool lightsLoaded = (m_services != nullptr ? *m_services : LoneServices())
                                  .LoadStaticPointLights(*this, provider, config, target);
    const bool locationsDone = LoadLocations(core, provider, config, varDomain, builder, focus, edgeMask, tick,
                                             keepOtherLODs, combine, target, settings);
    if (environmentLoaded && lightsLoaded && locationsDone && m_terrain != nullptr && m_terrain->IsAtTargetLOD()) {
        SetCurrentLOD(target);
        // The bounds are merged with those of the children only now, when terrain and containers
        // are in place.
        GetNode()->UnionAABBWithChildren(false);
        return BUILD_COMPLETE;
    }
    // Reaching this point means that something is unfinished. A square that had been at its
    // target, for instance before a recheck gave a container a finer level, is put one level
    // coarser, since higher numbers are coarser, and so no longer counts as finished.
    if (!IsAtTargetLOD()) return BUILD_NOT_AT_TARGET;
    SetCurrentLOD(target + 1);
    return BUILD_IN_PROGRESS;
}

// The loader is created on demand, so after PrepareForNewEnvironmentLoader has moved it away the
// next pass makes a fresh one from the current composite data. The old loader is kept until the
// new one has loaded. A null provider only reports the present state.
bool MapSquare::LoadEnvironment(CaskResourceProvider* provider) {
    if (!m_environmentLoader) {
        m_environmentLoader =
            EnvironmentLoader::Pool::MakeUnique(uint32_t(m_mapSquareX), uint32_t(m_mapSquareZ), m_compositeData);
    }
    bool loaded = m_environmentLoader->IsLoaded();
    if (!loaded && provider != nullptr) loaded = m_environmentLoader->Load(*provider) == &DataStatus::READY;
    if (loaded) DestroyOldEnvironmentLoader();
    return loaded;
}

int MapSquare::LoadWaterPatches(CaskResourceProvider* provider, ConfigProvider* config) {
    // Only NOTLOADED holds the build back. Any other status, a failure included, lets the square
    // go on without waiting, and BUILD_NOT_AT_TARGET then merely means carry on.
    if (!m_waterLoader.IsLoaded() && m_waterLoader.Load(provider, config) == &DataStatus::NOTLOADED) {
        return BUILD_WAITING_FOR_WATER;
    }
    return BUILD_NOT_AT_TARGET;
}

// Creates the terrain once, then advances it a step in each pass until it reaches the level.
// Lights and locations start only after this reports a terrain that is ready to render, or one
// that could not be created yet.
int MapSquare::LoadTerrain(ConfigProvider* config, LODLevel level, graphics::MW7Core& core, AssetBuilder& builder,
                           int priority) {
    if (!m_terrain) {
        // Without a config or a default water type no terrain is created, and the next pass tries
        // again from the start.
        if (config == nullptr || config->GetMapDefaults() == nullptr) return BUILD_WAITING_FOR_WATER;
        const shared_ptr<WaterType>& waterType =
            config->GetConfig<WaterType>(config->GetMapDefaults()->GetDefaultWaterType());
        if (!waterType) return BUILD_WAITING_FOR_WATER;
        // The inputs are gathered once, at creation. A later change of blending, composite data or
        // water patches therefore reaches the ground only through a new terrain, which is why the
        // setters end in a rebuild.
        TerrainInputData input;
        input.m_mapSquareX = m_mapSquareX;
        input.m_mapSquareZ = m_mapSquareZ;
        input.m_compositeData = m_compositeData;
        input.m_waterPatchConfigs = m_waterLoader.GetPatches();
        input.m_waterType = waterType;
        input.m_blending = m_terrainBlending;
        graphics::GraphNode* node = graphics::GraphNode::Create();
        m_terrain = Terrain::Pool::MakeUnique(node, GetWorld(), input, &core);
        node->SetEntity(m_terrain.get());
        GetNode()->AddChild(node);
        // Only a terrain that replaces another one skips its fade; the first terrain of a square
        // keeps it.
        if (m_oldTerrain) m_terrain->PreventFadeIn();
    }
    m_terrain->SetTargetLOD(level);
    if (!m_terrain->IsAtTargetLOD()) {
        m_terrain->Build(&builder, priority, config);
        if (!m_terrain->IsAtTargetLOD()) return BUILD_IN_PROGRESS;
        // This runs in the one pass in which the new terrain reaches its target. The height
        // adjustments have to be copied before the old terrain is destroyed, and in the same call,
        // because from now on AnsweringTerrain picks the new one.
        if (m_oldTerrain) {
            m_terrain->ImportHeightAdjustments(*m_oldTerrain);
            DestroyOldTerrain();
            m_terrain->PreventFadeIn();
        }
        if (m_terrain->HasWater() && !m_waterLoader.HasWaterPatches()) m_waterLoader.SetDefaultWaterPatch(config);
    }
    // A partial build reports completion with its terrain hidden, and Build returns at once, so no
    // lights or locations are loaded for it.
    if (m_partialMapBuild) {
        SetCurrentLOD(level);
        m_terrain->SetHideTerrain(true);
        return BUILD_COMPLETE;
    }
    if (m_terrain->IsReadyToRender()) {
        m_terrain->SetHideTerrain(false);
        return BUILD_NOT_AT_TARGET;
    }
    return BUILD_IN_PROGRESS;
}

// Returns true when nothing is left to wait for, which includes a level too coarse to show
// locations. Loading, prioritising and building run in that order, as the second needs the
// containers and the third uses the window and target levels set by the second.
bool MapSquare::LoadLocations(graphics::MW7Core& core, CaskResourceProvider* provider, ConfigProvider* config,
                              PlayerVarDomain* varDomain, AssetBuilder& builder, const math::Vector3T<float>& focus,
                              int edgeMask, uint32_t tick, bool keepOtherLODs, bool combine, LODLevel level,
                              const LODSettings& settings) {
    if (!UsableLocationLOD(level, settings)) {
        // When other levels are to be kept, containers built earlier stay in place although this
        // level would show none.
        if (!keepOtherLODs) DestroyLocations();
        return true;
    }
    const bool composite = m_compositeData != nullptr;
    // Both layouts cover the 64 tiles of a side: 8 containers of 8 tiles with composite data, 4 of
    // 16 without.
    const int n = composite ? COMPOSITE_CONTAINERS : PLAIN_CONTAINERS;
    bool result = true;
    if (!m_locationsLoaded || m_containers.empty()) {
        if (!m_locationLoader) {
            // Cleared only when a new loader starts. The loader may need several passes to fill
            // the list, so clearing it in each pass would lose what is already in.
            m_locations.clear();
            m_locationLoader = std::make_unique<LocationLoader>(m_mapSquareX, m_mapSquareZ, m_compositeData.get());
        }
        static const LinkMap noLinks;
        const LinkMap& links = GetWorld() != nullptr ? GetWorld()->GetLinkMap() : noLinks;
        // A missing provider or config counts as not loaded yet. The loader stays alive on this
        // return, and the next pass continues with it.
        if (provider == nullptr || config == nullptr || !m_locationLoader->Load(m_locations, *provider, *config, links)) {
            return false;
        }
        m_locationLoader.reset();
        const int size = composite ? COMPOSITE_CONTAINER_TILES : PLAIN_CONTAINER_TILES;
        if (m_containers.empty()) {
            m_containers.resize(size_t(n));
            for (auto& row : m_containers) row.resize(size_t(n));
        }
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                std::unique_ptr<LocationContainer>& entry = m_containers[size_t(r)][size_t(c)];
                // After RebuildArea or a partial RebuildRegion only some entries are empty. The
                // surviving containers keep their built state and just the gaps are filled.
                if (entry) continue;
                graphics::GraphNode* node = graphics::GraphNode::Create();
                // Rows run along x and columns along z, with inclusive tile bounds. In the plain
                // layout r = 1 and c = 2 give tiles 16 to 31 in x and 32 to 47 in z.
                entry = std::make_unique<LocationContainer>(config, varDomain, node, GetWorld(), m_mapSquareX,
                                                            m_mapSquareZ, r * size, c * size, (r + 1) * size - 1,
                                                            (c + 1) * size - 1, m_locations);
                // The node carries its container, so walks over the graph
                // (the world's load progress, per-tick logic) reach it.
                node->SetEntity(entry.get());
                node->SetTranslation(math::Vector3T<float>(float(r * size * Terrain::FINE_PER_TILE), 0.0f,
                                                           float(c * size * Terrain::FINE_PER_TILE)));
                GetNode()->AddChild(node);
            }
        }
        m_locationsLoaded = true;
        // New containers have no target level yet, so the prioritisation below must not be
        // skipped.
        m_recheck = true;
    }
    PrioritiseLocations(n, focus, edgeMask, keepOtherLODs, settings);
    BuildLocations(result, core, provider, config, builder, tick, keepOtherLODs, combine);
    return result;
}

// Picks the window of containers to build and a target level for each by its distance from the
// focus. Without a pending recheck it returns at once, so a moved focus or a changed edge mask has
// no effect until RecheckLocationContainers or a rebuild sets the flag.
void MapSquare::PrioritiseLocations(int containersASide, const math::Vector3T<float>& focus, int edgeMask,
                                    bool keepOtherLODs, const LODSettings& settings) {
    if (!m_recheck) return;
    const int n = std::min(containersASide, int(m_containers.size()));
    // Each edge bit trims one outer row or column from the window. With n = 4 and a mask of 9,
    // first row and last column, rows run from 1 to 3 and columns from 0 to 2.
    m_firstRow = (edgeMask & EDGE_FIRST_ROW) != 0 ? 1 : 0;
    m_rowEnd = (edgeMask & EDGE_LAST_ROW) != 0 ? n - 1 : n;
    m_firstColumn = (edgeMask & EDGE_FIRST_COLUMN) != 0 ? 1 : 0;
    m_columnEnd = (edgeMask & EDGE_LAST_COLUMN) != 0 ? n - 1 : n;
    m_prioritySquare = false;
    m_priorityZonesBuilt = false;
    for (int r = m_firstRow; r < m_rowEnd; ++r) {
        for (int c = m_firstColumn; c < m_columnEnd; ++c) {
            LocationContainer* container = m_containers[size_t(r)][size_t(c)].get();
            if (container == nullptr) continue;
            const LODLevel level = LODLevel(settings.GetLOD(XZDistance(container->GetWorldAABB(), focus)));
            if (UsableLocationLOD(level, settings)) {
                container->SetTargetLOD(level);
                // One container at the finest level is enough to make the whole square a priority
                // square, which coarser containers wait for.
                if (level == LOD_LEVEL_MAX) m_prioritySquare = true;
            } else if (!keepOtherLODs) {
                // The container gives up its content but keeps its place in the grid, so a later
                // recheck can assign it a level again.
                container->Destruct();
            }
        }
    }
    m_recheck = false;
}

// Advances each container in the window by one step. It only ever lowers allBuilt, so the caller
// has to pass it in as true.
void MapSquare::BuildLocations(bool& allBuilt, graphics::MW7Core& core, CaskResourceProvider* provider,
                               ConfigProvider* config, AssetBuilder& builder, uint32_t tick, bool keepOtherLODs,
                               bool combine) {
    MapSquareBuildServices& services = m_services != nullptr ? *m_services : LoneServices();
    bool priorityZonesBuilt = true;
    for (int r = m_firstRow; r < m_rowEnd; ++r) {
        for (int c = m_firstColumn; c < m_columnEnd; ++c) {
            LocationContainer* container = m_containers[size_t(r)][size_t(c)].get();
            if (container == nullptr) continue;
            const bool finest = container->GetTargetLOD() == LOD_LEVEL_MAX;
            // Only a coarser container that still has to build waits for the
            // priority squares: one already at its target has nothing left to
            // hold back, and counting it unbuilt would drop a finished square
            // back a level whenever another square turns out to be a priority
            // square later.
            if (!finest && !container->IsAtTargetLOD() && !services.HaveAllMapSquaresFinishedHighPriorityZones()) {
                allBuilt = false;
                continue;
            }
            // The flag makes sure that a container is reported to the services once, however many
            // passes its build takes.
            if (!container->HasStartedBuild()) {
                container->SetHasStartedBuild(true);
                services.AddBuiltZone(container);
            }
            if (!container->IsAtTargetLOD()) {
                container->Build(core, provider, config, builder, int(tick), keepOtherLODs, combine);
                // A container that has just reached its target still counts as unbuilt while the
                // services have zones pending. In the next pass it is at its target and this check
                // is skipped.
                if (!container->IsAtTargetLOD() || services.HasBuiltZones()) allBuilt = false;
            }
            if (finest && !container->IsAtTargetLOD()) priorityZonesBuilt = false;
        }
    }
    // Set only for a square that has finest containers, all of them built. The flag is never
    // lowered here; that happens in the next prioritisation or when the locations are destroyed.
    if (priorityZonesBuilt && m_prioritySquare) m_priorityZonesBuilt = true;
}

void MapSquare::Destruct() {
    DestroyEnvironmentLoader();
    DestroyTerrain();
    DestroyLocations();
    DestroyPointLighting();
    SetCurrentLOD(LOD_LEVEL_NONE_UNLOADED);
    ResetWorld();
}

// The node holds a plain pointer to the terrain, so it is unlinked before the terrain is freed;
// otherwise a walk over the graph could still reach it. Null is accepted, and the parent test
// skips a node that no longer hangs under this square.
void MapSquare::ReleaseTerrain(Terrain::Pool::unique_ptr& terrain) {
    if (!terrain) return;
    terrain->Destruct();
    if (terrain->GetNode() != nullptr && terrain->GetNode()->GetParent() == GetNode()) {
        GetNode()->RemoveChild(terrain->GetNode());
    }
    terrain.reset();
}

void MapSquare::ReleaseContainer(std::unique_ptr<LocationContainer>& container) {
    if (!container) return;
    container->Destruct();
    if (container->GetNode() != nullptr && container->GetNode()->GetParent() == GetNode()) {
        GetNode()->RemoveChild(container->GetNode());
    }
    container.reset();
}

// The light probe flag belongs to the current terrain, so it is cleared only if there was one. The
// old terrain goes in either case.
void MapSquare::DestroyTerrain() {
    if (m_terrain) {
        ReleaseTerrain(m_terrain);
        m_initialLightProbeSubmitted = false;
    }
    DestroyOldTerrain();
}

void MapSquare::DestroyOldTerrain() { ReleaseTerrain(m_oldTerrain); }

void MapSquare::DestroyEnvironmentLoader() {
    m_environmentLoader.reset();
    m_oldEnvironmentLoader.reset();
}

void MapSquare::DestroyLocations() {
    // The grid is created only after a load has completed, so an empty grid can mean a load in
    // progress. That loader and its partial list are left alone.
    if (m_containers.empty()) return;
    for (auto& row : m_containers)
        for (auto& container : row) ReleaseContainer(container);
    m_containers.clear();
    m_locations.clear();
    m_locationLoader.reset();
    m_prioritySquare = false;
    m_priorityZonesBuilt = false;
    m_locationsLoaded = false;
}

void MapSquare::DestroyPointLighting() {
    m_pointLights.GetPointLightTexture().Destroy(m_mapSquareX, m_mapSquareZ);
    PrepareForNewPointLights();
}

void MapSquare::PrepareForNewPointLights() { m_pointLights.ClearExistingLights(GetNode()); }

// Sets the current terrain aside to go on answering ground queries while its successor is built.
// With no current terrain the old one is kept, so two rebuild requests before the next pass do not
// leave the square without ground.
void MapSquare::PrepareForNewTerrain() {
    if (!m_terrain) return;
    ReleaseTerrain(m_oldTerrain);
    m_oldTerrain = std::move(m_terrain);
    m_initialLightProbeSubmitted = false;
}

void MapSquare::PrepareForNewEnvironmentLoader() {
    if (!m_environmentLoader) return;
    m_oldEnvironmentLoader = std::move(m_environmentLoader);
}

void MapSquare::RebuildTerrain() {
    PrepareForNewTerrain();
    // The level has to drop as well, otherwise the square would still pass for built.
    SetCurrentLOD(LOD_LEVEL_NONE_UNLOADED);
}

void MapSquare::SetTerrainBlending(bool blending) {
    m_terrainBlending = blending;
    RebuildTerrain();
}

// Only containers that overlap the area are released; the others survive and are skipped when the
// grid is refilled. Terrain, environment and point lights belong to the square as a whole and are
// renewed however small the area is.
void MapSquare::RebuildArea(int tileMinX, int tileMinZ, int tileMaxX, int tileMaxZ) {
    TVK_ASSERT_MSG(tileMinX <= tileMaxX && tileMinZ <= tileMaxZ, "Min and max coords reversed");
    PrepareForNewEnvironmentLoader();
    PrepareForNewPointLights();
    for (auto& row : m_containers) {
        for (auto& container : row) {
            if (container && container->OverlapsArea(tileMinX, tileMinZ, tileMaxX, tileMaxZ)) ReleaseContainer(container);
        }
    }
    m_recheck = true;
    m_locationsLoaded = false;
    PrepareForNewTerrain();
    SetCurrentLOD(LOD_LEVEL_NONE_UNLOADED);
}

// Switches the square to other composite data. Unless everything is to go, containers whose zones
// are the same in both sets of data are kept. The comparison needs the old data, so
// m_compositeData may be replaced only after it.
void MapSquare::RebuildRegion(const shared_ptr<ClientCompositeData>& compositeData, bool destroyAll) {
    PrepareForNewEnvironmentLoader();
    PrepareForNewPointLights();
    m_recheck = true;
    m_locationsLoaded = false;
    if (destroyAll) {
        for (auto& row : m_containers)
            for (auto& container : row) ReleaseContainer(container);
        // With the grid gone, the next load sizes a new one to suit the new data.
        m_containers.clear();
    }
    if (!m_containers.empty()) {
        const int n = std::min(int(m_containers.size()), COMPOSITE_CONTAINERS);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n && c < int(m_containers[size_t(r)].size()); ++c) {
                for (int level = 0; level < LEVELS; ++level) {
                    // Zones are offset by one from the grid: entry (0, 0) is compared with zone
                    // (1, 1) and entry (7, 7) with zone (8, 8). A container covers all levels, so
                    // the first level that differs releases it and ends the loop.
                    if (!ZoneLevelsEqual(m_compositeData, compositeData, level, r + 1, c + 1)) {
                        ReleaseContainer(m_containers[size_t(r)][size_t(c)]);
                        break;
                    }
                }
            }
        }
    }
    PrepareForNewTerrain();
    m_compositeData = compositeData;
    // The water and locations of the square now come from other zones.
    m_waterLoader = WaterLoader(uint32_t(m_mapSquareX), uint32_t(m_mapSquareZ), compositeData);
    // An unfinished loader was made with a raw pointer to the old composite data and must not be
    // used for another pass.
    m_locationLoader.reset();
    SetCurrentLOD(LOD_LEVEL_NONE_UNLOADED);
}

// Compares the inner 8 by 8 zones on every level and ignores those outside indices 1 to 8. Both
// sides must have composite data.
bool MapSquare::ZoneMapSame(const shared_ptr<ClientCompositeData>& compositeData) const {
    TVK_ASSERT_MSG(compositeData.get() != nullptr, "%s: no new region data supplied", "ZoneMapSame");
    TVK_ASSERT_MSG(m_compositeData.get() != nullptr, "%s: map square has no region data to compare to.",
                   "ZoneMapSame");
    for (int level = 0; level < LEVELS; ++level)
        for (int x = 1; x <= 8; ++x)
            for (int z = 1; z <= 8; ++z)
                if (!ZoneLevelsEqual(m_compositeData, compositeData, level, x, z)) return false;
    return true;
}

bool MapSquare::ZoneLevelsEqual(const shared_ptr<ClientCompositeData>& a, const shared_ptr<ClientCompositeData>& b,
                                int level, int zoneX, int zoneZ) {
    const auto levelIn = [level](const shared_ptr<ClientCompositeData>& d) {
        return d != nullptr && level >= 0 && level < d->GetLevelCount();
    };
    const auto zoneIn = [](int zone) { return zone >= 0 && zone < ClientCompositeData::ZONES_A_SIDE; };
    // Data that is null or lacks the level counts as empty, and two empties are equal. If one side
    // has four levels and the other has one, level 2 differs.
    if (!levelIn(a) || !levelIn(b)) return levelIn(a) == levelIn(b);
    if (!zoneIn(zoneX) || !zoneIn(zoneZ)) return true;  // out of bounds in both alike
    const ClientCompositeZone& za = a->GetZone(level, zoneX, zoneZ);
    const ClientCompositeZone& zb = b->GetZone(level, zoneX, zoneZ);
    // Two invalid zones are equal whatever else they hold; a valid and an invalid one always
    // differ.
    if (!za.IsValid() || !zb.IsValid()) return za.IsValid() == zb.IsValid();
    return za == zb;
}

const Terrain* MapSquare::AnsweringTerrain() const {
    if (m_terrain && m_terrain->IsAtTargetLOD()) return m_terrain.get();
    if (m_oldTerrain && m_oldTerrain->IsAtTargetLOD()) return m_oldTerrain.get();
    return nullptr;
}

// Also true when no terrain answers at all, so callers check AnsweringTerrain for null first.
bool MapSquare::AnsweredByOldTerrain() const { return !(m_terrain && m_terrain->IsAtTargetLOD()); }

const DataStatus* MapSquare::GetTileHeight(int& out, int level, int x, int z, bool water, HeightOffsetType type) const {
    const Terrain* terrain = AnsweringTerrain();
    if (terrain == nullptr) {
        out = -1;
        return &DataStatus::NOTLOADED;
    }
    const DataStatus* status = terrain->GetTileHeight(out, level, x, z, water, type);
    // A -1 from the old terrain is reported as not loaded, because the terrain that replaces it
    // may still have an answer. The same -1 from the current terrain keeps the status that came
    // with it.
    return AnsweredByOldTerrain() && out == -1 ? &DataStatus::NOTLOADED : status;
}

const DataStatus* MapSquare::GetFineHeight(int& out, int level, int fineX, int fineZ, bool water,
                                           HeightOffsetType type) const {
    const Terrain* terrain = AnsweringTerrain();
    if (terrain == nullptr) {
        out = -1;
        return &DataStatus::NOTLOADED;
    }
    const DataStatus* status = terrain->GetFineHeight(out, level, fineX, fineZ, water, type);
    return AnsweredByOldTerrain() && out == -1 ? &DataStatus::NOTLOADED : status;
}

// No status goes with this result; -1 is returned when no terrain can answer.
int MapSquare::GetFineWaterDepth(int level, int fineX, int fineZ) const {
    const Terrain* terrain = AnsweringTerrain();
    return terrain != nullptr ? terrain->GetFineWaterDepth(level, fineX, fineZ) : -1;
}

int MapSquare::GetTileLink(int level, int x, int z) const {
    const Terrain* terrain = AnsweringTerrain();
    return terrain != nullptr ? terrain->GetTileLink(level, x, z) : 0;
}

int MapSquare::GetRemoveRoofID(int level, int x, int z) const {
    const Terrain* terrain = AnsweringTerrain();
    return terrain != nullptr ? terrain->GetRemoveRoofID(level, x, z) : 0;
}

uint8_t MapSquare::GetUnderworldData(int x, int z) const {
    const Terrain* terrain = AnsweringTerrain();
    return terrain != nullptr ? terrain->GetUnderworldData(x, z) : 0;
}

// Copy the pointer instead of keeping the reference, since the terrain that answered can be
// released in a later pass. The result is a null pointer when no terrain answers.
const shared_ptr<TerrainGrid<int32_t>>& MapSquare::GetHeightMap(int level) const {
    const Terrain* terrain = AnsweringTerrain();
    return terrain != nullptr ? terrain->GetHeightMap(level) : NullHeights();
}

const shared_ptr<TerrainGrid<int32_t>>& MapSquare::GetWaterHeights() const {
    const Terrain* terrain = AnsweringTerrain();
    return terrain != nullptr ? terrain->GetWaterHeights() : NullHeights();
}

// Unlike the height queries this reads the current terrain even before it reaches its target, and
// never the old one, so the list is empty between a rebuild request and the next terrain.
const MapSquare::WaterPatches& MapSquare::GetWaterPatches() const {
    return m_terrain ? m_terrain->GetWaterPatches() : NullWaterPatchList();
}

// Offsets go to the current terrain only. False means that there was none and nothing was
// recorded.
bool MapSquare::AddLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                        int offsetModel) {
    if (!m_terrain) return false;
    m_terrain->AddLocationHeightOffset(level, x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel);
    return true;
}

bool MapSquare::RemoveLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                           int offsetModel) {
    if (!m_terrain) return false;
    m_terrain->RemoveLocationHeightOffset(level, x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel);
    return true;
}

std::unique_ptr<LocationContainer>& MapSquare::GetLocationContainer(int x, int z) {
    // Negative tiles must be refused before the division, which rounds towards zero: -1 / 16 is 0
    // and would pick the first row.
    if (m_containers.empty() || x < 0 || z < 0) return NullContainer();
    // The tile size follows from the grid as it stands. With 4 rows it is 16, so tile (40, 5)
    // falls in row 2, column 0, and x = 64 gives row 4, which is out of range.
    const int size = TILES / int(m_containers.size());
    const size_t row = size_t(x / size), column = size_t(z / size);
    if (row >= m_containers.size() || column >= m_containers[row].size()) return NullContainer();
    return m_containers[row][column];
}

// The method is const but passes out containers that can be changed. The callback must not add or
// remove grid entries, as that would invalidate the loops.
void MapSquare::ForEachLocationContainer(const std::function<void(LocationContainer&)>& fn) const {
    for (const auto& row : m_containers) {
        for (const std::unique_ptr<LocationContainer>& container : row) {
            if (container != nullptr) fn(*container);
        }
    }
}

// Reaches only the containers that exist now. The square does not remember the shape, so
// containers created later are not hidden by this call.
void MapSquare::HideLocations(LocShape shape) {
    ForEachLocationContainer([shape](LocationContainer& container) { container.HideLocations(shape); });
}

void MapSquare::UnhideLocations(LocShape shape) {
    ForEachLocationContainer([shape](LocationContainer& container) { container.UnhideLocations(shape); });
}

// The square's own value blends over the duration, while the material of the terrain's light probe
// gets the final constants at once. Start and later reads use the same frame clock, which the
// blend depends on.
void MapSquare::SetIrradianceSHConsts(const graphics::IrradianceSHCoefConsts& consts, uint64_t durationMs) {
    m_irradiance.SetValue(consts, int64_t(durationMs), FrameTime::GetCurrentTimeMS());
    if (m_terrain) m_terrain->GetLightProbe().GetMaterial().SetIrradianceSHConsts(consts);
}

graphics::IrradianceSHCoefConsts MapSquare::GetIrradianceSHConsts() const {
    return m_irradiance.GetValue(FrameTime::GetCurrentTimeMS());
}

// Assigning the target as a plain value ends the blend, so the next read returns the final
// constants.
void MapSquare::SkipIrradianceSHConstTransition() { m_irradiance = m_irradiance.GetTarget(); }

// Called from the constructor, so reads are valid before the world has set any light. The value
// applies without a blend, and the terrain's light probe is not touched.
void MapSquare::SetDefaultIrradianceSHConsts() {
    float red[9], green[9], blue[9];
    graphics::GetDefaultIrradianceSHCoefs(red, green, blue);
    graphics::IrradianceSHCoefConsts consts;
    graphics::ComputeIrradianceSHCoefs(consts, 3, red, green, blue, 1.0f, 1.0f, 1.0f);
    m_irradiance = consts;
}

}  // namespace tvk::game
