/*
 * Holds the locations of one rectangle of a map square and brings them to a target level of detail
 * over repeated Build calls. The constructor sorts the map's locations into lists per level and a
 * pending list of multi-locations. Build merges each level through a job, then builds standalone
 * the locations that would not merge, the changed ones and the multi-locations; until all are done
 * the container stays short of its target and needs another call. Runtime changes work beside the
 * merged models: sections are hidden or shown again, and replacements live as standalone locations
 * in a list of their own.
 */
#include "game/marrow5/engineworld/entities/location_container.h"

#include <algorithm>

#include "core/assert.h"
#include "framework/graphicsapp/graphics_app.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/jobs/buildcombinedlocation/build_combined_location.h"
#include "game/marrow5/engineworld/entities/change_location_request.h"
#include "game/marrow5/engineworld/entities/combined_location.h"
#include "game/marrow5/engineworld/entities/location.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/scene_log.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/loc_type.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {

namespace {

// Side of a map square in tiles. A world tile is the square's index times this plus the local
// tile: square 50 and local tile 10 give 3210.
constexpr int SQUARE_TILES = 64;
// The indoors test looks no further than this tile of the square.
constexpr int INDOORS_LAST_TILE = 62;

// Compares the place, not the id: level, tile, shape layer and whether the shape is an alternative
// piece. A request therefore finds whatever stands on that layer of the tile, even when its exact
// shape or id differs.
bool LocationsMatch(const ChangeLocationRequest& request, const Location& location, bool checkRotation) {
    const LocShape wanted = request.GetLocData().GetShape();
    return location.GetLevel() == request.GetLevel() && location.GetServerX() == request.GetServerGridX() &&
           location.GetServerZ() == request.GetServerGridZ() &&
           (!checkRotation || location.GetRotation90() == request.GetLocData().GetRot()) &&
           LocShapes::GetLayer(location.GetShape()) == LocShapes::GetLayer(wanted) &&
           LocShapes::IsAlternativePieceShape(location.GetShape()) == LocShapes::IsAlternativePieceShape(wanted);
}

// The request's id, or any when it asks for -1.
bool IdMatches(const ChangeLocationRequest& request, const Location& location) {
    return request.GetLocationID() == ChangeLocationRequest::ANY_LOCATION ||
           location.GetID() == request.GetLocationID();
}

bool IsStillBuilding(const Location& location) { return location.IsStillBuilding(); }

}  // namespace

// Build walks the levels in this order, so the job for LOD_LEVEL_MIN is submitted ahead of the one
// for LOD_LEVEL_MAX when both are ready in the same call.
const std::array<LODLevel, LocationContainer::BUILT_LOD_LEVELS> LocationContainer::g_lodLocationTypes = {
    LOD_LEVEL_MIN, LOD_LEVEL_LOW, LOD_LEVEL_MED, LOD_LEVEL_HIGH, LOD_LEVEL_MAX};

// The pointer must not be null, as the loading step dereferences it without a check. The height,
// model top and hill data are filled in later, by LoadLocationModels.
LocationContainerLocation::LocationContainerLocation(const shared_ptr<MapSquareLocation>& location,
                                                     int8_t maxRemoveRoofLevel)
    : m_mapSquareLocation(location), m_maxRemoveRoofLevel(maxRemoveRoofLevel) {
    TVK_ASSERT(m_mapSquareLocation != nullptr);
}

// Drops what the merged model has taken over but keeps the known height and model top. Setting the
// flat ground mark back to -1, for unknown, makes LoadLocationModels work out the slope and hill
// data again if the level is rebuilt.
void LocationContainerLocation::ClearBuiltData() {
    m_model.Clear();
    m_hillHeights = Array<Array<int>>();
    m_hillHeights2 = Array<Array<int>>();
    m_onFlatGround = -1;
}

// Puts the level back to its state before any build. The source records in m_locations stay, so a
// later Build can start over from them. The job is told to forget the container before the share
// is released, because another holder may keep it running.
void StaticLocationLODContainer::Destruct() {
    m_combinedLocations.clear();
    m_buildSubmitted = false;
    m_built = false;
    if (m_combinedBuildJob != nullptr) {
        m_combinedBuildJob->ResetLocationContainer();
        m_combinedBuildJob.reset();
    }
}

LocationContainer::LocationContainer(ConfigProvider* configProvider, PlayerVarDomain* playerVarDomain,
                                     graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int mapSquareX,
                                     int mapSquareZ, int minGridX, int minGridZ, int maxGridX, int maxGridZ,
                                     const std::vector<shared_ptr<MapSquareLocation>>& locations)
    : Entity(node, world, ENTITY_TYPE_LOCATIONCONTAINER, -1),
      m_configProvider(configProvider),
      m_playerVarDomain(playerVarDomain),
      m_mapSquareX(mapSquareX),
      m_mapSquareZ(mapSquareZ),
      m_minGridX(minGridX),
      m_minGridZ(minGridZ),
      m_maxGridX(maxGridX),
      m_maxGridZ(maxGridZ) {
    // All four bounds are inclusive local tiles, so a container of a single tile has equal minimum
    // and maximum.
    TVK_ASSERT(minGridX <= maxGridX && minGridZ <= maxGridZ);
    if (GetNode() != nullptr) {
        // The box starts at the container's own corner, with 128 units to a tile. The added 1
        // counts the last tile: bounds 8 to 15 are 8 tiles, or 1024 units.
        SetAABB(math::AABB(math::Vector3T<float>(0.0f, 0.0f, 0.0f),
                           math::Vector3T<float>(float((maxGridX - minGridX + 1) * 128), 8192.0f,
                                                 float((maxGridZ - minGridZ + 1) * 128))));
    }
    PrepareLocationLists(locations);
}

// Starts with no map locations and no player variables, for a container that is filled through the
// Add methods or by changes.
LocationContainer::LocationContainer(graphics::GraphNode* node, const shared_ptr<WorldBase>& world,
                                     ConfigProvider* configProvider, int mapSquareX, int mapSquareZ, int minGridX,
                                     int minGridZ, int maxGridX, int maxGridZ)
    : LocationContainer(configProvider, nullptr, node, world, mapSquareX, mapSquareZ, minGridX, minGridZ, maxGridX,
                        maxGridZ, {}) {}

LocationContainer::~LocationContainer() {
    // A job still held must not reach back into a container that is gone.
    for (StaticLocationLODContainer& level : m_levels) {
        if (level.m_combinedBuildJob != nullptr) level.m_combinedBuildJob->ResetLocationContainer();
    }
}

// MAX and HIGH share one priority and MED and LOW another, so the five levels fall into three
// steps. An unknown level asserts and otherwise yields 0.
int LocationContainer::LodLevelToPriority(int lod) {
    switch (lod) {
        case LOD_LEVEL_MAX:
        case LOD_LEVEL_HIGH: return 32768;
        case LOD_LEVEL_MED:
        case LOD_LEVEL_LOW: return 16384;
        case LOD_LEVEL_MIN: return 4096;
        default: TVK_ASSERT_MSG(false, "LocationContainer: Unsupported lod level: %d", lod); return 0;
    }
}

// Filters the map's records before they are sorted into lists. The upper bound is tested each
// time, the lower one only when it is above 0: a container starting at 0 accepts a location at -1,
// while one starting at 8 refuses a location at 7. Records without a type must stop here, since
// CalculateLocationLOD and LoadLocationModels dereference the type unchecked.
bool LocationContainer::LocationNeedsProcessing(const MapSquareLocation& location) const {
    if (location.x > m_maxGridX || (location.x < m_minGridX && m_minGridX > 0)) return false;
    if (location.z > m_maxGridZ || (location.z < m_minGridZ && m_minGridZ > 0)) return false;
    if (location.locationType == nullptr) {
        SCENE_LOG(LOGLEVEL_ERROR, "location.locationType == null! locationID: %d map square: %d,%d", location.id,
                  m_mapSquareX, m_mapSquareZ);
        return false;
    }
    return true;
}

// Indoors means that the whole footprint and a border of one tile around it carry REMOVE_ROOF; a
// single tile without the flag, or without a link, is enough for outdoors. A location 2 tiles wide
// at x 10 tests tiles 9 to 12; at x 61 the clamp leaves 60 to 62. With no world there are no links
// to read and the answer is outdoors.
bool LocationContainer::IsLocationIndoors(const MapSquareLocation& location) const {
    const shared_ptr<WorldBase>& world = GetWorld();
    if (world == nullptr) return false;
    const LocType& type = *location.locationType;
    const Rotation90 rotation = location.locData.GetRot();
    const int minX = std::max(0, location.x - 1), minZ = std::max(0, location.z - 1);
    const int endX = std::min(INDOORS_LAST_TILE + 1, location.x + type.GetGridWidth(rotation) + 1);
    const int endZ = std::min(INDOORS_LAST_TILE + 1, location.z + type.GetGridLength(rotation) + 1);
    const LinkMap& links = world->GetLinkMap();
    for (int x = minX; x < endX; ++x) {
        for (int z = minZ; z < endZ; ++z) {
            const int link = links.GetTileLink(location.level, uint32_t(m_mapSquareX * SQUARE_TILES + x),
                                               uint32_t(m_mapSquareZ * SQUARE_TILES + z));
            if (link == -1 || (link & LinkMap::REMOVE_ROOF) == 0) return false;
        }
    }
    return true;
}

// Picks the level whose list the location joins, with the first matching rule winning. The type's
// own overrides come first, then the shape, and the walk over the link map runs last, for shapes
// the earlier rules did not settle. The result is 0, 2 or 4 for raw values from 0 to 4.
LODLevel LocationContainer::CalculateLocationLOD(const MapSquareLocation& location) const {
    const LocType& type = *location.locationType;
    const LocShape shape = location.locData.GetShape();
    int raw;
    // A value of 5 or more means no override. Level 4 can come from here alone, since the rules
    // below give at most 3.
    if (type.GetMinimumLODLevelOverride() < 5) {
        raw = type.GetMinimumLODLevelOverride();
    } else if (type.GetIndoorsOverride() == 1) {
        raw = 0;
    } else if (LocShapes::IsWallShape(shape)) {
        raw = 3;
    } else if (LocShapes::IsWallDecorShape(shape) || shape == LocShape::GROUNDDECOR) {
        raw = 0;
    } else if (LocShapes::IsRoofEdgeShape(shape) || LocShapes::IsRoofShape(shape)) {
        // An indoors override of 2 skips the tile test, so such a type is graded by its area even
        // under a roof. An override of 1 was already handled above, ahead of the shape.
        raw = 3;
    } else if (type.GetIndoorsOverride() != 2 && IsLocationIndoors(location)) {
        raw = 0;
    } else {
        // The area is the same for every rotation, so the unrotated sides will do. A 1 by 1
        // location gets 1 and folds to 0, a 2 by 2 one has area 4 and gets 2, and a 3 by 3 one has
        // area 9, gets 3 and folds to 2.
        const int area = type.GetGridWidth(Rotation90::NONE) * type.GetGridLength(Rotation90::NONE);
        raw = area == 1 ? 1 : (area >= 2 && area <= 4 ? 2 : 3);
    }
    // Only 0, 2 and 4 are built: the odd levels fold into the finer one.
    if (raw == 1) raw = 0;
    if (raw == 3) raw = 2;
    return LODLevel(raw);
}

// Splits the map's records into two routes. Multi-locations wait in a pending list and are later
// made standalone by BuildMultiLocations, so they take no part in merging; the rest go to the list
// of their level, from which the merge job is fed.
void LocationContainer::PrepareLocationLists(const std::vector<shared_ptr<MapSquareLocation>>& locations) {
    m_pendingMultiLocations.reserve(locations.size());
    const shared_ptr<WorldBase>& world = GetWorld();
    for (const shared_ptr<MapSquareLocation>& location : locations) {
        if (location == nullptr || !LocationNeedsProcessing(*location)) continue;
        if (location->locationType->IsMultiLoc()) {
            m_pendingMultiLocations.push_back(location);
            continue;
        }
        const LODLevel lod = CalculateLocationLOD(*location);
        // Written into the shared record, so other holders of it see the chosen level too.
        location->lodLevel = lod;
        int8_t roofLevel = location->maxRemoveRoofLevel;
        if (world != nullptr) {
            // With a world the roof level is computed from the link map at the location's world
            // tile; without one the value stored in the record stands.
            roofLevel = int8_t(location->locationType->GetMaxRemoveRoofLevel(
                world->GetLinkMap(), location->level, uint32_t(m_mapSquareX * SQUARE_TILES + location->x),
                uint32_t(m_mapSquareZ * SQUARE_TILES + location->z), location->locData.GetRot()));
        }
        m_levels[lod].m_locations.emplace_back(location, roofLevel);
    }
}

// These are the source records of a level, not its built locations. They remain after the level is
// torn down, which is what allows a rebuild.
std::vector<LocationContainerLocation>& LocationContainer::GetStaticLocations(int lod) {
    TVK_ASSERT(lod >= 0 && lod < LOD_LEVELS);
    return m_levels[size_t(lod)].m_locations;
}

const std::vector<LocationContainerLocation>& LocationContainer::GetStaticLocations(int lod) const {
    TVK_ASSERT(lod >= 0 && lod < LOD_LEVELS);
    return m_levels[size_t(lod)].m_locations;
}

const StaticLocationLODContainer& LocationContainer::GetLODContainer(int lod) const {
    TVK_ASSERT(lod >= 0 && lod < LOD_LEVELS);
    return m_levels[size_t(lod)];
}

// The location joins the static list and is built by the next Build that gets past the merge step.
// Its node is attached to the container at the end of that Build, not here.
void LocationContainer::AddStandaloneLocation(const shared_ptr<Location>& location) {
    TVK_ASSERT(location != nullptr);
    m_staticUncombinableLocations.push_back(location);
}

// The level must be one of the built ones, because ForEachCombinedLocation looks no further and a
// section stored beyond them could not be found, hidden or shown. A node that already has a parent
// is left where it is.
void LocationContainer::AddCombinedLocation(int lod, const shared_ptr<CombinedLocation>& combined) {
    TVK_ASSERT(combined != nullptr && lod >= 0 && lod < BUILT_LOD_LEVELS);
    m_levels[size_t(lod)].m_combinedLocations.push_back(combined);
    if (GetNode() != nullptr && combined->GetNode() != nullptr && combined->GetNode()->GetParent() == nullptr) {
        GetNode()->AddChild(combined->GetNode());
    }
}

// Does one step of work per call and returns without waiting, so the caller has to repeat it until
// the target is reached. With target 2, levels 2 and above are built, while 0 and 1 are torn down
// unless keepOtherLODs is set. It has to run inside the main logic when there is an app. The
// combine flag chooses between merging a level through a job and making a standalone location of
// each record.
void LocationContainer::Build(graphics::MW7Core& core, CaskResourceProvider* resources, ConfigProvider* configs,
                              AssetBuilder& builder, int tick, bool keepOtherLODs,
                              bool combine) {
    const GraphicsApp* app = GraphicsApp::Instance();
    TVK_ASSERT_MSG(app == nullptr || app->IsInsideMainLogic(), "GraphicsApp::Instance()->IsInsideMainLogic()");
    const LODLevel target = GetTargetLOD();
    bool combinedDone = true;
    for (LODLevel lod : g_lodLocationTypes) {
        StaticLocationLODContainer& level = m_levels[lod];
        if (lod >= target) {
            if (combine) {
                // The & form evaluates the call even when an earlier level is unfinished, so all
                // wanted levels load and merge side by side.
                combinedDone &= BuildAllLocationsAtLOD(core, builder, level, LodLevelToPriority(lod), lod);
            } else {
                BuildAllLocationsUncombined(level);
            }
        } else if (!keepOtherLODs) {
            DestructAllBuiltLocationsAtLOD(lod);
            // Keeps the saved level from lying below a level that has just been dropped.
            if (m_savedLOD < lod) m_savedLOD = lod;
        }
    }
    // Finished merge jobs add their leftovers to the static list, so the standalone step waits
    // until the levels have reported in.
    if (!combinedDone) return;

    // All three every time, so each makes progress in the same call.
    const StandaloneBuild build{core, resources, configs, builder, tick};
    const bool staticDone = BuildStaticUncombinableLocations(build);
    const bool dynamicDone = BuildDynamicLocations(m_dynamicChangedLocations, build);
    const bool multiDone = BuildMultiLocations(build);
    if (!staticDone || !dynamicDone || !multiDone) return;

    // Reached only when the static, changed and multi-locations all stand at LOD_LEVEL_MAX. One
    // location that cannot finish therefore keeps the whole container short of its target.
    SetCurrentLOD(target);
    m_savedLOD = target;
    for (StaticLocationLODContainer& level : m_levels) {
        for (const shared_ptr<CombinedLocation>& combined : level.m_combinedLocations) {
            if (combined != nullptr) combined->SetCurrentLOD(target);
        }
    }
    graphics::GraphNode* node = GetNode();
    if (node == nullptr) return;
    // Nodes of standalone static locations join the scene here, once everything is built, instead
    // of one by one as they finish.
    for (const shared_ptr<Location>& location : m_staticUncombinableLocations) {
        graphics::GraphNode* child = location->GetNode();
        if (child != nullptr && child->GetParent() == nullptr) node->AddChild(child);
    }
    // Comes after the attaching, so that the box takes in the new children as well.
    node->UnionAABBWithChildren(true);
}

// Moves one level through its stages, one per call: load models and heights, submit the job, wait
// for it, take its results. True means that the level does not hold Build back, which includes a
// level with no locations. The call that submits the job still returns false, so a merged level
// needs at least one more call.
bool LocationContainer::BuildAllLocationsAtLOD(graphics::MW7Core& core, AssetBuilder& builder,
                                               StaticLocationLODContainer& level, int priority, int lod) {
    if (level.m_locations.empty()) return true;
    if (!level.m_buildSubmitted && !level.m_built && level.m_combinedBuildJob == nullptr) {
        bool modelsReady = true, heightsReady = true;
        LoadLocationModels(modelsReady, heightsReady, core, builder, level.m_locations, priority);
        // The job gets the level's records with models and heights filled in, so it must not be
        // made while either is missing. Until then each Build call tries the loading again.
        if (modelsReady && heightsReady) {
            level.m_combinedBuildJob = bucket_make_shared<BuildCombinedLocationMain>(
                core, priority, this, level.m_locations, m_mapSquareX, m_mapSquareZ);
            builder.SubmitJob(level.m_combinedBuildJob);
            level.m_buildSubmitted = true;
        }
        return false;
    }
    if (level.m_buildSubmitted && !level.m_built) {
        // A share of its own keeps the job, and the references into its result lists, valid after
        // the level lets go of it below.
        const shared_ptr<BuildCombinedLocationMain> job = level.m_combinedBuildJob;
        if (job == nullptr || !job->IsFinished()) return job == nullptr;
        if (job->IsSuccessful()) {
            for (const shared_ptr<CombinedLocation>& combined : job->GetCombinedLocations()) {
                if (combined != nullptr) level.m_combinedLocations.push_back(combined);
            }
            level.m_built = true;
            // Locations the job could not merge move to the container's static list, where
            // BuildStaticUncombinableLocations takes them on.
            const std::vector<shared_ptr<Location>>& uncombined = job->GetUncombinableLocations();
            m_staticUncombinableLocations.reserve(m_staticUncombinableLocations.size() + uncombined.size());
            for (const shared_ptr<Location>& location : uncombined) {
                if (location != nullptr) m_staticUncombinableLocations.push_back(location);
            }
            level.m_combinedBuildJob.reset();
            // The merged models now stand for these records, so their separate models and hill
            // data can be released.
            for (LocationContainerLocation& location : level.m_locations) location.ClearBuiltData();
            if (GetWorld() != nullptr) WorldOf(*this)->AddBuiltZone(this);
        } else {
            SCENE_WARN("LocationContainer: Combined location build (Job %d) failed: %d,%d,%d,%d (LOD: %d)",
                       job->GetID(), m_mapSquareX, m_mapSquareZ, m_minGridX, m_minGridZ, lod);
            // Clearing the flag lets a later Build submit a new job. The level counts as done for
            // this call, and its loaded models stay in the records for the next attempt.
            level.m_buildSubmitted = false;
            level.m_combinedBuildJob.reset();
        }
        return true;
    }
    return true;
}

// Fills in what the merge job needs, record by record. The two flags are only ever cleared here,
// so the caller has to pass them in as true. The walk goes on past a record that is not ready, so
// that all loads are requested in the first call; later calls ask again just for what is still
// absent.
void LocationContainer::LoadLocationModels(bool& modelsReady, bool& heightsReady, graphics::MW7Core& core,
                                           AssetBuilder& builder, std::vector<LocationContainerLocation>& locations,
                                           int priority) {
    const shared_ptr<WorldBase>& world = GetWorld();
    for (LocationContainerLocation& entry : locations) {
        const MapSquareLocation& location = *entry.m_mapSquareLocation;
        const LocType& type = *location.locationType;
        const Rotation90 rotation = location.locData.GetRot();
        if (!entry.m_model.IsTaskDone() || entry.m_model.IsEmpty()) {
            const DataStatus* status = type.GetModels(&core, builder, entry.m_model, location.locData.GetShape(),
                                                      rotation, location.hasAlternativePiece, nullptr, priority);
            // Only NOTLOADED is worth waiting for. A missing model gets a top of 0 and lets the
            // level go on without it, as otherwise one bad record would block the merge for good.
            if (status == &DataStatus::NOTLOADED) {
                modelsReady = false;
            } else if (status == &DataStatus::MISSING || entry.m_model.GetObj() == nullptr) {
                entry.m_modelTop = 0;
            } else {
                entry.m_modelTop = int32_t(entry.m_model.GetObj()->GetAABB().GetMax().y);
            }
        }
        if (world == nullptr) {
            // Without a world there is no ground to read: only heights
            // already known let the level go on.
            if (entry.m_height == LocationContainerLocation::HEIGHT_UNKNOWN) heightsReady = false;
            continue;
        }
        const uint32_t worldX = uint32_t(m_mapSquareX * SQUARE_TILES + location.x);
        const uint32_t worldZ = uint32_t(m_mapSquareZ * SQUARE_TILES + location.z);
        // On a tile with a link below, the ground is read one level up: a location on level 0 then
        // uses the heights of level 1.
        const int heightLevel = location.level + (world->GetLinkMap().IsLinkBelow(worldX, worldZ) ? 1 : 0);
        const HeightMap& heights = world->GetHeightMap();
        if (entry.m_height == LocationContainerLocation::HEIGHT_UNKNOWN) {
            const int height =
                type.GetLocationHeight(type, heights, heightLevel, worldX, worldZ, rotation, location.fromFirstFile);
            // -1 means that the height cannot be told yet. The record keeps its unknown mark and
            // is asked again in the next call.
            if (height == -1) {
                heightsReady = false;
            } else {
                entry.m_height = height;
            }
        }
        const int hillType = type.GetHillChangeType();
        // The mark has three states: -1 for not yet known, 0 for not flat, anything else for flat.
        // Only hill types 1 to 3 are tested against the ground; the others get 0 at once. The test
        // takes the location's height as input, so it waits until that is known.
        if (entry.m_onFlatGround == -1 && entry.m_height != LocationContainerLocation::HEIGHT_UNKNOWN) {
            entry.m_onFlatGround =
                hillType >= 1 && hillType <= 3
                    ? int8_t(type.GetLocationOnFlatGround(type, entry.m_height, heights, heightLevel, worldX, worldZ,
                                                          rotation, location.fromFirstFile))
                    : int8_t(0);
        }
        // Hill data is fetched for ground that is not flat and for types that follow hills. Hill
        // type 5 gets the mark 0 untested and comes here; hill type 0 gets the same mark but is
        // kept out by the last condition.
        if (entry.m_hillHeights.empty() && entry.m_hillHeights2.empty() && entry.m_onFlatGround == 0 &&
            hillType != 0) {
            if (!type.GetHillData(entry.m_hillHeights, entry.m_hillHeights2, type, heights, heightLevel, worldX,
                                  worldZ, rotation, location.fromFirstFile)) {
                heightsReady = false;
            }
        }
    }
}

// Makes an unbuilt location of its own from a map record. Two positions go in, the world tile and
// the tile within the container: in square 50 with a minimum of 8, local x 10 gives 3210 and 2.
// The node has no parent yet, so attaching it is up to the caller or to Build.
shared_ptr<Location> LocationContainer::MakeStandalone(const MapSquareLocation& location) {
    graphics::GraphNode* node = graphics::GraphNode::Create();
    const int worldX = m_mapSquareX * SQUARE_TILES + location.x;
    const int worldZ = m_mapSquareZ * SQUARE_TILES + location.z;
    shared_ptr<Location> standalone = Location::Pool::MakeShared(
        node, GetWorld(), location.level, location.id, location.locData, location.hasAlternativePiece,
        !location.fromFirstFile, worldX, worldZ, location.x - m_minGridX, location.z - m_minGridZ,
        location.maxRemoveRoofLevel, location.wallWidth, location.hasWallOffset);
    standalone->SetPlayerVarDomain(m_playerVarDomain, m_configProvider);
    // The container's level does not matter here: a standalone location aims for LOD_LEVEL_MAX,
    // the level the build steps below wait for.
    standalone->SetTargetLOD(LOD_LEVEL_MAX);
    if (node != nullptr) node->SetEntity(standalone.get());
    return standalone;
}

// The provider handed to Build takes precedence over the one from the constructor. The callers
// here do not use the result; they look at the level the location has reached.
bool LocationContainer::BuildStandalone(Location& location, const StandaloneBuild& build) const {
    // Without a provider no location can fetch its type: it stays building
    // and the container short of its target.
    ConfigProvider* configs = build.configs != nullptr ? build.configs : m_configProvider;
    if (configs == nullptr) return false;
    return location.Build(build.core, build.resources, *configs, build.builder, unsigned(build.tick),
                          m_playerVarDomain);
}

// Turns each record of the level into a standalone location, without merging and in a single call.
// The locations are built afterwards by BuildStaticUncombinableLocations. The built mark matters
// on the next call: without it the same records would be added to the static list again.
void LocationContainer::BuildAllLocationsUncombined(StaticLocationLODContainer& level) {
    if (level.m_locations.empty() || level.m_built) return;
    m_staticUncombinableLocations.reserve(m_staticUncombinableLocations.size() + level.m_locations.size());
    for (const LocationContainerLocation& entry : level.m_locations) {
        if (entry.m_mapSquareLocation == nullptr) continue;
        m_staticUncombinableLocations.push_back(MakeStandalone(*entry.m_mapSquareLocation));
    }
    level.m_built = true;
}

// Takes a location out of the world and the scene but not out of its list, which the caller has to
// see to. Destruct runs first, while the location still has its world.
void LocationContainer::RemoveLocation(Location& location) {
    location.Destruct();
    location.ResetWorld();
    graphics::GraphNode* child = location.GetNode();
    if (child != nullptr && child->GetParent() != nullptr) child->GetParent()->RemoveChild(child);
}

void LocationContainer::DestructLevel(StaticLocationLODContainer& level) {
    for (const shared_ptr<CombinedLocation>& combined : level.m_combinedLocations) {
        if (combined == nullptr) continue;
        combined->Destruct();
        combined->ResetWorld();
        graphics::GraphNode* child = combined->GetNode();
        if (child != nullptr && child->GetParent() != nullptr) child->GetParent()->RemoveChild(child);
    }
    level.Destruct();
}

// Standalone static locations of all levels share one list, so those of this level are picked out
// by their own level. The test runs again for the erase, after RemoveLocation, so GetLocationLOD
// must give the same answer before and after it.
void LocationContainer::DestructAllBuiltLocationsAtLOD(int lod) {
    DestructLevel(m_levels[size_t(lod)]);
    auto atLevel = [&](const shared_ptr<Location>& location) { return location->GetLocationLOD() == lod; };
    for (const shared_ptr<Location>& location : m_staticUncombinableLocations) {
        if (atLevel(location)) RemoveLocation(*location);
    }
    m_staticUncombinableLocations.erase(
        std::remove_if(m_staticUncombinableLocations.begin(), m_staticUncombinableLocations.end(), atLevel),
        m_staticUncombinableLocations.end());
}

bool LocationContainer::BuildStaticUncombinableLocations(const StandaloneBuild& build) {
    bool done = true;
    for (const shared_ptr<Location>& location : m_staticUncombinableLocations) {
        BuildStandalone(*location, build);
        // Progress is read from the level reached, not from the result of the build call. An empty
        // list counts as done.
        done &= location->GetCurrentLOD() == LOD_LEVEL_MAX;
    }
    return done;
}

// The final check also runs over the copy, so a location removed during the walk stays alive and
// is still judged. An empty list counts as done.
bool LocationContainer::BuildDynamicLocations(const std::vector<shared_ptr<Location>>& list,
                                              const StandaloneBuild& build) {
    // A copy: building a location may remove locations from the container.
    const std::vector<shared_ptr<Location>> copy = list;
    for (const shared_ptr<Location>& location : copy) {
        TVK_ASSERT_MSG(location != nullptr, "dynamicLocation");
        BuildStandalone(*location, build);
    }
    return std::all_of(copy.begin(), copy.end(), [](const shared_ptr<Location>& location) {
        return location->GetCurrentLOD() == LOD_LEVEL_MAX;
    });
}

// The list is filled from the pending records when it is empty, and the pending records are left
// in place, so that after a Destruct the next Build can make the locations anew. Their nodes are
// attached at once, unlike those of the static list.
bool LocationContainer::BuildMultiLocations(const StandaloneBuild& build) {
    if (m_dynamicMultiLocations.empty() && !m_pendingMultiLocations.empty()) {
        m_dynamicMultiLocations.reserve(m_pendingMultiLocations.size());
        for (const shared_ptr<MapSquareLocation>& pending : m_pendingMultiLocations) {
            shared_ptr<Location> location = MakeStandalone(*pending);
            if (GetNode() != nullptr && location->GetNode() != nullptr) GetNode()->AddChild(location->GetNode());
            m_dynamicMultiLocations.push_back(location);
        }
    }
    return BuildDynamicLocations(m_dynamicMultiLocations, build);
}

bool LocationContainer::StaticUncombinableLocationsBuilt() const {
    return std::none_of(m_staticUncombinableLocations.begin(), m_staticUncombinableLocations.end(),
                        [](const shared_ptr<Location>& location) { return IsStillBuilding(*location); });
}

// A merged location without a model is passed over and counts as ready, so a container with
// nothing merged reports ready too.
template <class Ready>
bool LocationContainer::EveryCombinedModel(Ready ready) const {
    for (const StaticLocationLODContainer& level : m_levels) {
        for (const shared_ptr<CombinedLocation>& combined : level.m_combinedLocations) {
            if (combined != nullptr && combined->GetModel() != nullptr && !ready(*combined->GetModel())) return false;
        }
    }
    return true;
}

bool LocationContainer::StaticLocationTexturesReady() const {
    return EveryCombinedModel([](const graphics::Model& model) { return model.TexturesReady(); });
}

bool LocationContainer::StaticLocationShadersReady() const {
    return EveryCombinedModel([](const graphics::Model& model) { return model.ShadersReady(); });
}

bool LocationContainer::AllStaticLocationsReady() const {
    return StaticUncombinableLocationsBuilt() && StaticLocationTexturesReady() && StaticLocationShadersReady();
}

// Needs both a target of LOD_LEVEL_MAX and a map square that the world marks as a priority; a
// container without a world is not urgent.
bool LocationContainer::IsHighPriority() const {
    if (GetTargetLOD() != LOD_LEVEL_MAX || GetWorld() == nullptr) return false;
    const shared_ptr<MapSquare> square = WorldOf(*this)->GetMapSquareEntity(m_mapSquareX, m_mapSquareZ);
    return square != nullptr && square->IsPrioritySquare();
}

// Stays at 0 until the target is reached and the static locations are built. That then counts as
// one share, with one more each for textures and shaders if the world includes them. With both
// included and only the textures ready the result is 2 of 3; with neither it is 1 at once.
float LocationContainer::GetLoadProgress() const {
    if (!IsAtTargetLOD() || !StaticUncombinableLocationsBuilt()) return 0.0f;
    const World* world = WorldOf(*this);
    const bool textures = world != nullptr && world->GetLoadingIncludesTextures();
    const bool shaders = world != nullptr && world->GetLoadingIncludesShaders();
    const int ready = 1 + int(textures && StaticLocationTexturesReady()) + int(shaders && StaticLocationShadersReady());
    return float(ready) / float(1 + int(textures) + int(shaders));
}

// Returns the container to its unloaded state. The map's records and pending multi-locations are
// kept, so a later Build can bring them back, but changed locations have no such record and are
// gone.
void LocationContainer::Destruct() {
    for (StaticLocationLODContainer& level : m_levels) DestructLevel(level);
    for (std::vector<shared_ptr<Location>>* list : {&m_dynamicMultiLocations, &m_dynamicChangedLocations}) {
        for (const shared_ptr<Location>& location : *list) RemoveLocation(*location);
        list->clear();
    }
    for (const shared_ptr<Location>& location : m_staticUncombinableLocations) {
        location->Destruct();
        location->ResetWorld();
    }
    m_staticUncombinableLocations.clear();
    SetCurrentLOD(LOD_LEVEL_NONE_UNLOADED);
    m_savedLOD = LOD_LEVEL_NONE_UNLOADED;
    m_hasStartedBuild = false;
}

// Walks the merged locations level by level. A visitor that returns true ends the whole walk, not
// just its level, so one that has to reach them all returns false.
template <class Visit>
void LocationContainer::ForEachCombinedLocation(Visit visit) const {
    for (int lod = 0; lod < BUILT_LOD_LEVELS; ++lod) {
        for (const shared_ptr<CombinedLocation>& combined : m_levels[size_t(lod)].m_combinedLocations) {
            if (combined != nullptr && visit(*combined)) return;
        }
    }
}

// Finds what is visible on the requested layer of a tile, whatever its id. Standalone locations
// are searched before merged sections, and changed ones before static ones, so a replacement is
// found ahead of the map location it stands in for. skipDynamic leaves out the changed list alone;
// multi-locations are searched either way.
shared_ptr<LocationInterface> LocationContainer::FindLocation(const ChangeLocationRequest& request,
                                                              bool skipDynamic) const {
    auto first = [&](const std::vector<shared_ptr<Location>>& list) -> shared_ptr<Location> {
        for (const shared_ptr<Location>& location : list) {
            if (!location->IsHidden() && LocationsMatch(request, *location, false)) return location;
        }
        return nullptr;
    };
    if (shared_ptr<Location> found = first(m_dynamicMultiLocations)) return found;
    if (!skipDynamic) {
        if (shared_ptr<Location> found = first(m_dynamicChangedLocations)) return found;
    }
    if (shared_ptr<Location> found = first(m_staticUncombinableLocations)) return found;
    shared_ptr<LocationInterface> section;
    ForEachCombinedLocation([&](CombinedLocation& combined) {
        section = combined.FindActiveSection(request.GetLevel(), request.GetServerGridX(), request.GetServerGridZ(),
                                             request.GetLocData().GetShape());
        return section != nullptr;
    });
    return section;
}

// Here the id must match and the shape plays no part, so a replacement with another id is passed
// over and the search goes on to the map's own location.
shared_ptr<LocationInterface> LocationContainer::FindLocation(const CoordGrid& grid, int locationID) const {
    auto first = [&](const std::vector<shared_ptr<Location>>& list) -> shared_ptr<Location> {
        for (const shared_ptr<Location>& location : list) {
            if (!location->IsHidden() && location->GetID() == locationID && location->GetLevel() == grid.level &&
                location->GetServerX() == int(grid.x) && location->GetServerZ() == int(grid.z)) {
                return location;
            }
        }
        return nullptr;
    };
    for (const auto* list : {&m_dynamicMultiLocations, &m_dynamicChangedLocations, &m_staticUncombinableLocations}) {
        if (shared_ptr<Location> found = first(*list)) return found;
    }
    shared_ptr<LocationInterface> section;
    ForEachCombinedLocation([&](CombinedLocation& combined) {
        section = combined.FindActiveSection(grid.level, int(grid.x), int(grid.z), locationID);
        return section != nullptr;
    });
    return section;
}

// Removes the first match and no more, hidden ones included, so a caller that wants the tile
// emptied has to repeat the call. The exclude pointer spares one location, and onlyStillBuilding
// limits the removal to those that have not finished.
bool LocationContainer::DeleteUncombinedLocation(std::vector<shared_ptr<Location>>& list,
                                                 const ChangeLocationRequest& request,
                                                 const LocationInterface* exclude, bool onlyStillBuilding) {
    auto it = std::find_if(list.begin(), list.end(), [&](const shared_ptr<Location>& location) {
        return location.get() != exclude && LocationsMatch(request, *location, false) &&
               (!onlyStillBuilding || IsStillBuilding(*location));
    });
    if (it == list.end()) return false;
    // This share keeps the location alive while it is taken apart and its list entry erased.
    const shared_ptr<Location> location = *it;
    RemoveLocation(*location);
    list.erase(it);
    return true;
}

// Puts another location on a tile and returns what now stands for it: the map's own section if the
// request asks for that one back, otherwise a new standalone location that still has to be built.
shared_ptr<LocationInterface> LocationContainer::ChangeLocation(const ChangeLocationRequest& request) {
    math::RotTransScale transform;
    int attachedWallWidth = -1;
    // The occupant is read before anything is removed, because the replacement takes over its
    // transform unless the request brings its own. Wall decoration also inherits the wall width it
    // hangs on; other shapes keep -1.
    if (const shared_ptr<LocationInterface> occupant = FindLocation(request, false)) {
        transform = request.OverrideTransform() ? request.GetLocData().GetTransform() : occupant->GetTransform();
        if (LocShapes::IsWallDecorShape(request.GetLocData().GetShape())) {
            attachedWallWidth = occupant->GetAttachedWallWidth();
        }
    }
    // The map's own location coming back: its merged section shows again.
    if (request.GetLocTypeCustomisation() == nullptr) {
        if (shared_ptr<LocationInterface> section = UnhideCombinedLocationSection(request)) {
            DeleteUncombinedLocation(m_dynamicChangedLocations, request, nullptr, false);
            return section;
        }
    }
    // Only a change still being built is dropped. One that is finished stays in the list beside
    // the new location.
    DeleteUncombinedLocation(m_dynamicChangedLocations, request, nullptr, true);

    graphics::GraphNode* node = graphics::GraphNode::Create();
    // The location gets its own copy of the request, with the id opened to any. As a filter it
    // then accepts whatever id is found on the tile, and the caller's request stays untouched.
    shared_ptr<ChangeLocationRequest> copy = ChangeLocationRequest::Pool::MakeShared(request);
    copy->SetLocationID(ChangeLocationRequest::ANY_LOCATION);
    const LocShape shape = request.GetLocData().GetShape();
    const int worldX = request.GetServerGridX(), worldZ = request.GetServerGridZ();
    shared_ptr<Location> location = Location::Pool::MakeShared(
        node, GetWorld(), request.GetLevel(), request.GetLocationID(),
        LocData(shape, request.GetLocData().GetRot(), transform), shape == LocShape::WALL_L, false, worldX, worldZ,
        worldX - m_mapSquareX * SQUARE_TILES - m_minGridX, worldZ - m_mapSquareZ * SQUARE_TILES - m_minGridZ, copy,
        request.GetLocTypeCustomisation());
    location->SetAttachedWallWidth(attachedWallWidth);
    location->BlockFadeIn();
    location->SetPlayerVarDomain(m_playerVarDomain, m_configProvider);
    if (node != nullptr) {
        node->SetEntity(location.get());
        if (GetNode() != nullptr) GetNode()->AddChild(node);
    }
    m_dynamicChangedLocations.push_back(location);
    location->SetTargetLOD(LOD_LEVEL_MAX);
    // The new location has only been listed, not built. Leaving the target level is what tells the
    // container that it needs Build again.
    MarkAsNoLongerAtTargetLOD();
    return location;
}

// Clears a tile layer, starting with the most temporary occupant. A change still being built goes
// first and does not end the search; after that the first list with a match does. Merged sections
// cannot be taken out singly, so when no standalone location matches they are hidden instead.
void LocationContainer::DeleteLocation(const ChangeLocationRequest& request, const LocationInterface* exclude) {
    DeleteUncombinedLocation(m_dynamicChangedLocations, request, exclude, true);
    if (DeleteUncombinedLocation(m_dynamicChangedLocations, request, exclude, false)) return;
    if (DeleteUncombinedLocation(m_dynamicMultiLocations, request, exclude, false)) return;
    if (DeleteUncombinedLocation(m_staticUncombinableLocations, request, exclude, false)) return;
    HideLocation(request);
}

// Hides the first visible match and reports whether there was one. Hidden locations are skipped,
// so repeating the call does not find the same one again. Unlike deletion it also looks at the id,
// and it leaves changed locations alone.
bool LocationContainer::HideLocation(const ChangeLocationRequest& request) {
    for (const auto* list : {&m_dynamicMultiLocations, &m_staticUncombinableLocations}) {
        for (const shared_ptr<Location>& location : *list) {
            if (location->IsHidden() || !IdMatches(request, *location) || !LocationsMatch(request, *location, false)) {
                continue;
            }
            location->Hide();
            return true;
        }
    }
    bool hidden = false;
    ForEachCombinedLocation([&](CombinedLocation& combined) {
        hidden = combined.HideActiveSection(
            request.GetLocationID(), request.GetLevel(), request.GetServerGridX(), request.GetServerGridZ(),
            request.GetLocData().GetShape());
        return hidden;
    });
    return hidden;
}

// Compares the exact shape, not its layer, and covers the whole container apart from changed
// locations. The visitor returns false so that no merged location is left out.
void LocationContainer::HideLocations(LocShape shape) {
    for (const auto* list : {&m_dynamicMultiLocations, &m_staticUncombinableLocations}) {
        for (const shared_ptr<Location>& location : *list) {
            if (location->GetShape() == shape && !location->IsHidden()) location->Hide();
        }
    }
    ForEachCombinedLocation([&](CombinedLocation& combined) {
        combined.HideSection(shape);
        return false;
    });
}

// Nothing records who hid a location, so this also shows standalone ones of the shape that
// HideLocation had hidden singly.
void LocationContainer::UnhideLocations(LocShape shape) {
    for (const auto* list : {&m_dynamicMultiLocations, &m_staticUncombinableLocations}) {
        for (const shared_ptr<Location>& location : *list) {
            if (location->GetShape() == shape && location->IsHidden()) location->Unhide();
        }
    }
    ForEachCombinedLocation([&](CombinedLocation& combined) {
        combined.UnhideSection(shape);
        return false;
    });
}

// Passes the rotation along with the id and place, which hiding does not. Null means that no
// merged section answered, and ChangeLocation then goes on to make a standalone location.
shared_ptr<LocationInterface> LocationContainer::UnhideCombinedLocationSection(const ChangeLocationRequest& request) {
    shared_ptr<LocationInterface> shown;
    ForEachCombinedLocation([&](CombinedLocation& combined) {
        shown = combined.UnhideActiveSection(
            request.GetLocationID(), request.GetLevel(), request.GetServerGridX(), request.GetServerGridZ(),
            request.GetLocData().GetShape(), request.GetLocData().GetRot());
        return shown != nullptr;
    });
    return shown;
}

// Plays the request's sequence on whatever visible location stands on the tile, and gives null if
// there is none. The returned location is the one found at the start, also when a replacement does
// the playing.
shared_ptr<LocationInterface> LocationContainer::AnimateLocation(const ChangeLocationRequest& request) {
    const shared_ptr<LocationInterface> occupant = FindLocation(request, false);
    if (occupant == nullptr) return nullptr;
    if (occupant->IsAnimatable()) {
        occupant->RequestOverrideAnimation(request.GetSeqID(), request.GetSeqDelay(), request.GetSourceLogicTick(),
                                           request.GetSourceServerCycle());
        return occupant;
    }
    // A merged location cannot play: a standalone copy of it takes its place.
    ChangeLocationRequest copy(request);
    // The replacement must look like the location it stands in for, so its id comes from the
    // occupant and not from the request. The change is made on a copy, as the request belongs to
    // the caller.
    copy.SetLocationID(occupant->GetID());
    const shared_ptr<LocationInterface> replacement = ChangeLocation(copy);
    if (replacement == nullptr || !replacement->IsAnimatable()) {
        SCENE_LOG(LOGLEVEL_ERROR, "Got unanimatable location when trying to changeLocation to animate");
    }
    if (replacement != nullptr) {
        replacement->RequestOverrideAnimation(copy.GetSeqID(), copy.GetSeqDelay(), request.GetSourceLogicTick(),
                                              request.GetSourceServerCycle());
    }
    return occupant;
}

// Undoes the changes on one tile layer. The deletion repeats because ChangeLocation can leave
// several changed locations on the same tile; each round removes one, so the loop ends when none
// matches.
bool LocationContainer::ResetLocation(const ChangeLocationRequest& request) {
    bool changed = UnhideCombinedLocationSection(request) != nullptr;
    while (DeleteUncombinedLocation(m_dynamicChangedLocations, request, nullptr, false)) changed = true;
    return changed;
}

// Undoes the changes in a box: changed locations go, and hidden map locations and merged sections
// are shown again. The limits are inclusive, for levels as well as for positions. A standalone
// location without a node is taken as outside and stays as it is.
void LocationContainer::ResetArea(const CoordFine& min, const CoordFine& max) {
    auto inside = [&](const Location& location) {
        if (location.GetLevel() < min.level || location.GetLevel() > max.level) return false;
        if (location.GetNode() == nullptr) return false;
        const math::Vector3T<float>& at = location.GetWorldPosition();
        return at.x >= min.position.x && at.x <= max.position.x && at.z >= min.position.z && at.z <= max.position.z;
    };
    for (auto it = m_dynamicChangedLocations.begin(); it != m_dynamicChangedLocations.end();) {
        if (inside(**it)) {
            RemoveLocation(**it);
            it = m_dynamicChangedLocations.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto* list : {&m_staticUncombinableLocations, &m_dynamicMultiLocations}) {
        for (const shared_ptr<Location>& location : *list) {
            if (location->IsHidden() && inside(*location)) location->Unhide();
        }
    }
    ForEachCombinedLocation([&](CombinedLocation& combined) {
        combined.UnhideActiveSectionsArea(min, max);
        return false;
    });
}

// Sets the state on each matching location itself, so others of the same type in other containers
// are not touched from here. The test for -1 keeps an id of -1 from matching all locations that
// have no parent type.
void LocationContainer::SetMultiLocState(int parentTypeID, int state) {
    for (const shared_ptr<Location>& location : m_dynamicMultiLocations) {
        if (location->GetParentTypeID() != -1 && location->GetParentTypeID() == parentTypeID) {
            location->SetMultiLocState(state);
        }
    }
}

// Unlike SetMultiLocState this advances the type and not the locations, so the types are gathered
// first and each is moved on once.
void LocationContainer::IncrementMultiLocState(int parentTypeID) {
    std::vector<LocType*> types;
    GatherMultiLocParentTypes(types, parentTypeID);
    IncrementMultiLocTypes(types);
}

void LocationContainer::IncrementAllMultiLocStates() {
    std::vector<LocType*> types;
    GatherMultiLocParentTypes(types);
    IncrementMultiLocTypes(types);
}

void LocationContainer::IncrementMultiLocTypes(const std::vector<LocType*>& types) {
    for (LocType* type : types) type->IncrementMultiLocIndex();
}

// Without an id it collects the parent types of all multi-locations here. The raw pointers are
// meant for use at once, while the locations are still in the list.
void LocationContainer::GatherMultiLocParentTypes(std::vector<LocType*>& types,
                                                  std::optional<int> parentTypeID) const {
    for (const shared_ptr<Location>& location : m_dynamicMultiLocations) {
        LocType* type = location->GetParentLocationType().get();
        if (type == nullptr || (parentTypeID && type->GetMyID() != *parentTypeID)) continue;
        // Three locations of one parent type must advance it by one step, not three, so each type
        // is listed a single time.
        if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    }
}

// Takes world tiles, with both ends inclusive, so a shared edge tile counts as overlap. In square
// 50 with bounds 8 to 15 the container covers 3208 to 3215: an area starting at 3215 overlaps, one
// starting at 3216 does not.
bool LocationContainer::OverlapsArea(int tileMinX, int tileMinZ, int tileMaxX, int tileMaxZ) const {
    TVK_ASSERT_MSG(tileMinX <= tileMaxX && tileMinZ <= tileMaxZ, "Min and max coords reversed");
    const int minX = m_mapSquareX * SQUARE_TILES + m_minGridX, maxX = m_mapSquareX * SQUARE_TILES + m_maxGridX;
    const int minZ = m_mapSquareZ * SQUARE_TILES + m_minGridZ, maxZ = m_mapSquareZ * SQUARE_TILES + m_maxGridZ;
    return tileMinX <= maxX && minX <= tileMaxX && tileMinZ <= maxZ && minZ <= tileMaxZ;
}

}  // namespace tvk::game
