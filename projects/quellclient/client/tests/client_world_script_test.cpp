// A real client loads from the test world program running its world script,
// logs in with a password and is placed in the world: the login's rebuild
// builds the area from the fixture's keyed map groups (main state 30) and
// the zone messages that follow lay out the ground around the player.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "quellclient/client/client.h"
#include "quellclient/login/login_manager.h"
#include "quellclient/minimap/minimap.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_entity.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "run_fixture.h"
#include "test_world.h"
#include "testworld/world_script.h"
#include "world_script_client.h"

namespace tvk::quellmark {
namespace {

using testworld::WorldScript;

class ClientWorldScriptTest : public tvk::test::WorldScriptClientTest {};

TEST_F(ClientWorldScriptTest, ALoginEntersTheScriptedWorldWithItsAreaBuilt) {
    test::TestWorld world(test::RunFixtureServed(), {"--world-script", "on"});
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
    EXPECT_EQ(client().GetCurrentLevel(), WorldScript::PLAYER_LEVEL);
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
    EXPECT_TRUE(client().GetBuildArea().GetScene().GetObjStack(0, WorldScript::OBJECT_X, WorldScript::OBJECT_Z));
    EXPECT_TRUE(client().FindLocChange(0, WorldScript::LOCATION_X, WorldScript::LOCATION_Z, WorldScript::LOCATION_ID)
                    .found);
    // Then the NPC script: two NPCs stay, the third has left.
    ASSERT_TRUE(Run([&] { return client().GetNpcTable().GetNpc(101) && client().GetNpcTable().GetNpc(101)->HasHeadbar(); }, 5000));
    EXPECT_EQ(client().GetNpcTable().GetCount(), 2);
    EXPECT_FALSE(client().GetNpcTable().GetNpc(103));
    EXPECT_EQ(client().GetMainState(), STATE_GAME);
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
        client().SetMainState(STATE_LOGIN);
        ASSERT_TRUE(Run([&] { return client().GetMainState() != STATE_LOGIN; })) << world.Log();
        if (std::string(password) == WorldScript::PASSWORD) {
            ASSERT_TRUE(Run([&] { return client().GetMainState() == STATE_GAME; })) << world.Log();
        } else {
            EXPECT_EQ(client().GetMainState(), STATE_TITLESCREEN);
            EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().response, 3);
            EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_INVALID_USERNAME);
            EXPECT_NE(world.Log().find("game login refused: wrong password"), std::string::npos) << world.Log();
        }
    }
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
    EXPECT_EQ(client().GetMainState(), STATE_GAME);
    EXPECT_NE(world.Log().find("game client message 41 answered with 1"), std::string::npos) << world.Log();
}

}  // namespace
}  // namespace tvk::quellmark
