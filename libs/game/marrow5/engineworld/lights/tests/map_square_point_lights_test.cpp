// A map square's point lights: the world ids of stored and dynamic lights,
// the local lights that cannot light the square left out and those reaching
// over an edge published per direction, the neighbours' lights taken in as
// remote lights and the dynamic manager's as dynamic ones, the grid that
// gives each light its index on its tiles and levels, the cut at 255 lights,
// the moving lights no grid can hold left out, and the grid uploaded on
// Mesa and read back.
#include "game/marrow5/engineworld/lights/map_square_point_lights.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

#include "assert_capture.h"
#include "bytepacking/packet.h"
#include "cachegen/map_light_encoder.h"
#include "game/marrow5/assetbuilder/tests/terrain_square.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "game/marrow5/engineworld/lights/dynamic_point_light_manager.h"
#include "game/marrow5/engineworld/testsupport/scene_nodes.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/load/lod_settings.h"
#include "game/marrow5/scene/loaders/static_point_light_loader.h"
#include "game/marrow5/scene/map_square_ground.h"
#include "game/shared/client_keys.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/device/render_device.h"
#include "log_capture.h"
#include "logger/logger.h"

namespace tvk::game {
namespace {

using LqV3 = math::Vector3T<float>;
using LqGrid = graphics::PointLightGridTextureData;

// One square of a small world: its node, the world's light table, the
// world's dynamic lights and the other squares' lights by position. The
// world is the game layer's base: its grid holds plain ground here, which
// a World, destructing the squares it made, must never be given.
class LqSquare final : public PointLightSquare {
public:
    // The node comes from the graph node pool, which the fixture has to set up before a test makes
    // one of these. The squares are locals of the test body, so they are gone again before the
    // fixture's teardown.
    LqSquare() : m_node(graphics::GraphNode::Create()), m_world(make_shared<WorldBase>()) {}
    ~LqSquare() override {
        // The table lets go of its light sources before the node they may hang under is destroyed.
        // Left to the member's own destruction, that would happen after this body, and so after
        // the node had gone.
        m_table.clear();
        graphics::GraphNode::Destroy(m_node);
    }
    graphics::GraphNode* GetNode() const override { return m_node; }
    shared_ptr<WorldBase> GetPointLightWorld() const override { return m_world; }
    shared_ptr<ClientCompositeData> GetPointLightCompositeData() const override { return {}; }
    // Squares are looked up by absolute position, and one the test never entered gives null, which
    // stands for a neighbour that is not there.
    MapSquarePointLights* GetMapSquarePointLights(int x, int z) const override {
        auto it = m_squares.find({x, z});
        return it != m_squares.end() ? it->second : nullptr;
    }
    DynamicPointLightManager* GetDynamicPointLightManager() const override { return &m_dynamic; }
    // An unknown id gives an empty pointer. Reuse of a light source after a second request or a
    // rebuild is checked through this lookup.
    shared_ptr<LightSource> GetPointLight(uint32_t id) const override {
        auto it = m_table.find(id);
        return it != m_table.end() ? it->second : shared_ptr<LightSource>();
    }
    // A second light under the same id replaces the first, so the table's size counts distinct
    // ids.
    void AddPointLight(uint32_t id, const shared_ptr<LightSource>& light) override { m_table[id] = light; }

    graphics::GraphNode* m_node;
    shared_ptr<WorldBase> m_world;
    std::map<uint32_t, shared_ptr<LightSource>> m_table;
    // These pointers are not owned. The test enters its own local objects here and must keep them
    // alive while the square is used.
    std::map<std::pair<int, int>, MapSquarePointLights*> m_squares;
    // Mutable because the const getter hands out a pointer through which the manager can be
    // changed.
    mutable DynamicPointLightManager m_dynamic;
};

// A stored light as the square's light file holds it.
shared_ptr<StaticPointLight> LqRecord(const cachegen::MapLight& light) {
    // The light goes through the real encoder and then the real parser, so the tests work on a
    // record as loading would make it, not on one filled in by hand.
    const std::vector<uint8_t> bytes = cachegen::EncodeMapLights({light});
    StaticPointLightLoader::LightList list;
    Packet packet(bytes.data(), bytes.size());
    EXPECT_TRUE(StaticPointLightLoader::ParsePointLightList(list, packet, 0, 0));
    EXPECT_EQ(list.size(), 1u);
    // This function returns a value, so it cannot use the fatal ASSERT macros. After a failed
    // parse it returns a fresh record, so the callers that dereference the result do not crash.
    return list.empty() ? StaticPointLight::Pool::MakeShared() : list[0];
}

// Positions are in fine units, 128 to a tile and 64 tiles to a square, so 10 * 128 + 64 is the
// middle of tile 10. A grid radius r covers 2r + 1 tiles each way: 0 is the light's own tile, 1 is
// 3 x 3.
cachegen::MapLight LqAt(uint16_t x, uint16_t z, uint8_t radiusGrid, int level = 0) {
    cachegen::MapLight m;
    m.x = x;
    m.z = z;
    m.radiusGrid = radiusGrid;
    m.level = level;
    return m;
}

// A light source of `record` under `parent` (none: a light of its own),
// placed where the record says within square (sx, sz).
shared_ptr<LightSource> LqLight(const shared_ptr<StaticPointLight>& record, graphics::GraphNode* parent,
                                uint32_t id = 0) {
    // PlacedLight takes the id before the parent, the other way round from this helper. Lights
    // made without an id all share 0, so the tests that look lights up by id get theirs from the
    // manager or the loader instead.
    return PlacedLight(record, id, parent);
}

// A dynamic white light standing on the tile, `radius` tiles wide, of
// intensity 10 and attenuation 3.
void LqWhiteLight(DynamicPointLightManager& manager, int id, const CoordGrid& tile, int radius) {
    manager.SetLight(id, tile, 0.0f, LqV3(0.0f, 0.0f, 0.0f), radius, 0x00FFFFFF, 10.0f, 3.0f, 0.0f, 0.0f);
}

// Reads one tile's texel on one level. A light appears there as its place in the list counted from
// 1, and 0 means no light. The tests look only at tiles that at most one light reaches, so the
// whole texel can be compared with a single index.
uint32_t LqTileIDs(const LqGrid& grid, uint32_t x, uint32_t z, uint32_t level) {
    uint32_t column = 0, row = 0;
    LqGrid::TileTexel(x, z, level, column, row);
    return grid.GetTexel(column, row);
}

// The scene's stream shows its debug lines while it lives.
class LqSceneDebugLines {
public:
    // Level() returns a reference, so the assignment changes the live stream. The old level is
    // copied first, for the destructor to put back.
    LqSceneDebugLines() : m_level(Level()), m_saved(m_level) { m_level = logger::LOGLEVEL_DEBUG; }
    ~LqSceneDebugLines() { m_level = m_saved; }

private:
    static logger::LogLevel& Level() {
        return logger::default_logger().GetLogStreams()[LOGGER_SCENE.GetGroup()][LOGGER_SCENE.GetName()];
    }
    // Must stay declared before m_saved: members are initialised in declaration order, and m_saved
    // is read through this reference.
    logger::LogLevel& m_level;
    logger::LogLevel m_saved;
};

using MapSquarePointLightsTest = GraphNodePoolTest;

TEST_F(MapSquarePointLightsTest, WorldIdsPackTheSquareAndTheIndexOrComplementTheDynamicId) {
    // 50 * 65536 + 50 * 256 + 3 = 3276800 + 12800 + 3 = 3289603.
    EXPECT_EQ(MapSquarePointLights::StaticWorldPointLightID(50, 50, 3), 3289603u);
    // Only the low eight bits of the square's x are kept: 300 - 256 = 44.
    EXPECT_EQ(MapSquarePointLights::StaticWorldPointLightID(300, 50, 3), 44u * 65536u + 50u * 256u + 3u);
    // The complement of a small id has its top bits set, so read as signed it is -(id + 1): 0
    // gives -1 and 2 gives -3. That keeps small dynamic ids well away from the packed static ones.
    EXPECT_EQ(int32_t(MapSquarePointLights::DynamicWorldPointLightID(0)), -1);
    EXPECT_EQ(int32_t(MapSquarePointLights::DynamicWorldPointLightID(2)), -3);
}

TEST_F(MapSquarePointLightsTest, ValidationKeepsWhatLightsTheSquareAndPublishesWhatReachesOver) {
    struct Case {
        const char* name;
        cachegen::MapLight light;
        std::vector<uint16_t> ranges;  // empty: every tile
        float fineX;                   // 0: the record's own
        const char* skipped;           // null: kept
        std::vector<CompassPoint> directions;
    };
    // A light's reach is its tile plus and minus its grid radius. At 4000 it stands on tile 31 and
    // radius 3 covers 28 to 34, inside 0 to 63. At 100 it stands on tile 0 and reaches -3, over
    // the edge. At 8100 it stands on tile 63 and radius 2 reaches 65. A corner light crosses two
    // edges and so also reaches the diagonal neighbour. Five ranges go with radius 2, one for each
    // row.
    const std::vector<Case> cases = {
        {"inside", LqAt(4000, 4000, 3), {}, 0.0f, nullptr, {}},
        {"west edge", LqAt(100, 4000, 3), {}, 0.0f, nullptr, {COMPASS_WEST}},
        {"south-west corner", LqAt(100, 100, 3), {}, 0.0f, nullptr,
         {COMPASS_SOUTH, COMPASS_SOUTH_WEST, COMPASS_WEST}},
        {"north-east corner", LqAt(8100, 8100, 2), {}, 0.0f, nullptr,
         {COMPASS_NORTH, COMPASS_NORTH_EAST, COMPASS_EAST}},
        {"no grid", LqAt(4000, 4000, 2), {0, 0, 0, 0, 0}, 0.0f, "missing influence grid", {}},
        {"beyond the square", LqAt(4000, 4000, 2), {}, 9000.0f, "out of bounds X: 68->72, Z: 29->33", {}},
        // Tile 63 with only tiles 64 and 65 of each row set.
        {"grid outside", LqAt(8150, 4000, 2), {0x0302, 0x0302, 0x0302, 0x0302, 0x0302}, 0.0f,
         "influence grid doesn't overlap tiles", {}},
    };
    // The reasons for skipping are looked for among the scene stream's debug lines, so its level
    // is raised for the whole loop.
    LqSceneDebugLines debugLines;
    for (const Case& c : cases) {
        cachegen::MapLight m = c.light;
        m.ranges = c.ranges;
        shared_ptr<StaticPointLight> record = LqRecord(m);
        // The record is moved after parsing but before the light source is made, since the source
        // is placed where its record says. 9000 / 128 is tile 70, so radius 2 gives the 68 to 72
        // of the expected message, past the last tile, 63.
        if (c.fineX != 0.0f) record->SetPosition(LqV3(c.fineX, 0.0f, record->GetPosition().z));
        shared_ptr<LightSource> light = LqLight(record, nullptr);
        // A new object for each case, so directions published by one case cannot show up in the
        // next. It has no graphics core, which validation does not need.
        MapSquarePointLights lights(nullptr, 50, 50);
        lights.SetLocalLightSources({light});
        test::LogCapture log;
        // The directions to tell: those published before (none) and now.
        const std::array<bool, COMPASS_POINT_COUNT> reached = lights.ValidateStaticPointLights();
        if (c.skipped != nullptr) {
            EXPECT_TRUE(lights.GetLightSourcesLocal().empty()) << c.name;
            EXPECT_TRUE(log.Contains(std::string("light skipped in 50,50 - ") + c.skipped)) << c.name;
        } else {
            EXPECT_EQ(lights.GetLightSourcesLocal().size(), 1u) << c.name;
        }
        EXPECT_EQ(lights.HasBoundaryLights(), !c.directions.empty()) << c.name;
        // Every direction is checked, not just the expected ones, so a light published to a
        // neighbour it does not reach fails as well.
        for (uint32_t d = 0; d < COMPASS_POINT_COUNT; ++d) {
            const bool expected = std::find(c.directions.begin(), c.directions.end(), CompassPoint(d)) !=
                                  c.directions.end();
            EXPECT_EQ(lights.GetBoundaryLights(CompassPoint(d)).size(), expected ? 1u : 0u) << c.name << " " << d;
            EXPECT_EQ(reached[d], expected) << c.name << " " << d;
        }
        // A light gone since is still told to the neighbours it reached.
        lights.SetLocalLightSources({});
        // The result joins the directions published before this call with those published now.
        // With the list empty only the earlier ones remain, and those neighbours must hear of it
        // to drop the light they took in.
        const std::array<bool, COMPASS_POINT_COUNT> again = lights.ValidateStaticPointLights();
        for (CompassPoint d : c.directions) EXPECT_TRUE(again[d]) << c.name;
        EXPECT_FALSE(lights.HasBoundaryLights()) << c.name;
    }
}

TEST_F(MapSquarePointLightsTest, EachLightMarksItsTilesOnTheLevelsItLights) {
    // From level 1, lighting above and below covers all four levels. The second light has neither
    // flag and stays on level 1.
    cachegen::MapLight both = LqAt(10 * 128 + 64, 10 * 128 + 64, 1, 1);
    both.lightsAbove = both.lightsBelow = true;
    const cachegen::MapLight own = LqAt(20 * 128 + 64, 20 * 128 + 64, 1, 1);
    shared_ptr<LightSource> a = LqLight(LqRecord(both), nullptr);
    shared_ptr<LightSource> b = LqLight(LqRecord(own), nullptr);
    MapSquarePointLights lights(nullptr, 0, 0);
    lights.SetLocalLightSources({a, b});
    // With no square passed, the local list is the only source of lights. Setting that list is
    // enough to have the grid built on this tick; no request is needed.
    lights.MainLogic(nullptr, nullptr, 1);
    ASSERT_NE(lights.GetPointLightGridData(), nullptr);
    const LqGrid& grid = *lights.GetPointLightGridData();
    for (uint32_t level = 0; level < 4; ++level) {
        EXPECT_EQ(LqTileIDs(grid, 10, 10, level), 1u) << "above and below: levels 0 to 3, " << level;
        EXPECT_EQ(LqTileIDs(grid, 20, 20, level), level == 1 ? 2u : 0u) << "neither: its own level, " << level;
    }
    // A 3 x 3 grid about its tile, nothing past it.
    EXPECT_EQ(LqTileIDs(grid, 9, 11, 1), 1u);
    EXPECT_EQ(LqTileIDs(grid, 11, 9, 1), 1u);
    EXPECT_EQ(LqTileIDs(grid, 12, 10, 1), 0u);
    // The first argument is the light's index and the second the value within its row. Value 0 is
    // a position in fine units, 20 * 128 + 64 = 2624; x and z are equal here, so the check does
    // not tell them apart.
    EXPECT_EQ(int32_t(grid.GetLightValue(2, 0)), 20 * 128 + 64) << "the light's record in its row";
}

TEST_F(MapSquarePointLightsTest, MovingLightsNoGridCanHoldAreLeftOutAndLogged) {
    shared_ptr<LightSource> west = LqLight(LqRecord(LqAt(64, 64, 1)), nullptr);
    // The light is moved after it was made from a valid record, as a moving light would be, so the
    // bad position is first met when the grid is built.
    west->SetTranslation(LqV3(-300.0f, 0.0f, 64.0f));
    shared_ptr<StaticPointLight> shrunk = StaticPointLight::Pool::MakeShared();  // radius 0
    // 640 / 128 is tile 5, which gives the last two numbers of the expected message: square 4,5
    // and then tile 5,5.
    shrunk->SetPosition(LqV3(640.0f, 0.0f, 640.0f));
    shared_ptr<LightSource> none = LqLight(shrunk, nullptr);
    shared_ptr<LightSource> good = LqLight(LqRecord(LqAt(30 * 128 + 64, 30 * 128 + 64, 0)), nullptr);

    MapSquarePointLights lights(nullptr, 4, 5);
    lights.SetLocalLightSources({west, none, good});
    test::LogCapture log;
    tvk::test::AssertCapture asserts;
    lights.MainLogic(nullptr, nullptr, 1);
    // A light that cannot be placed is an expected condition: it is logged and passed over, and
    // must not trip an assertion.
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(log.Contains("Found light with invalid position X (-300.000000) at 4,5,"));
    EXPECT_TRUE(log.Contains("Found light with invalid radius (0.000000) at 4,5,5,5"));
    const LqGrid& grid = *lights.GetPointLightGridData();
    // Indices follow the place in the list, and a light left out still uses up its own. The good
    // light is third, so it is 3 and not 1.
    EXPECT_EQ(LqTileIDs(grid, 30, 30, 0), 3u) << "the good light keeps its own index";
    // Tile (0, 0) is where the first light's record put it before the move, so nothing may be
    // marked from the old place.
    EXPECT_EQ(LqTileIDs(grid, 0, 0, 0), 0u);
    EXPECT_EQ(LqTileIDs(grid, 5, 5, 0), 0u);
    EXPECT_EQ(grid.GetLightValue(1, 0), 0u) << "no record for a light left out";
}

TEST_F(MapSquarePointLightsTest, ANeighboursEdgeLightsBecomeRemoteLightsShiftedIntoTheSquare) {
    LqSquare west;
    LqSquare east;
    MapSquarePointLights a(nullptr, 50, 50);
    MapSquarePointLights b(nullptr, 51, 50);
    west.m_squares[{51, 50}] = &b;
    east.m_squares[{50, 50}] = &a;

    // Tile 63 of square (50, 50), two tiles out: it reaches tiles 0 and 1 of (51, 50).
    shared_ptr<StaticPointLight> record = LqRecord(LqAt(63 * 128 + 64, 20 * 128 + 64, 2));
    // LqRecord is not told which square a light belongs to, so the record is given it here.
    record->SetSourceMapSquare(50, 50);
    shared_ptr<LightSource> light = LqLight(record, west.m_node);
    a.SetLocalLightSources({light});
    // This publishes the light to the east and must run before b looks, because b takes in what
    // its neighbour has published and not the neighbour's whole list.
    a.ValidateStaticPointLights();
    ASSERT_EQ(a.GetBoundaryLights(COMPASS_EAST).size(), 1u);

    b.MainLogic(&east, nullptr, 1);
    EXPECT_TRUE(b.GetLightSourcesRemote().empty()) << "nothing asked yet";
    EXPECT_EQ(b.GetPointLightGridData(), nullptr) << "nor a grid built";
    // The request stays pending until a tick that does work. Tick 1 has already run, so the next
    // call with 1 returns without using it up, and tick 2 carries it out.
    b.RequestRemoteLightSourceUpdate();
    b.MainLogic(&east, nullptr, 1);
    EXPECT_TRUE(b.GetLightSourcesRemote().empty()) << "the same tick again does nothing";
    b.MainLogic(&east, nullptr, 2);
    ASSERT_EQ(b.GetLightSourcesRemote().size(), 1u);
    EXPECT_TRUE(light->HasRemoteMapSquareReferences());
    ASSERT_NE(b.GetPointLightGridData(), nullptr);
    const LqGrid& grid = *b.GetPointLightGridData();
    EXPECT_EQ(LqTileIDs(grid, 0, 20, 0), 1u);
    // The light's rows are 20 plus and minus 2, so row 22 is the last it reaches; its columns 64
    // and 65 have become 0 and 1 here.
    EXPECT_EQ(LqTileIDs(grid, 1, 22, 0), 1u);
    EXPECT_EQ(LqTileIDs(grid, 2, 20, 0), 0u);

    // Clearing works in both directions: the square drops its remote lights, and each of those
    // drops its reference to the square.
    b.ClearExistingLights(east.m_node);
    EXPECT_TRUE(b.GetLightSourcesRemote().empty());
    EXPECT_FALSE(light->HasRemoteMapSquareReferences()) << "the light forgets the square";

    // A square with no neighbour lights that is asked again builds nothing.
    MapSquarePointLights alone(nullptr, 10, 10);
    LqSquare nowhere;
    alone.RequestRemoteLightSourceUpdate();
    alone.MainLogic(&nowhere, nullptr, 1);
    EXPECT_EQ(alone.GetPointLightGridData(), nullptr);
}

TEST_F(MapSquarePointLightsTest, DynamicLightsBecomeLightSourcesUnderTheirSquareAndRebuildEachTick) {
    LqSquare square;
    MapSquarePointLights lights(nullptr, 50, 50);
    DynamicPointLightManager& manager = square.m_dynamic;
    // The manager's first id is 0, whose complement is the 0xFFFFFFFF looked up below.
    const int id = manager.CreateLight();
    LqWhiteLight(manager, id, CoordGrid(0, 50, 50, 0, 1), 2);

    lights.RequestDynamicLightSourceUpdate();
    lights.MainLogic(&square, nullptr, 1);
    ASSERT_EQ(lights.GetLightSourcesDynamic().size(), 1u);
    const shared_ptr<LightSource> light = lights.GetLightSourcesDynamic()[0];
    EXPECT_EQ(square.GetPointLight(0xFFFFFFFFu), light) << "registered under the complement of its id";
    EXPECT_EQ(light->GetNode()->GetParent(), square.m_node);
    // The middle of tile (0, 1) relative to the square's node: 0 * 128 + 64 = 64 and 1 * 128 + 64
    // = 192.
    EXPECT_EQ(light->GetTranslation(), LqV3(64.0f, 0.0f, 192.0f));
    // A copy of the pointer, not a reference, keeps the first grid alive. Its address cannot then
    // be reused by the next grid, so the comparison on tick 2 really shows a rebuild.
    const shared_ptr<LqGrid> first = lights.GetPointLightGridData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LqTileIDs(*first, 0, 1, 2), 1u) << "a dynamic light lights every level";

    // No request is made before this tick; having a dynamic light in the list is enough to build a
    // new grid.
    lights.MainLogic(&square, nullptr, 2);
    EXPECT_NE(lights.GetPointLightGridData(), first) << "a dynamic light rebuilds the grid every tick";

    // Asked again, the square finds the same light source in the table.
    lights.RequestDynamicLightSourceUpdate();
    lights.MainLogic(&square, nullptr, 3);
    ASSERT_EQ(lights.GetLightSourcesDynamic().size(), 1u);
    EXPECT_EQ(lights.GetLightSourcesDynamic()[0], square.GetPointLight(0xFFFFFFFFu));
    EXPECT_EQ(lights.GetLightSourcesDynamic()[0]->GetNode()->GetParent(), square.m_node);

    lights.ClearExistingLights(square.m_node);
    EXPECT_TRUE(lights.GetLightSourcesDynamic().empty());
    // Clearing also takes the light's node off the square's node, so nothing is left hanging there
    // when the square is destroyed.
    EXPECT_TRUE(square.m_node->GetChildren().empty());
}

TEST_F(MapSquarePointLightsTest, DynamicLightsMovedOffTheMapOrTooWideAreLeftOutAndLogged) {
    LqSquare square;
    MapSquarePointLights lights(nullptr, 0, 0);
    DynamicPointLightManager& manager = square.m_dynamic;
    const int off = manager.CreateLight();
    manager.SetLightPosition(off, 0, LqV3(-300.0f, 0.0f, 640.0f));
    // The light was only given a position, so its radius is set separately. With a valid radius,
    // its position is the one reason left to leave it out.
    manager.GetLight(off)->SetRadiusGrid(2, true);
    const int wide = manager.CreateLight();
    // 65 tiles come to 65 * 128 + 64 = 8384 fine units, the radius named in the message below.
    LqWhiteLight(manager, wide, CoordGrid(0, 0, 0, 10, 10), 65);
    const int good = manager.CreateLight();
    LqWhiteLight(manager, good, CoordGrid(0, 0, 0, 40, 10), 1);

    test::LogCapture log;
    tvk::test::AssertCapture asserts;
    lights.RequestDynamicLightSourceUpdate();
    lights.MainLogic(&square, nullptr, 1);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(log.Contains("Dynamic point light 1 in 0,0 has an invalid radius (8384), skipping"));
    // West of the map the light's square wraps, so its place is far off;
    // it is still left out.
    EXPECT_TRUE(log.Contains("Found light with invalid position X (-"));
    // The two bad lights drop out at different stages. The one that is too wide is refused before
    // it becomes a light source, while the one off the map is listed and then left out of the
    // grid. That is why the good light, made third, has index 2.
    ASSERT_EQ(lights.GetLightSourcesDynamic().size(), 2u) << "the light off the map is still listed";
    const LqGrid& grid = *lights.GetPointLightGridData();
    EXPECT_EQ(LqTileIDs(grid, 40, 10, 0), 2u);
    // The light off the map stands at z 640, row 5, so this is the tile on the map nearest to it.
    EXPECT_EQ(LqTileIDs(grid, 0, 5, 0), 0u);
    lights.ClearExistingLights(square.m_node);
}

// Square (50, 50)'s light file on the test world's store, read by the
// square's loader over loopback, on flat ground.
class MapSquarePointLightsLoadTest : public test::EngineStoreFixture {
protected:
    void SetUp() override {
        EngineStoreFixture::SetUp();
        graphics::GraphNode::InitPool();
    }
    void TearDown() override {
        EngineStoreFixture::TearDown();
        // The pool goes after the base's teardown, so it is still there for whatever that lets go
        // of.
        graphics::GraphNode::DeletePool();
    }
    void Start(std::vector<uint8_t> lights) {
        test::EngineArchives archives = OpenStore();
        // Assigning the list replaces every group of the maps archive, so this square's light file
        // is the only one there. The group id is 50 | 50 << 7 = 6450.
        archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups = {
            {.id = 50u | 50u << 7, .fileIds = {7}, .files = {std::move(lights)}}};
        ServeStore(archives);
    }
    static void FlatGround(WorldBase& world) {
        // The grid must be sized before At is used. The squares are then put in by hand and marked
        // ready, so the load finds ground without loading any.
        world.GetMapSquares().Resize(49, 51, 49, 51);
        for (int x = 49; x <= 51; ++x) {
            for (int z = 49; z <= 51; ++z) {
                MapSquareStatus& s = world.GetMapSquares().At(x, z);
                s.mapSquare = make_shared<test::TerrainSquare>(x, z);
                s.status = &DataStatus::READY;
            }
        }
    }
};

TEST_F(MapSquarePointLightsLoadTest, LoadedLightsAreRegisteredPlacedAndToldToTheNeighboursTheyReach) {
    // The order in the file decides the ids: the light by the east edge gets index 0 and the inner
    // one index 1.
    Start(cachegen::EncodeMapLights({LqAt(63 * 128 + 64, 20 * 128 + 64, 2), LqAt(30 * 128 + 64, 30 * 128 + 64, 1)}));
    LqSquare square;
    LqSquare eastSquare;
    FlatGround(*square.m_world);
    MapSquarePointLights lights(nullptr, 50, 50);
    MapSquarePointLights east(nullptr, 51, 50);
    square.m_squares[{51, 50}] = &east;
    eastSquare.m_squares[{50, 50}] = &lights;
    const LODSettings settings;

    MapSquarePointLights coarse(nullptr, 50, 50);
    // At level 4 the call reports that it is finished although nothing was loaded, so a caller
    // waiting for true does not wait for ever. GetStaticPointLightsLoaded tells the two outcomes
    // apart.
    EXPECT_TRUE(coarse.LoadStaticPointLights(square, m_net.get(), nullptr, 4, settings));
    EXPECT_FALSE(coarse.GetStaticPointLightsLoaded()) << "nothing to load at level 4";

    // The file arrives over the loopback and one call may not complete the load, so the call is
    // handed to Serve as the condition to be met.
    ASSERT_TRUE(Serve([&] { return lights.LoadStaticPointLights(square, m_net.get(), nullptr, 0, settings); }));
    EXPECT_TRUE(lights.GetStaticPointLightsLoaded());
    ASSERT_EQ(lights.GetLightSourcesLocal().size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const shared_ptr<LightSource>& light = lights.GetLightSourcesLocal()[i];
        EXPECT_EQ(light->GetWorldPointLightID(), 50u * 65536u + 50u * 256u + i);
        EXPECT_EQ(square.GetPointLight(light->GetWorldPointLightID()), light);
        EXPECT_EQ(light->GetNode()->GetParent(), square.m_node);
        // The translation is relative to the square's node, so it equals the position within the
        // square, with no world offset added.
        EXPECT_EQ(light->GetTranslation(), light->GetLocalPosition());
    }
    // The load validates the lights itself; the test never calls ValidateStaticPointLights here.
    EXPECT_EQ(lights.GetBoundaryLights(COMPASS_EAST).size(), 1u);

    // The test makes no request on `east`. It takes in the light on its first tick only because
    // the load found it through the square and asked it to look.
    east.MainLogic(&eastSquare, nullptr, 1);
    EXPECT_EQ(east.GetLightSourcesRemote().size(), 1u) << "the east neighbour was asked to look";
    lights.MainLogic(&square, nullptr, 1);
    ASSERT_NE(lights.GetPointLightGridData(), nullptr) << "the load asks for a grid";

    // A full rebuild loads again and finds the same light sources by id,
    // hung back under the square.
    const shared_ptr<LightSource> first = lights.GetLightSourcesLocal()[0];
    lights.RequestFullRebuild();
    ASSERT_TRUE(Serve([&] { return lights.LoadStaticPointLights(square, m_net.get(), nullptr, 0, settings); }));
    ASSERT_EQ(lights.GetLightSourcesLocal().size(), 2u);
    EXPECT_EQ(lights.GetLightSourcesLocal()[0], first);
    EXPECT_EQ(first->GetNode()->GetParent(), square.m_node);
    // Still two entries after loading twice: the same ids were found again and no further lights
    // were registered.
    EXPECT_EQ(square.m_table.size(), 2u);

    lights.ClearExistingLights(square.m_node);
    east.ClearExistingLights(eastSquare.m_node);
}

// The grid texture on the core: 300 lights cut to 255, uploaded and read
// back, and the effect given every light's intensity.
using MapSquarePointLightsMesaTest = tvk::test::MW7CoreFixture;

TEST_F(MapSquarePointLightsMesaTest, ThreeHundredLightsWrite255AndKeepEveryIntensity) {
    std::vector<shared_ptr<LightSource>> all;
    for (int i = 0; i < 300; ++i) {
        // One light to a tile, 60 to a row over five rows, each of radius 0. No tile is shared, so
        // an index read back identifies one light.
        const uint16_t x = uint16_t((i % 60) * 128 + 64), z = uint16_t((i / 60) * 128 + 64);
        all.push_back(LqLight(LqRecord(LqAt(x, z, 0)), nullptr));
    }
    {
        // The inner block ends this object, and the texture it holds, before the lights are
        // released and while the fixture's core still exists.
        MapSquarePointLights lights(m_core.get(), 50, 50);
        ASSERT_NE(lights.GetPointLightTexture().GetTexture(), nullptr);
        lights.SetLocalLightSources(all);
        test::LogCapture log;
        lights.MainLogic(nullptr, nullptr, 1);
        EXPECT_TRUE(log.Contains("Map square 50,50 has too many point lights (300) for the point light indices "
                                 "effect (max 255), skipping 45 extra lights"));
        const shared_ptr<LqGrid>& grid = lights.GetPointLightGridData();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(LqTileIDs(*grid, 0, 0, 0), 1u);
        // Light 255 is i = 254: 254 % 60 = 14 and 254 / 60 = 4, so tile (14, 4). The next, i =
        // 255, falls on tile (15, 4) and is the first of the 45 cut.
        EXPECT_EQ(LqTileIDs(*grid, 14, 4, 0), 255u) << "light 255";
        EXPECT_EQ(LqTileIDs(*grid, 15, 4, 0), 0u) << "light 256 is left out";

        lights.MainDraw();
        // The cut applies to the grid's indices only; the intensities are still gathered for the
        // whole list.
        EXPECT_EQ(lights.GetPointLightIntensities().size(), 300u);

        if (render::RenderDevice::Instance().HasThreadPoolRenderContexts()) {
            // The upload may still be running when MainDraw returns, so it has to finish before
            // the texture is read. Where the device has no thread pool contexts the comparison is
            // passed over.
            lights.GetPointLightTexture().WaitForUpload();
            const std::vector<uint32_t> texels = ReadTexture(*lights.GetPointLightTexture().GetTexture(), LqGrid::WIDTH, LqGrid::HEIGHT);
            // The fatal form stops at the first differing texel instead of reporting each one
            // across the texture.
            for (size_t i = 0; i < texels.size(); ++i) ASSERT_EQ(texels[i], grid->GetTexels()[i]) << i;
        }
    }
    all.clear();
}

}  // namespace
}  // namespace tvk::game
