// The map build of main state 25 inside a real client object: the rebuild
// message, the wait for map files against the test world (with groups
// withheld or keyed wrongly), the progress box, the bounded wait, the cache
// hints and the requests that RebuildMap consumes.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <thread>

#include "cachegen/fixture_builder.h"
#include "drawn_frames.h"
#include "hal/time/fps_counter.h"
#include "file_test_folder.h"
#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/quell_client.h"
#include "quellclient/sound/bgsound.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/terrain/map_rebuild_handler.h"
#include "quellmark/torvik3/dash3d/world/ground.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/movement/collision_map.h"
#include "quellmark/vd2lib/movement/route_finding.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "run_fixture.h"
#include "test_world.h"
#include "testworld/fixture_map.h"
#include "testworld/world_script.h"
#include "cachegen/map_square_encoder.h"
#include <json/reader.h>
#include <fstream>
#include <set>

namespace tvk::quellmark {
namespace {
using shared::ClientProt;

const std::string& Served() { return test::RunFixtureServed(); }

// The location groups of the fixture's map squares are keyed with this.
constexpr std::array<int32_t, 4> KEY = {11, 22, 33, 44};

// A normal rebuild message: centre zone, then one key per map square.
core::SuperPacket RebuildMessage(int zoneX, int zoneZ, int keys, const std::array<int32_t, 4>& key = KEY) {
    core::SuperPacket p(uint64_t(6 + keys * 16));
    p.p2(zoneX);
    p.p2_alt3(zoneZ);
    p.p2(keys);
    for (int k = 0; k < keys; ++k) {
        for (int32_t word : key) p.p4(uint32_t(word));
    }
    p.SetPos(0);
    return p;
}

std::vector<int32_t> SentTypes(ServerConnection& connection) {
    std::vector<int32_t> types;
    for (shared::ClientMessage& m : connection.TakeOutgoingMessages()) types.push_back(m.GetType());
    return types;
}

class ClientMapBuildTest : public ::testing::Test {
protected:
    void SetUp() override { m_app = std::make_unique<QuellClient>(); }
    void TearDown() override {
        client().MainQuit();
        m_app.reset();
    }
    Client& client() { return m_app->GetClient(); }
    ServerConnection& connection() { return client().GetGameSession().GetOrCreateConnection(); }

    // Loads the client from the running test world up to the title screen,
    // then opens a game session.
    void LoadFrom(const test::TestWorld& world) {
        ASSERT_TRUE(world.IsRunning());
        ASSERT_TRUE(test::StartLoadingFrom(client(), world));
        for (int i = 0; i < 30000 && client().GetMainStates().GetMainState() != STATE_TITLESCREEN; ++i) {
            client().MainLoop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN) << world.Log();
        connection().BeginGameSession({0, 0, 0, 0});
    }
    // Map-build ticks until the build left state 25 or the bound ran out.
    int BuildTicks(int limit, const std::function<void()>& each = {}) {
        int ticks = 0;
        while (client().GetMainStates().GetMainState() == STATE_MAP_BUILD && ticks < limit) {
            client().ServiceNetClient();
            client().GetBuildArea().MapBuildLoop();
            if (each) each();
            ++ticks;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ticks;
    }
    // The centre zone (400, 400) rebuilt with its four keys and built, into
    // the game.
    void BuildTheCentreZone() {
        core::SuperPacket message = RebuildMessage(400, 400, 4);
        ASSERT_TRUE(client().RebuildPacket(false, message));
        BuildTicks(20000);
        ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    }

    std::unique_ptr<QuellClient> m_app;
};

TEST_F(ClientMapBuildTest, WaitsForWithheldFilesShowingTheirShare) {
    // Centre zone (400, 400): map squares 49 and 50 each way, eight files,
    // all withheld; then the four ground groups are let through.
    std::vector<std::string> args;
    for (int group = 1; group <= 8; ++group) {
        args.push_back("--withhold");
        args.push_back("5/" + std::to_string(group));
    }
    test::TestWorld world(Served(), args);
    ASSERT_NO_FATAL_FAILURE(LoadFrom(world));
    core::SuperPacket message = RebuildMessage(400, 400, 4);
    ASSERT_TRUE(client().RebuildPacket(false, message));
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_EQ(client().GetFrameComposer().GetLastMessageBoxText(), "Loading - please wait.");
    EXPECT_EQ(client().GetBuildArea().GetSquares(),
              (std::vector<BuildArea::MapSquare> {{49, 49}, {49, 50}, {50, 49}, {50, 50}}));
    EXPECT_EQ(client().GetBuildArea().GetGroundIds(), (std::vector<int32_t> {1, 3, 5, 7}));
    EXPECT_EQ(client().GetBuildArea().GetLocationIds(), (std::vector<int32_t> {2, 4, 6, 8}));
    EXPECT_EQ(client().GetBuildArea().GetOriginX(), 400 * 8 - 48);

    client().GetBuildArea().MapBuildLoop();
    EXPECT_EQ(client().GetBuildArea().GetMapBuildPendingFiles(), 8);
    EXPECT_EQ(client().GetBuildArea().LoadingText(), "Loading - please wait.<br> (0%)");
    for (int group : {1, 3, 5, 7}) {
        ASSERT_NE(world.HttpGet("/release?5/" + std::to_string(group)).find(" 200 "), std::string::npos);
    }
    for (int i = 0; i < 20000 && client().GetBuildArea().GetMapBuildPendingFiles() != 4; ++i) {
        client().ServiceNetClient();
        client().GetBuildArea().MapBuildLoop();
        (void)client().GetBuildArea().LoadingText();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_EQ(client().GetBuildArea().GetMapBuildPhase(), 1);
    EXPECT_EQ(client().GetBuildArea().LoadingText(), "Loading - please wait.<br> (25%)");
}

TEST_F(ClientMapBuildTest, WithTheVersion7RendererTheBuildHandsTheStaticSceneOverOnce) {
    test::TestWorld world(Served(), {});
    ASSERT_NO_FATAL_FAILURE(LoadFrom(world));
    // The version-7 models resolve on the logic thread only: this one is.
    static_cast<QuellRenderCore_LogicThread_Common&>(m_app->GetRenderCore()).SetThreadID();
    client().GetBuildArea().SetUsingHeptar(true, true);
    dash3d::HeptarModelLitRenderer* renderer = client().GetBuildArea().GetHeptarRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(dash3d::world::m_modelLitRendererMw7, renderer);
    EXPECT_EQ(renderer->GetSpritesCask(), client().GetAssetLoader().GetAssets().GetArchive(8));
    const int32_t stamp = renderer->GetCurrentFrameStamp();
    ASSERT_NO_FATAL_FAILURE(BuildTheCentreZone());
    EXPECT_EQ(renderer->GetCurrentFrameStamp(), stamp + 1) << "one frame at the end of the build";
    EXPECT_GT(renderer->GetActiveModelCount(), 0u) << "the fixture's walls, trees and flowers";
    EXPECT_GT(renderer->GetStaticBatchCount(), 0u) << "drawn as their zones' combined models";
    EXPECT_EQ(m_app->GetRenderCore().GetModelRendererResources(), renderer) << "its records go with the resources";
    // The ground goes over as terrain, map square by map square.
    const heptar::MapRebuildResults* terrain = renderer->GetRenderState().m_mapRebuildResults.get();
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->m_root, vd2lib::CoordGrid(0, 400 * 8 - 48, 400 * 8 - 48));
    ASSERT_EQ(terrain->m_squares.size(), 4u) << "squares 49 and 50 each way";
    size_t faces = 0;
    for (const heptar::MapRebuildSquare& square : terrain->m_squares) faces += square.m_levels[0]->m_faces.size();
    EXPECT_GT(faces, 0u);
    client().GetBuildArea().SetUsingHeptar(false, true);
    EXPECT_EQ(dash3d::world::m_modelLitRendererMw7, nullptr);
    BuildTicks(20000);
}

TEST_F(ClientMapBuildTest, ABuildThatWaitedShowsTheFullBoxAndEndsInTheGame) {
    test::TestWorld world(Served(), {"--withhold", "5/8"});
    ASSERT_NO_FATAL_FAILURE(LoadFrom(world));
    SentTypes(connection());
    core::SuperPacket message = RebuildMessage(400, 400, 4);
    ASSERT_TRUE(client().RebuildPacket(false, message));
    // The seven groups the world serves arrive in their own time; the
    // withheld one keeps the build waiting.
    client().GetBuildArea().MapBuildLoop();
    for (int i = 0; i < 20000 && client().GetBuildArea().GetMapBuildPendingFiles() > 1; ++i) {
        client().ServiceNetClient();
        client().GetBuildArea().MapBuildLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_EQ(client().GetBuildArea().GetMapBuildPhase(), 1);
    EXPECT_EQ(client().GetBuildArea().GetMapBuildPendingFiles(), 1);
    ASSERT_NE(world.HttpGet("/release?5/8").find(" 200 "), std::string::npos);
    BuildTicks(20000);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_TRUE(client().GetBuildArea().IsMapBuilt());
    EXPECT_FALSE(client().GetBuildArea().HasNoEnvironmentData());  // two squares have "e" groups
    EXPECT_EQ(client().GetFrameComposer().GetLastMessageBoxText(), "Loading - please wait.<br> (100%)");
    const std::vector<int32_t> sent = SentTypes(connection());
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.back(), ClientProt::MAP_BUILD_COMPLETE);
    // A client that is not full-screen says so before the build's end.
    EXPECT_EQ(sent[sent.size() - 2], ClientProt::UNNAMED_88);
    // A duplicate of the same centre changes nothing.
    core::SuperPacket again = RebuildMessage(400, 400, 4);
    client().RebuildPacket(false, again);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
}

TEST_F(ClientMapBuildTest, AWrongLocationKeyEndsTheWaitAsALostConnection) {
    test::TestWorld world(Served());
    ASSERT_NO_FATAL_FAILURE(LoadFrom(world));
    test::LogCapture log;
    core::SuperPacket message = RebuildMessage(400, 400, 4, {1, 2, 3, 4});
    ASSERT_TRUE(client().RebuildPacket(false, message));
    const int ticks = BuildTicks(BuildArea::MAP_BUILD_WAIT_LIMIT_TICKS + 10);
    EXPECT_EQ(ticks, BuildArea::MAP_BUILD_WAIT_LIMIT_TICKS);
    EXPECT_NE(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_NE(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_EQ(connection().GetConnectionState(), ServerConnection::DISCONNECTED);
    EXPECT_TRUE(log.Contains("Map build failed at build coordinates 400, 400"));
}

TEST_F(ClientMapBuildTest, AGroupTheArchiveCannotGiveFailsAtOnce) {
    test::TestWorld world(Served());
    ASSERT_NO_FATAL_FAILURE(LoadFrom(world));
    core::SuperPacket message = RebuildMessage(400, 400, 4);
    ASSERT_TRUE(client().RebuildPacket(false, message));
    // A group id the index does not list.
    client().GetBuildArea().SetGroupIdsForTesting(0, 9999, -1, -1);
    EXPECT_EQ(BuildTicks(100), 1);
    EXPECT_NE(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
}

// What the run command's fixture lays out in square (50, 50), whose south-west
// tile is build-area tile (48, 48) of the area around zone (400, 400).
constexpr int kSquareX = 48, kSquareZ = 48;

TEST_F(ClientMapBuildTest, TheBuildWaitsForWithheldLocationModels) {
    test::TestWorld world(Served(), {"--withhold", "7/1"});
    ASSERT_NO_FATAL_FAILURE(LoadFrom(world));
    core::SuperPacket message = RebuildMessage(400, 400, 4);
    ASSERT_TRUE(client().RebuildPacket(false, message));
    for (int i = 0; i < 20000 && client().GetBuildArea().GetMapBuildPhase() != 2; ++i) {
        client().ServiceNetClient();
        client().GetBuildArea().MapBuildLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(client().GetBuildArea().GetMapBuildPhase(), 2);
    BuildTicks(200);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_MAP_BUILD) << "the wall's model is withheld";
    EXPECT_EQ(client().GetBuildArea().GetMapBuildPendingLocs(), 1);
    ASSERT_NE(world.HttpGet("/release?7/1").find(" 200 "), std::string::npos);
    BuildTicks(20000);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_EQ(client().GetFrameComposer().GetLastMessageBoxText(), "Loading - please wait.<br> (100%)");
}

TEST_F(ClientMapBuildTest, TheFixtureSquaresAreBuiltIntoTheSceneAndCollisionMaps) {
    test::TestWorld world(Served());
    ASSERT_NO_FATAL_FAILURE(LoadFrom(world));
    ASSERT_NO_FATAL_FAILURE(BuildTheCentreZone());
    BuildArea& area = client().GetBuildArea();
    dash3d::world& scene = area.GetScene();
    using MPH = dash3d::MousePickingHelper;
    using configdecoder::LocType;
    // The wall along the west edge of x 5, z 0 to 7; a tree at (8, 2); flowers at (2, 2).
    for (int z = 0; z < 8; ++z)
        EXPECT_EQ(scene.WallType(0, kSquareX + 5, kSquareZ + z),
                  MPH::GetPackedTypeCodeLoc(kSquareX + 5, kSquareZ + z, 0, LocType::List(0)->m_active == 0, 0, 0));
    EXPECT_EQ(scene.SceneType(0, kSquareX + 8, kSquareZ + 2),
              MPH::GetPackedTypeCodeLoc(kSquareX + 8, kSquareZ + 2, 0, LocType::List(1)->m_active == 0, 1, 2));
    EXPECT_EQ(scene.GdType(0, kSquareX + 2, kSquareZ + 2),
              MPH::GetPackedTypeCodeLoc(kSquareX + 2, kSquareZ + 2, 0, LocType::List(2)->m_active == 0, 2, 3));
    // Heights as encoded: byte 12 on the raised block, 4 around it.
    EXPECT_EQ(ClientBuildGround::GetGroundHeight(0, kSquareX + 11, kSquareZ + 11), -96);
    EXPECT_EQ(ClientBuildGround::GetGroundHeight(0, kSquareX + 20, kSquareZ + 40), -32);
    const shared_ptr<dash3d::Square> tile = scene.GetSquare(0, kSquareX + 11, kSquareZ + 11);
    ASSERT_TRUE(tile && tile->m_quickGround);
    // The wall stops a walk across it: the route goes round its end.
    const movement::CollisionMap& collision = area.GetCollisionMap(0);
    std::array<int32_t, movement::RouteFinding::MAX_POINTS> rx{}, rz{};
    const movement::ExactTileDestination across(kSquareX + 5, kSquareZ + 3, 1, 1);
    const int points = movement::RouteFinding::FindRoute(kSquareX + 4, kSquareZ + 3, 1, across, collision, false,
                                                         rx.data(), rz.data());
    ASSERT_GT(points, 1);
    bool roundTheEnd = false;
    for (int i = 0; i < points; ++i) roundTheEnd = roundTheEnd || rz[size_t(i)] > kSquareZ + 7 || rz[size_t(i)] < kSquareZ;
    EXPECT_TRUE(roundTheEnd);
    const movement::ExactTileDestination along(kSquareX + 4, kSquareZ + 6, 1, 1);
    EXPECT_EQ(movement::RouteFinding::FindRoute(kSquareX + 4, kSquareZ + 3, 1, along, collision, false, rx.data(),
                                                rz.data()),
              1);
    // Blocked water tiles.
    EXPECT_NE(collision.GetFlags(kSquareX + 21, kSquareZ + 21) & movement::CollisionMap::GROUND, 0);
}

// The run fixture's map as its description lays it out, read back through
// what the client built: every tile's height, overlay floors, the
// locations at their tiles, and collision flags equal to those the test
// world walks players by.
TEST_F(ClientMapBuildTest, TheDescribedMapReadsBackThroughTheClientsWorld) {
    using testworld::FixtureMap;
    using testworld::WorldScript;
    using Flags = movement::CollisionMap;
    test::TestWorld world(Served());
    ASSERT_NO_FATAL_FAILURE(LoadFrom(world));
    ASSERT_NO_FATAL_FAILURE(BuildTheCentreZone());
    BuildArea& area = client().GetBuildArea();
    dash3d::world& scene = area.GetScene();
    const movement::CollisionMap& collision = area.GetCollisionMap(0);

    Json::Value description;
    {
        std::ifstream in(TVK_RUN_FIXTURE_DESCRIPTION);
        Json::CharReaderBuilder builder;
        std::string parseError;
        ASSERT_TRUE(Json::parseFromStream(builder, in, &description, &parseError)) << parseError;
    }
    // Heights: each square's described height byte, 8 units a step down.
    int heightsChecked = 0;
    for (const Json::Value& group : description["archives"][5]["groups"]) {
        const std::string name = group["name"].asString();
        // The ring square beyond the area is a name alone, never built.
        if (name.empty() || name[0] != 'm' || !group["files"][0].isMember("map")) continue;
        int sx = 0, sz = 0;
        ASSERT_EQ(std::sscanf(name.c_str(), "m%d_%d", &sx, &sz), 2);
        cachegen::GroundSquare ground;
        std::string error;
        ASSERT_TRUE(cachegen::ReadGroundDescription(group["files"][0]["map"]["ground"], name, ground, error)) << error;
        for (int x = 0; x < 64; ++x)
            for (int z = 0; z < 64; ++z) {
                const int lx = sx * 64 - WorldScript::BASE_X + x, lz = sz * 64 - WorldScript::BASE_Z + z;
                const std::optional<int>& h = ground.At(0, x, z).height;
                if (lx < 0 || lz < 0 || lx >= 104 || lz >= 104 || !h) continue;
                ASSERT_EQ(ClientBuildGround::GetGroundHeight(0, lx, lz), -8 * (*h == 1 ? 0 : *h)) << name << " " << x << ", " << z;
                ++heightsChecked;
            }
    }
    EXPECT_GT(heightsChecked, 100 * 100);
    // The noise makes hills: the north-west square is not flat.
    std::set<int> heights;
    for (int x = 0; x < 30; ++x)
        for (int z = 60; z < 100; ++z) heights.insert(ClientBuildGround::GetGroundHeight(0, x, z));
    EXPECT_GE(heights.size(), 4u);

    // Floors: the paved path north of the house and the pond in the
    // north-west square are overlays (ids 1 and 2, the records of their
    // colours) whose tiles carry the record's hue and saturation; the grass
    // has none; pond tiles block.
    auto overlayOf = [&](int x, int z, int id) {
        const shared_ptr<dash3d::Square> tile = scene.GetSquare(0, x, z);
        if (!tile || !tile->m_quickGround || !tile->m_quickGround->m_overlay) return false;
        const configdecoder::FloType* flo = configdecoder::FloType::List(id - 1);
        return (tile->m_quickGround->m_colourSW >> 7) ==
               (ClientBuild::GetTable(flo->m_hue, flo->m_saturation, flo->m_lightness) >> 7);
    };
    EXPECT_EQ(configdecoder::FloType::List(0)->m_rgb, 8421504);
    EXPECT_EQ(configdecoder::FloType::List(1)->m_rgb, 3170464);
    EXPECT_TRUE(overlayOf(48 + 8, -16 + 60, 1)) << "path";
    EXPECT_TRUE(overlayOf(-16 + 54, 48 + 8, 2)) << "pond";
    const shared_ptr<dash3d::Square> grass = scene.GetSquare(0, 48 + 20, 48 + 40);
    ASSERT_TRUE(grass && grass->m_quickGround);
    EXPECT_FALSE(grass->m_quickGround->m_overlay);
    EXPECT_NE(collision.GetFlags(-16 + 54, 48 + 8) & Flags::GROUND, 0);

    // Locations at their tiles: the pen's fence (type 3) along x 6 to 13 of
    // square (50, 50) north of z 9 and east of x 14, its corner at (14, 9),
    // the house's stone walls (4) in square (50, 49), an oak (5), rocks (6)
    // and a crate (8).
    using MPH = dash3d::MousePickingHelper;
    using configdecoder::LocType;
    auto wallCode = [](int x, int z, int id) {
        return MPH::GetPackedTypeCodeLoc(x, z, 0, LocType::List(id)->m_active == 0, id, 0);
    };
    auto sceneCode = [](int x, int z, int id) {
        return MPH::GetPackedTypeCodeLoc(x, z, 0, LocType::List(id)->m_active == 0, id, 2);
    };
    for (int x = 6; x <= 14; ++x) EXPECT_EQ(scene.WallType(0, kSquareX + x, kSquareZ + 9), wallCode(kSquareX + x, kSquareZ + 9, 3)) << x;
    for (int z = 0; z <= 9; ++z) EXPECT_EQ(scene.WallType(0, kSquareX + 14, kSquareZ + z), wallCode(kSquareX + 14, kSquareZ + z, 3)) << z;
    EXPECT_EQ(scene.WallType(0, kSquareX + 6, -16 + 52), wallCode(kSquareX + 6, -16 + 52, 4));
    EXPECT_FALSE(scene.GetWall(0, kSquareX + 8, -16 + 57)) << "the house's door";
    EXPECT_EQ(scene.SceneType(0, kSquareX + 17, kSquareZ + 14), sceneCode(kSquareX + 17, kSquareZ + 14, 5));
    EXPECT_EQ(scene.SceneType(0, -16 + 58, -16 + 56), sceneCode(-16 + 58, -16 + 56, 6));
    EXPECT_EQ(scene.SceneType(0, kSquareX + 16, kSquareZ + 2), sceneCode(kSquareX + 16, kSquareZ + 2, 8));

    // The fence's east side blocks the tiles on both sides of it.
    EXPECT_NE(collision.GetFlags(kSquareX + 14, kSquareZ + 4) & Flags::WALL_EAST, 0);
    EXPECT_NE(collision.GetFlags(kSquareX + 15, kSquareZ + 4) & Flags::WALL_WEST, 0);
    EXPECT_NE(collision.GetFlags(kSquareX + 8, kSquareZ + 9) & Flags::WALL_NORTH, 0);

    // The test world derives the same flags from the same description, tile
    // for tile.
    FixtureMap map(WorldScript::BASE_X, WorldScript::BASE_Z);
    std::string error;
    ASSERT_TRUE(map.AddSquaresFromFile(TVK_RUN_FIXTURE_DESCRIPTION, error)) << error;
    int differing = 0;
    for (int x = 0; x < 104; ++x)
        for (int z = 0; z < 104; ++z)
            if (collision.GetFlags(x, z) != map.GetCollision().GetFlags(x, z) && differing++ < 5)
                ADD_FAILURE() << "tile " << x << ", " << z << ": client " << std::hex << collision.GetFlags(x, z)
                              << ", test world " << map.GetCollision().GetFlags(x, z);
    EXPECT_EQ(differing, 0);
}

TEST_F(ClientMapBuildTest, ABuildGivesItsTilesTheirStoredHighlights) {
    test::TestWorld world(Served());
    ASSERT_NO_FATAL_FAILURE(LoadFrom(world));
    highlight::HighlightManager& highlights = client().GetWorldEffects().GetHighlightManager();
    highlights.ConfigureChannel(highlight::TILE, 2, 0x1234, 2, 0, 0x0002);
    // Centre zone 400: the origin is tile 3152 each way.
    const vd2lib::CoordGrid stored(0, 3152 + kSquareX + 11, 3152 + kSquareZ + 11);
    highlights.AddTileHighlight(stored, 2, false, true);
    highlights.AddTileHighlight(vd2lib::CoordGrid(0, 100, 100), 2, false, true);  // outside the area
    ASSERT_NO_FATAL_FAILURE(BuildTheCentreZone());
    dash3d::world& scene = client().GetBuildArea().GetScene();
    const dash3d::EntityHighlight* shown = scene.GetHighlightOnTile(0, kSquareX + 11, kSquareZ + 11);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->HasTileOutline());
    EXPECT_EQ(shown->m_colour, 0x1234);
    int32_t marked = 0;
    for (int32_t x = 0; x < BuildArea::SIZE; ++x)
        for (int32_t z = 0; z < BuildArea::SIZE; ++z) {
            const dash3d::EntityHighlight* look = scene.GetHighlightOnTile(0, x, z);
            marked += look != nullptr && look->HasTileHighlight();
        }
    EXPECT_EQ(marked, 1);
}

TEST_F(ClientMapBuildTest, ASecondRebuildKeepsNothingOfTheFirstScene) {
    test::TestWorld world(Served());
    ASSERT_NO_FATAL_FAILURE(LoadFrom(world));
    ASSERT_NO_FATAL_FAILURE(BuildTheCentreZone());
    dash3d::world& scene = client().GetBuildArea().GetScene();
    const shared_ptr<dash3d::Square> before = scene.GetSquare(0, kSquareX + 5, kSquareZ + 3);
    ASSERT_TRUE(before && before->m_wall);
    // One zone east: the same squares, everything 8 tiles further west.
    core::SuperPacket second = RebuildMessage(401, 400, 4);
    ASSERT_TRUE(client().RebuildPacket(false, second));
    BuildTicks(20000);
    ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    // The eight tiles of the plain wall (type 0), besides the fixture's
    // fences and the house.
    int walls = 0;
    const bool inactive = configdecoder::LocType::List(0)->m_active == 0;
    for (int x = 0; x < 104; ++x)
        for (int z = 0; z < 104; ++z) {
            const shared_ptr<dash3d::Square> s = scene.GetSquare(0, x, z);
            walls += s && s->m_wall &&
                             scene.WallType(0, x, z) == dash3d::MousePickingHelper::GetPackedTypeCodeLoc(x, z, 0, inactive, 0, 0)
                         ? 1
                         : 0;
            EXPECT_NE(s.get(), before.get());
        }
    EXPECT_EQ(walls, 8);
    EXPECT_TRUE(scene.GetWall(0, kSquareX - 8 + 5, kSquareZ + 3));
    EXPECT_FALSE(scene.GetWall(0, kSquareX + 5, kSquareZ + 3));
    const movement::CollisionMap& collision = client().GetBuildArea().GetCollisionMap(0);
    EXPECT_EQ(collision.GetFlags(kSquareX + 5, kSquareZ + 3) & 0xFF, 0);
}

// The fixture's trees carry a looping sound heard 4 tiles away, its flowers
// one-shots within 3: each build holds one record per placed location, the
// last area's gone.
TEST_F(ClientMapBuildTest, EachBuildHoldsTheAmbientSoundsOfItsLocations) {
    test::TestWorld world(Served());
    ASSERT_NO_FATAL_FAILURE(LoadFrom(world));
    auto records = [] {
        int trees = 0, flowers = 0;
        for (const bgsound& r : bgsound::m_soundlist) {
            trees += r.m_sound == 0 && r.m_range == 4 * 128 ? 1 : 0;
            flowers += r.m_sound == -1 && r.m_randomSounds == std::vector<int32_t> {0} && r.m_range == 3 * 128 &&
                               r.m_countdown >= 50 && r.m_countdown < 150
                           ? 1
                           : 0;
        }
        return std::pair {trees, flowers};
    };
    for (int zoneX : {400, 401}) {
        core::SuperPacket message = RebuildMessage(zoneX, 400, 4);
        ASSERT_TRUE(client().RebuildPacket(false, message));
        BuildTicks(20000);
        ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
        EXPECT_EQ(bgsound::m_soundlist.size(), 5u) << zoneX;
        EXPECT_EQ(records(), (std::pair {3, 2})) << zoneX;
    }
    // The tree at (8, 2) of the south-east square, one zone east: 8 tiles
    // further west.
    const int32_t x = (kSquareX - 8 + 8) * 128;
    const int32_t z = (kSquareZ + 2) * 128;
    bool found = false;
    for (const bgsound& r : bgsound::m_soundlist)
        found = found || (r.m_minX == x && r.m_minZ == z && r.m_maxX == x + 128 && r.m_maxZ == z + 128 && r.m_level == 0);
    EXPECT_TRUE(found);
}

TEST_F(ClientMapBuildTest, ARegionRebuildCopiesTurnedZonesOfTheFixture) {
    using testworld::WorldScript;
    test::TestWorld world(Served());
    ASSERT_NO_FATAL_FAILURE(LoadFrom(world));
    const std::vector<uint8_t> payload = WorldScript::RegionRebuildPayload();
    core::SuperPacket message(payload.data(), payload.size());
    ASSERT_TRUE(client().RebuildPacket(true, message));
    BuildTicks(20000);
    ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    BuildArea& area = client().GetBuildArea();
    ASSERT_TRUE(area.IsRegionMode());
    dash3d::world& scene = area.GetScene();
    // The wall along x 5 of zone (400, 400), turned once: along z 2 of zone (6, 6).
    const int zx = WorldScript::REGION_WALL_ZONE_X * 8, zz = WorldScript::REGION_WALL_ZONE_Z * 8;
    for (int i = 0; i < 8; ++i) {
        const shared_ptr<dash3d::Wall> wall = scene.GetWall(0, zx + i, zz + 2);
        ASSERT_TRUE(wall) << i;
        EXPECT_EQ(wall->m_type1, ClientBuild::WSHAPE0[1]);
    }
    EXPECT_FALSE(scene.GetWall(0, zx + 5, zz + 3));
    // The tree of zone (401, 400), unturned, and the copied ground's height.
    EXPECT_TRUE(scene.GetScene(0, WorldScript::REGION_TREE_ZONE_X * 8, WorldScript::REGION_TREE_ZONE_Z * 8 + 2));
    EXPECT_EQ(ClientBuildGround::GetGroundHeight(0, zx + 3, zz + 3), -32);
    // Zones without a source are flat.
    EXPECT_EQ(ClientBuildGround::GetGroundHeight(0, 20, 20), 0);
    // The turned wall spans the zone, and the zones round it are not
    // loaded: nothing walks north across it, though the zone is walkable.
    std::array<int32_t, movement::RouteFinding::MAX_POINTS> rx{}, rz{};
    const movement::ExactTileDestination across(zx + 4, zz + 3, 1, 1), along(zx + 1, zz + 2, 1, 1);
    EXPECT_EQ(movement::RouteFinding::FindRoute(zx + 4, zz + 2, 1, across, area.GetCollisionMap(0), false, rx.data(),
                                                rz.data()),
              -1);
    EXPECT_EQ(movement::RouteFinding::FindRoute(zx + 4, zz + 2, 1, along, area.GetCollisionMap(0), false, rx.data(),
                                                rz.data()),
              1);
}

class ClientMapBuildOfflineTest : public ::testing::Test {
protected:
    void SetUp() override { m_app = std::make_unique<QuellClient>(); }
    Client& client() { return m_app->GetClient(); }
    std::unique_ptr<QuellClient> m_app;
};

TEST_F(ClientMapBuildOfflineTest, SquaresWithoutGroupsBuildAtOnceWithTheRingOfCacheHints) {
    client().GetGameSession().GetOrCreateConnection().BeginGameSession({0, 0, 0, 0});
    core::SuperPacket message = RebuildMessage(400, 400, 4);
    ASSERT_TRUE(client().RebuildPacket(false, message));
    client().GetBuildArea().MapBuildLoop();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_EQ(client().GetFrameComposer().GetLastMessageBoxText(), "Loading - please wait.") << "no wait, no full box";
    EXPECT_TRUE(client().GetBuildArea().HasNoEnvironmentData());
    const std::vector<std::string>& hints = client().GetBuildArea().GetCacheHints();
    ASSERT_EQ(hints.size(), 24u);
    EXPECT_EQ(hints[0], "m48_48");
    EXPECT_EQ(hints[1], "l48_48");
    for (const std::string& hint : hints) {
        EXPECT_EQ(hint.find("49_49"), std::string::npos);
        EXPECT_EQ(hint.find("50_50"), std::string::npos);
    }
}

TEST_F(ClientMapBuildOfflineTest, ANewAreaDropsItsShortLivedObjectsAndStaticOverlays) {
    client().GetGameSession().GetOrCreateConnection().BeginGameSession({0, 0, 0, 0});
    EntityOverlays& overlays = client().GetEntityOverlays();
    const int32_t onTile = overlays.CreateStaticOverlay(9, {0, 10, 10}, StaticEntityOverlayType::WALL);
    const int32_t onNpc = overlays.CreateOverlay();
    client().GetWorldEffects().GetProjectiles().push_back(std::make_shared<ClientProj>(1, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0));
    client().GetWorldEffects().GetMapSpotAnims().push_back(std::make_shared<MapSpotAnim>(1, 0, 0, 0, 0, 0, 0, nullptr));
    core::SuperPacket message = RebuildMessage(400, 400, 4);
    ASSERT_TRUE(client().RebuildPacket(false, message));
    EXPECT_TRUE(client().GetWorldEffects().GetProjectiles().empty());
    EXPECT_TRUE(client().GetWorldEffects().GetMapSpotAnims().empty());
    client().GetBuildArea().MapBuildLoop();
    ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_FALSE(overlays.OverlayExistsAtIndex(onTile));
    EXPECT_TRUE(overlays.OverlayExistsAtIndex(onNpc));

    const int32_t again = overlays.CreateStaticOverlay(9, {0, 10, 10}, StaticEntityOverlayType::WALL);
    client().GetGameSession().Logout();
    EXPECT_FALSE(overlays.OverlayExistsAtIndex(again)) << "a logout ends them too";
}

TEST_F(ClientMapBuildOfflineTest, RebuildMessagesThatDoNotFitAreRefused) {
    client().GetGameSession().GetOrCreateConnection().BeginGameSession({0, 0, 0, 0});
    core::SuperPacket cut(uint64_t(8));
    cut.p2(400);
    cut.p2_alt3(400);
    cut.p2(4);
    cut.SetPos(0);
    EXPECT_FALSE(client().RebuildPacket(false, cut));
    EXPECT_NE(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    // Zone 3: squares from (3 - 6) / 8 = 0 to (3 + 6) / 8 = 1 each way.
    core::SuperPacket nearCorner = RebuildMessage(3, 3, 4);
    EXPECT_TRUE(client().RebuildPacket(false, nearCorner));
    EXPECT_EQ(client().GetBuildArea().GetSquares(), (std::vector<BuildArea::MapSquare> {{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
}

TEST_F(ClientMapBuildOfflineTest, RebuildMapWhileDisconnectedOnlyClearsTheRequest) {
    test::LogCapture log;
    client().GetBuildArea().RequestMapRebuild();
    EXPECT_TRUE(client().GetBuildArea().IsMapRebuildRequested());
    client().GetBuildArea().RebuildMap();
    EXPECT_FALSE(client().GetBuildArea().IsMapRebuildRequested());
    EXPECT_NE(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_TRUE(log.Contains("Ignoring build request while disconnected"));
}

TEST_F(ClientMapBuildOfflineTest, RebuildMapBuildsTheSameAreaAgainAndAppliesTheRenderer) {
    client().GetGameSession().GetOrCreateConnection().BeginGameSession({0, 0, 0, 0});
    core::SuperPacket message = RebuildMessage(400, 400, 4);
    ASSERT_TRUE(client().RebuildPacket(false, message));
    client().GetBuildArea().MapBuildLoop();
    ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    client().GetBuildArea().SetUsingHeptar(true, false);
    EXPECT_TRUE(client().GetBuildArea().IsMapRebuildRequested());
    EXPECT_FALSE(client().GetBuildArea().IsUsingHeptar());
    client().GetBuildArea().RebuildMap();
    EXPECT_TRUE(client().GetBuildArea().IsUsingHeptar());
    // The model loaders and cache keys see the switch too.
    EXPECT_TRUE(dash3d::g_usingHeptar);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_EQ(client().GetBuildArea().GetCentreZoneX(), 400);
    client().GetBuildArea().MapBuildLoop();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    client().GetBuildArea().SetUsingHeptar(false, true);
    EXPECT_FALSE(dash3d::g_usingHeptar);
    client().GetBuildArea().MapBuildLoop();
}

// The switch between the classic and the version-7 engine takes effect at
// a rebuild: from there the other engine draws, and the frame rates are
// its own, whether the build then runs (through its main states) or not.
TEST_F(ClientMapBuildOfflineTest, TheRendererSwitchStartsTheFrameRatesAgain) {
    FPSCounter& counter = m_app->GetFPSCounter();
    tvk::test::FrameFeeder feed{counter};
    // Frames of `ms` each; the best rate after them.
    const auto drawFrames = [&feed, &counter](int count, uint64_t ms) {
        feed.RunMS(count, ms);
        return counter.GetBestFPS();
    };
    drawFrames(1, 0);
    struct Case {
        const char* name;
        bool connected;
        bool heptar;
    };
    for (const Case& c : {Case{"to version 7 while disconnected", false, true},
                          Case{"back while disconnected", false, false},
                          Case{"to version 7 in a session", true, true},
                          Case{"back in a session", true, false}}) {
        SCOPED_TRACE(c.name);
        if (c.connected && !client().GetGameSession().IsConnected()) {
            client().GetGameSession().GetOrCreateConnection().BeginGameSession({0, 0, 0, 0});
            core::SuperPacket message = RebuildMessage(400, 400, 4);
            ASSERT_TRUE(client().RebuildPacket(false, message));
            client().GetBuildArea().MapBuildLoop();
            ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
        }
        const MainState before = client().GetMainStates().GetMainState();
        ASSERT_EQ(drawFrames(20, 5), 200);
        // As the console's "userenderer" and the debug window's checkbox
        // ask for it: at the next rebuild.
        client().SetUsingHeptar(c.heptar, true);
        EXPECT_EQ(drawFrames(1, 5), 200) << "nothing changes before the rebuild";
        client().GetBuildArea().RebuildMap();
        EXPECT_EQ(client().GetBuildArea().IsUsingHeptar(), c.heptar);
        EXPECT_EQ(client().GetMainStates().GetMainState(), c.connected ? STATE_MAP_BUILD : before);
        EXPECT_EQ(counter.GetBestFPS(), 0);
        EXPECT_EQ(counter.GetWorstFPS(), INT_MAX);
        EXPECT_EQ(drawFrames(2, 50), 20);
        if (c.connected) {
            client().GetBuildArea().MapBuildLoop();
            ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
            EXPECT_EQ(drawFrames(1, 100), 10) << "the game's frames, not the build's";
        }
    }
}

TEST_F(ClientMapBuildOfflineTest, KeepAliveDuringTheWaitEveryFiftyTicks) {
    ServerConnection& connection = client().GetGameSession().GetOrCreateConnection();
    connection.BeginGameSession({0, 0, 0, 0});
    // Ticks of the wait itself, without a build to finish.
    int keepAlives = 0;
    for (int tick = 1; tick <= 120; ++tick) {
        client().GetGameSession().PreventTimeout(false);
        for (int32_t type : SentTypes(connection)) keepAlives += type == ClientProt::NO_TIMEOUT;
        if (tick == 50) {
            EXPECT_EQ(keepAlives, 1);
        }
    }
    EXPECT_EQ(keepAlives, 2);
    client().GetGameSession().PreventTimeout(true);
    EXPECT_EQ(SentTypes(connection), std::vector<int32_t>{ClientProt::NO_TIMEOUT});
}

}  // namespace
}  // namespace tvk::quellmark
