#pragma once
// The world a scripted login enters: the login reply places the local player
// (the absolute player positions) and rebuilds the area around it (the map
// squares of the run command's fixture), then zone messages lay out what is
// on the ground near the player, the NPC script's NPCs come and go, and two
// players come into view (one ends on the first NPC's tile).
// Tests and the run command install it on the game server; its constants
// say where everything lies.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <memory>

#include "testworld/fixture_map.h"
#include "testworld/game_server.h"
#include "testworld/npc_wander.h"

namespace tvk::testworld {

class WorldScript {
public:
    using Bytes = std::vector<uint8_t>;
    // The area: centre zone (400, 400), its base tile (3152, 3152), the four
    // squares 49 and 50 each way, their location groups keyed with MAP_KEY.
    static constexpr int32_t CENTRE_ZONE_X = 400;
    static constexpr int32_t CENTRE_ZONE_Z = 400;
    static constexpr int32_t BASE_X = CENTRE_ZONE_X * 8 - 48;
    static constexpr int32_t BASE_Z = CENTRE_ZONE_Z * 8 - 48;
    static constexpr std::array<int32_t, 4> MAP_KEY = {11, 22, 33, 44};
    // The local player, in world tiles.
    static constexpr uint16_t PLAYER_INDEX = 1;
    static constexpr int32_t PLAYER_LEVEL = 0;
    static constexpr int32_t PLAYER_X = 3200;
    static constexpr int32_t PLAYER_Z = 3200;
    // What the zone messages put down, in local tiles of the area: a stack
    // of two objects by the player, a location, a map animation.
    static constexpr int32_t OBJECT_X = PLAYER_X - BASE_X + 1;
    static constexpr int32_t OBJECT_Z = PLAYER_Z - BASE_Z + 1;
    static constexpr int32_t OBJECT_TYPE = 995;
    static constexpr int32_t OBJECT_COUNT = 250;
    static constexpr int32_t SECOND_OBJECT_TYPE = 1;
    static constexpr int32_t LOCATION_X = PLAYER_X - BASE_X + 3;
    static constexpr int32_t LOCATION_Z = PLAYER_Z - BASE_Z;
    static constexpr int32_t LOCATION_ID = 1;
    static constexpr int32_t LOCATION_SHAPE = 10;
    static constexpr int32_t MAP_ANIM_SPOT = 1;
    // The right-click option other players offer, and where the NPC script's
    // first NPC (101) and the second player (PlayerWorld::ANN) both end, in
    // local tiles: on one tile centre.
    static constexpr int32_t PLAYER_OPTION = 1;
    static constexpr const char* PLAYER_OPTION_TEXT = "Trade with";
    static constexpr int32_t MEETING_X = PLAYER_X - BASE_X + 3;
    static constexpr int32_t MEETING_Z = PLAYER_Z - BASE_Z + 1;

    // A region rebuild around zone (808, 600), inside the instanced regions
    // (world x 6400 on): zone (3, 6) of level 0 copies
    // world zone (400, 400) unturned and zone (6, 6) copies it again turned
    // once (the fixture's wall, which runs along z there, then runs along
    // x), zone (6, 7) copies zone (401, 400) unturned (the fixture's tree);
    // every other zone has no source.
    static constexpr int32_t REGION_CENTRE_ZONE_X = 808;
    static constexpr int32_t REGION_CENTRE_ZONE_Z = 600;
    static constexpr int32_t REGION_WALL_ZONE_X = 6, REGION_WALL_ZONE_Z = 6, REGION_WALL_ROTATION = 1;
    static constexpr int32_t REGION_UNTURNED_WALL_ZONE_X = 3, REGION_UNTURNED_WALL_ZONE_Z = 6;
    static constexpr int32_t REGION_TREE_ZONE_X = 6, REGION_TREE_ZONE_Z = 7;

    // The game frame the session opens at the top (the run fixture's
    // interface group 1): the world view, a world-map panel, the compass
    // and two layers, on which the minimap (group 2) and the chat box
    // (group 3, whose scripts show the public chat and send what is typed)
    // are opened as sub-interfaces that stay.
    static constexpr int32_t HUD_INTERFACE = 1;
    static constexpr int32_t MINIMAP_INTERFACE = 2;
    static constexpr int32_t CHAT_INTERFACE = 3;
    static constexpr int32_t MINIMAP_LAYER = HUD_INTERFACE << 16 | 4;
    static constexpr int32_t CHAT_LAYER = HUD_INTERFACE << 16 | 5;
    static constexpr int32_t SUB_INTERFACE_TYPE = 1;
    // The run fixture's script that logs what the client holds ("probe
    // tile 3200, 3200", "probe chat <count>: <name>: <text>", "probe menu
    // <count> | <verb> <name> ..."), run when a test asks (RUNCLIENTSCRIPT).
    static constexpr int32_t PROBE_SCRIPT = 110;

    // The absolute player positions: the local player's packed tile in 30
    // bits, then 18 bits (level, region x, region z) for every other index.
    static Bytes PlayerPositions(int32_t level, int32_t x, int32_t z, uint16_t localIndex);
    // The login's first message: the positions, then the rebuild (type 70).
    static Bytes LoginFirstPayload();
    // The REBUILD_REGION payload of that area (forced).
    static Bytes RegionRebuildPayload();
    // The messages after the login, as (type, payload), in order.
    static std::vector<std::pair<int32_t, Bytes>> AfterLogin();
    // The login reply and the messages, queued on the server.
    static void Install(GameServer& server);
    // The run command's world: any user name with `password` enters the
    // world (each login afresh); any other password is refused as a player
    // would be refused. A double click on the world map and a minimap click
    // move the player. PASSWORD is the documented default.
    //
    // With the map of the fixture's squares (FixtureMap of the run
    // fixture's description) the world is live: every tickMs the local player takes
    // the next step of a walk the game view asked for (WorldMoves), the
    // wanderer (NpcWander, type WANDERER_TYPE) walks its loop of
    // WANDERER_SIDE tiles a side from WANDERER_X, WANDERER_Z, public chat
    // is echoed, and an examine of a location or an NPC, a location's
    // first option or the wanderer's "Talk-to" is answered with a game
    // message (ExamineLocText, ExamineNpcText, OptionText, TalkText).
    static constexpr int32_t TICK_MS = 600;
    static constexpr int32_t WANDERER_X = PLAYER_X + 5, WANDERER_Z = PLAYER_Z + 14, WANDERER_SIDE = 3;
    // The NPCs the login's script leaves known (101 and 102).
    static constexpr int32_t NPCS_AFTER_LOGIN = 2;
    static constexpr const char* PASSWORD = "quellmark";
    // The live world's wanderer is returned (null without a map);
    // wandererShift moves its loop by that many tiles (x, z) from
    // WANDERER_X, WANDERER_Z. Every login is given staffLevel (0: a
    // player; 2 or more: an administrator). The developer commands a
    // logged-in client sends are logged: "player cheats \"<text>\"".
    static std::shared_ptr<NpcWander> InstallForEveryLogin(GameServer& server, const std::string& password = PASSWORD,
                                                          std::shared_ptr<const FixtureMap> map = nullptr,
                                                          int32_t tickMs = TICK_MS,
                                                          std::pair<int32_t, int32_t> wandererShift = {0, 0},
                                                          uint8_t staffLevel = 0);
    // "It is a Fence." ("It is an Oak.") for a location type of the map;
    // for an NPC type "It is the wanderer." or "It is someone of the
    // world."; a location's first option: "You Chop down the Oak. Nothing
    // happens."; an NPC's first option, by its index: the wanderer answers
    // WANDERER_GREETING (a game message its name, WANDERER_NAME, says),
    // any other "Nothing interesting happens.".
    // The local player's look in the live world: the run fixture's
    // identity kits by appearance slot (head, torso, arms, legs, hands,
    // feet), as an appearance block with the login's name.
    static constexpr std::array<std::pair<int32_t, int32_t>, 6> LOCAL_KITS = {
        {{8, 0}, {4, 2}, {6, 3}, {7, 5}, {9, 4}, {10, 6}}};
    static Bytes LocalAppearance(const std::string& name);
    // The live world's orders on the wanderer ("/wanderer?<order>"): "hold"
    // and "walk" (NpcWander), and "hit", which strikes it on the next tick
    // (a hitmark and a head bar) and points the hint arrow at it at once.
    // False for any other order.
    static bool WandererOrder(GameServer& server, NpcWander& wanderer, const std::string& order);
    // Ann, on the meeting tile, merges with the location the zone messages
    // put down beside her (LOCATION_X, LOCATION_Z) for MERGE_CYCLES client
    // cycles: the zone base, then the merge (zone message 7), covering the
    // location's tile and hers.
    static constexpr int32_t MERGE_CYCLES = 500;
    static std::vector<std::pair<int32_t, Bytes>> AnnMergesWithTheLocation();
    // The same with a crate (the fixture's location type 8) on the empty
    // tile west of Ann, over its tile and hers: nothing stands there, so the
    // crate is seen only while she carries it.
    static constexpr int32_t CRATE_X = MEETING_X - 1, CRATE_Z = MEETING_Z, CRATE_ID = 8;
    static std::vector<std::pair<int32_t, Bytes>> AnnCarriesACrate();
    // A player variable whose config record gives it client code 6, which
    // turns the overhead chat's effects off while it is not 0.
    static constexpr int32_t CHAT_EFFECTS_VARP = 20;
    static std::string ExamineLocText(const FixtureMap& map, int32_t locType);
    static std::string ExamineNpcText(int32_t npcType);
    static std::string OptionText(const FixtureMap& map, int32_t locType);
    static std::string TalkText(int32_t npcIndex);
    static constexpr const char* WANDERER_NAME = "Wanderer";
    static constexpr const char* WANDERER_GREETING = "Good day! I walk this loop from dawn to dusk.";
};

}  // namespace tvk::testworld
