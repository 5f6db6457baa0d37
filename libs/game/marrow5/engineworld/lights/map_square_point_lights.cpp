/*
 * Turns the lights that reach one map square into a tile grid of light indices and a matching list
 * of intensities. Loading fills the local list, sorts out the lights that cross an edge and raises
 * request flags, here and on the neighbours. The next MainLogic answers those flags, refreshing
 * the remote and dynamic lists before it rebuilds the grid, and MainDraw then hands the current
 * intensities to the effect. Grid and intensities agree only because both walk the lists in the
 * same order: local, remote, dynamic. Each update step remembers its last tick and runs once for
 * it; the stamps start at 0, so a first tick of 0 does nothing.
 */
#include "game/marrow5/engineworld/lights/map_square_point_lights.h"

#include <algorithm>
#include <cstring>

#include "core/assert.h"
#include "game/marrow5/engineworld/lights/dynamic_point_light_manager.h"
#include "game/marrow5/load/lod_settings.h"
#include "game/marrow5/scene/loaders/static_point_light_loader.h"
#include "game/marrow5/scene/scene_log.h"
#include "game/marrow5/scene/world_base.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "logger/logger.h"

namespace tvk::game {

namespace {

using LightGridData = graphics::PointLightGridTextureData;

constexpr int kGridTiles = int(LightGridData::TILES);
// Light positions are in fine units; dividing by this gives the tile, so the square is kGridTiles
// * 128 fine units wide.
constexpr int kGridFinePerTile = 128;
// Bounds both the rows and the columns of the scratch mask; a longer influence list is cut to it.
constexpr int kMaxInfluenceGrid = int(LightGridData::MASK_COLUMNS);
constexpr int kHighestLightLevel = 3;

// Plain integer division rounds towards zero, which would put a light just outside the square on
// tile 0. With a divisor of 128, -1 gives -1 rather than 0, -130 gives -2, and the exact -128
// stays -1.
int FloorDivTiles(int value, int divisor) {
    const int q = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? q - 1 : q;
}

// The light's influence as rows along z of tiles along x, each entry the
// first tile in bits 8 and up and the count in bits 0 to 7; rows beyond the
// largest grid are cut.
int BuildInfluenceMask(const std::vector<uint32_t>& ranges, uint8_t (*mask)[LightGridData::MASK_COLUMNS]) {
    const int rows = std::min(int(ranges.size()), kMaxInfluenceGrid);
    for (int r = 0; r < rows; ++r) {
        // The scratch grid still holds the previous light, so each used row is wiped in full
        // first. Rows past the returned count are not wiped and keep older marks.
        std::memset(mask[r], 0, LightGridData::MASK_COLUMNS);
        // An entry of 0x0203 starts at tile 2 and runs for 3, marking columns 2, 3 and 4 if there
        // are at least five rows. The mask is square, so the row count limits the columns too;
        // with four rows the same entry stops after column 3. A count of 0 marks nothing.
        const int first = int(ranges[size_t(r)] >> 8);
        const int last = std::min(first + int(ranges[size_t(r)] & 0xFFu), rows);
        for (int c = first; c < last; ++c) mask[r][c] = 1;
    }
    return rows;
}

// One scratch grid for the one thread that builds grids.
uint8_t (*InfluenceScratchMask())[LightGridData::MASK_COLUMNS] {
    // Callers on a thread all get the same storage, so a mask is good only until the next
    // BuildInfluenceMask on it.
    static thread_local uint8_t mask[LightGridData::MASK_COLUMNS][LightGridData::MASK_COLUMNS];
    return mask;
}

// Compares by identity: two light sources made from equal records count as different lights.
bool ListHoldsLight(const MapSquarePointLights::LightList& list, const LightSource* light) {
    return std::any_of(list.begin(), list.end(), [light](const shared_ptr<LightSource>& l) { return l.get() == light; });
}

}  // namespace


// The reserve spares the intensity list from growing during play. With a null core no texture is
// created, and the later steps test for the texture or effect before using it.
MapSquarePointLights::MapSquarePointLights(graphics::MW7Core* core, uint32_t mapSquareX, uint32_t mapSquareZ)
    : m_mapSquareX(mapSquareX), m_mapSquareZ(mapSquareZ) {
    m_pointLightIntensities.reserve(256);
    if (core != nullptr) m_pointLightTexture.Create(nullptr, *core, int(mapSquareX), int(mapSquareZ));
}

MapSquarePointLights::~MapSquarePointLights() {
    // The texture must be let go through Destroy; a square torn down
    // without it would leave its effect registered.
    DestroyTexture();
}

void MapSquarePointLights::DestroyTexture() {
    // Either part alone is enough to need the release. The test also lets the destructor call this
    // when no texture was ever made.
    if (m_pointLightTexture.GetTexture() != nullptr || m_pointLightTexture.GetEffect() != nullptr) {
        m_pointLightTexture.Destroy(int(m_mapSquareX), int(m_mapSquareZ));
    }
}

// Packs x, z and index into one byte each: square 50,51 with index 3 gives 0x323303. The index
// must stay below 256 or it would spill into the z byte, and squares 256 apart share ids. Static
// ids fit in 24 bits, while the complement of a dynamic id of 0 or more has its top bit set, so
// the two kinds never collide.
uint32_t MapSquarePointLights::StaticWorldPointLightID(uint32_t mapSquareX, uint32_t mapSquareZ, uint32_t index) {
    return (mapSquareX % 256u) * 65536u + (mapSquareZ % 256u) * 256u + index;
}

// Builds the node first because the light source is constructed around it, then registers the
// light under its world id so that later lookups find this one instead of making a second. Returns
// null when no node can be created. The caller must keep the returned pointer, as a host whose
// AddPointLight does nothing holds no reference of its own.
shared_ptr<LightSource> MapSquarePointLights::MakeLightSource(PointLightSquare& square, const ConfigProvider* config,
                                                              const shared_ptr<StaticPointLight>& record,
                                                              uint32_t worldID) {
    graphics::GraphNode* node = graphics::GraphNode::Create();
    if (node == nullptr) return shared_ptr<LightSource>();
    square.GetNode()->AddChild(node);
    shared_ptr<LightSource> light = LightSource::Pool::MakeShared(node, square.GetPointLightWorld(), config, record,
                                                                   worldID);
    node->SetEntity(light.get());
    light->SetTranslation(light->GetLocalPosition());
    light->RecalculateAABB();
    square.AddPointLight(worldID, light);
    return light;
}

bool MapSquarePointLights::LoadStaticPointLights(PointLightSquare& square, CaskResourceProvider* provider,
                                                 const ConfigProvider* config, int lod,
                                                 const LODSettings& settings) {
    // Must come before the early return below: clearing empties the local list and resets the
    // loaded flag, and without that the test would take the square as already loaded and skip the
    // reload.
    if (m_fullRebuildRequest) {
        m_fullRebuildRequest = false;
        ClearExistingLights(square.GetNode());
    }
    // A non-empty local list also ends the load, so lights given through SetLocalLightSources are
    // not mixed with stored ones.
    if (lod > 3 || lod > int(settings.GetLowestUsableLOD()) || m_staticLightsLoaded || !m_lightSourcesLocal.empty()) {
        return true;
    }
    const shared_ptr<WorldBase> world = square.GetPointLightWorld();
    // Reports done without setting the loaded flag, so a later call tries again once there is a
    // world.
    if (world == nullptr) return true;
    if (m_loader == nullptr) {
        m_loader = std::make_unique<StaticPointLightLoader>(m_mapSquareX, m_mapSquareZ,
                                                            square.GetPointLightCompositeData());
    }
    // On false the loader stays in m_loader and the next call carries on with it; nothing else has
    // been changed yet.
    if (!m_loader->Load(provider, world->GetHeightMap())) return false;

    const StaticPointLightLoader::LightList& records = m_loader->GetLights();
    m_lightSourcesLocal.reserve(records.size());
    // Ids hold the index in one byte: lights past it cannot be told apart.
    const size_t count = std::min(records.size(), size_t(256));
    for (size_t i = 0; i < count; ++i) {
        const uint32_t worldID = StaticWorldPointLightID(m_mapSquareX, m_mapSquareZ, uint32_t(i));
        // The world's table may still hold this light, for instance after ClearExistingLights took
        // its node off the square. It is then reused and its node hung back, rather than a second
        // light being made under the same id.
        shared_ptr<LightSource> light = square.GetPointLight(worldID);
        if (light != nullptr) {
            graphics::GraphNode* parent = light->GetNode()->GetParent();
            TVK_ASSERT_MSG(parent == nullptr || parent == square.GetNode(),
                           "existingLight->GetNode()->GetParent() == mapSquare.GetNode()");
            if (parent == nullptr) square.GetNode()->AddChild(light->GetNode());
        } else {
            light = MakeLightSource(square, config, records[i], worldID);
            // Only this light is lost; the ids of the following ones come from the record index
            // and do not shift.
            if (light == nullptr) continue;
        }
        light->SetTranslation(light->GetLocalPosition());
        light->RecalculateAABB();
        m_lightSourcesLocal.push_back(light);
    }
    // The records belong to the loader, so the reference taken above must not be used past this
    // point.
    m_loader.reset();

    // Sorts the new local lights before the neighbours are told, because they will read the
    // boundary lists this fills. Only squares in flagged directions are asked to gather again, and
    // they do so in their own next MainLogic.
    const std::array<bool, COMPASS_POINT_COUNT> reached = ValidateStaticPointLights();
    for (uint32_t d = 0; d < COMPASS_POINT_COUNT; ++d) {
        if (!reached[d]) continue;
        MapSquarePointLights* neighbour = square.GetMapSquarePointLights(int(m_mapSquareX) + COMPASS_DX[d],
                                                                         int(m_mapSquareZ) + COMPASS_DZ[d]);
        if (neighbour != nullptr) neighbour->RequestRemoteLightSourceUpdate();
    }
    m_staticLightsLoaded = true;
    // This square's own lists wait for its next MainLogic too, which gathers remote and dynamic
    // lights and then builds one grid from all three lists.
    m_remoteUpdateRequest = true;
    m_dynamicUpdateRequest = true;
    m_gridRebuildRequest = true;
    return true;
}

namespace {

// Lets a plain entity stand in as the host. With no table to look in, each load makes new light
// sources, and with no neighbours no remote update is asked for. It only refers to the entity, so
// it must not outlive it; the overload below keeps it on the stack for the one call.
class EntityPointLightSquare final : public PointLightSquare {
public:
    explicit EntityPointLightSquare(Entity& square) : m_square(square) {}
    graphics::GraphNode* GetNode() const override { return m_square.GetNode(); }
    shared_ptr<WorldBase> GetPointLightWorld() const override { return m_square.GetWorld(); }
    shared_ptr<ClientCompositeData> GetPointLightCompositeData() const override { return {}; }
    MapSquarePointLights* GetMapSquarePointLights(int, int) const override { return nullptr; }
    DynamicPointLightManager* GetDynamicPointLightManager() const override { return nullptr; }
    shared_ptr<LightSource> GetPointLight(uint32_t) const override { return {}; }
    void AddPointLight(uint32_t, const shared_ptr<LightSource>&) override {}

private:
    Entity& m_square;
};

}  // namespace

bool MapSquarePointLights::LoadStaticPointLights(Entity& square, CaskResourceProvider* provider,
                                                 const ConfigProvider* config, int lod, const LODSettings& settings) {
    // The light nodes are hung under the square's node, so without one there is nothing to load
    // onto.
    if (square.GetNode() == nullptr) return true;
    EntityPointLightSquare host(square);
    return LoadStaticPointLights(host, provider, config, lod, settings);
}

// Runs three tests on each local light: its mask has a mark, its reach touches the square, and a
// marked tile lies inside. A light failing one leaves the local list, though its node and table
// entry are not touched here. A direction is flagged if its list held lights before or holds some
// now: a neighbour must gather again to drop a light that no longer reaches it as well as to pick
// up a new one.
std::array<bool, COMPASS_POINT_COUNT> MapSquarePointLights::ValidateStaticPointLights() {
    std::array<bool, COMPASS_POINT_COUNT> flags{};
    for (uint32_t d = 0; d < COMPASS_POINT_COUNT; ++d) {
        flags[d] = !m_boundaryLights[d].empty();
        m_boundaryLights[d].clear();
    }
    m_hasBoundaryLights = false;

    uint8_t (*mask)[LightGridData::MASK_COLUMNS] = InfluenceScratchMask();
    LightList kept;
    kept.reserve(m_lightSourcesLocal.size());
    for (const shared_ptr<LightSource>& light : m_lightSourcesLocal) {
        const int rows = BuildInfluenceMask(light->GetInfluenceRanges(), mask);
        bool anySet = false;
        for (int r = 0; r < rows && !anySet; ++r) {
            for (int c = 0; c < rows && !anySet; ++c) anySet = mask[r][c] != 0;
        }
        if (!anySet) {
            SCENE_DEBUG("MapSquare::ValidateStaticLightsForPointLightIndices - light skipped in %u,%u - missing "
                        "influence grid",
                        m_mapSquareX, m_mapSquareZ);
            continue;
        }
        const math::Vector3T<float> p = light->GetLocalPosition();
        // The reach is the radius less half a tile. A radius of 320 gives 256, so a light at x =
        // -300 ends at -44 and is left out, while one at x = -200 ends at 56 and goes on to the
        // tile test.
        const int reach = int(light->GetScriptedLight().GetRadius()) - 64;
        const int minX = int(p.x) - reach, maxX = int(p.x) + reach;
        const int minZ = int(p.z) - reach, maxZ = int(p.z) + reach;
        const int squareFine = kGridTiles * kGridFinePerTile;
        if (maxX < 0 || minX > squareFine - 1 || maxZ < 0 || minZ > squareFine - 1) {
            LOG_DEBUG("MapSquare::ValidateStaticLightsForPointLightIndices - light skipped in %u,%u - out of bounds "
                      "X: %d->%d, Z: %d->%d",
                      m_mapSquareX, m_mapSquareZ, FloorDivTiles(minX, kGridFinePerTile), FloorDivTiles(maxX, kGridFinePerTile),
                      FloorDivTiles(minZ, kGridFinePerTile), FloorDivTiles(maxZ, kGridFinePerTile));
            continue;
        }
        // Centres the mask on the light's own tile. With five rows h is 2, so a light on tile 0
        // starts at tile -2; mask columns 0 and 1 then lie west of the square and columns 2 to 4
        // inside it.
        const int h = rows / 2;
        const int x0 = FloorDivTiles(int(p.x), kGridFinePerTile) - h;
        const int z0 = FloorDivTiles(int(p.z), kGridFinePerTile) - h;
        bool inside = false;
        std::array<bool, COMPASS_POINT_COUNT> marks{};
        for (int r = 0; r < rows; ++r) {
            const int tz = z0 + r;
            for (int c = 0; c < rows; ++c) {
                if (mask[r][c] == 0) continue;
                const int tx = x0 + c;
                // A marked tile counts either as inside or for exactly one direction. Rows beyond
                // the north or south edge are settled first, so a tile outside on both axes goes
                // to the corner neighbour and not to a side one.
                const bool inX = tx >= 0 && tx < kGridTiles, inZ = tz >= 0 && tz < kGridTiles;
                if (inX && inZ) {
                    inside = true;
                } else if (tz >= kGridTiles) {
                    marks[tx >= kGridTiles ? COMPASS_NORTH_EAST : tx < 0 ? COMPASS_NORTH_WEST : COMPASS_NORTH] = true;
                } else if (tz < 0) {
                    marks[tx >= kGridTiles ? COMPASS_SOUTH_EAST : tx < 0 ? COMPASS_SOUTH_WEST : COMPASS_SOUTH] = true;
                } else {
                    marks[tx >= kGridTiles ? COMPASS_EAST : COMPASS_WEST] = true;
                }
            }
        }
        // This comes before the boundary lists are filled, so a light whose tiles all lie outside
        // its own square is not offered to the neighbours either.
        if (!inside) {
            SCENE_DEBUG("MapSquare::ValidateStaticLightsForPointLightIndices - light skipped in %u,%u - influence "
                        "grid doesn't overlap tiles",
                        m_mapSquareX, m_mapSquareZ);
            continue;
        }
        // The marks were gathered per light first, so a light enters a direction's list once
        // however many of its tiles lie there. It can still be in several lists, for example
        // north, east and north-east when it sits near that corner.
        for (uint32_t d = 0; d < COMPASS_POINT_COUNT; ++d) {
            if (!marks[d]) continue;
            m_boundaryLights[d].push_back(light);
            flags[d] = true;
            m_hasBoundaryLights = true;
        }
        kept.push_back(light);
    }
    m_lightSourcesLocal = std::move(kept);
    return flags;
}

void MapSquarePointLights::ClearExistingLights(graphics::GraphNode* mapSquareNode) {
    TVK_ASSERT_MSG(mapSquareNode != nullptr, "mapSquareNode != nullptr");
    m_staticLightsLoaded = false;
    for (const shared_ptr<LightSource>& light : m_lightSourcesLocal) {
        TVK_ASSERT_MSG(light->GetNode()->GetParent() == mapSquareNode,
                       "lightSource->GetNode()->GetParent() == mapSquareNode");
        if (mapSquareNode != nullptr && light->GetNode()->GetParent() == mapSquareNode) {
            mapSquareNode->RemoveChild(light->GetNode());
        }
    }
    m_lightSourcesLocal.clear();
    for (const shared_ptr<LightSource>& light : m_lightSourcesDynamic) {
        // A dynamic light can be listed by several squares while its node hangs under one of them,
        // so the node is removed only if it is this square's child.
        if (mapSquareNode != nullptr && light->GetNode()->GetParent() == mapSquareNode) {
            mapSquareNode->RemoveChild(light->GetNode());
        }
    }
    m_lightSourcesDynamic.clear();
    for (LightList& list : m_boundaryLights) list.clear();
    m_hasBoundaryLights = false;
    // Remote lights belong to the neighbours: their nodes stay where they are, and only this
    // square's entry in each light's list of remote squares is taken back.
    for (const shared_ptr<LightSource>& light : m_lightSourcesRemote) {
        light->RemoveRemoteMapSquare(m_mapSquareX, m_mapSquareZ);
    }
    m_lightSourcesRemote.clear();
}

// Takes the list as it is, without validation, so the boundary lists keep their former content.
void MapSquarePointLights::SetLocalLightSources(const LightList& lights) {
    m_lightSourcesLocal = lights;
    m_gridRebuildRequest = true;
}

// The order matters: the remote and dynamic updates may change their lists and ask for a new grid,
// and running them first lets the rebuild at the end see both in the same tick.
void MapSquarePointLights::MainLogic(PointLightSquare* square, const ConfigProvider* config, uint32_t tick) {
    if (tick == m_lastMainLogicTick) return;
    m_lastMainLogicTick = tick;
    if (m_remoteUpdateRequest) {
        m_remoteUpdateRequest = false;
        UpdateRemoteLightSources(square, tick);
    }
    if (m_dynamicUpdateRequest) {
        m_dynamicUpdateRequest = false;
        UpdateDynamicLightSources(square, config, tick);
    }
    // The lists are searched only when no rebuild is due yet. Colour, position and shadow slot are
    // written into the grid data, so one light with changed colour, shadows enabled or a dynamic
    // id of 0 or more is enough to rebuild. A change of intensity alone is not a reason, since
    // UpdateEffect sends that separately.
    if (!m_gridRebuildRequest) {
        auto changes = [](const LightList& list) {
            for (const shared_ptr<LightSource>& light : list) {
                const StaticPointLight& record = *light->GetConfigurationSource();
                if (light->GetScriptedLight().HasRGBChanged() || record.GetShadowsEnabled() ||
                    record.GetDynamicID() >= 0) {
                    return true;
                }
            }
            return false;
        };
        m_gridRebuildRequest =
            changes(m_lightSourcesLocal) || changes(m_lightSourcesRemote) || changes(m_lightSourcesDynamic);
    }
    if (m_gridRebuildRequest) {
        m_gridRebuildRequest = false;
        RebuildPointLightGridTexture(tick);
    }
}

void MapSquarePointLights::UpdateRemoteLightSources(PointLightSquare* square, uint32_t tick) {
    if (tick == m_lastRemoteUpdateTick) return;
    m_lastRemoteUpdateTick = tick;
    const bool wasEmpty = m_lightSourcesRemote.empty();
    // The old references are given back before the list is gathered anew; otherwise a light that
    // no longer reaches this square would still count it among its remote squares.
    for (const shared_ptr<LightSource>& light : m_lightSourcesRemote) {
        light->RemoveRemoteMapSquare(m_mapSquareX, m_mapSquareZ);
    }
    m_lightSourcesRemote.clear();
    if (square != nullptr) {
        for (uint32_t d = 0; d < COMPASS_POINT_COUNT; ++d) {
            const MapSquarePointLights* neighbour = square->GetMapSquarePointLights(
                int(m_mapSquareX) + COMPASS_DX[d], int(m_mapSquareZ) + COMPASS_DZ[d]);
            if (neighbour == nullptr) continue;
            // The neighbour to the north publishes the lights crossing its southern edge under
            // south, so its list is read with the direction turned round: Opposite(0) is 4.
            for (const shared_ptr<LightSource>& light : neighbour->GetBoundaryLights(Opposite(CompassPoint(d)))) {
                // A light already listed is passed over, so that it takes a single index in the
                // grid.
                if (ListHoldsLight(m_lightSourcesRemote, light.get())) continue;
                m_lightSourcesRemote.push_back(light);
                light->AddRemoteMapSquare(m_mapSquareX, m_mapSquareZ);
            }
        }
    }
    // A list that has just become empty needs a rebuild as well, because the old grid still marks
    // its lights. Only empty before and empty after leaves the grid alone.
    if (!wasEmpty || !m_lightSourcesRemote.empty()) m_gridRebuildRequest = true;
}

void MapSquarePointLights::UpdateDynamicLightSources(PointLightSquare* square, const ConfigProvider* config,
                                                     uint32_t tick) {
    if (square == nullptr || tick == m_lastDynamicUpdateTick) return;
    m_lastDynamicUpdateTick = tick;
    const bool wasEmpty = m_lightSourcesDynamic.empty();
    for (const shared_ptr<LightSource>& light : m_lightSourcesDynamic) {
        const StaticPointLight& record = *light->GetConfigurationSource();
        // Only the square named as the record's source lets go of the node. The other squares
        // merely list the light and must leave its node alone.
        if (uint32_t(record.GetSourceMapSquareX()) == m_mapSquareX &&
            uint32_t(record.GetSourceMapSquareZ()) == m_mapSquareZ) {
            light->GetNode()->Detach();
        }
    }
    m_lightSourcesDynamic.clear();

    DynamicPointLightManager* manager = square->GetDynamicPointLightManager();
    if (manager != nullptr) {
        DynamicPointLightManager::LightList records;
        records.reserve(8);
        manager->GetLightsInMapSquare(records, int(m_mapSquareX), int(m_mapSquareZ));
        for (const shared_ptr<StaticPointLight>& record : records) {
            // A light given more than the largest reach has no grid a light
            // source can take; it stays in the manager, unlit.
            if (!record->IsValid()) {
                SCENE_WARN("Dynamic point light %d in %u,%u has an invalid radius (%u), skipping",
                           record->GetDynamicID(), m_mapSquareX, m_mapSquareZ, record->GetRadius());
                continue;
            }
            const uint32_t worldID = DynamicWorldPointLightID(record->GetDynamicID());
            shared_ptr<LightSource> light = square->GetPointLight(worldID);
            if (light != nullptr) {
                // The first square to list a dynamic light makes it under its own node, and a
                // moving light can change its source square. So the source square, when it
                // updates, takes the node over from whatever parent it has; the other squares
                // leave it in place.
                const bool ownSquare = uint32_t(record->GetSourceMapSquareX()) == m_mapSquareX &&
                                       uint32_t(record->GetSourceMapSquareZ()) == m_mapSquareZ;
                if (ownSquare && light->GetNode()->GetParent() != square->GetNode()) {
                    light->GetNode()->Detach();
                    square->GetNode()->AddChild(light->GetNode());
                }
            } else {
                light = MakeLightSource(*square, config, record, worldID);
                if (light == nullptr) continue;
            }
            // Done for reused lights too, since their record may have moved since the last update.
            light->SetTranslation(light->GetLocalPosition());
            light->RecalculateAABB();
            m_lightSourcesDynamic.push_back(light);
        }
    }
    if (!wasEmpty || !m_lightSourcesDynamic.empty()) m_gridRebuildRequest = true;
}

// Uses two positions: the world position for the validity tests, and the position inside the
// light's source square for finding tiles. Nothing is written to the grid before both tests pass,
// so a refused light leaves no trace in it.
bool MapSquarePointLights::WriteLight(LightGridData& data, const LightSource& light, uint32_t index, bool local) {
    const graphics::PointLight point = light.GetPointLight();
    const math::Vector3T<float>& world = point.GetPosition();
    math::Vector3T<float> p = light.GetLocalPosition();
    if (local) p = p - m_localOrigin;
    // For the log only; a light far off the map must not overflow the cast.
    auto tileOf = [](float fine) {
        return int(std::clamp((double(fine) + 64.0) / 128.0, double(INT32_MIN), double(INT32_MAX)));
    };
    // These tiles are rounded to the nearest and differ from those marked below, which are rounded
    // down: x = 100 gives 1 here but 0 for cx.
    const int tileX = tileOf(p.x), tileZ = tileOf(p.z);
    // Moving lights can be taken off the map or shrunk to nothing; such a
    // light has no tiles to mark, so it is left out rather than trusted.
    const float coords[3] = {world.x, world.y, world.z};
    const char names[3] = {'X', 'Y', 'Z'};
    for (int i = 0; i < 3; ++i) {
        if (coords[i] < 0.0f) {
            SCENE_WARN("Found light with invalid position %c (%f) at %u,%u,%d,%d", names[i], double(coords[i]),
                       m_mapSquareX, m_mapSquareZ, tileX, tileZ);
            return false;
        }
    }
    // Written as a negated comparison so that a NaN radius is refused as well.
    if (!(point.GetRadius() > 0.0f)) {
        SCENE_WARN("Found light with invalid radius (%f) at %u,%u,%d,%d", double(point.GetRadius()), m_mapSquareX,
                   m_mapSquareZ, tileX, tileZ);
        return false;
    }

    uint8_t (*mask)[LightGridData::MASK_COLUMNS] = InfluenceScratchMask();
    const int rows = BuildInfluenceMask(light.GetInfluenceRanges(), mask);
    const int h = rows / 2;
    const int cx = FloorDivTiles(int(p.x), kGridFinePerTile), cz = FloorDivTiles(int(p.z), kGridFinePerTile);
    int minX = cx - h, maxX = cx + h, minZ = cz - h, maxZ = cz + h;
    // A remote or dynamic light's position counts from its source square, so its tile box is moved
    // into this square's tiles. With the source one square east the shift is +kGridTiles: a box
    // from -1 to 3 there becomes kGridTiles - 1 to kGridTiles + 3 here, and after clipping only
    // the last column is left. A dynamic light whose source is this square shifts by 0.
    if (!local) {
        const StaticPointLight& record = *light.GetConfigurationSource();
        const int shiftX = (record.GetSourceMapSquareX() - int(m_mapSquareX)) * kGridTiles;
        const int shiftZ = (record.GetSourceMapSquareZ() - int(m_mapSquareZ)) * kGridTiles;
        minX += shiftX;
        maxX += shiftX;
        minZ += shiftZ;
        maxZ += shiftZ;
    }
    // Clips the box to the square. The distance from the unclipped corner, passed on as xLo - minX
    // and zLo - minZ, says where in the mask the visible part begins: a box starting at -2 is read
    // from mask column 2.
    const int xLo = std::max(minX, 0), xHi = std::min(maxX, kGridTiles - 1);
    const int zLo = std::max(minZ, 0), zHi = std::min(maxZ, kGridTiles - 1);
    if (rows > 0 && xLo <= xHi && zLo <= zHi) {
        data.ApplyLightIDToTextureData(index, std::max(light.GetLevelMin(), 0), std::min(light.GetLevelMax(), kHighestLightLevel), zLo,
                                       zHi, xLo, xHi, zLo - minZ, xLo - minX, mask);
    }
    const graphics::PointLightSM* slot = light.GetPointLightSM();
    // Written even when no tile was marked, so a light that passed the tests has its data at its
    // index.
    data.ApplyLightDataToTextureData(point, index, slot != nullptr ? slot->GetID() : LightGridData::NO_SHADOW_MAP);
    return true;
}

void MapSquarePointLights::RebuildPointLightGridTexture(uint32_t tick) {
    if (tick == m_lastGridRebuildTick) return;
    m_lastGridRebuildTick = tick;
    // Each rebuild fills a new grid, so whoever still shares the previous one does not see it
    // change.
    shared_ptr<LightGridData> data = make_shared<LightGridData>();

    const size_t total = m_lightSourcesLocal.size() + m_lightSourcesRemote.size() + m_lightSourcesDynamic.size();
    if (total > MAX_LIGHTS) {
        SCENE_WARN("Map square %u,%u has too many point lights (%d) for the point light indices effect (max %u), "
                   "skipping %d extra lights",
                   m_mapSquareX, m_mapSquareZ, int(total), MAX_LIGHTS, int(total - MAX_LIGHTS));
    }
    // Indices start at 1 and run on through the lists: three local, two remote and one dynamic
    // light take 1 to 3, 4 to 5 and 6. When there are too many, the dynamic lights at the end are
    // the first to go without.
    uint32_t index = 1;
    for (const LightList* list : {&m_lightSourcesLocal, &m_lightSourcesRemote, &m_lightSourcesDynamic}) {
        const bool local = list == &m_lightSourcesLocal;
        for (const shared_ptr<LightSource>& light : *list) {
            // Leaves only the inner loop; the index stays past the limit, so the remaining lists
            // stop at their first light.
            if (index > MAX_LIGHTS) break;
            // A light left out keeps its index, so each light's intensity
            // stays at its own place in the list the effect reads.
            WriteLight(*data, *light, index, local);
            ++index;
        }
    }
    // Kept whether or not there is a texture, so the grid can be read without a device.
    m_gridData = data;
    if (m_pointLightTexture.GetTexture() != nullptr) m_pointLightTexture.UpdateTexture(data);
}

void MapSquarePointLights::MainDraw() { UpdateEffect(); }

// Entry i of the intensities belongs to grid index i + 1, so the lists must still be those of the
// last rebuild. A list changed since then fits the grid again only after the next MainLogic has
// rebuilt it. Sending intensities on each draw lets flicker show without writing a new grid.
void MapSquarePointLights::UpdateEffect() {
    const shared_ptr<graphics::PointLightIndicesEffect>& effect = m_pointLightTexture.GetEffect();
    if (effect == nullptr) return;
    m_pointLightIntensities.resize(m_lightSourcesLocal.size() + m_lightSourcesRemote.size() +
                                   m_lightSourcesDynamic.size());
    TVK_ASSERT_MSG(m_pointLightIntensities.size() ==
                       m_lightSourcesLocal.size() + m_lightSourcesRemote.size() + m_lightSourcesDynamic.size(),
                   "m_pointLightIntensities.size() == m_lightSourcesLocal.size() + m_lightSourcesRemote.size() + "
                   "m_lightSourcesDynamic.size()");
    size_t i = 0;
    for (const LightList* list : {&m_lightSourcesLocal, &m_lightSourcesRemote, &m_lightSourcesDynamic}) {
        for (const shared_ptr<LightSource>& light : *list) {
            TVK_ASSERT_MSG(light != nullptr, "light");
            // A null entry still takes its place with intensity 0, so that the lights after it do
            // not move up.
            m_pointLightIntensities[i++] = light != nullptr ? light->GetCurrentIntensity() : 0.0f;
        }
    }
    effect->SetPointLightIntensities(m_pointLightIntensities);
}

}  // namespace tvk::game
