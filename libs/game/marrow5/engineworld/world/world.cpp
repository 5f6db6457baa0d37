/*
 * Keeps a grid of map squares built around the camera and drops those it leaves behind. Build is
 * the per-tick entry: when the camera enters another zone it works out the target squares and
 * their priorities, then passes each to BuildMapSquare, which creates the square, hangs its node
 * on the scene graph and carries on loading it, and finally it returns progress from 0 to 100. The
 * grid cells own the squares while graph nodes only point at them, so a square must leave the
 * graph before its cell lets go. A world without an engine still places squares but loads nothing
 * into them.
 */
#include "game/marrow5/engineworld/world/world.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/scene/scene_log.h"
#include "game/marrow5/types/world_area_type.h"
#include "game/shared/coord.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/particles/detached_particle_systems_drawable.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "math/volumes/aabb.h"

namespace tvk::game {

namespace {

constexpr float FINE_PER_SQUARE = float(MapSquareGround::FINE_PER_SQUARE);

// The XZ distance from a point to a box, 0 inside it.
float DistanceXZ(const math::Vector3T<float>& point, const math::AABB& box) {
    // At most one of the two differences is positive, so the largest of the three is the gap on
    // this axis. For a box from 0 to 8192 and a point at 9000 it is max(-9000, 0, 808) = 808.
    const float dx = std::max({box.GetMin().x - point.x, 0.0f, point.x - box.GetMax().x});
    const float dz = std::max({box.GetMin().z - point.z, 0.0f, point.z - box.GetMax().z});
    return std::sqrt(dx * dx + dz * dz);
}

// Parents run before their children, and each entity is handed its node's world matrix.
void MainLogicDepthFirst(graphics::GraphNode* node, graphics::MW7Core& core, unsigned tick) {
    if (node->GetEntity() != nullptr) {
        // Every entity the world hangs on its graph is a scene entity.
        static_cast<Entity*>(node->GetEntity())->MainLogic(core, tick, node->GetWorldTransformationMatrix());
    }
    for (graphics::GraphNode* child : node->GetChildren()) MainLogicDepthFirst(child, core, tick);
}

void DestroyRenderingResourcesDepthFirst(graphics::GraphNode* node) {
    if (node->GetEntity() != nullptr) static_cast<Entity*>(node->GetEntity())->DestroyRenderingResources();
    for (graphics::GraphNode* child : node->GetChildren()) DestroyRenderingResourcesDepthFirst(child);
}

}  // namespace

const shared_ptr<World> World::NullWorld;

World::World(SceneManagerBase* sceneManager, graphics::MW7Core* core, CaskResourceProvider* resources,
             ConfigProvider* configs, PlayerVarDomain* varDomain, AssetBuilder* builder,
             const shared_ptr<WorldAreaType>& worldArea, BuildMode buildMode, int32_t minX, int32_t minZ,
             int32_t maxX, int32_t maxZ, const shared_ptr<RegionData>& regionData)
    : m_sceneManagerOwner(sceneManager),
      m_mw7Core(core),
      m_resourceProvider(resources),
      m_configProvider(configs),
      m_playerVarDomain(varDomain),
      m_assetBuilder(builder),
      m_worldArea(worldArea),
      m_minX(minX),
      m_minZ(minZ),
      m_maxX(maxX),
      m_maxZ(maxZ),
      m_compositeMap(regionData),
      m_buildMode(buildMode),
      m_sceneRenderManager(core, SceneRenderManager::WORLD_VISIBLE_CAPACITY, 0) {
    SetSceneManager(sceneManager);
    // Remembered apart from the map itself, because Clear lets go of m_compositeMap and leaves
    // this flag alone.
    m_builtFromRegionData = regionData != nullptr;
    // Both helpers need the engine and stay null without it; the code that uses them tests the
    // pointer first.
    if (core != nullptr) {
        m_skyBoxLoader = std::make_unique<SkyBoxLoader>(*core);
        m_lightProbeManager = std::make_unique<LightProbeManager>(core, core->GetEffectManager(), this);
    }
    InstallPicking();
    // Lays out empty cells only. Squares have to wait for Build, because making one calls
    // shared_from_this, which does not work until a shared_ptr owns the world.
    CreateWorld();
}

// The squares leave the graph before it goes; the graph itself goes with
// the world (no new root is taken as Clear would).
World::~World() {
    // Has to come first: it reaches the entities by walking the graph, and the next call takes the
    // squares off it.
    DestroyRenderingResources();
    DestructAllMapSquares();
    ReleaseSkyBox();
}

graphics::MW7Core* World::GetMW7Core() const {
    TVK_ASSERT_MSG(m_mw7Core != nullptr, "m_mw7Core != nullptr");
    return m_mw7Core;
}

// Rounds down on both sides of zero, where a plain cast would round towards it: -100 / 8192 gives
// -1, not 0, so squares 0 and -1 stay apart.
int32_t World::FloorDiv(float value, float size) { return int32_t(std::floor(value / size)); }

void World::CreateWorld() {
    // Width and length are differences of inclusive bounds: 40 to 60 gives 20, while the grid has
    // 21 cells along that axis.
    m_width = m_maxX - m_minX;
    m_length = m_maxZ - m_minZ;
    MapSquareStatusGrid& grid = GetMapSquares();
    grid.Resize(m_minX, m_maxX, m_minZ, m_maxZ);
    for (auto& row : grid.rows) {
        for (MapSquareStatus& cell : row) {
            cell.status = &DataStatus::MISSING;
            cell.targeted = false;
        }
    }
    // The test for null keeps a sky box that is already held from being registered a second time.
    if (m_mw7Core != nullptr && m_skyBox == nullptr) m_skyBox = m_mw7Core->GetSkyBoxManager().RegisterSkyBox(-1);
}

void World::Clear() {
    // Its lists point at entities of the squares about to go.
    m_sceneRenderManager.Clear();
    ClearPickableEntities();
    // Goes before the Resize, since the squares are reached through the cells that Resize throws
    // away.
    DestructAllMapSquares();
    GetMapSquares().Resize(0, -1, 0, -1);
    m_sceneGraph.Reset();
    // A region world loses its region here for good: later squares are decided by world area, and
    // RebuildExistingRegion refuses to run.
    m_compositeMap.reset();
    // DestructMapSquare already drops the centre square if it was in the grid; this catches one
    // that was not.
    if (m_centreSquare != nullptr) m_centreSquare->Destruct();
    m_centreSquare.reset();
    m_targets.clear();
    // Makes the next Build see a zone change. Otherwise a camera that had not moved would find
    // m_targets empty, build nothing and report 100.
    m_cameraZoneX = m_cameraZoneZ = INT32_MIN;
    m_builtZones.clear();
    m_builtZonesPassStart = 0;
    // It stood in a square that is gone.
    m_lastChangedLocation.reset();
    m_pointLights.clear();
    m_dynamicPointLights.ClearLights();
    m_dynamicPointLights.ClearAffectedAABBs();
    if (m_lightProbeManager != nullptr) m_lightProbeManager->Clear();
    m_environmentCubeMap.reset();
    ReleaseSkyBox();
}

// The bounds survive Clear, so the new grid covers the same squares. The composite map does not.
void World::Reset() {
    Clear();
    CreateWorld();
}

// Coordinates outside the grid give the shared null square, so callers need no bounds check.
// Otherwise the reference points into the grid and must not be kept across Clear or Reset.
const MapSquareStatus& World::GetMapSquare(int32_t x, int32_t z) const {
    const MapSquareStatusGrid& grid = GetMapSquares();
    return grid.Contains(x, z) ? grid.At(x, z) : MapSquare::NullMapSquare;
}

shared_ptr<MapSquare> World::GetMapSquareEntity(int32_t x, int32_t z) const {
    // Only the world puts squares in its grid, and only MapSquares.
    return static_pointer_cast<MapSquare>(GetMapSquare(x, z).mapSquare);
}

// Gives the square the point stands in, loaded or not: 413600 >> 13 = 50. It does not search for
// the nearest square that exists.
const MapSquareStatus& World::GetClosestMapSquare(const math::Vector3T<float>& position) const {
    return GetMapSquare(int32_t(position.x) >> 13, int32_t(position.z) >> 13);
}

const MapSquareStatus& World::GetClosestMapSquare(int sizeX, int sizeZ, int tileX, int tileZ, int /*level*/,
                                                  int height) const {
    // Uses the middle of the footprint: two tiles wide at tile 3199 gives 3199 * 128 + 2 * 64 =
    // 409600, which is square 50 although its first tile lies in 49. The height has no effect on
    // the choice.
    return GetClosestMapSquare(math::Vector3T<float>(float(tileX * 128 + sizeX * 64), float(height),
                                                     float(tileZ * 128 + sizeZ * 64)));
}

int32_t World::GetTargetMapSquarePriority(int32_t x, int32_t z) const {
    for (const TargetMapSquare& target : m_targets) {
        if (target.x == x && target.z == z) return target.priority;
    }
    return NOT_A_TARGET;
}

// A bare pointer for use within a call, null for an empty cell or outside the grid. Use
// GetMapSquareEntity to keep the square alive longer.
MapSquare* World::SquareAt(int32_t x, int32_t z) const {
    return static_cast<MapSquare*>(GetMapSquare(x, z).mapSquare.get());
}

bool World::SquareTerrainBuilt(const TargetMapSquare& target) const {
    const MapSquare* square = SquareAt(target.x, target.z);
    return square != nullptr && square->IsTerrainBuilt();
}

int World::GetNumMapSquaresLoaded(LoadingState loadingState) const {
    int loaded = 0;
    for (const TargetMapSquare& target : m_targets) {
        // SquareTerrainBuilt also proves that the square exists, which the next line relies on
        // when it follows SquareAt without a test.
        if (GetMapSquareStatus(target.x, target.z) != &DataStatus::READY || !SquareTerrainBuilt(target)) continue;
        if (loadingState != 0 && !SquareAt(target.x, target.z)->IsInitialLightProbeSubmitted()) continue;
        ++loaded;
    }
    return loaded;
}

bool World::IsTerrainBuilt() const {
    return std::all_of(m_targets.begin(), m_targets.end(),
                       [this](const TargetMapSquare& target) { return SquareTerrainBuilt(target); });
}

// Only priority 0 counts, the squares right around the camera. With no targets it is true, and so
// is IsTerrainBuilt.
bool World::HighPriorityMapSquaresConstructed() const {
    return std::all_of(m_targets.begin(), m_targets.end(), [this](const TargetMapSquare& target) {
        return target.priority != 0 || SquareTerrainBuilt(target);
    });
}

int World::Build(unsigned tick, const math::Vector3T<float>& position, EntityLoadMetrics metrics,
                 LoadingState loadingState) {
    // Lights the table let go of last tick are destroyed here, outside any
    // square's pass over its lights.
    m_releasedPointLights.clear();
    // The camera parked at the origin is no place yet.
    if (position.x == 0.0f && position.y == 0.0f && position.z == 0.0f) return 0;

    const int32_t zoneX = FloorDiv(position.x, float(FINE_PER_ZONE));
    const int32_t zoneZ = FloorDiv(position.z, float(FINE_PER_ZONE));
    const bool zoneChanged = zoneX != m_cameraZoneX || zoneZ != m_cameraZoneZ;
    m_cameraZoneX = zoneX;
    m_cameraZoneZ = zoneZ;
    // Targets depend on the camera's zone alone here, so moving within a zone reuses the list.
    // Changing the LOD distance therefore shows only at the next zone change.
    if (zoneChanged) CalculateTargetBuildAreaAndPriority(position);

    // The zones stay; this pass asks only about those it adds.
    m_builtZonesPassStart = m_builtZones.size();
    bool allDone = true;
    // The list is sorted by priority, so the squares around the camera get their turn first.
    for (const TargetMapSquare& target : m_targets) {
        const DataStatus* status = BuildMapSquare(target, position, zoneChanged, tick, metrics, loadingState);
        MapSquareStatus& cell = GetMapSquares().At(target.x, target.z);
        cell.status = status;
        const MapSquare* square = SquareAt(target.x, target.z);
        // One missing square, or one priority square whose priority zones are not built, is enough
        // to hold the flag down.
        if (square == nullptr || (square->IsPrioritySquare() && !square->HasBuiltPriorityZones())) allDone = false;
    }
    m_allPrioritySquaresDone = allDone;

    const int32_t centreX = FloorDiv(position.x, FINE_PER_SQUARE);
    const int32_t centreZ = FloorDiv(position.z, FINE_PER_SQUARE);
    // If the camera's square does not exist yet, the previous centre and its position stay in use.
    if (MapSquare* centre = SquareAt(centreX, centreZ)) {
        if (centre != m_centreSquare.get()) m_centreSquare = GetMapSquareEntity(centreX, centreZ);
        SetCentreSquarePosition(centreX, centreZ);
    }

    // Runs after the centre has moved on, and only on a zone change, since the target bounds
    // cannot have changed otherwise.
    if (zoneChanged) RemoveExcessMapSquares();
    SetEntityLoadMetrics(metrics);

    // Happens when the camera is so far outside the world that no square is in reach; returning
    // here also avoids a division by zero.
    if (m_targets.empty()) return 100;
    float progress = float(GetNumMapSquaresLoaded(loadingState)) / float(m_targets.size());
    if (HighPriorityMapSquaresConstructed()) {
        for (const TargetMapSquare& target : m_targets) {
            if (target.priority != 0) continue;
            // SquareAt cannot be null here, as the test above found terrain in every priority 0
            // square. The percentages multiply: 6 of 9 squares loaded, with two near squares at 50
            // and the others at 100, gives 0.667 * 0.5 * 0.5 = 0.167, returned as 16.
            progress *= SquareAt(target.x, target.z)->GetNode()->GetEntityLoadPercentage() * 0.01f;
        }
    } else {
        progress = 0.0f;
    }
    // Squares still waiting for their irradiance hold the progress back.
    if (metrics[5] && loadingState != 0 && m_lightProbeManager != nullptr &&
        m_lightProbeManager->IsAnyMapSquareUpdating()) {
        const float updating = float(m_lightProbeManager->GetNumMapSquaresUpdating()) / float(m_targets.size());
        // With 3 of 9 squares updating, a full progress drops to 0.667. With 1 of 9 it would be
        // 0.889, so the cap brings it to 0.75.
        progress = std::min((1.0f - updating) * progress, 0.75f);
    }
    return int(progress * 100.0f);
}

void World::CalculateTargetBuildAreaAndPriority(const math::Vector3T<float>& position) {
    const uint32_t distance = m_lodSettings.GetLODDistance(m_lodSettings.GetLowestUsableLOD());
    // Rounded up so the whole distance is covered, and never below 1: 20000 / 8192 is about 2.44
    // and gives 3, while 0 gives 1, the camera's square and its neighbours.
    const int32_t radius = std::max(1, int32_t(std::ceil(float(distance) / FINE_PER_SQUARE)));
    const int32_t cx = FloorDiv(position.x, FINE_PER_SQUARE);
    const int32_t cz = FloorDiv(position.z, FINE_PER_SQUARE);
    m_targetMinX = std::max(m_minX, cx - radius);
    m_targetMaxX = std::min(m_maxX, cx + radius);
    m_targetMinZ = std::max(m_minZ, cz - radius);
    m_targetMaxZ = std::min(m_maxZ, cz + radius);

    // Must precede the clear below, as the old list is the record of which cells were flagged. It
    // indexes the grid with old coordinates, so code that shrinks the grid must empty m_targets as
    // Clear does.
    for (const TargetMapSquare& old : m_targets) GetMapSquares().At(old.x, old.z).targeted = false;
    m_targets.clear();
    m_allPrioritySquaresDone = false;

    // The 2 x 2 squares around the square corner nearest the camera come
    // first: whichever way it turns there, it looks into one of them.
    const float fx = position.x / FINE_PER_SQUARE;
    const float fz = position.z / FINE_PER_SQUARE;
    // Adding and taking away a half picks the squares on either side of the nearest corner: 50.49
    // gives 50 and 49, 50.7 gives 51 and 50.
    const int32_t xa = int32_t(fx + 0.5f), xb = int32_t(fx - 0.5f);
    const int32_t za = int32_t(fz + 0.5f), zb = int32_t(fz - 0.5f);
    for (int32_t i = m_targetMinX; i <= m_targetMaxX; ++i) {
        for (int32_t j = m_targetMinZ; j <= m_targetMaxZ; ++j) {
            TargetMapSquare target;
            target.x = i;
            target.z = j;
            const bool corner = (i == xa || i == xb) && (j == za || j == zb);
            // Squares outside the 2 x 2 block get their distance in steps along x and z: from (50,
            // 50), square (51, 51) gets 2 unless it is in the block.
            target.priority = corner ? 0 : std::abs(cx - i) + std::abs(cz - j);
            // Squares in the camera's own row or column get no edge flags. With the camera at (50,
            // 50) and radius 2, (52, 52) gets both max flags, (51, 52) only EDGE_MAX_Z and (50,
            // 52) none. Bounds clipped by the world's edge count as edges too.
            if (j != cz && i != cx) {
                if (j == m_targetMaxZ) target.edgeFlags |= TargetMapSquare::EDGE_MAX_Z;
                if (i == m_targetMaxX) target.edgeFlags |= TargetMapSquare::EDGE_MAX_X;
                if (j == m_targetMinZ) target.edgeFlags |= TargetMapSquare::EDGE_MIN_Z;
                if (i == m_targetMinX) target.edgeFlags |= TargetMapSquare::EDGE_MIN_X;
            }
            m_targets.push_back(target);
            GetMapSquares().At(i, j).targeted = true;
        }
    }
    // Stable: equal priorities keep their x-major order.
    std::stable_sort(m_targets.begin(), m_targets.end(),
                     [](const TargetMapSquare& a, const TargetMapSquare& b) { return a.priority < b.priority; });
}

// Returns false only while the area data is still loading, meaning ask again later. When it
// returns true, an empty composite with partial unset means an ordinary square of this world, and
// partial marks one that gets no composite although it is not wholly this world's.
bool World::DecideComposite(int32_t x, int32_t z, shared_ptr<ClientCompositeData>& composite, bool& partial) const {
    partial = false;
    if (m_compositeMap != nullptr) {
        composite = BuildClientCompositeData(m_compositeMap, x, z);
        return true;
    }
    BaseConfigTypeList* list =
        m_configProvider != nullptr ? m_configProvider->GetList(CaskConfigGroup::WORLDAREATYPE) : nullptr;
    // Without the world areas every square is this world's own.
    if (list == nullptr) return true;
    auto* areas = static_cast<WorldAreaTypeList*>(list);
    shared_ptr<MapSquareWorldAreaCompositeInner> colours;
    const DataStatus* status = areas->GetAreaColoursForMapSquare(colours, unsigned(x), unsigned(z));
    if (status == &DataStatus::NOTLOADED) return false;
    const bool impostors = m_worldArea != nullptr && m_worldArea->HasImpostorsForMapSquare(x, z);
    if (status == &DataStatus::MISSING) {
        if (impostors) composite = BuildNonRegionComposite(nullptr, x, z);
        return true;
    }
    if (status != &DataStatus::READY) return true;
    // A square of one area colour belongs to that area; a square of several
    // belongs to none.
    int32_t areaId = -1;
    if (colours != nullptr && colours->singleColour != 0xFFFFFFFF) {
        shared_ptr<WorldAreaType> area;
        // If the lookup gives no area, areaId stays -1 and the square is treated like one of
        // several areas.
        if (areas->GetAreaByCoordinate(area, CoordGrid(0, x, z, 0, 0)) == &DataStatus::READY && area != nullptr) {
            areaId = area->GetMyID();
        }
    }
    if (areaId < 0) {
        composite = BuildNonRegionComposite(colours.get(), x, z);
        // No composite could be made from this world's area, so the square is marked partial and
        // decided again when the camera changes zone.
        partial = composite == nullptr;
    } else if (m_worldArea == nullptr || areaId != m_worldArea->GetMyID()) {
        if (impostors) {
            composite = BuildNonRegionComposite(colours.get(), x, z);
        } else {
            partial = true;
        }
    }
    return true;
}

const DataStatus* World::BuildMapSquare(const TargetMapSquare& target, const math::Vector3T<float>& position,
                                        bool zoneChanged, unsigned tick, EntityLoadMetrics /*metrics*/,
                                        LoadingState loadingState) {
    MapSquareStatus& cell = GetMapSquares().At(target.x, target.z);
    MapSquare* square = static_cast<MapSquare*>(cell.mapSquare.get());
    // The decision is made once for an ordinary square. A partial one is looked at again, but only
    // on a zone change and not every tick.
    if (square == nullptr || (square->IsPartialMapBuild() && zoneChanged)) {
        shared_ptr<ClientCompositeData> composite;
        bool partial = false;
        // Leaves the cell as it was, so the next Build pass asks again.
        if (!DecideComposite(target.x, target.z, composite, partial)) return &DataStatus::NOTLOADED;
        if (partial && square != nullptr && !square->IsPartialMapBuild()) {
            DestructMapSquare(cell.mapSquare);
            square = nullptr;
        }
        if (square == nullptr) {
            // A full node pool (or a graph made before the pool) leaves the
            // cell empty until a later pass.
            if (m_sceneGraph.GetRoot() == nullptr) m_sceneGraph.Reset();
            graphics::GraphNode* node = m_sceneGraph.GetRoot() != nullptr ? graphics::GraphNode::Create() : nullptr;
            if (node == nullptr) return &DataStatus::NOTLOADED;
            shared_ptr<MapSquare> made = MapSquare::Pool::MakeShared(
                node, shared_ptr<WorldBase>(shared_from_this()), m_mw7Core, target.x, target.z, composite);
            square = made.get();
            square->SetBuildServices(this);
            // The node does not own the square; the cell does, from the assignment below until
            // DestructMapSquare.
            node->SetEntity(square);
            node->SetTranslation({float(target.x) * FINE_PER_SQUARE, 0.0f, float(target.z) * FINE_PER_SQUARE});
            m_sceneGraph.GetRoot()->AddChild(node);
            cell.mapSquare = made;
            SCENE_DEBUG("World: Constructed new map square: %i, %i", target.x, target.z);
        }
        square->SetTerrainBlending(m_terrainBlending);
        square->SetIsPartialMapBuild(partial);
    }

    // Measured to the nearest side of the square's box, 0 when the camera is inside, and renewed
    // every pass so the detail follows the camera within a zone as well.
    const float distance = DistanceXZ(position, square->GetNode()->GetWorldAABB());
    square->SetTargetLOD(LODLevel(m_lodSettings.GetLOD(uint32_t(distance))));
    if (zoneChanged) square->RecheckLocationContainers();

    // Without the engine and the builder's workers a square can be placed
    // and targeted but nothing in it can be made.
    if (m_mw7Core == nullptr || m_assetBuilder == nullptr) return &DataStatus::NOTLOADED;
    const bool flagged = m_buildMode == BUILD_MODE_FLAGGED_6 || m_buildMode == BUILD_MODE_FLAGGED_7;
    const int result = square->Build(*m_mw7Core, m_resourceProvider, m_configProvider, m_playerVarDomain,
                                     *m_assetBuilder, position, target.edgeFlags, target.priority, tick, flagged, true);
    // Happens once per square, the first time its build completes during a load.
    if (result == 0 && loadingState != 0 && !square->IsInitialLightProbeSubmitted()) {
        if (IrradianceLightingEnabled()) {
            m_lightProbeManager->AddMapSquareToUpdateList(MapSquare::MapSquarePos(uint32_t(target.x), uint32_t(target.z)));
        }
        // Set even when irradiance lighting is off and nothing was queued: GetNumMapSquaresLoaded
        // waits for this mark whenever loadingState is not 0, so without it the load would never
        // finish.
        square->InitialLightProbeSubmitted();
    }
    return result == 0 ? &DataStatus::READY : &DataStatus::NOTLOADED;
}

void World::RemoveExcessMapSquares() {
    MapSquareStatusGrid& grid = GetMapSquares();
    for (int32_t x = grid.minX; x <= grid.maxX; ++x) {
        for (int32_t z = grid.minZ; z <= grid.maxZ; ++z) {
            // Tests the target bounds, not the list. When the camera is out of reach of the world
            // these bounds are reversed, every cell counts as outside and all squares go.
            if (x < m_targetMinX || x > m_targetMaxX || z < m_targetMinZ || z > m_targetMaxZ) {
                ResetMapSquare(grid.At(x, z));
            }
        }
    }
}

// Takes the cell's own pointer and empties it; null is fine.
void World::DestructMapSquare(shared_ptr<MapSquareGround>& ground) {
    if (ground == nullptr) return;
    // This second reference keeps the square alive until the end of the function, while its node
    // is taken off the graph and the centre is compared.
    shared_ptr<MapSquare> square = static_pointer_cast<MapSquare>(ground);
    square->Destruct();
    if (graphics::GraphNode* node = square->GetNode(); node != nullptr && node->GetParent() != nullptr) {
        node->GetParent()->RemoveChild(node);
    }
    if (m_centreSquare == square) m_centreSquare.reset();
    ground.reset();
}

void World::ResetMapSquare(MapSquareStatus& status) {
    DestructMapSquare(status.mapSquare);
    status.status = &DataStatus::MISSING;
}

void World::DestructAllMapSquares() {
    for (auto& row : GetMapSquares().rows) {
        for (MapSquareStatus& cell : row) ResetMapSquare(cell);
    }
}

// The emptied cells make the next Build run DecideComposite again for these squares, which then
// picks up the current m_enableImpostors. Does nothing in a world without an area.
void World::DestructImpostorMapSquares() {
    if (m_worldArea == nullptr) return;
    MapSquareStatusGrid& grid = GetMapSquares();
    for (int32_t x = grid.minX; x <= grid.maxX; ++x) {
        for (int32_t z = grid.minZ; z <= grid.maxZ; ++z) {
            MapSquareStatus& cell = grid.At(x, z);
            if (cell.mapSquare != nullptr && m_worldArea->HasImpostorsForMapSquare(x, z)) ResetMapSquare(cell);
        }
    }
}

void World::RebuildArea(int tileMinX, int tileMinZ, int tileMaxX, int tileMaxZ) {
    TVK_ASSERT_MSG(tileMinX <= tileMaxX && tileMinZ <= tileMaxZ, "Min and max coords reversed");
    if (tileMinX > tileMaxX || tileMinZ > tileMaxZ) return;
    // There are 64 tiles to a square and the maximum is inclusive: tile 3263 is still in square
    // 50, 3264 is in 51. The area is clipped only to choose squares; each square gets the full
    // tile range.
    const int32_t fromX = std::max(m_minX, tileMinX >> 6), toX = std::min(m_maxX, tileMaxX >> 6);
    const int32_t fromZ = std::max(m_minZ, tileMinZ >> 6), toZ = std::min(m_maxZ, tileMaxZ >> 6);
    for (int32_t x = fromX; x <= toX; ++x) {
        for (int32_t z = fromZ; z <= toZ; ++z) {
            if (shared_ptr<MapSquare> square = GetMapSquareEntity(x, z)) {
                square->RebuildArea(tileMinX, tileMinZ, tileMaxX, tileMaxZ);
            }
        }
    }
}

bool World::RebuildExistingRegion(const shared_ptr<RegionData>& regionData, BuildMode buildMode, bool force) {
    TVK_ASSERT_MSG(regionData != nullptr, "%s: no composite map supplied.", "RebuildExistingRegion");
    TVK_ASSERT_MSG(m_compositeMap != nullptr,
                   "%s: world has no previous composite map. This should mean it isn't a region-built world.",
                   "RebuildExistingRegion");
    if (regionData == nullptr || m_compositeMap == nullptr) return false;
    // Replaced before the loop so that squares built from now on use the new region too, not just
    // those standing.
    m_compositeMap = regionData;
    m_buildMode = buildMode;
    bool rebuilt = false;
    OnAllMapSquares([&](MapSquare& square) {
        shared_ptr<ClientCompositeData> composite =
            BuildClientCompositeData(regionData, square.GetMapSquareX(), square.GetMapSquareZ());
        // Squares whose zones are the same in both regions are left alone unless force is set. A
        // false result can thus mean that nothing differed as well as that the call was refused.
        if (force || square.GetClientCompositeData() == nullptr || !square.ZoneMapSame(composite)) {
            square.RebuildRegion(composite, force);
            rebuilt = true;
        }
    });
    return rebuilt;
}

shared_ptr<ClientCompositeData> World::BuildClientCompositeData(const shared_ptr<RegionData>& regionData, int32_t x,
                                                                int32_t z) const {
    if (regionData == nullptr) return {};
    shared_ptr<ClientCompositeData> composite = ClientCompositeData::Pool::MakeShared();
    // The region's corner is passed in eighths of a square, so m_minX = 40 becomes 320, while x
    // and z stay in squares.
    composite->DecodeFromRegionData(*regionData, m_minX * 8, m_minZ * 8, x, z);
    return composite;
}

shared_ptr<ClientCompositeData> World::BuildNonRegionComposite(const MapSquareWorldAreaCompositeInner* areaColours,
                                                               int32_t x, int32_t z) const {
    if (m_worldArea == nullptr) return {};
    shared_ptr<ClientCompositeData> composite = ClientCompositeData::Pool::MakeShared();
    // An empty result covers both a world without an area and a decode that yields nothing;
    // DecideComposite turns it into a partial square when the area colours are ready.
    if (!composite->DecodeFromWorldArea(*m_worldArea, areaColours, x, z, m_enableImpostors)) return {};
    return composite;
}

// Visits each square that exists, even one still loading. The callback must not resize the grid,
// as the loops hold references into its rows.
void World::OnAllMapSquares(const std::function<void(MapSquare&)>& fn) const {
    for (const auto& row : GetMapSquares().rows) {
        for (const MapSquareStatus& cell : row) {
            if (cell.mapSquare != nullptr) fn(static_cast<MapSquare&>(*cell.mapSquare));
        }
    }
}

// Covers the filled block, not just its outline: ring 1 visits up to nine squares, the centre
// included. Squares not yet at their target LOD are skipped.
void World::OnRingMapSquares(int ring, const std::function<void(MapSquare&)>& fn) const {
    // Also guards the At call below: Clear empties the grid but leaves the world's bounds, and it
    // drops the centre square as well.
    if (m_centreSquare == nullptr) return;
    const auto [cx, cz] = GetCentreSquarePosition();
    for (int32_t x = std::max(m_minX, cx - ring); x <= std::min(m_maxX, cx + ring); ++x) {
        for (int32_t z = std::max(m_minZ, cz - ring); z <= std::min(m_maxZ, cz + ring); ++z) {
            const MapSquareStatus& cell = GetMapSquares().At(x, z);
            if (cell.status == &DataStatus::MISSING || cell.mapSquare == nullptr) continue;
            MapSquare& square = static_cast<MapSquare&>(*cell.mapSquare);
            if (square.IsAtTargetLOD()) fn(square);
        }
    }
}

void World::SetTerrainBlending(bool blending) {
    if (blending == m_terrainBlending) return;
    m_terrainBlending = blending;
    // Reaches the squares that exist now; BuildMapSquare passes the stored value to those made
    // later.
    OnAllMapSquares([blending](MapSquare& square) { square.SetTerrainBlending(blending); });
}

void World::SetEntityLoadMetrics(EntityLoadMetrics metrics) {
    m_entityLoadMetrics = metrics;
    SetPlayerLoadImportance(metrics[0]);
    SetNpcLoadImportance(metrics[1]);
    SetLocationLoadImportance(metrics[2]);
}

void World::MainLogic(unsigned tick) {
    ApplyPointLightAABBChanges();
    PointLightsMainLogic(tick);
    UpdateLightFlicker();
    RemoveUnusedPointLights(tick);
    // Entities take the engine by reference, so without one the walk is skipped while the light
    // steps above still run.
    if (m_mw7Core != nullptr && m_sceneGraph.GetRoot() != nullptr) {
        MainLogicDepthFirst(m_sceneGraph.GetRoot(), *m_mw7Core, tick);
    }
    if (graphics::DetachedParticleSystemsDrawable* detached = GetDetachedParticleSystems()) {
        detached->GarbageCollect();
    }
    if (m_skyBoxLoader != nullptr) m_skyBoxLoader->MainLogic(m_configProvider, m_assetBuilder);
}

void World::DestroyRenderingResources() {
    // The squares stay in place: only what their entities hold for rendering goes, so the world
    // can be drawn again later.
    if (m_sceneGraph.GetRoot() != nullptr) DestroyRenderingResourcesDepthFirst(m_sceneGraph.GetRoot());
    // Loaded again by the next environment check.
    DropEnvironment();
    if (m_skyBox != nullptr) m_skyBox->DestroyRenderingResources();
}

bool World::IrradianceLightingEnabled() const {
    // The manager is created only together with an engine, so finding it also makes the use of
    // m_mw7Core valid.
    return m_lightProbeManager != nullptr && m_mw7Core->GetEffectManager().IsEnabled(graphics::IRRADIANCE_LIGHTING);
}

// Asked afresh on each call, so no probe work is done while the effect is off or the world has no
// engine.
void World::UpdateLightProbeSH() {
    if (IrradianceLightingEnabled()) m_lightProbeManager->UpdatePendingLightProbeSHAsync();
}

void World::RenderLightProbeEnvMaps(uint32_t tick, uint32_t maxFaces, int32_t renderArg, LoadingState loadingState) {
    if (IrradianceLightingEnabled()) m_lightProbeManager->RenderPendingEnvMaps(tick, maxFaces, renderArg, loadingState != 2);
}

}  // namespace tvk::game
