// A map square of the version-7 world: its compact position, its zone
// comparisons and its answers before it has ground; then the run fixture's
// village squares, served by the test world's newer store and built pass by
// pass on the real builder's workers: container grids with and without
// composite data, the wait for water, a rebuilt terrain answering from the
// old one, and a coarse square that keeps no locations.
#include "game/marrow5/engineworld/world/map_square.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/marrow5/assetbuilder/tests/engine_builder_fixture.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/testsupport/scene_nodes.h"
#include "game/marrow5/engineworld/testsupport/village_world_fixture.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/scenegraph/graph_node.h"

namespace tvk::game {
namespace {

// A composite of one level whose zones copy the square's own zones.
shared_ptr<ClientCompositeData> SelfComposite(int x = SQUARE_X, int z = SQUARE_Z) {
    shared_ptr<ClientCompositeData> data = ClientCompositeData::Pool::MakeShared();
    data->m_zones.resize(1);
    const int32_t source = data->AddSource(uint32_t(x), uint32_t(z));
    for (int r = 1; r <= 8; ++r) {
        for (int c = 1; c <= 8; ++c) {
            ClientCompositeZone& zone = data->m_zones[0][size_t(r)][size_t(c)];
            zone.level = 0;
            zone.zoneX = x * 8 + r - 1;
            zone.zoneZ = z * 8 + c - 1;
            zone.sourceMapSquare = source;
        }
    }
    return data;
}

using MapSquareNodeTest = GraphNodePoolTest;

TEST(MapSquarePosTest, OrdersByXThenZAndRefusesAPositionPastAByte) {
    using Pos = MapSquare::MapSquarePos;
    EXPECT_TRUE(Pos(3, 9) < Pos(4, 0));
    EXPECT_FALSE(Pos(4, 0) < Pos(3, 9));
    EXPECT_TRUE(Pos(4, 0) < Pos(4, 1));
    EXPECT_EQ(Pos(255, 255), Pos(255, 255));
    EXPECT_NE(Pos(1, 2), Pos(2, 1));
    EXPECT_DEATH(Pos(256, 0), "x <= std::numeric_limits<decltype\\(m_mapSquareX\\)>::max\\(\\)");
    EXPECT_DEATH(Pos(0, 256), "z <= std::numeric_limits<decltype\\(m_mapSquareZ\\)>::max\\(\\)");
}

TEST(MapSquareZonesTest, ZonesCompareByWhatTheyShowAndByBoundsAlike) {
    const shared_ptr<ClientCompositeData> self = SelfComposite();
    shared_ptr<ClientCompositeData> turned = SelfComposite();
    turned->m_zones[0][3][4].rotation = 1;
    shared_ptr<ClientCompositeData> emptied = SelfComposite();
    emptied->m_zones[0][5][5] = ClientCompositeZone();
    shared_ptr<ClientCompositeData> otherSource = SelfComposite();
    otherSource->m_zones[0][2][2].sourceMapSquare = 7;  // book-keeping only
    const shared_ptr<ClientCompositeData> none;
    struct Case {
        const char* what;
        const shared_ptr<ClientCompositeData>& a;
        const shared_ptr<ClientCompositeData>& b;
        int level, x, z;
        bool equal;
    };
    const Case cases[] = {
        {"same zone", self, turned, 0, 1, 1, true},
        {"turned zone", self, turned, 0, 3, 4, false},
        {"valid against emptied", self, emptied, 0, 5, 5, false},
        {"both empty ring zones", self, emptied, 0, 0, 0, true},
        {"source index differs", self, otherSource, 0, 2, 2, true},
        {"level beyond both", self, turned, 2, 1, 1, true},
        {"level beyond one", self, none, 0, 1, 1, false},
        {"zone past the ring", self, turned, 0, 10, 3, true},
    };
    for (const Case& c : cases) EXPECT_EQ(MapSquare::ZoneLevelsEqual(c.a, c.b, c.level, c.x, c.z), c.equal) << c.what;
}

TEST_F(MapSquareNodeTest, ANewSquareIsUnbuiltAndAnswersItsFallbacks) {
    const shared_ptr<World> world = make_shared<World>();
    MapSquare square(graphics::GraphNode::Create(), world, nullptr, SQUARE_X, SQUARE_Z, nullptr);
    EXPECT_EQ(square.GetEntityType(), ENTITY_TYPE_MAPSQUARE);
    EXPECT_EQ(square.GetLevel(), -1);
    EXPECT_EQ(square.GetCurrentLOD(), LOD_LEVEL_NONE_UNLOADED);
    EXPECT_FALSE(square.IsVisibleEntity());
    EXPECT_EQ(square.GetAABB().GetMax().x, 8192.0f);
    EXPECT_EQ(square.GetAABB().GetMax().z, 8192.0f);
    EXPECT_EQ(square.GetMapSquarePosition(), MapSquare::MapSquarePos(SQUARE_X, SQUARE_Z));

    int height = 123;
    EXPECT_EQ(square.GetTileHeight(height, 0, 10, 10, false, HEIGHT_OFFSET_NONE), &DataStatus::NOTLOADED);
    EXPECT_EQ(height, -1);
    height = 123;
    EXPECT_EQ(square.GetFineHeight(height, 0, 640, 640, false), &DataStatus::NOTLOADED);
    EXPECT_EQ(height, -1);
    EXPECT_EQ(square.GetFineWaterDepth(0, 640, 640), -1);
    EXPECT_EQ(square.GetTileLink(0, 1, 1), 0);
    EXPECT_EQ(square.GetRemoveRoofID(0, 1, 1), 0);
    EXPECT_EQ(square.GetUnderworldData(1, 1), 0);
    EXPECT_EQ(square.GetHeightMap(0), nullptr);
    EXPECT_EQ(square.GetWaterHeights(), nullptr);
    EXPECT_EQ(&square.GetWaterPatches(), &MapSquare::NullWaterPatchList());
    EXPECT_FALSE(square.AddLocationHeightOffset(0, 1, 1, 1, 1, 10, 10));
    EXPECT_FALSE(square.RemoveLocationHeightOffset(0, 1, 1, 1, 1, 10, 10));
    EXPECT_EQ(square.GetLocationContainer(20, 5), nullptr);
    EXPECT_TRUE(square.GetLocationContainers().empty());
    EXPECT_FALSE(square.GetStaticPointLightsLoaded());
    square.SetIsPartialMapBuild(true);
    EXPECT_TRUE(square.GetStaticPointLightsLoaded());
}

TEST_F(MapSquareNodeTest, RebuildAreaRefusesReversedBoundsAndZoneMapSameNeedsRegionData) {
    MapSquare plain(graphics::GraphNode::Create(), nullptr, nullptr, SQUARE_X, SQUARE_Z, nullptr);
    EXPECT_DEATH(plain.RebuildArea(10, 0, 9, 5), "Min and max coords reversed");
    EXPECT_DEATH(plain.ZoneMapSame(SelfComposite()), "ZoneMapSame: map square has no region data to compare to.");
    MapSquare composite(graphics::GraphNode::Create(), nullptr, nullptr, SQUARE_X, SQUARE_Z, SelfComposite());
    EXPECT_DEATH(composite.ZoneMapSame(nullptr), "ZoneMapSame: no new region data supplied");
    EXPECT_TRUE(composite.ZoneMapSame(SelfComposite()));
    shared_ptr<ClientCompositeData> turned = SelfComposite();
    turned->m_zones[0][8][8].rotation = 2;
    EXPECT_FALSE(composite.ZoneMapSame(turned));
}

TEST_F(MapSquareNodeTest, IrradianceBlendsFromItsValueNowAndSkipsToTheTarget) {
    MapSquare square(graphics::GraphNode::Create(), nullptr, nullptr, SQUARE_X, SQUARE_Z, nullptr);
    const graphics::IrradianceSHCoefConsts start = square.GetIrradianceSHConsts();
    graphics::IrradianceSHCoefConsts target = start;
    target.m_rows[0].x = start.m_rows[0].x + 1.0f;
    // The frame clock stands still between frames: a blend just started
    // still shows its start.
    square.SetIrradianceSHConsts(target, 750);
    EXPECT_FLOAT_EQ(square.GetIrradianceSHConsts().m_rows[0].x, start.m_rows[0].x);
    square.SkipIrradianceSHConstTransition();
    EXPECT_FLOAT_EQ(square.GetIrradianceSHConsts().m_rows[0].x, target.m_rows[0].x);
    square.SetDefaultIrradianceSHConsts();
    EXPECT_FLOAT_EQ(square.GetIrradianceSHConsts().m_rows[0].x, start.m_rows[0].x);
    square.SetIrradianceSHConsts(target, 0);
    EXPECT_FLOAT_EQ(square.GetIrradianceSHConsts().m_rows[0].x, target.m_rows[0].x);
}

TEST_F(VillageMapSquareTest, APlainSquareBuildsFourByFourContainersOfSixteenTiles) {
    ASSERT_NO_FATAL_FAILURE(Start());
    shared_ptr<MapSquare> square = Square();
    square->SetTargetLOD(LOD_LEVEL_MAX);
    ASSERT_EQ(BuildUntilComplete(*square, Centre()), MapSquare::BUILD_COMPLETE);
    EXPECT_EQ(square->GetCurrentLOD(), LOD_LEVEL_MAX);
    EXPECT_TRUE(square->GetEnvironmentLoader()->IsLoaded());
    EXPECT_TRUE(square->GetStaticPointLightsLoaded());
    EXPECT_EQ(square->GetLocations().size(), 3u);
    // What the barrel's and the crate's containers built is in the scene.
    const auto builtSomething = [](const LocationContainer& c) {
        if (!c.GetStaticUncombinableLocations().empty()) return true;
        for (int lod = 0; lod < LocationContainer::BUILT_LOD_LEVELS; ++lod)
            if (!c.GetLODContainer(lod).m_combinedLocations.empty()) return true;
        return false;
    };
    const MapSquare::ContainerGrid& grid = square->GetLocationContainers();
    ASSERT_EQ(grid.size(), 4u);
    for (const auto& row : grid) {
        ASSERT_EQ(row.size(), 4u);
        for (const auto& container : row) {
            ASSERT_NE(container, nullptr);
            EXPECT_EQ(container->GetGridSizeX(), 15);  // 16 tiles, ends inclusive
            EXPECT_TRUE(container->IsAtTargetLOD());
        }
    }
    // Each container and the terrain ride their own nodes, so walks over the
    // square's subtree reach them.
    for (const auto& row : grid) {
        for (const auto& container : row) {
            EXPECT_EQ(container->GetNode()->GetEntity(), container.get());
            EXPECT_EQ(container->GetNode()->GetParent(), square->GetNode());
        }
    }
    ASSERT_NE(square->GetTerrain(), nullptr);
    EXPECT_EQ(square->GetTerrain()->GetNode()->GetEntity(), square->GetTerrain());
    EXPECT_EQ(square->GetLocationContainer(20, 5).get(), grid[1][0].get());
    EXPECT_TRUE(builtSomething(*grid[1][0]));
    EXPECT_TRUE(builtSomething(*grid[2][2]));
    EXPECT_FALSE(builtSomething(*grid[3][0]));
    EXPECT_EQ(grid[1][0]->GetMinGridX(), 16);
    EXPECT_EQ(grid[1][0]->GetNode()->GetTranslation().x, 16.0f * 128.0f);
    EXPECT_EQ(square->GetLocationContainer(63, 63).get(), grid[3][3].get());
    EXPECT_EQ(square->GetLocationContainer(64, 0), nullptr);
    EXPECT_TRUE(square->IsPrioritySquare());
    EXPECT_TRUE(square->HasBuiltPriorityZones());

    // The ground is the terrain's, which the fixture's village has.
    int height = 0;
    int fromTerrain = 1;
    ASSERT_NE(square->GetTerrain(), nullptr);
    EXPECT_EQ(square->GetTileHeight(height, 0, 30, 30, false, HEIGHT_OFFSET_NONE), &DataStatus::READY);
    square->GetTerrain()->GetTileHeight(fromTerrain, 0, 30, 30, false, HEIGHT_OFFSET_NONE);
    EXPECT_EQ(height, fromTerrain);
    EXPECT_TRUE(square->AddLocationHeightOffset(0, 30, 30, 1, 1, 40, 0));
    EXPECT_EQ(square->GetTerrain()->GetLocationHeightOffset(0, 30, 30, HEIGHT_OFFSET_GROUND_DECOR), 40);

    square->Destruct();
    EXPECT_EQ(square->GetCurrentLOD(), LOD_LEVEL_NONE_UNLOADED);
    EXPECT_EQ(square->GetTerrain(), nullptr);
    EXPECT_TRUE(square->GetLocationContainers().empty());
    EXPECT_EQ(square->GetWorld(), nullptr);
}

// A container wanted at the finest level is high priority only in a
// square of the world that prioritised it so; an empty container's build
// is done at once and its progress is whole when the world loads neither
// textures nor shaders.
TEST_F(VillageMapSquareTest, FinestContainersOfAPrioritySquareInTheWorldAreHighPriority) {
    ASSERT_NO_FATAL_FAILURE(Start());
    shared_ptr<MapSquare> square = Square();
    square->SetTargetLOD(LOD_LEVEL_MAX);
    ASSERT_EQ(BuildUntilComplete(*square, Centre()), MapSquare::BUILD_COMPLETE);
    ASSERT_TRUE(square->IsPrioritySquare());
    LocationContainer& barrels = *square->GetLocationContainer(20, 5);
    LocationContainer& empty = *square->GetLocationContainer(63, 0);
    EXPECT_FALSE(barrels.IsHighPriority()) << "the square is not in the world's grid";
    MapSquareStatusGrid& grid = m_gameWorld->GetMapSquares();
    grid.Resize(SQUARE_X, SQUARE_X, SQUARE_Z, SQUARE_Z);
    grid.At(SQUARE_X, SQUARE_Z).mapSquare = square;
    grid.At(SQUARE_X, SQUARE_Z).status = &DataStatus::READY;
    EXPECT_TRUE(barrels.IsHighPriority());
    barrels.SetTargetLOD(LOD_LEVEL_MED);
    EXPECT_FALSE(barrels.IsHighPriority()) << "wanted coarser";
    barrels.SetTargetLOD(LOD_LEVEL_MAX);

    EXPECT_EQ(empty.GetLoadProgress(), 1.0f);
    // The combined build of the barrel's zone told the world its tiles.
    const std::vector<CoordGridSize>& zones = m_gameWorld->GetBuiltZones();
    EXPECT_NE(std::find_if(zones.begin(), zones.end(),
                           [](const CoordGridSize& z) {
                               return z.coord == CoordGrid(0, SQUARE_X, SQUARE_Z, 16, 0) && z.sizeX == 15 &&
                                      z.sizeZ == 15;
                           }),
              zones.end());
    grid.At(SQUARE_X, SQUARE_Z).mapSquare.reset();
}

// The world drives real squares: the village's four squares around their
// shared corner build to progress 100, a rebuilt area takes back only the
// squares it covers, and a cleared world builds them again.
// Built from nothing the progress never goes back: a square that
// finished stays finished while its neighbours still build.
TEST_F(VillageMapSquareTest, AWorldBuildsTheVillagesFourSquaresToProgress100) {
    ASSERT_NO_FATAL_FAILURE(Start());
    shared_ptr<World> world = VillageWorld();
    const math::Vector3T<float> corner = VillageCorner();
    EntityLoadMetrics metrics;
    metrics.set(2);  // location containers count
    unsigned tick = 0;
    int progress = -1;
    // From nothing the progress only climbs. A rebuilt area may dip: its
    // containers still count their old levels until each starts again.
    auto buildUntilReady = [&](bool climbsOnly) {
        int highest = 0;
        int passes = 0;
        const bool reached = Serve([&] {
            progress = world->Build(++tick, corner, metrics, 0);
            if (climbsOnly) {
                EXPECT_GE(progress, highest) << "pass " << passes;
            }
            highest = std::max(highest, progress);
            ++passes;
            return progress == 100;
        });
        // A progress of 100 in the first pass would test nothing of the climb.
        EXPECT_GT(passes, 1);
        return reached;
    };
    ASSERT_TRUE(buildUntilReady(true)) << progress;
    EXPECT_EQ(world->GetTargetMapSquares().size(), 4u);
    EXPECT_EQ(world->GetNumMapSquaresLoaded(0), 4);
    EXPECT_TRUE(world->IsTerrainBuilt());
    EXPECT_TRUE(world->HaveAllMapSquaresFinishedHighPriorityZones());
    world->OnAllMapSquares([&](MapSquare& square) {
        EXPECT_EQ(world->GetMapSquareStatus(square.GetMapSquareX(), square.GetMapSquareZ()), &DataStatus::READY);
        EXPECT_FALSE(square.GetLocationContainers().empty());
    });
    // The stored light at the house door is in the world's table, the one
    // its square and the neighbours it reaches share.
    size_t localLights = 0;
    world->OnAllMapSquares([&](MapSquare& square) {
        for (const shared_ptr<LightSource>& light : square.GetMapSquarePointLights().GetLightSourcesLocal()) {
            ++localLights;
            EXPECT_EQ(world->GetPointLight(light->GetWorldPointLightID()), light);
        }
    });
    EXPECT_EQ(localLights, 1u);
    EXPECT_EQ(world->GetPointLightCount(), 1u);
    // The height map reads the squares the world built.
    int height = 0;
    EXPECT_EQ(world->GetMapSquareEntity(SQUARE_X, SQUARE_Z)->GetFineHeight(height, 0, 100, 100, false),
              &DataStatus::READY);

    // Tiles of the squares at x 49 and 50, z 50 only.
    world->RebuildArea(SQUARE_X * 64 - 4, SQUARE_Z * 64, SQUARE_X * 64 + 1, SQUARE_Z * 64 + 2);
    std::vector<std::pair<int32_t, int32_t>> rebuilt;
    world->OnAllMapSquares([&](MapSquare& square) {
        if (!square.IsAtTargetLOD()) rebuilt.emplace_back(square.GetMapSquareX(), square.GetMapSquareZ());
    });
    EXPECT_EQ(rebuilt, (std::vector<std::pair<int32_t, int32_t>>{{SQUARE_X - 1, SQUARE_Z}, {SQUARE_X, SQUARE_Z}}));
    ASSERT_TRUE(buildUntilReady(false)) << progress;

    world->Clear();
    EXPECT_EQ(&world->GetMapSquare(SQUARE_X, SQUARE_Z), &MapSquare::NullMapSquare);
    world->Reset();
    ASSERT_TRUE(buildUntilReady(true)) << progress;
    EXPECT_EQ(world->GetNumMapSquaresLoaded(0), 4);
    world->Clear();
}

// Built zones stay from pass to pass until the world is cleared. A pass
// asks only about the zones it adds itself: the earlier passes' zones must
// not make a container that finishes now count as unbuilt.
TEST_F(VillageMapSquareTest, BuiltZonesAccumulateUntilTheWorldIsCleared) {
    ASSERT_NO_FATAL_FAILURE(Start());
    shared_ptr<World> world = VillageWorld();
    const math::Vector3T<float> corner = VillageCorner();
    EntityLoadMetrics metrics;
    metrics.set(2);
    unsigned tick = 0;
    const auto same = [](const CoordGridSize& a, const CoordGridSize& b) {
        return a.coord == b.coord && a.sizeX == b.sizeX && a.sizeZ == b.sizeZ;
    };
    std::vector<CoordGridSize> earlier;
    bool lostAZone = false;
    bool addedWithoutTelling = false;
    const auto buildTo100 = [&] {
        return Serve([&] {
            const int progress = world->Build(++tick, corner, metrics, 0);
            const std::vector<CoordGridSize>& zones = world->GetBuiltZones();
            if (zones.size() < earlier.size() || !std::equal(earlier.begin(), earlier.end(), zones.begin(), same)) {
                lostAZone = true;
            }
            if (zones.size() > earlier.size() && !world->HasBuiltZones()) addedWithoutTelling = true;
            if (zones.size() == earlier.size() && world->HasBuiltZones()) addedWithoutTelling = true;
            earlier = zones;
            return progress == 100;
        });
    };
    ASSERT_TRUE(buildTo100());
    EXPECT_FALSE(lostAZone);
    EXPECT_FALSE(addedWithoutTelling) << "HasBuiltZones answers for the pass's own zones";
    const size_t built = world->GetBuiltZones().size();
    ASSERT_GT(built, 0u);
    // The barrel's container on level 0, in world tiles.
    EXPECT_TRUE(std::any_of(earlier.begin(), earlier.end(), [&](const CoordGridSize& z) {
        return same(z, CoordGridSize{CoordGrid(0, SQUARE_X, SQUARE_Z, 16, 0), 15, 15});
    }));

    // A pass with nothing to start keeps the list and reports none of its own.
    EXPECT_EQ(world->Build(++tick, corner, metrics, 0), 100);
    EXPECT_FALSE(world->HasBuiltZones());
    EXPECT_EQ(world->GetBuiltZones().size(), built);

    // Rebuilt containers start again beside the earlier zones, and their
    // squares still complete.
    world->RebuildArea(SQUARE_X * 64, SQUARE_Z * 64, SQUARE_X * 64 + 63, SQUARE_Z * 64 + 63);
    ASSERT_TRUE(buildTo100());
    EXPECT_FALSE(lostAZone);
    EXPECT_FALSE(addedWithoutTelling);
    EXPECT_GT(world->GetBuiltZones().size(), built);

    world->Clear();
    EXPECT_TRUE(world->GetBuiltZones().empty());
    EXPECT_FALSE(world->HasBuiltZones());
    world->Reset();
    earlier.clear();
    ASSERT_TRUE(buildTo100());
    EXPECT_EQ(world->GetBuiltZones().size(), built);
    world->Clear();
}

TEST_F(VillageMapSquareTest, CompositeDataGivesEightByEightContainersAndTheEdgeMaskNarrowsTheWindow) {
    ASSERT_NO_FATAL_FAILURE(Start());
    shared_ptr<MapSquare> square = Square(SelfComposite());
    square->SetTargetLOD(LOD_LEVEL_MAX);
    const int edgeMask = MapSquare::EDGE_LAST_COLUMN | MapSquare::EDGE_FIRST_ROW;
    ASSERT_EQ(BuildUntilComplete(*square, Centre(), edgeMask), MapSquare::BUILD_COMPLETE);
    const MapSquare::ContainerGrid& grid = square->GetLocationContainers();
    ASSERT_EQ(grid.size(), 8u);
    for (const auto& row : grid) ASSERT_EQ(row.size(), 8u);
    EXPECT_EQ(grid[0][0]->GetGridSizeX(), 7);  // 8 tiles
    EXPECT_EQ(square->GetLocationContainer(20, 5).get(), grid[2][0].get());
    EXPECT_EQ(square->GetWindowFirstRow(), 1);
    EXPECT_EQ(square->GetWindowRowEnd(), 8);
    EXPECT_EQ(square->GetWindowFirstColumn(), 0);
    EXPECT_EQ(square->GetWindowColumnEnd(), 7);
    // Left out by the mask: never given a target, never started.
    EXPECT_FALSE(grid[0][3]->HasStartedBuild());
    EXPECT_FALSE(grid[4][7]->HasStartedBuild());
    EXPECT_TRUE(grid[4][3]->HasStartedBuild());

    // A region change that turns one zone drops only its container.
    shared_ptr<ClientCompositeData> turned = SelfComposite();
    turned->m_zones[0][3][5].rotation = 1;  // container (2, 4)
    EXPECT_FALSE(square->ZoneMapSame(turned));
    square->RebuildRegion(turned, false);
    EXPECT_EQ(grid[2][4], nullptr);
    EXPECT_NE(grid[2][3], nullptr);
    EXPECT_EQ(square->GetCurrentLOD(), LOD_LEVEL_NONE_UNLOADED);
    // The replaced terrain answers until the new one is built.
    int height = 0;
    EXPECT_EQ(square->GetTileHeight(height, 0, 10, 10, false, HEIGHT_OFFSET_NONE), &DataStatus::READY);
    ASSERT_EQ(BuildUntilComplete(*square, Centre(), edgeMask), MapSquare::BUILD_COMPLETE);
    EXPECT_NE(grid[2][4], nullptr);
}

// The world's side of a build: whether every priority square has its
// finest containers, and the zones the squares report started.
class RecordingServices final : public MapSquareBuildServices {
public:
    RecordingServices() { m_settings.SetLowestUsableLOD(LOD_LEVEL_MIN); }
    bool HaveAllMapSquaresFinishedHighPriorityZones() const override { return m_finished; }
    void AddBuiltZone(LocationContainer* container) override { m_zones.push_back(container); }
    bool HasBuiltZones() const override { return false; }
    const LODSettings& GetLODSettings() const override { return m_settings; }
    bool Recorded(const LocationContainer* c) const { return std::find(m_zones.begin(), m_zones.end(), c) != m_zones.end(); }

    bool m_finished = false;
    std::vector<LocationContainer*> m_zones;
    LODSettings m_settings;
};

TEST_F(VillageMapSquareTest, CoarserContainersWaitUntilEveryPrioritySquareHasItsFinestOnes) {
    ASSERT_NO_FATAL_FAILURE(Start());
    RecordingServices services;
    shared_ptr<MapSquare> square = Square();
    square->SetBuildServices(&services);
    square->SetTargetLOD(LOD_LEVEL_MAX);
    // From the square's corner (0, 0) the near containers are at level 0,
    // (2, 2) at 1 and (3, 3) at 2.
    const math::Vector3T<float> corner(float(SQUARE_X) * MapSquare::FINE_SIDE, 0.0f,
                                       float(SQUARE_Z) * MapSquare::FINE_SIDE);
    int result = -1;
    ASSERT_TRUE(Serve([&] {
        result = Pass(*square, corner);
        return square->HasBuiltPriorityZones();
    }));
    EXPECT_NE(result, MapSquare::BUILD_COMPLETE);
    const MapSquare::ContainerGrid& grid = square->GetLocationContainers();
    ASSERT_EQ(grid.size(), 4u);
    EXPECT_TRUE(square->IsPrioritySquare());
    EXPECT_EQ(grid[0][0]->GetTargetLOD(), LOD_LEVEL_MAX);
    EXPECT_EQ(grid[2][2]->GetTargetLOD(), LOD_LEVEL_HIGH);
    EXPECT_EQ(grid[3][3]->GetTargetLOD(), LOD_LEVEL_MED);
    EXPECT_TRUE(grid[0][0]->IsAtTargetLOD());
    EXPECT_TRUE(services.Recorded(grid[0][0].get()));
    EXPECT_FALSE(grid[3][3]->HasStartedBuild());
    EXPECT_FALSE(services.Recorded(grid[3][3].get()));
    EXPECT_EQ(Pass(*square, corner), MapSquare::BUILD_NOT_AT_TARGET);

    services.m_finished = true;
    ASSERT_EQ(BuildUntilComplete(*square, corner), MapSquare::BUILD_COMPLETE);
    EXPECT_TRUE(grid[3][3]->IsAtTargetLOD());
    EXPECT_TRUE(services.Recorded(grid[3][3].get()));

    // Another square turning out a priority square later holds back only
    // containers still to build: this finished square stays complete.
    services.m_finished = false;
    EXPECT_EQ(Pass(*square, corner), MapSquare::BUILD_COMPLETE);
    EXPECT_TRUE(square->IsAtTargetLOD());
}

TEST_F(VillageMapSquareTest, BuildWaitsForTheWaterEvenWithEverythingElseIn) {
    ASSERT_NO_FATAL_FAILURE(Start(true));
    shared_ptr<MapSquare> square = Square();
    square->SetTargetLOD(LOD_LEVEL_MAX);
    int passes = 0;
    Serve([&] {
        EXPECT_EQ(Pass(*square, Centre()), MapSquare::BUILD_WAITING_FOR_WATER);
        return ++passes == 30;
    });
    EXPECT_EQ(passes, 30);
    EXPECT_TRUE(square->GetEnvironmentLoader()->IsLoaded());
    EXPECT_EQ(square->GetTerrain(), nullptr);
    EXPECT_TRUE(square->GetLocationContainers().empty());
    EXPECT_EQ(square->GetCurrentLOD(), LOD_LEVEL_NONE_UNLOADED);
}

TEST_F(VillageMapSquareTest, ARebuiltTerrainAnswersFromTheOldUntilTheNewIsBuilt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    shared_ptr<MapSquare> square = Square();
    square->SetTargetLOD(LOD_LEVEL_MAX);
    ASSERT_EQ(BuildUntilComplete(*square, Centre()), MapSquare::BUILD_COMPLETE);
    int before = 0;
    ASSERT_EQ(square->GetTileHeight(before, 0, 31, 37, false, HEIGHT_OFFSET_NONE), &DataStatus::READY);
    ASSERT_TRUE(square->AddLocationHeightOffset(0, 31, 37, 1, 1, 25, 0));
    const Terrain* old = square->GetTerrain();

    square->RebuildTerrain();
    EXPECT_EQ(square->GetCurrentLOD(), LOD_LEVEL_NONE_UNLOADED);
    EXPECT_EQ(square->GetTerrain(), nullptr);
    int during = 0;
    EXPECT_EQ(square->GetTileHeight(during, 0, 31, 37, false, HEIGHT_OFFSET_NONE), &DataStatus::READY);
    EXPECT_EQ(during, before);

    ASSERT_EQ(BuildUntilComplete(*square, Centre()), MapSquare::BUILD_COMPLETE);
    ASSERT_NE(square->GetTerrain(), nullptr);
    EXPECT_NE(square->GetTerrain(), old);
    EXPECT_FALSE(square->GetTerrain()->IsFadingIn());  // a replacement shows at once
    EXPECT_EQ(square->GetTerrain()->GetLocationHeightOffset(0, 31, 37, HEIGHT_OFFSET_GROUND_DECOR), 25);
    int after = 0;
    EXPECT_EQ(square->GetTileHeight(after, 0, 31, 37, false, HEIGHT_OFFSET_NONE), &DataStatus::READY);
    EXPECT_EQ(after, before);

    // At its target again, a pass that finds a part unfinished drops the
    // square one level and says so.
    square->RebuildArea(SQUARE_X * 64, SQUARE_Z * 64, SQUARE_X * 64 + 3, SQUARE_Z * 64 + 3);
    EXPECT_EQ(square->GetLocationContainers()[0][0], nullptr);
    EXPECT_NE(square->GetLocationContainers()[1][0], nullptr);
    ASSERT_EQ(BuildUntilComplete(*square, Centre()), MapSquare::BUILD_COMPLETE);
    square->RecheckLocationContainers();
    square->GetLocationContainers()[1][0]->Destruct();  // the barrel's: its build takes a job
    EXPECT_EQ(Pass(*square, Centre()), MapSquare::BUILD_IN_PROGRESS);
    EXPECT_EQ(square->GetCurrentLOD(), LOD_LEVEL_HIGH);
}

TEST_F(VillageMapSquareTest, ACoarseSquareKeepsNoLocationsAndAPartialBuildStopsAtTheTerrain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    shared_ptr<MapSquare> coarse = Square();
    coarse->SetTargetLOD(LOD_LEVEL_MAX);
    ASSERT_EQ(BuildUntilComplete(*coarse, Centre()), MapSquare::BUILD_COMPLETE);
    ASSERT_FALSE(coarse->GetLocationContainers().empty());
    coarse->SetTargetLOD(LOD_LEVEL_NONE);
    ASSERT_EQ(BuildUntilComplete(*coarse, Centre()), MapSquare::BUILD_COMPLETE);
    EXPECT_EQ(coarse->GetCurrentLOD(), LOD_LEVEL_NONE);
    EXPECT_TRUE(coarse->GetLocationContainers().empty());
    EXPECT_TRUE(coarse->GetLocations().empty());
    EXPECT_FALSE(coarse->IsPrioritySquare());
    EXPECT_NE(coarse->GetTerrain(), nullptr);
    // A world keeps one square a cell: the next one at this place comes
    // after this one has given back its light grid.
    coarse->Destruct();

    shared_ptr<MapSquare> distant = Square();
    distant->SetTargetLOD(LOD_LEVEL_NONE);
    ASSERT_EQ(BuildUntilComplete(*distant, Centre()), MapSquare::BUILD_COMPLETE);
    EXPECT_TRUE(distant->GetLocationContainers().empty());
    EXPECT_FALSE(distant->GetStaticPointLightsLoaded());  // no lights above level 3
    distant->Destruct();

    shared_ptr<MapSquare> partial = Square();
    partial->SetIsPartialMapBuild(true);
    partial->SetTargetLOD(LOD_LEVEL_MAX);
    ASSERT_EQ(BuildUntilComplete(*partial, Centre()), MapSquare::BUILD_COMPLETE);
    EXPECT_EQ(partial->GetCurrentLOD(), LOD_LEVEL_MAX);
    ASSERT_NE(partial->GetTerrain(), nullptr);
    EXPECT_TRUE(partial->GetTerrain()->IsTerrainHidden());
    EXPECT_TRUE(partial->GetLocationContainers().empty());
    EXPECT_TRUE(partial->GetStaticPointLightsLoaded());
}


// A zone's locations count ready to draw only once a view has drawn them:
// drawing a model picks its shaders. Built to 100 but never drawn, the
// zones of the wall and the barrel (models with geometry at the finest
// detail) are not ready; after main views of the world, as a host draws
// each frame, every zone with locations is.
TEST_F(VillageMapSquareTest, AZoneIsReadyToDrawOnceAViewHasDrawnIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    shared_ptr<World> world = VillageWorld();
    unsigned tick = 0;
    ASSERT_TRUE(BuildAroundCorner(*world, tick));
    const shared_ptr<MapSquare> square = world->GetMapSquareEntity(SQUARE_X, SQUARE_Z);
    ASSERT_NE(square, nullptr);
    std::vector<LocationContainer*> zones;
    for (const auto& [x, z] : {std::pair{2, 2}, std::pair{20, 5}, std::pair{40, 40}}) {
        LocationContainer* c = square->GetLocationContainer(x, z).get();
        ASSERT_NE(c, nullptr) << x << "," << z;
        zones.push_back(c);
    }
    const auto report = [&] {
        std::string out;
        for (LocationContainer* c : zones) {
            out += std::to_string(c->GetMinGridX()) + "," + std::to_string(c->GetMinGridZ()) + ": at target " +
                   std::to_string(c->IsAtTargetLOD()) + " standalone " +
                   std::to_string(c->StaticUncombinableLocationsBuilt()) + " textures " +
                   std::to_string(c->StaticLocationTexturesReady()) + " shaders " +
                   std::to_string(c->StaticLocationShadersReady()) + "; ";
        }
        return out;
    };
    for (LocationContainer* c : {zones[0], zones[1]}) {
        EXPECT_TRUE(c->IsAtTargetLOD() && c->StaticUncombinableLocationsBuilt() && c->StaticLocationTexturesReady());
        EXPECT_FALSE(c->StaticLocationShadersReady()) << report();
    }
    bool drew = false;
    const bool ready = Serve([&] {
        world->MainLogic(++tick);
        drew |= DrawMainView(*world, ++tick);
        return std::all_of(zones.begin(), zones.end(), [](LocationContainer* c) {
            return c->IsAtTargetLOD() && c->AllStaticLocationsReady();
        });
    });
    EXPECT_TRUE(drew);
    EXPECT_TRUE(ready) << report();
    world->Clear();
}

}  // namespace
}  // namespace tvk::game
