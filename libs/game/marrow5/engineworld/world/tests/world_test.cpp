// The world's grid of map squares: which squares it wants around the
// camera and in what order, building them, dropping the ones left behind,
// the load progress, and lookups on the grid.
#include "game/marrow5/engineworld/world/world.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "cachegen/engine_record_encoder.h"
#include "game/marrow5/config/tests/config_provider_fixture.h"
#include "game/marrow5/types/world_area_type.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"

namespace tvk::game {
namespace {

using Vec3 = math::Vector3T<float>;

// A location container whose load is only part done.
class LoadingContainer : public Entity {
public:
    LoadingContainer(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, float progress)
        : Entity(node, world, ENTITY_TYPE_LOCATIONCONTAINER, 0), m_progress(progress) {}
    float GetLoadProgress() const override { return m_progress; }

private:
    float m_progress;
};

class WorldGridTest : public ::testing::Test {
protected:
    void SetUp() override { graphics::GraphNode::InitPool(); }
    void TearDown() override {
        for (auto& world : m_worlds) world->Clear();
        m_worlds.clear();
        m_containers.clear();
        graphics::GraphNode::DeletePool();
    }

    // A world made from its world area (none here: every square is its own).
    shared_ptr<World> MakeWorld(int32_t minX, int32_t minZ, int32_t maxX, int32_t maxZ, uint32_t lowestDistance,
                                const shared_ptr<World::RegionData>& region = {}) {
        shared_ptr<World> world =
            tvk::make_shared<World>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, shared_ptr<WorldAreaType>(),
                               BUILD_MODE_WORLD_AREA, minX, minZ, maxX, maxZ, region);
        LODSettings& lod = world->GetLODSettings();
        lod.SetDistance(lod.GetLowestUsableLOD(), lowestDistance);
        m_worlds.push_back(world);
        return world;
    }

    // Hangs a container under the square's node, loaded to `progress`.
    void AddContainer(World& world, int32_t x, int32_t z, float progress) {
        shared_ptr<MapSquare> square = world.GetMapSquareEntity(x, z);
        ASSERT_NE(square, nullptr);
        graphics::GraphNode* node = graphics::GraphNode::Create();
        auto container = make_shared<LoadingContainer>(node, world.shared_from_this(), progress);
        node->SetEntity(container.get());
        square->GetNode()->AddChild(node);
        m_containers.push_back(container);
    }

    static std::vector<std::pair<int32_t, int32_t>> Squares(const World& world, size_t count) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (size_t i = 0; i < count && i < world.GetTargetMapSquares().size(); ++i) {
            out.emplace_back(world.GetTargetMapSquares()[i].x, world.GetTargetMapSquares()[i].z);
        }
        return out;
    }

    std::vector<shared_ptr<World>> m_worlds;
    std::vector<shared_ptr<LoadingContainer>> m_containers;
};

TEST_F(WorldGridTest, AnEntityGivesBackTheWorldItWasMadeIn) {
    shared_ptr<World> world = make_shared<World>();
    Entity entity(nullptr, world, ENTITY_TYPE_LOCATION, 0);
    EXPECT_EQ(WorldOf(entity), world.get());
    Entity alone(nullptr, shared_ptr<WorldBase>(), ENTITY_TYPE_LOCATION, 0);
    EXPECT_EQ(WorldOf(alone), nullptr);
    EXPECT_EQ(World::NullWorld.get(), nullptr);
}

// The target area follows the camera's square and the reach of the lowest
// level of detail, clamped to the world.
TEST_F(WorldGridTest, TargetAreaFollowsTheCameraAndTheLowestLevelsReach) {
    struct Case {
        const char* name;
        Vec3 camera;
        uint32_t lowestDistance;
        int32_t minX, minZ, maxX, maxZ;  // world bounds
        int32_t areaMinX, areaMinZ, areaMaxX, areaMaxZ;
        size_t targets;
    };
    const Case cases[] = {
        {"radius 2", {81920, 0, 81920}, 12000, 0, 0, 98, 198, 8, 8, 12, 12, 25},
        {"distance 0 still reaches one square", {81920, 0, 81920}, 0, 0, 0, 98, 198, 9, 9, 11, 11, 9},
        {"exactly one square's reach", {81920, 0, 81920}, 8192, 0, 0, 98, 198, 9, 9, 11, 11, 9},
        {"clamped at the world's low corner", {1000, 0, 1000}, 12000, 0, 0, 98, 198, 0, 0, 2, 2, 9},
        {"clamped at the world's high corner", {98 * 8192 + 4000, 0, 8192 * 5 + 10}, 12000, 90, 3, 98, 6, 96, 3, 98, 6,
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shared_ptr<World> world = MakeWorld(c.minX, c.minZ, c.maxX, c.maxZ, c.lowestDistance);
        world->CalculateTargetBuildAreaAndPriority(c.camera);
        EXPECT_EQ(world->GetTargetMinX(), c.areaMinX);
        EXPECT_EQ(world->GetTargetMinZ(), c.areaMinZ);
        EXPECT_EQ(world->GetTargetMaxX(), c.areaMaxX);
        EXPECT_EQ(world->GetTargetMaxZ(), c.areaMaxZ);
        EXPECT_EQ(world->GetTargetMapSquares().size(), c.targets);
        for (const TargetMapSquare& target : world->GetTargetMapSquares()) {
            EXPECT_TRUE(world->IsTargetMapSquare(target.x, target.z));
        }
    }
}

// The four squares around the square corner nearest the camera come first,
// then by distance in squares, equal distances in x-major order.
TEST_F(WorldGridTest, SquaresAroundTheNearestCornerComeFirstThenByDistance) {
    shared_ptr<World> world = MakeWorld(0, 0, 98, 198, 12000);
    world->CalculateTargetBuildAreaAndPriority({81920, 0, 81920});
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {9, 9},  {9, 10}, {10, 9},  {10, 10},                                     // the corner, priority 0
        {10, 11}, {11, 10},                                                       // priority 1
        {8, 10}, {9, 11}, {10, 8}, {10, 12}, {11, 9}, {11, 11}, {12, 10}};        // priority 2
    EXPECT_EQ(Squares(*world, expected.size()), expected);
    const std::vector<TargetMapSquare>& targets = world->GetTargetMapSquares();
    for (size_t i = 0; i < targets.size(); ++i) {
        const int expectedPriority = i < 4 ? 0 : i < 6 ? 1 : i < 13 ? 2 : -1;
        if (expectedPriority >= 0) {
            EXPECT_EQ(targets[i].priority, expectedPriority) << i;
        }
        if (i > 0) {
            EXPECT_LE(targets[i - 1].priority, targets[i].priority) << i;
        }
    }
    EXPECT_EQ(world->GetTargetMapSquarePriority(9, 9), 0);
    EXPECT_EQ(world->GetTargetMapSquarePriority(12, 12), 4);
    EXPECT_EQ(world->GetTargetMapSquarePriority(13, 10), World::NOT_A_TARGET);
    EXPECT_EQ(world->GetTargetMapSquarePriority(-1, 500), World::NOT_A_TARGET);
    EXPECT_FALSE(world->IsTargetMapSquare(13, 10));
}

// Squares on the centre row or column carry no edge; the others name the
// borders of the area they lie on.
TEST_F(WorldGridTest, EdgeFlagsNameTheBordersOffTheCentreCross) {
    shared_ptr<World> world = MakeWorld(0, 0, 98, 198, 12000);
    world->CalculateTargetBuildAreaAndPriority({81920 + 100, 0, 81920 + 100});
    auto flagsOf = [&](int32_t x, int32_t z) {
        for (const TargetMapSquare& target : world->GetTargetMapSquares()) {
            if (target.x == x && target.z == z) return target.edgeFlags;
        }
        return -1;
    };
    using T = TargetMapSquare;
    const struct {
        int32_t x, z, flags;
    } cases[] = {
        {10, 12, 0},  // centre column, on the max z row
        {8, 10, 0},   // centre row, on the min x column
        {10, 10, 0},
        {11, 11, 0},
        {12, 12, T::EDGE_MAX_Z | T::EDGE_MAX_X},
        {8, 8, T::EDGE_MIN_Z | T::EDGE_MIN_X},
        {12, 8, T::EDGE_MIN_Z | T::EDGE_MAX_X},
        {9, 12, T::EDGE_MAX_Z},
        {8, 11, T::EDGE_MIN_X},
    };
    for (const auto& c : cases) EXPECT_EQ(flagsOf(c.x, c.z), c.flags) << c.x << ", " << c.z;
}

TEST_F(WorldGridTest, ACameraAtTheOriginBuildsNothing) {
    shared_ptr<World> world = MakeWorld(0, 0, 98, 198, 12000);
    EXPECT_EQ(world->Build(1, {0, 0, 0}, EntityLoadMetrics(), 1), 0);
    EXPECT_TRUE(world->GetTargetMapSquares().empty());
    int built = 0;
    world->OnAllMapSquares([&](MapSquare&) { ++built; });
    EXPECT_EQ(built, 0);
}

// A build places a square at every target; the squares the camera leaves
// behind go at the next zone change, and only then. Without the engine and
// the builder nothing in a square can be made, so every cell waits.
TEST_F(WorldGridTest, BuildPlacesTheTargetsAndDropsWhatTheCameraLeaves) {
    shared_ptr<World> world = MakeWorld(0, 0, 98, 198, 12000);
    EXPECT_EQ(world->Build(1, {81920, 0, 81920}, EntityLoadMetrics(), 0), 0);
    int built = 0;
    world->OnAllMapSquares([&](MapSquare& square) {
        ++built;
        EXPECT_FALSE(square.IsTerrainBuilt());
        EXPECT_EQ(world->GetMapSquareStatus(square.GetMapSquareX(), square.GetMapSquareZ()), &DataStatus::NOTLOADED);
    });
    EXPECT_EQ(built, 25);
    EXPECT_FALSE(world->IsTerrainBuilt());
    EXPECT_FALSE(world->HighPriorityMapSquaresConstructed());
    EXPECT_EQ(world->GetNumMapSquaresLoaded(0), 0);
    ASSERT_NE(world->GetCentreSquare(), nullptr);
    EXPECT_EQ(world->GetCentreSquarePosition(), std::make_pair(10, 10));
    EXPECT_EQ(world->GetMapSquareEntity(10, 10)->GetNode()->GetTranslation().x, 81920.0f);
    // The height and link maps read the same cells.
    EXPECT_EQ(world->GetMapSquares().At(10, 10).mapSquare.get(),
              static_cast<MapSquareGround*>(world->GetMapSquareEntity(10, 10).get()));

    // A farther reach changes nothing until the camera crosses a zone line.
    LODSettings& lod = world->GetLODSettings();
    lod.SetDistance(lod.GetLowestUsableLOD(), 0);
    const std::vector<std::pair<int32_t, int32_t>> before = Squares(*world, 25);
    world->Build(2, {81920 + 1000, 0, 81920 + 1000}, EntityLoadMetrics(), 0);
    EXPECT_EQ(Squares(*world, 25), before);

    // Across the line (zone 81, square 10) the reach of one square holds.
    world->Build(3, {81920 + 1100, 0, 81920 + 1100}, EntityLoadMetrics(), 0);
    EXPECT_EQ(world->GetTargetMapSquares().size(), 9u);
    EXPECT_EQ(world->GetMapSquareStatus(8, 8), &DataStatus::MISSING);
    EXPECT_EQ(world->GetMapSquareEntity(8, 8), nullptr);
    EXPECT_FALSE(world->IsTargetMapSquare(8, 8));
    EXPECT_EQ(world->GetMapSquareStatus(11, 11), &DataStatus::NOTLOADED);
    built = 0;
    world->OnAllMapSquares([&](MapSquare&) { ++built; });
    EXPECT_EQ(built, 9);
    EXPECT_EQ(world->GetSceneGraph().GetRoot()->GetChildren().size(), 9u);
}

// The progress counts only squares whose terrain is built: loaded contents
// under squares that could not be built do not make a world ready.
TEST_F(WorldGridTest, ProgressWaitsForTheCornerSquaresTerrain) {
    shared_ptr<World> world = MakeWorld(0, 0, 98, 198, 12000);
    EntityLoadMetrics metrics;
    metrics.set(2);  // location containers count
    const Vec3 camera{81920, 0, 81920};
    EXPECT_EQ(world->Build(1, camera, metrics, 0), 0);
    AddContainer(*world, 9, 9, 1.0f);
    AddContainer(*world, 9, 10, 1.0f);
    AddContainer(*world, 10, 9, 1.0f);
    AddContainer(*world, 10, 10, 1.0f);
    EXPECT_EQ(world->Build(2, camera, metrics, 0), 0);
    EXPECT_EQ(world->GetEntityLoadImportance(ENTITY_TYPE_LOCATIONCONTAINER), 10.0f);
    // Containers no longer count.
    EXPECT_EQ(world->Build(3, camera, EntityLoadMetrics(), 0), 0);
    EXPECT_EQ(world->GetEntityLoadImportance(ENTITY_TYPE_LOCATIONCONTAINER), 0.0f);
}

TEST_F(WorldGridTest, LoadMetricsChooseWhatCountsTowardLoading) {
    shared_ptr<World> world = MakeWorld(0, 0, 3, 3, 12000);
    const struct {
        int bit;
        EntityType type;
        float importance;
    } cases[] = {{0, ENTITY_TYPE_PLAYER, 1.0f},
                 {1, ENTITY_TYPE_NPC, 1.0f},
                 {2, ENTITY_TYPE_LOCATIONCONTAINER, 10.0f},
                 {3, ENTITY_TYPE_LOCATION, 0.0f}};
    for (const auto& c : cases) {
        EntityLoadMetrics metrics;
        metrics.set(size_t(c.bit));
        world->SetEntityLoadMetrics(metrics);
        EXPECT_EQ(world->GetEntityLoadImportance(c.type), c.importance) << c.bit;
        world->SetEntityLoadMetrics(EntityLoadMetrics());
        EXPECT_EQ(world->GetEntityLoadImportance(c.type), 0.0f) << c.bit;
    }
    EntityLoadMetrics loading;
    loading.set(3);
    loading.set(4);
    world->SetEntityLoadMetrics(loading);
    EXPECT_TRUE(world->GetLoadingIncludesTextures());
    EXPECT_TRUE(world->GetLoadingIncludesShaders());
}

// Lookups outside the grid answer the null record and never index outside.
TEST_F(WorldGridTest, LookupsOutsideTheGridAnswerTheNullRecord) {
    shared_ptr<World> world = MakeWorld(10, 20, 12, 22, 12000);
    EXPECT_EQ(world->GetMapSquareWidth(), 2);
    EXPECT_EQ(world->GetMapSquareLength(), 2);
    const std::pair<int32_t, int32_t> outside[] = {{9, 20}, {13, 20}, {10, 19}, {10, 23}, {-1, -1}};
    for (const auto& [x, z] : outside) {
        EXPECT_EQ(&world->GetMapSquare(x, z), &MapSquare::NullMapSquare) << x << ", " << z;
        EXPECT_EQ(world->GetMapSquareStatus(x, z), &DataStatus::MISSING);
        EXPECT_EQ(world->GetMapSquareEntity(x, z), nullptr);
    }
    EXPECT_EQ(world->GetMapSquareStatus(11, 21), &DataStatus::MISSING);
    EXPECT_NE(&world->GetMapSquare(11, 21), &MapSquare::NullMapSquare);
    // Tile (11 * 64 + 63, 21 * 64): a 2-wide footprint's centre is in the next square.
    EXPECT_EQ(&world->GetClosestMapSquare(2, 1, 11 * 64 + 63, 21 * 64, 0, 0), &world->GetMapSquare(12, 21));
    EXPECT_EQ(&world->GetClosestMapSquare(1, 1, 11 * 64 + 63, 21 * 64, 0, 0), &world->GetMapSquare(11, 21));
    EXPECT_EQ(&world->GetClosestMapSquare(Vec3(12 * 8192 - 0.5f, 0, 21 * 8192)), &world->GetMapSquare(11, 21));
}

TEST_F(WorldGridTest, RebuildAreaAssertsReversedBounds) {
    shared_ptr<World> world = MakeWorld(0, 0, 98, 198, 12000);
    world->Build(1, {81920, 0, 81920}, EntityLoadMetrics(), 0);
    EXPECT_DEATH(world->RebuildArea(5, 0, 4, 0), "Min and max coords reversed");
}

TEST_F(WorldGridTest, TerrainBlendingChangesReachEveryBuiltSquare) {
    shared_ptr<World> world = MakeWorld(0, 0, 98, 198, 12000);
    world->Build(1, {81920, 0, 81920}, EntityLoadMetrics(), 0);
    world->SetTerrainBlending(false);
    int squares = 0;
    world->OnAllMapSquares([&](MapSquare& square) {
        EXPECT_FALSE(square.GetTerrainBlending());
        ++squares;
    });
    EXPECT_EQ(squares, 25);
    EXPECT_FALSE(world->GetTerrainBlending());
    // A square placed later takes the world's blending.
    world->Build(2, {81920 + 8192 * 3, 0, 81920}, EntityLoadMetrics(), 0);
    world->OnAllMapSquares([&](MapSquare& square) { EXPECT_FALSE(square.GetTerrainBlending()); });
}

// A region-built world gives each square its zones from the region data,
// and a new region rebuilds only the squares whose zones changed.
TEST_F(WorldGridTest, RegionDataGivesEachSquareItsZones) {
    // One level, zones 80..104 along x and z (squares 10..12 at base 10).
    auto region = tvk::make_shared<World::RegionData>(
        1, std::vector<std::vector<int32_t>>(24, std::vector<int32_t>(24, -1)));
    shared_ptr<World> world = MakeWorld(10, 10, 12, 12, 0, region);
    world->Build(1, {11 * 8192 + 4096, 0, 11 * 8192 + 4096}, EntityLoadMetrics(), 0);
    shared_ptr<MapSquare> square = world->GetMapSquareEntity(11, 11);
    ASSERT_NE(square, nullptr);
    ASSERT_NE(square->GetClientCompositeData(), nullptr);
    EXPECT_FALSE(world->RebuildExistingRegion(region, BUILD_MODE_WORLD_AREA, false));
    EXPECT_TRUE(world->RebuildExistingRegion(region, BUILD_MODE_WORLD_AREA, true));

    shared_ptr<World> plain = MakeWorld(10, 10, 12, 12, 0);
    plain->Build(1, {11 * 8192 + 4096, 0, 11 * 8192 + 4096}, EntityLoadMetrics(), 0);
    EXPECT_EQ(plain->GetMapSquareEntity(11, 11)->GetClientCompositeData(), nullptr);
    EXPECT_DEATH(plain->RebuildExistingRegion(region, BUILD_MODE_WORLD_AREA, false),
                 "world has no previous composite map");
}

TEST_F(WorldGridTest, ClearEmptiesTheGridAndResetMakesItAgain) {
    shared_ptr<World> world = MakeWorld(0, 0, 20, 20, 12000);
    world->Build(1, {81920, 0, 81920}, EntityLoadMetrics(), 0);
    world->Clear();
    EXPECT_EQ(world->GetCentreSquare(), nullptr);
    EXPECT_EQ(&world->GetMapSquare(10, 10), &MapSquare::NullMapSquare);
    world->Reset();
    EXPECT_EQ(world->GetMapSquareStatus(10, 10), &DataStatus::MISSING);
    EXPECT_NE(&world->GetMapSquare(10, 10), &MapSquare::NullMapSquare);
    world->Build(2, {81920, 0, 81920}, EntityLoadMetrics(), 0);
    int squares = 0;
    world->OnAllMapSquares([&](MapSquare&) { ++squares; });
    EXPECT_EQ(squares, 25);
}

// A world made from its world area builds a square of that area whole, a
// square of another area as ground only, a square of several areas from its
// own area's zones, and waits while the area colours are still loading. Areas: 0 red, 1 blue; the world is the blue one.
// Squares 60..63 along x at z 60: blue, red, both, and no file at all.
class WorldAreaBuildTest : public tvk::test::ConfigProviderFixture {
protected:
    static constexpr uint32_t RED = 0x112233;
    static constexpr uint32_t BLUE = 0x445566;
    static uint32_t SquareFile(uint32_t x, uint32_t z) { return x | z << 7; }

    void SetUp() override {
        graphics::GraphNode::InitPool();
        auto& groups = m_store.layouts[tvk::test::kConfig].groups;
        groups.push_back(tvk::test::IndexGroup(83, {0, 1}));
        cachegen::WorldAreaRecord red, blue;
        red.colour = RED;
        blue.colour = BLUE;
        m_store.groups[tvk::test::kConfig << 24 | 83] =
            tvk::test::StoredGroup({cachegen::EncodeWorldArea(red), cachegen::EncodeWorldArea(blue)});
        const uint32_t map = CaskArchive::CASK_WORLDMAPDATA->GetArchiveID();
        m_store.layouts[map].groups = {
            tvk::test::IndexGroup(3, {SquareFile(60, 60), SquareFile(61, 60), SquareFile(62, 60)})};
        m_store.groups[map << 24 | 3] = tvk::test::StoredGroup({cachegen::EncodeAreaColours({{BLUE, std::nullopt}}),
                                                           cachegen::EncodeAreaColours({{RED, std::nullopt}}),
                                                           cachegen::EncodeAreaColours({{RED, 8}, {BLUE, std::nullopt}})});
        m_strategies[CaskConfigGroup::WORLDAREATYPE->GetGroupID()] = configtype::PRELOAD_ALL;
        Start();
    }
    void TearDown() override {
        if (m_world) m_world->Clear();
        m_world.reset();
        graphics::GraphNode::DeletePool();
    }
    WorldAreaTypeList* List() const {
        return static_cast<WorldAreaTypeList*>(m_config->GetList(CaskConfigGroup::WORLDAREATYPE));
    }

    shared_ptr<World> m_world;
};

TEST_F(WorldAreaBuildTest, SquaresOfOtherAreasAreBuiltAsGroundOnly) {
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LISTING));
    m_world = tvk::make_shared<World>(nullptr, nullptr, nullptr, m_config.get(), nullptr, nullptr,
                                      shared_ptr<WorldAreaType>(), BUILD_MODE_WORLD_AREA, 60, 60, 63, 60,
                                      shared_ptr<World::RegionData>());
    LODSettings& lod = m_world->GetLODSettings();
    lod.SetDistance(lod.GetLowestUsableLOD(), 12000);
    const Vec3 camera{61 * 8192 + 4096, 0, 60 * 8192 + 4096};

    // Before the areas are in, nothing is made and the cells wait.
    ASSERT_FALSE(List()->IsPreloaded());
    EXPECT_EQ(m_world->Build(1, camera, EntityLoadMetrics(), 0), 0);
    EXPECT_EQ(m_world->GetTargetMapSquares().size(), 4u);
    for (int32_t x = 60; x <= 63; ++x) {
        EXPECT_EQ(m_world->GetMapSquareStatus(x, 60), &DataStatus::NOTLOADED) << x;
        EXPECT_EQ(m_world->GetMapSquareEntity(x, 60), nullptr) << x;
    }

    ASSERT_TRUE(tvk::test::WaitFor([&] {
        Step();
        return List()->IsPreloaded();
    }));
    // The world's own area: blue.
    shared_ptr<WorldAreaType> blue;
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        Step();
        return List()->GetAreaByCoordinate(blue, CoordGrid(0, 60, 60, 0, 0)) == &DataStatus::READY;
    }));
    ASSERT_EQ(blue->GetMyID(), 1);
    m_world->Clear();
    m_world = tvk::make_shared<World>(nullptr, nullptr, nullptr, m_config.get(), nullptr, nullptr, blue,
                                      BUILD_MODE_WORLD_AREA, 60, 60, 63, 60, shared_ptr<World::RegionData>());
    // The first world's settings went with it: ask the new world's own.
    LODSettings& areaLod = m_world->GetLODSettings();
    areaLod.SetDistance(areaLod.GetLowestUsableLOD(), 12000);
    unsigned tick = 2;
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        Step();
        m_world->Build(++tick, camera, EntityLoadMetrics(), 0);
        for (int32_t x = 60; x <= 63; ++x) {
            if (m_world->GetMapSquareEntity(x, 60) == nullptr) return false;
        }
        return true;
    }));
    const struct {
        int32_t x;
        bool partial;
        bool composite;
        const char* what;
    } cases[] = {{60, false, false, "its own area"},
                 {61, true, false, "another area"},
                 {62, false, true, "two areas: built from its own zones"},
                 {63, false, false, "no area data"}};
    for (const auto& c : cases) {
        shared_ptr<MapSquare> square = m_world->GetMapSquareEntity(c.x, 60);
        ASSERT_NE(square, nullptr) << c.what;
        EXPECT_EQ(square->IsPartialMapBuild(), c.partial) << c.what;
        EXPECT_EQ(square->GetClientCompositeData() != nullptr, c.composite) << c.what;
    }
}

// An entity that notes each tick it is given and where its node stands.
class TickedEntity : public Entity {
public:
    TickedEntity(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, std::vector<int>& order, int id)
        : Entity(node, world, ENTITY_TYPE_LOCATION, 0), m_order(order), m_id(id) {}
    void MainLogic(graphics::MW7Core& core, unsigned time, const math::Matrix44T<float>& world) override {
        Entity::MainLogic(core, time, world);
        m_order.push_back(m_id);
        m_lastTick = time;
        m_lastWorld = world;
    }
    unsigned m_lastTick = 0;
    math::Matrix44T<float> m_lastWorld;

private:
    std::vector<int>& m_order;
    int m_id;
};

// Per tick every entity of the world's graph runs its logic, depth first,
// with its node's place in the world.
class WorldMainLogicTest : public tvk::test::MW7CoreFixture {};

TEST_F(WorldMainLogicTest, EveryEntityOfTheGraphRunsItsLogicDepthFirst) {
    if (IsSkipped()) return;
    shared_ptr<World> world = tvk::make_shared<World>(nullptr, m_core.get(), nullptr, nullptr, nullptr, nullptr,
                                                      shared_ptr<WorldAreaType>(), BUILD_MODE_WORLD_AREA, 0, 0, 20,
                                                      20, shared_ptr<World::RegionData>());
    world->GetLODSettings().SetDistance(world->GetLODSettings().GetLowestUsableLOD(), 0);
    world->Build(1, {81920 + 10, 0, 81920 + 10}, EntityLoadMetrics(), 0);
    ASSERT_EQ(world->GetTargetMapSquares().size(), 9u);
    std::vector<int> order;
    std::vector<shared_ptr<TickedEntity>> entities;
    auto hang = [&](graphics::GraphNode* parent, int id, const Vec3& offset) {
        graphics::GraphNode* node = graphics::GraphNode::Create();
        node->SetTranslation(offset);
        entities.push_back(tvk::make_shared<TickedEntity>(node, world, order, id));
        node->SetEntity(entities.back().get());
        parent->AddChild(node);
        return node;
    };
    graphics::GraphNode* outer = hang(world->GetMapSquareEntity(10, 10)->GetNode(), 1, {64, 0, 128});
    hang(outer, 2, {1, 2, 3});
    hang(world->GetMapSquareEntity(11, 11)->GetNode(), 3, {0, 0, 0});
    world->MainLogic(7);
    // Square (10, 10) was made before (11, 11), so it comes first under the root.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(entities[0]->m_lastTick, 7u);
    const Vec3 inner = entities[1]->m_lastWorld.GetPos();
    EXPECT_EQ(inner.x, 81920.0f + 64 + 1);
    EXPECT_EQ(inner.y, 2.0f);
    EXPECT_EQ(inner.z, 81920.0f + 128 + 3);
    world->Clear();
    entities.clear();
}

}  // namespace
}  // namespace tvk::game
