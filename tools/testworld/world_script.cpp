#include "testworld/world_script.h"

#include "testworld/world_messages/player_messages.h"

#include "testworld/world_messages/interface_messages.h"
#include "testworld/world_messages/message_writer.h"
#include "testworld/world_messages/npc_messages.h"
#include "testworld/world_messages/player_world.h"
#include "testworld/world_messages/social_messages.h"
#include "testworld/world_messages/zone_messages.h"
#include "quellmark/vd2lib/shared/coord_zone_source.h"
#include "testworld/world_moves.h"

namespace tvk::testworld {

WorldScript::Bytes WorldScript::PlayerPositions(int32_t level, int32_t x, int32_t z, uint16_t localIndex) {
    PlayerInfoEncoder players;
    return players.AbsolutePositions(localIndex, level, x, z);
}

WorldScript::Bytes WorldScript::LoginFirstPayload() {
    Bytes payload = PlayerPositions(PLAYER_LEVEL, PLAYER_X, PLAYER_Z, PLAYER_INDEX);
    const int32_t squares = zone::RebuildSquareCount(CENTRE_ZONE_X, CENTRE_ZONE_Z);
    const Bytes rebuild = zone::Rebuild(CENTRE_ZONE_X, CENTRE_ZONE_Z, std::vector<zone::Key>(size_t(squares), MAP_KEY));
    payload.insert(payload.end(), rebuild.begin(), rebuild.end());
    return payload;
}

WorldScript::Bytes WorldScript::RegionRebuildPayload() {
    std::vector<int32_t> sources(4 * 13 * 13, -1);
    auto index = [](int32_t level, int32_t x, int32_t z) { return size_t((level * 13 + x) * 13 + z); };
    sources[index(0, REGION_UNTURNED_WALL_ZONE_X, REGION_UNTURNED_WALL_ZONE_Z)] =
        quellmark::vd2lib::CoordZoneSource::Pack(CENTRE_ZONE_X, CENTRE_ZONE_Z, 0, 0);
    sources[index(0, REGION_WALL_ZONE_X, REGION_WALL_ZONE_Z)] =
        quellmark::vd2lib::CoordZoneSource::Pack(CENTRE_ZONE_X, CENTRE_ZONE_Z, 0, REGION_WALL_ROTATION);
    sources[index(0, REGION_TREE_ZONE_X, REGION_TREE_ZONE_Z)] =
        quellmark::vd2lib::CoordZoneSource::Pack(CENTRE_ZONE_X + 1, CENTRE_ZONE_Z, 0, 0);
    // Both come from square (50, 50), the one key.
    return zone::RegionRebuild(true, REGION_CENTRE_ZONE_X, REGION_CENTRE_ZONE_Z, sources, {MAP_KEY});
}

std::vector<std::pair<int32_t, WorldScript::Bytes>> WorldScript::AfterLogin() {
    const int32_t zoneX = OBJECT_X & ~7;
    const int32_t zoneZ = OBJECT_Z & ~7;
    std::vector<zone::ZoneMessage> objects = {
        zone::ObjAdd(OBJECT_X & 7, OBJECT_Z & 7, OBJECT_TYPE, OBJECT_COUNT),
        zone::ObjAdd(OBJECT_X & 7, OBJECT_Z & 7, SECOND_OBJECT_TYPE, 1),
    };
    std::vector<std::pair<int32_t, Bytes>> messages;
    messages.emplace_back(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED, zone::EnclosedUpdate(zoneX, zoneZ, objects));
    messages.emplace_back(ServerProt::UPDATE_ZONE_PARTIAL_FOLLOWS, zone::ZoneBase(LOCATION_X & ~7, LOCATION_Z & ~7));
    messages.emplace_back(ServerProt::LOC_ADD_CHANGE, zone::Encode(zone::LocAddChange(LOCATION_X & 7, LOCATION_Z & 7,
                                                                                      LOCATION_ID, LOCATION_SHAPE, 0)));
    messages.emplace_back(ServerProt::MAP_ANIM,
                          zone::Encode(zone::MapAnim(LOCATION_X & 7, LOCATION_Z & 7, MAP_ANIM_SPOT, 0, 0)));
    for (const NpcScriptMessage& npc : NpcWorldScript()) messages.emplace_back(npc.type, npc.payload);
    // The option other players offer, then the players themselves: Ann
    // ends on the tile the first NPC walked to.
    messages.emplace_back(ServerProt::SET_PLAYER_OP, social::SetPlayerOp(PLAYER_OPTION, PLAYER_OPTION_TEXT, 1));
    PlayerWorld players(PLAYER_INDEX, PLAYER_X, PLAYER_Z);
    players.LoginPositions();  // the updates are coded against the login's positions
    for (Bytes& update : players.Updates()) messages.emplace_back(ServerProt::PLAYER_INFO, std::move(update));
    messages.emplace_back(ServerProt::IF_OPENTOP, iface::IfOpenTop(HUD_INTERFACE));
    return messages;
}

namespace {

GameServer::Reply LoginReply() {
    GameServer::Reply reply = GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, WorldScript::LoginFirstPayload());
    reply.playerIndex = WorldScript::PLAYER_INDEX;
    return reply;
}

}  // namespace

void WorldScript::Install(GameServer& server) {
    server.Script({LoginReply()});
    for (const auto& [type, payload] : AfterLogin()) server.SendServerMessage(type, payload);
}

void WorldScript::InstallForEveryLogin(GameServer& server, const std::string& password) {
    server.SetPassword(password);
    server.SetStandingLogin(LoginReply(), AfterLogin());
    // The moves continue from what the login's player updates left.
    PlayerWorld players(PLAYER_INDEX, PLAYER_X, PLAYER_Z);
    players.LoginPositions();
    players.Updates();
    WorldMoves::InstallForEveryLogin(server, players.GetEncoder(), PLAYER_INDEX, PLAYER_LEVEL, PLAYER_X, PLAYER_Z, 0);
}

}  // namespace tvk::testworld
