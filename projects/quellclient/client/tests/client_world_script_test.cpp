// A real client loads from the test world program running its world script,
// logs in with a password and is placed in the world: the login's rebuild
// builds the area from the fixture's keyed map groups (main state 30) and
// the zone messages that follow lay out the ground around the player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "quellclient/client/client.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/login/login_manager.h"
#include "quellclient/minimap/minimap.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_entity.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "log_capture.h"
#include "run_fixture.h"
#include "test_world.h"
#include "testworld/world_script.h"
#include "world_script_client.h"
#include "quellclient/actions/action_dispatch.h"
#include "quellclient/chat/chat_helper.h"
#include "quellclient/minimenu/minimenu_entry.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/scene/world_effects.h"
#include "quellclient/scene/scene_draw.h"
#include "quellmark/vd2lib/movement/collision_map.h"
#include "quellmark/vd2lib/movement/route_finding.h"
#include "testworld/fixture_map.h"
#include "testworld/npc_wander.h"
#include "testworld/world_messages/player_world.h"

#include <sstream>

namespace tvk::quellmark {
namespace {

using testworld::WorldScript;

class ClientWorldScriptTest : public tvk::test::WorldScriptClientTest {};

TEST_F(ClientWorldScriptTest, ALoginEntersTheScriptedWorldWithItsAreaBuilt) {
    test::TestWorld world(test::RunFixtureServed(), {"--world-script", "on"});
    test::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(LoadToTheTitleScreen(world));
    // The NPCs are placed around the local player, whom the player table
    // would hold: it stands on the tile the login placed it on.
    ClientEntity player;
    player.PushRouteStep(WorldScript::PLAYER_X - WorldScript::BASE_X, WorldScript::PLAYER_Z - WorldScript::BASE_Z, 1);
    client().GetPlayerTable().SetEntityLookup([&player](int32_t index) {
        return index == WorldScript::PLAYER_INDEX ? &player : nullptr;
    });
    ASSERT_NO_FATAL_FAILURE(LoginToTheScriptedWorld(world));

    EXPECT_EQ(client().GetPlayerTable().GetLocalPlayerIndex(), WorldScript::PLAYER_INDEX);
    EXPECT_EQ(client().GetBuildArea().GetCurrentLevel(), WorldScript::PLAYER_LEVEL);
    EXPECT_EQ(client().GetBuildArea().GetCentreZoneX(), WorldScript::CENTRE_ZONE_X);
    EXPECT_EQ(client().GetBuildArea().GetOriginX(), WorldScript::BASE_X);
    EXPECT_EQ(client().GetBuildArea().GetSquares(),
              (std::vector<BuildArea::MapSquare> {{49, 49}, {49, 50}, {50, 49}, {50, 50}}));

    // The zone messages come in the game loop once the area stands.
    const BuildArea::ObjStack& stack = client().GetBuildArea().GetObjStack(0, WorldScript::OBJECT_X, WorldScript::OBJECT_Z);
    ASSERT_TRUE(Run([&] { return stack.size() == 2 && !client().GetWorldEffects().GetMapSpotAnims().empty(); }, 5000));
    // Sorted by value for the scene, which shows the stack on its tile.
    std::map<int32_t, int32_t> counts;
    for (const auto& obj : stack) counts[obj->m_id] = obj->m_count;
    EXPECT_EQ(counts, (std::map<int32_t, int32_t> {{WorldScript::OBJECT_TYPE, WorldScript::OBJECT_COUNT},
                                                   {WorldScript::SECOND_OBJECT_TYPE, 1}}));
    // The fixture has no records for the two object types, so both show the
    // stored model 0: a pile that decodes and has a size.
    const auto onTile = client().GetBuildArea().GetScene().GetObjStack(0, WorldScript::OBJECT_X, WorldScript::OBJECT_Z);
    ASSERT_TRUE(onTile);
    ASSERT_TRUE(onTile->m_model1);
    const shared_ptr<dash3d::ModelLit> pile = onTile->m_model1->GetTempModel(0);
    ASSERT_TRUE(pile);
    pile->CalcBoundingCylinder();
    EXPECT_GT(pile->GetRadiusCylinder(), 20);
    EXPECT_EQ(log.Count("does not decode"), 0u);
    EXPECT_TRUE(client().FindLocChange(0, WorldScript::LOCATION_X, WorldScript::LOCATION_Z, WorldScript::LOCATION_ID)
                    .found);
    // Then the NPC script: two NPCs stay, the third has left.
    ASSERT_TRUE(Run([&] { return client().GetNpcTable().GetNpc(101) && client().GetNpcTable().GetNpc(101)->HasHeadbar(); }, 5000));
    EXPECT_EQ(client().GetNpcTable().GetCount(), 2);
    EXPECT_FALSE(client().GetNpcTable().GetNpc(103));
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    client().GetPlayerTable().SetEntityLookup({});
    EXPECT_NE(world.Log().find("game login packet 16 of"), std::string::npos) << world.Log();
    EXPECT_NE(world.Log().find(", user \"tester\""), std::string::npos) << world.Log();
}

// Any other password gets the refusal a player sees, and the next login with
// the world's password still enters.
TEST_F(ClientWorldScriptTest, AWrongPasswordIsRefusedAndTheRightOneStillEnters) {
    test::TestWorld world(test::RunFixtureServed(), {"--world-script", "on"});
    ASSERT_NO_FATAL_FAILURE(LoadToTheTitleScreen(world));
    for (const char* password : {"not the password", WorldScript::PASSWORD}) {
        SCOPED_TRACE(password);
        TitleScreen::m_loginPass = password;
        auto manager = std::make_unique<LoginManager>(nullptr);
        manager->PreparePasswordLogin(password, false);
        client().GetLoginAttempt().SetLoginManager(std::move(manager));
        client().GetMainStates().SetMainState(STATE_LOGIN);
        ASSERT_TRUE(Run([&] { return client().GetMainStates().GetMainState() != STATE_LOGIN; })) << world.Log();
        if (std::string(password) == WorldScript::PASSWORD) {
            ASSERT_TRUE(Run([&] { return client().GetMainStates().GetMainState() == STATE_GAME; })) << world.Log();
        } else {
            EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
            EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().response, 3);
            EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_INVALID_USERNAME);
            EXPECT_NE(world.Log().find("game login refused: wrong password"), std::string::npos) << world.Log();
        }
    }
}

// The login's success block carries the staff level the world gives
// (--world-staff): from level 2 the player is an administrator, and the
// console's staff commands are there once the game begins; below it they
// are not.
class ClientWorldStaffTest : public tvk::test::WorldScriptClientTest {
protected:
    // Logs in to a world giving that staff level; whether the console then
    // holds "harderror".
    bool HoldsStaffCommands(const char* level) {
        test::TestWorld world(test::RunFixtureServed(), {"--world-script", "on", "--world-staff", level});
        EXPECT_NO_FATAL_FAILURE(LoadToTheTitleScreen(world));
        EXPECT_NO_FATAL_FAILURE(LoginToTheScriptedWorld(world));
        EXPECT_EQ(client().GetLoginAttempt().GetStaffModLevel(), std::atoi(level));
        std::vector<StringView> names;
        client().GetOwnConsole().GetAlphabeticListOfMatchingCommands(names, "harderror");
        return names.size() == 1;
    }
};

TEST_F(ClientWorldStaffTest, AStaffLoginOfLevelTwoOpensTheStaffCommands) {
    EXPECT_TRUE(HoldsStaffCommands("2"));
    EXPECT_TRUE(client().IsPlayerAdmin());
}

TEST_F(ClientWorldStaffTest, APlayersLoginLeavesThemClosed) {
    EXPECT_FALSE(HoldsStaffCommands("1"));
    EXPECT_FALSE(client().IsPlayerAdmin());
}

// The run world answers a minimap click by moving the player to the tile
// clicked, after the login's own player updates: the player's route
// ends there.
TEST_F(ClientWorldScriptTest, AMinimapClickMovesThePlayerThere) {
    test::TestWorld world(test::RunFixtureServed(), {"--world-script", "on"});
    ASSERT_NO_FATAL_FAILURE(LoadToTheTitleScreen(world));
    ASSERT_NO_FATAL_FAILURE(LoginToTheScriptedWorld(world));
    // The login's player updates are in once the second player stands.
    ASSERT_TRUE(Run([&] { return client().GetPlayerTable().GetPlayer(2) != nullptr; }, 5000)) << world.Log();
    const minimap::InterfaceGraphicMask mask(152, 152, std::vector<int32_t>(152, 152), std::vector<int32_t>(152, 0),
                                             0);
    // 20 pixels right, 12 up, camera north, zoom 4: five tiles east, three north.
    ASSERT_TRUE(client().GetMinimap().GlMinimapClick(client(), mask, 76 + 20, 76 - 12, 0, 0));
    const int32_t x = WorldScript::PLAYER_X - WorldScript::BASE_X + 5;
    const int32_t z = WorldScript::PLAYER_Z - WorldScript::BASE_Z + 3;
    ASSERT_TRUE(Run([&] {
        const ClientPlayer* local = client().GetPlayerTable().GetLocalPlayer();
        return local != nullptr && local->m_routeX[0] == x && local->m_routeZ[0] == z;
    }, 5000)) << world.Log();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_NE(world.Log().find("game client message 41 answered with 1"), std::string::npos) << world.Log();
}


// The live world: the test world walks, echoes and answers over the map of
// the run fixture's description, at a quick tick.
class ClientLiveWorldTest : public tvk::test::WorldScriptClientTest {
protected:
    static std::vector<std::string> LiveArgs() {
        return {"--world-script", "on", "--world-map", TVK_RUN_FIXTURE_DESCRIPTION, "--world-tick", "60"};
    }
    ClientMessageSink& Sink() { return *client().GetGameSession().GetMessageSink(); }
    // The world's log lines that start with prefix, without it.
    static std::vector<std::string> Lines(const test::TestWorld& world, const std::string& prefix) {
        std::vector<std::string> lines;
        std::istringstream in(world.Log());
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find(prefix);
            if (at != std::string::npos) lines.push_back(line.substr(at + prefix.size()));
        }
        return lines;
    }
    void EnterLive(const test::TestWorld& world) {
        ASSERT_NO_FATAL_FAILURE(LoadToTheTitleScreen(world));
        ASSERT_NO_FATAL_FAILURE(LoginToTheScriptedWorld(world));
        ASSERT_TRUE(Run([&] { return client().GetPlayerTable().GetPlayer(2) != nullptr; }, 5000)) << world.Log();
    }
};

// A click on the game view behind the pen's fence: the world replays the
// route the client's own route finder gives over the client's collision
// map, one step a tick, round an end of the fence, and the client's player
// arrives.
TEST_F(ClientLiveWorldTest, AWalkBehindTheFenceStepsRoundItOneTileATick) {
    test::TestWorld world(test::RunFixtureServed(), LiveArgs());
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    const int32_t base = WorldScript::BASE_X;
    const int32_t toX = WorldScript::PLAYER_X + 16, toZ = WorldScript::PLAYER_Z + 4;
    const int32_t localX = toX - base, localZ = toZ - WorldScript::BASE_Z;
    // "Walk here" through the client's dispatcher, the scene having found
    // the tile under the mouse, as the game loop finishes it.
    client().DoAction(100, 100, 23, 0, "", minimenu::MinimenuSubject(), -1, -1, nullptr);
    dash3d::world::m_groundX = localX;
    dash3d::world::m_groundZ = localZ;
    dash3d::world::m_groundY = 0;
    actions::ServiceDeferredGroundOp(client());
    ASSERT_TRUE(Run([&] {
        const ClientPlayer* local = client().GetPlayerTable().GetLocalPlayer();
        return local != nullptr && local->m_routeX[0] == localX && local->m_routeZ[0] == localZ &&
               !Lines(world, "player steps to ").empty() &&
               Lines(world, "player steps to ").back() == std::to_string(toX) + ", " + std::to_string(toZ);
    }, 30000)) << world.Log();

    // The route the client would take, tile by tile.
    std::array<int32_t, movement::RouteFinding::MAX_POINTS> rx {}, rz {};
    const movement::ExactTileDestination destination(localX, localZ, 1, 1);
    const int points = movement::RouteFinding::FindRoute(WorldScript::PLAYER_X - base, WorldScript::PLAYER_Z - base, 1,
                                                         destination, client().GetBuildArea().GetCollisionMap(0), true,
                                                         rx.data(), rz.data());
    ASSERT_GT(points, 1);
    std::vector<std::string> expected;
    int32_t x = WorldScript::PLAYER_X - base, z = WorldScript::PLAYER_Z - base;
    bool roundAnEnd = false;
    for (int i = 0; i < points; ++i)
        while (x != rx[size_t(i)] || z != rz[size_t(i)]) {
            x += x < rx[size_t(i)] ? 1 : x > rx[size_t(i)] ? -1 : 0;
            z += z < rz[size_t(i)] ? 1 : z > rz[size_t(i)] ? -1 : 0;
            // The pen's fence runs from z 0 to 9 of the square.
            const int32_t dz = z - (WorldScript::PLAYER_Z - base);
            roundAnEnd = roundAnEnd || dz < 0 || dz >= 10;
            expected.push_back(std::to_string(x + base) + ", " + std::to_string(z + base));
        }
    EXPECT_TRUE(roundAnEnd);
    EXPECT_EQ(Lines(world, "player steps to "), expected) << world.Log();
    EXPECT_EQ(Lines(world, "player walks from ").size(), 1u);
    EXPECT_NE(world.Log().find("player walks from 3200, 3200 to 3216, 3204 in " + std::to_string(expected.size()) + " steps"),
              std::string::npos) << world.Log();
}

// Public chat comes back as the local player's own chat: the text over the
// player and a public chat line under its name.
TEST_F(ClientLiveWorldTest, PublicChatIsEchoedOverThePlayerAndAsAChatLine) {
    test::TestWorld world(test::RunFixtureServed(), LiveArgs());
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    game::WordPack* pack = client().GetAssetLoader().GetAssets().GetWordPack();
    ASSERT_NE(pack, nullptr);
    ChatHistory::ResetHistory();
    Sink().SendClientMessage(ChatHelper::BuildChatClientMessage(0, "hello quellmark", -1, Sink().GetOutgoingEncryption(),
                                                                *pack, client().GetConfigDocument().GetServerMajorVersion()));
    ASSERT_TRUE(Run([&] {
        const ClientPlayer* local = client().GetPlayerTable().GetLocalPlayer();
        return local != nullptr && !local->m_chatText.empty();
    }, 10000)) << world.Log();
    EXPECT_EQ(client().GetPlayerTable().GetLocalPlayer()->m_chatText, "Hello quellmark");
    ASSERT_EQ(ChatHistory::GetHistoryLength(2), 1);
    EXPECT_EQ(ChatHistory::GetLine(2, 0)->GetText(), "Hello quellmark");
    EXPECT_NE(world.Log().find("game client message 37 answered with 1"), std::string::npos) << world.Log();
}

// The wanderer joins the NPCs the login left and walks its loop a tile a
// tick, back round to its first tile.
TEST_F(ClientLiveWorldTest, TheWandererWalksItsLoop) {
    test::TestWorld world(test::RunFixtureServed(), LiveArgs());
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    const testworld::NpcWander loop(WorldScript::WANDERER_X, WorldScript::WANDERER_Z, WorldScript::WANDERER_SIDE, 0);
    std::vector<std::pair<int32_t, int32_t>> seen;
    ASSERT_TRUE(Run([&] {
        const auto npc = client().GetNpcTable().GetNpc(testworld::NpcWander::INDEX);
        if (npc == nullptr) return false;
        const std::pair<int32_t, int32_t> at {npc->m_routeX[0] + WorldScript::BASE_X, npc->m_routeZ[0] + WorldScript::BASE_Z};
        if (seen.empty() || seen.back() != at) seen.push_back(at);
        return seen.size() > loop.Loop().size();
    }, 30000)) << world.Log();
    // The client may first see it anywhere on the loop; from there it
    // keeps to the loop's order.
    const std::vector<std::pair<int32_t, int32_t>> tiles = loop.Loop();
    const size_t first = size_t(std::find(tiles.begin(), tiles.end(), seen[0]) - tiles.begin());
    ASSERT_LT(first, tiles.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], tiles[(first + i) % tiles.size()]) << i;
    EXPECT_EQ(client().GetNpcTable().GetCount(), 3) << "the login's two and the wanderer";
    EXPECT_TRUE(client().GetNpcTable().GetNpc(101));
}

// Held, the wanderer walks on to its loop's first tile and stands there,
// tick after tick, until it is let walk again; an unknown order is refused.
TEST_F(ClientLiveWorldTest, AHeldWandererStandsOnItsFirstTileUntilLetWalk) {
    test::TestWorld world(test::RunFixtureServed(), LiveArgs());
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    ASSERT_TRUE(Run([&] { return client().GetNpcTable().GetNpc(testworld::NpcWander::INDEX) != nullptr; }, 10000));
    EXPECT_NE(world.HttpGet("/wanderer?hold").find("200"), std::string::npos);
    EXPECT_EQ(world.HttpGet("/wanderer?dance").find("200"), std::string::npos);
    const std::string first = std::to_string(WorldScript::WANDERER_X) + ", " + std::to_string(WorldScript::WANDERER_Z);
    ASSERT_TRUE(Run([&] { return !Lines(world, "wanderer holds at ").empty(); }, 30000)) << world.Log();
    EXPECT_EQ(Lines(world, "wanderer holds at "), std::vector<std::string> {first});
    auto tile = [&] {
        const auto npc = client().GetNpcTable().GetNpc(testworld::NpcWander::INDEX);
        return npc ? std::to_string(npc->m_routeX[0] + WorldScript::BASE_X) + ", " +
                         std::to_string(npc->m_routeZ[0] + WorldScript::BASE_Z)
                   : std::string("gone");
    };
    ASSERT_TRUE(Run([&] { return tile() == first; }, 5000)) << tile();
    // Ten of the world's ticks (60 ms here) later it still stands there.
    Run([] { return false; }, 600);
    EXPECT_EQ(tile(), first);
    EXPECT_EQ(Lines(world, "wanderer holds at ").size(), 1u);
    EXPECT_NE(world.HttpGet("/wanderer?walk").find("200"), std::string::npos);
    EXPECT_TRUE(Run([&] { return tile() != first; }, 5000)) << tile();
}

// An examine of a location or an NPC, a location's first option and the
// wanderer's "Talk-to", chosen through the client's dispatcher, are
// answered with game messages (the wanderer's said under its name).
TEST_F(ClientLiveWorldTest, ExaminesAndOptionsAreAnsweredWithGameMessages) {
    test::TestWorld world(test::RunFixtureServed(), LiveArgs());
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    ASSERT_TRUE(Run([&] { return client().GetNpcTable().GetNpc(testworld::NpcWander::INDEX) != nullptr; }, 10000));
    ChatHistory::ResetHistory();
    constexpr int32_t kFence = 3, kOak = 5;
    const int32_t pen = WorldScript::PLAYER_X - WorldScript::BASE_X;
    const minimenu::MinimenuSubject none;
    client().DoAction(pen + 14, pen + 4, 1002, kFence, "", none, -1, -1, nullptr);          // examine
    client().DoAction(0, 0, 1003, testworld::NpcWander::INDEX, "", none, -1, -1, nullptr);  // examine
    client().DoAction(pen + 17, pen + 14, 3, kOak, "", none, -1, -1, nullptr);              // "Chop down"
    client().DoAction(pen + 17, pen + 14, 1002, kOak, "", none, -1, -1, nullptr);           // examine
    client().DoAction(0, 0, 9, testworld::NpcWander::INDEX, "", none, -1, -1, nullptr);     // "Talk-to"
    ASSERT_TRUE(Run([&] { return ChatHistory::GetHistoryLength(0) >= 5; }, 10000)) << world.Log();
    std::vector<std::string> lines, senders;
    for (int i = 4; i >= 0; --i) {
        lines.push_back(ChatHistory::GetLine(0, i)->GetText());
        senders.push_back(ChatHistory::GetLine(0, i)->GetName());
    }
    EXPECT_EQ(lines, (std::vector<std::string> {"It is a Fence.", "It is the wanderer.",
                                                "You Chop down the Oak. Nothing happens.", "It is an Oak.",
                                                WorldScript::WANDERER_GREETING}));
    EXPECT_EQ(senders, (std::vector<std::string> {"", "", "", "", WorldScript::WANDERER_NAME}));
}

// Struck, the wanderer takes the fixture's hitmark and head bar types on the
// next tick, and the hint arrow points at it from the order on.
TEST_F(ClientLiveWorldTest, AStruckWandererShowsAHitmarkAHeadBarAndTheHintArrow) {
    test::TestWorld world(test::RunFixtureServed(), LiveArgs());
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    ASSERT_TRUE(Run([&] { return client().GetNpcTable().GetNpc(testworld::NpcWander::INDEX) != nullptr; }, 10000));
    EXPECT_NE(world.HttpGet("/wanderer?hit").find("200"), std::string::npos);
    ASSERT_TRUE(Run([&] {
        const auto npc = client().GetNpcTable().GetNpc(testworld::NpcWander::INDEX);
        return npc != nullptr && npc->HasHeadbar() && client().GetWorldEffects().GetHintArrow().kind == 1;
    }, 10000)) << world.Log();
    const auto npc = client().GetNpcTable().GetNpc(testworld::NpcWander::INDEX);
    const int32_t cycle = client().GetGameSession().GetLoopCycle();
    const auto& hitmark = npc->GetHitmarks()[0];
    EXPECT_EQ(hitmark.m_type, testworld::NpcWander::HIT_TYPE);
    EXPECT_EQ(hitmark.m_value, testworld::NpcWander::HIT_VALUE);
    // The type's long display time keeps it up for a picture to be taken.
    EXPECT_TRUE(npc->HasHitmark(cycle + 10000));
    ASSERT_EQ(npc->GetHeadbars().size(), 1u);
    EXPECT_EQ(npc->GetHeadbars()[0]->GetType()->m_width, 30) << "the fixture's head bar type";
    EXPECT_EQ(client().GetWorldEffects().GetHintArrow().npc, testworld::NpcWander::INDEX);
    EXPECT_EQ(Lines(world, "wanderer takes a hit of "), std::vector<std::string> {"12"});
}

// The player variable of client code 6 turns the overhead chat's effects
// off while it is not 0.
TEST_F(ClientLiveWorldTest, TheChatEffectsVariableTurnsTheEffectsOffAndOn) {
    test::TestWorld world(test::RunFixtureServed(), LiveArgs());
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    const std::string id = std::to_string(WorldScript::CHAT_EFFECTS_VARP);
    EXPECT_FALSE(client().GetSceneDraw().GetChatEffectsOff());
    EXPECT_NE(world.HttpGet("/varp?" + id + "=1").find("200"), std::string::npos);
    EXPECT_TRUE(Run([&] { return client().GetSceneDraw().GetChatEffectsOff(); }, 10000)) << world.Log();
    EXPECT_NE(world.HttpGet("/varp?" + id + "=0").find("200"), std::string::npos);
    EXPECT_TRUE(Run([&] { return !client().GetSceneDraw().GetChatEffectsOff(); }, 10000)) << world.Log();
    for (const char* bad : {"", "x=1", "20", "70000=1", "20=1x"})
        EXPECT_EQ(world.HttpGet(std::string("/varp?") + bad).find("200"), std::string::npos) << bad;
}

// Ann wears a skull and a prayer icon; merged with the location beside her
// she carries it for the merge's cycles over both tiles.
TEST_F(ClientLiveWorldTest, AnnWearsHeadIconsAndMergesWithTheLocationBesideHer) {
    test::TestWorld world(test::RunFixtureServed(), LiveArgs());
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    const ClientPlayer* ann = client().GetPlayerTable().GetPlayer(testworld::PlayerWorld::ANN);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->m_overheadIcon1, testworld::PlayerWorld::ANN_SKULL);
    EXPECT_EQ(ann->m_overheadIcon2, testworld::PlayerWorld::ANN_PRAYER);
    const int32_t cycle = client().GetGameSession().GetLoopCycle();
    EXPECT_FALSE(ann->IsMergedWithLocation(cycle));
    EXPECT_EQ(world.HttpGet("/ann?dance").find("200"), std::string::npos);
    struct Case {
        const char* order;
        std::vector<int32_t> tiles;  // the merge's min x, min z, max x, max z
    };
    const Case cases[] = {
        // The location's tile and Ann's, north of it.
        {"merge", {WorldScript::LOCATION_X, WorldScript::LOCATION_Z, WorldScript::LOCATION_X, WorldScript::LOCATION_Z + 1}},
        // The crate's tile and Ann's, east of it.
        {"carry", {WorldScript::CRATE_X, WorldScript::CRATE_Z, WorldScript::CRATE_X + 1, WorldScript::CRATE_Z}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_NE(world.HttpGet(std::string("/ann?") + c.order).find("200"), std::string::npos);
        ASSERT_TRUE(Run([&] {
            return ann->IsMergedWithLocation(client().GetGameSession().GetLoopCycle()) && ann->m_mergeMinX == c.tiles[0];
        }, 10000)) << world.Log();
        const int32_t now = client().GetGameSession().GetLoopCycle();
        EXPECT_TRUE(ann->IsMergedWithLocation(now + WorldScript::MERGE_CYCLES - 100));
        EXPECT_FALSE(ann->IsMergedWithLocation(now + WorldScript::MERGE_CYCLES + 1));
        EXPECT_EQ(std::vector<int32_t>({ann->m_mergeMinX, ann->m_mergeMinZ, ann->m_mergeMaxX, ann->m_mergeMaxZ}),
                  c.tiles);
    }
}

// A square of the ring beyond the area withheld: the area's build raises
// its download, still in progress, to urgent, so the client's own loader
// blocks the scene (the frame's first step sets the loading message, its
// last keeps it) until the world releases the group, and then clears it.
TEST_F(ClientLiveWorldTest, AHeldSquareOfTheRingBlocksTheSceneUntilReleased) {
    std::vector<std::string> args = LiveArgs();
    args.insert(args.end(), {"--withhold", "5/11"});
    test::TestWorld world(test::RunFixtureServed(), args);
    ASSERT_NO_FATAL_FAILURE(EnterLive(world));
    SceneDraw& scene = client().GetSceneDraw();
    auto frame = [&scene] {
        if (scene.UrgentDownloadsInProgress()) scene.BlockForUrgentDownloads();
        scene.GdmLoadingMessage(0, 0, 512, 334, scene.UrgentDownloadsInProgress());
        return scene.IsLoadingMessageShown();
    };
    EXPECT_NE(world.Log().find("asset request prefetch 5/11 -> held"), std::string::npos) << world.Log();
    ASSERT_TRUE(Run(frame, 5000)) << "the held square never blocked the scene";
    // Held, it stays blocked frame after frame.
    Run([] { return false; }, 300);
    EXPECT_TRUE(frame());
    EXPECT_NE(world.HttpGet("/release?5/11").find("200"), std::string::npos);
    EXPECT_TRUE(Run([&] { return !frame(); }, 10000)) << world.Log();
    EXPECT_FALSE(scene.UrgentDownloadsInProgress());
}
}  // namespace
}  // namespace tvk::quellmark
