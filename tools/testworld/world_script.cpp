/*
 * Builds the scripted world's messages and wires the server's answers to what a client does in it.
 * A login gets the reply from LoginReply, whose payload places the player and rebuilds the area,
 * and then the AfterLogin messages in order. Install queues this for a scripted login, while
 * InstallForEveryLogin makes it the standing login and, given a map, adds a ticker that drives
 * WorldMoves and the wanderer. The moves' encoder is first run through the same player updates
 * that AfterLogin sends, so later updates continue from what the client holds.
 */
#include "testworld/world_script.h"

#include <optional>

#include "bytepacking/packet.h"
#include "bytepacking/shuffled_packet.h"

#include "testworld/world_messages/player_messages.h"

#include "testworld/world_messages/effects_messages.h"

#include "testworld/world_messages/interface_messages.h"
#include "testworld/world_messages/message_writer.h"
#include "testworld/world_messages/npc_messages.h"
#include "testworld/world_messages/player_world.h"
#include "testworld/world_messages/social_messages.h"
#include "testworld/world_messages/zone_messages.h"
#include "quellmark/vd2lib/shared/coord_zone_source.h"
#include "testworld/npc_wander.h"
#include "testworld/world_moves.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::testworld {

using quellmark::shared::ClientProt;

// The encoder is thrown away after the one payload; code that goes on to send updates needs an
// encoder of its own that has coded the same positions.
WorldScript::Bytes WorldScript::PlayerPositions(int32_t level, int32_t x, int32_t z, uint16_t localIndex) {
    PlayerInfoEncoder players;
    return players.AbsolutePositions(localIndex, level, x, z);
}

// One payload holds two parts, the positions first and the rebuild directly after them, with
// nothing in between.
WorldScript::Bytes WorldScript::LoginFirstPayload() {
    Bytes payload = PlayerPositions(PLAYER_LEVEL, PLAYER_X, PLAYER_Z, PLAYER_INDEX);
    const int32_t squares = zone::RebuildSquareCount(CENTRE_ZONE_X, CENTRE_ZONE_Z);
    // One key per square, all the same, so the list's length must match the square count for this
    // centre.
    const Bytes rebuild = zone::Rebuild(CENTRE_ZONE_X, CENTRE_ZONE_Z, std::vector<zone::Key>(size_t(squares), MAP_KEY));
    payload.insert(payload.end(), rebuild.begin(), rebuild.end());
    return payload;
}

WorldScript::Bytes WorldScript::RegionRebuildPayload() {
    // Four levels of 13 by 13 zones, 676 entries, where -1 marks a zone without a source.
    std::vector<int32_t> sources(4 * 13 * 13, -1);
    // Level varies slowest and z fastest: zone (6, 7) of level 0 is entry 6 * 13 + 7 = 85.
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
    // Splits a local tile into its zone's base and an offset in the zone. OBJECT_X is 49, so the
    // base is 48 (49 & ~7) and the offset 1 (49 & 7).
    const int32_t zoneX = OBJECT_X & ~7;
    const int32_t zoneZ = OBJECT_Z & ~7;
    std::vector<zone::ZoneMessage> objects = {
        zone::ObjAdd(OBJECT_X & 7, OBJECT_Z & 7, OBJECT_TYPE, OBJECT_COUNT),
        zone::ObjAdd(OBJECT_X & 7, OBJECT_Z & 7, SECOND_OBJECT_TYPE, 1),
    };
    std::vector<std::pair<int32_t, Bytes>> messages;
    messages.emplace_back(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED, zone::EnclosedUpdate(zoneX, zoneZ, objects));
    // The two messages after this one carry offsets within a zone, so the base has to go first.
    // For the location, local tile (51, 48), it is (48, 48) with offset (3, 0).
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
    // The top interface goes before the two sub-interfaces because their layers are components of
    // it: MINIMAP_LAYER is 1 << 16 | 4, component 4 of interface 1.
    messages.emplace_back(ServerProt::IF_OPENTOP, iface::IfOpenTop(HUD_INTERFACE));
    messages.emplace_back(ServerProt::IF_OPENSUB, iface::IfOpenSub(MINIMAP_LAYER, MINIMAP_INTERFACE, SUB_INTERFACE_TYPE));
    messages.emplace_back(ServerProt::IF_OPENSUB, iface::IfOpenSub(CHAT_LAYER, CHAT_INTERFACE, SUB_INTERFACE_TYPE));
    return messages;
}

namespace {

// The index in the reply has to be the one the positions in the payload were coded for, so both
// use PLAYER_INDEX.
GameServer::Reply LoginReply(uint8_t staffLevel = 0) {
    GameServer::Reply reply = GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, WorldScript::LoginFirstPayload());
    reply.playerIndex = WorldScript::PLAYER_INDEX;
    reply.staffLevel = staffLevel;
    return reply;
}

}  // namespace

// The scripted login has staff level 0, and no client message is given an answer here.
void WorldScript::Install(GameServer& server) {
    server.Script({LoginReply()});
    for (const auto& [type, payload] : AfterLogin()) server.SendServerMessage(type, payload);
}

namespace {

std::shared_ptr<WorldMoves> InstallMoves(GameServer& server, uint8_t staffLevel) {
    // The moves continue from what the login's player updates left.
    PlayerWorld players(WorldScript::PLAYER_INDEX, WorldScript::PLAYER_X, WorldScript::PLAYER_Z);
    players.LoginPositions();
    // Called for what it leaves in the encoder; the payloads are dropped since AfterLogin already
    // sends the same ones. Without this call the first move would be coded as if the other players
    // had never come into view.
    players.Updates();
    // WorldMoves copies the encoder, so players may go out of scope here.
    return WorldMoves::InstallForEveryLogin(server, players.GetEncoder(), WorldScript::PLAYER_INDEX,
                                            WorldScript::PLAYER_LEVEL, WorldScript::PLAYER_X, WorldScript::PLAYER_Z,
                                            staffLevel);
}

// Game messages of the plain chat type.
constexpr int32_t CHAT_GAME = 0;

// Logged as "game message \"<text>\"", or "game message from <sender>
// \"<text>\"" for one a sender says.
std::vector<std::pair<int32_t, WorldScript::Bytes>> GameMessage(GameServer& server, const std::string& text,
                                                                const std::optional<std::string>& sender = {}) {
    // The log line is written when the answer is built, before the server has sent it.
    server.Log("game message " + (sender ? "from " + *sender + " " : std::string()) + "\"" + text + "\"");
    return {{ServerProt::MESSAGE_GAME, social::MessageGame(CHAT_GAME, sender, text)}};
}

// The user name a login's deciphered tail starts with.
std::string UserNameOf(const GameServer::Login& login) {
    std::string user;
    // Stops at the first 0 or at the end of the tail, so an empty tail gives an empty name.
    for (size_t i = 0; i < login.tail.size() && login.tail[i] != 0; ++i) user.push_back(char(login.tail[i]));
    return user;
}

}  // namespace

WorldScript::Bytes WorldScript::LocalAppearance(const std::string& name) {
    AppearanceBlock a;
    a.name = name;
    // Kits are stored from 256 up: kit 0 in slot 8 becomes 256 and kit 6 in slot 10 becomes 262.
    // Slots that LOCAL_KITS does not name keep the block's defaults.
    for (const auto& [slot, kit] : LOCAL_KITS) a.slots[size_t(slot)] = uint16_t(256 + kit);
    a.combatLevel = 3;
    return EncodeAppearance(a, true);
}


bool WorldScript::WandererOrder(GameServer& server, NpcWander& wanderer, const std::string& order) {
    // The lambda captures a pointer to the server and nothing local, so a copy of it stays usable
    // after this call for as long as the server lives.
    GameServer* const log = &server;
    auto logLine = [log](const std::string& line) { log->Log(line); };
    if (order == "hold") {
        wanderer.Hold(logLine);
    } else if (order == "walk") {
        wanderer.Walk();
    } else if (order == "hit") {
        wanderer.Hit(logLine);
        constexpr int32_t kHintOnNpc = 1;
        // The arrow is sent right away, while the hit itself waits for the wanderer's next tick.
        server.SendServerMessage(ServerProt::HINT_ARROW, effects::HintArrowEntity(kHintOnNpc, NpcWander::INDEX));
    } else {
        // An unknown order sends nothing and leaves the wanderer as it was.
        return false;
    }
    return true;
}

namespace {

// Ann carries a location's model from now for MERGE_CYCLES, over the tiles
// from its own to its own plus (maxX, maxZ).
std::vector<std::pair<int32_t, WorldScript::Bytes>> AnnCarries(int32_t x, int32_t z, int32_t locId, int32_t shape,
                                                                int32_t maxX, int32_t maxZ) {
    // The merge names its tile by offset, so the zone base is sent before it. The crate on local
    // tile (50, 49) has base (48, 48) and offset (2, 1). Both maxX and maxZ count from the
    // location's own tile, not from Ann's.
    const zone::ZoneMessage merge =
        zone::LocMerge(x & 7, z & 7, locId, shape, 0, PlayerWorld::ANN, 0, 0, maxX, maxZ, 0, WorldScript::MERGE_CYCLES);
    return {{ServerProt::UPDATE_ZONE_PARTIAL_FOLLOWS, zone::ZoneBase(x & ~7, z & ~7)},
            {ServerProt::P_LOCMERGE, zone::Encode(merge)}};
}

}  // namespace

std::vector<std::pair<int32_t, WorldScript::Bytes>> WorldScript::AnnMergesWithTheLocation() {
    // Ann stands one tile north of the location.
    static_assert(MEETING_X == LOCATION_X && MEETING_Z == LOCATION_Z + 1);
    // Covers local tiles (51, 48) and (51, 49): none further east, one further north.
    return AnnCarries(LOCATION_X, LOCATION_Z, LOCATION_ID, LOCATION_SHAPE, 0, 1);
}

std::vector<std::pair<int32_t, WorldScript::Bytes>> WorldScript::AnnCarriesACrate() {
    // The crate's tile is west of Ann's.
    static_assert(CRATE_X == MEETING_X - 1 && CRATE_Z == MEETING_Z);
    // Covers (50, 49) and (51, 49), the second being Ann's tile.
    return AnnCarries(CRATE_X, CRATE_Z, CRATE_ID, LOCATION_SHAPE, 1, 0);
}

std::string WorldScript::ExamineLocText(const FixtureMap& map, int32_t locType) {
    const FixtureMap::LocTypeInfo* type = map.GetLocType(locType);
    if (!type || type->name.empty()) return "It is something of the world.";
    // Goes by the first letter, not the sound: "Oak" takes "an" and "Fence" takes "a". The check
    // above guarantees there is a first letter.
    const bool vowel = std::string("AEIOUaeiou").find(type->name[0]) != std::string::npos;
    return (vowel ? "It is an " : "It is a ") + type->name + ".";
}

std::string WorldScript::ExamineNpcText(int32_t npcType) {
    // Compares the NPC's type, because an examine message carries no index; TalkText compares the
    // index instead.
    return npcType == NpcWander::TYPE ? "It is the wanderer." : "It is someone of the world.";
}

std::string WorldScript::TalkText(int32_t npcIndex) {
    return npcIndex == NpcWander::INDEX ? WANDERER_GREETING : "Nothing interesting happens.";
}

std::string WorldScript::OptionText(const FixtureMap& map, int32_t locType) {
    const FixtureMap::LocTypeInfo* type = map.GetLocType(locType);
    // A type the map does not know and a type without a first option get the same answer.
    if (!type || type->firstOption.empty()) return "Nothing interesting happens.";
    return "You " + type->firstOption + " the " + type->name + ". Nothing happens.";
}

std::shared_ptr<NpcWander> WorldScript::InstallForEveryLogin(GameServer& server, const std::string& password,
                                                             std::shared_ptr<const FixtureMap> map, int32_t tickMs,
                                                             std::pair<int32_t, int32_t> wandererShift,
                                                             uint8_t staffLevel) {
    server.SetPassword(password);
    server.SetStandingLogin(LoginReply(staffLevel), AfterLogin());
    // Installed before the map is looked at, so jumps, teleports and public chat are answered
    // without a map too.
    const std::shared_ptr<WorldMoves> moves = InstallMoves(server, staffLevel);
    GameServer* const log = &server;
    // The developer command's text: its length byte, the bytes, a 0.
    server.AnswerClientMessages(ClientProt::CLIENT_CHEAT, [log](const GameServer::ClientMessage& m) {
        // Two bytes, the length and the 0, are the least that can be cut off; a payload of exactly
        // two logs an empty text.
        if (m.payload.size() >= 2 && m.payload.back() == 0)
            log->Log("player cheats \"" + std::string(m.payload.begin() + 1, m.payload.end() - 1) + "\"");
        // The command is logged and the client gets no answer.
        return std::vector<std::pair<int32_t, Bytes>> {};
    });
    // Without a map there is no ticker, no wanderer and no answer to examines or first options.
    if (!map) return nullptr;
    GameServer* const on = &server;
    moves->SetMap(map, [on](const std::string& line) { on->Log(line); });
    auto wanderer = std::make_shared<NpcWander>(WANDERER_X + wandererShift.first, WANDERER_Z + wandererShift.second,
                                                WANDERER_SIDE, NPCS_AFTER_LOGIN);
    // A lambda's captured copies are const, so the count lives behind a pointer that the ticker
    // can write through from one tick to the next.
    auto logins = std::make_shared<size_t>(0);
    server.SetTicker(tickMs, [on, moves, wanderer, logins] {
        const std::vector<GameServer::Login> all = on->Logins();
        const size_t now = all.size();
        // Comes before the tick's own moves, so a new login's first update is coded from the
        // session's start.
        moves->SyncLogin(now);
        // The ticker keeps its own count because a client message may already have synced the
        // moves. The wanderer and the appearance still have to be renewed for that login.
        if (now != *logins) {
            wanderer->Restart();
            // Dressed in the fixture's identity kits, named as the login.
            moves->SetLocalAppearance(LocalAppearance(all.empty() ? std::string() : UserNameOf(all.back())));
        }
        *logins = now;
        // The player moves first, so the wanderer is given the tile the player stands on after
        // this tick. The player's update also goes out ahead of the wanderer's messages.
        std::vector<std::pair<int32_t, Bytes>> out = moves->Tick();
        for (auto& m : wanderer->Tick(moves->GetX(), moves->GetZ())) out.push_back(std::move(m));
        return out;
    });
    // The examine messages carry the type alone: a location's in the second
    // transform (high, low + 128), an NPC's in the third (low + 128, high).
    server.AnswerClientMessages(ClientProt::OPLOC6, [on, map](const GameServer::ClientMessage& m) {
        if (m.payload.size() != 2) return std::vector<std::pair<int32_t, Bytes>> {};
        // Type 8 arrives as 0, 136, and 136 - 128 gives 8 back. The NPC examine below has the two
        // bytes the other way round.
        return GameMessage(*on, ExamineLocText(*map, m.payload[0] << 8 | uint8_t(m.payload[1] - 128)));
    });
    server.AnswerClientMessages(ClientProt::OPNPC6, [on](const GameServer::ClientMessage& m) {
        if (m.payload.size() != 2) return std::vector<std::pair<int32_t, Bytes>> {};
        return GameMessage(*on, ExamineNpcText(m.payload[1] << 8 | uint8_t(m.payload[0] - 128)));
    });
    // An NPC's first option (the wanderer's "Talk-to"): the control key in
    // the first transform, then the NPC's index in the third.
    server.AnswerClientMessages(ClientProt::OPNPC1, [on](const GameServer::ClientMessage& m) {
        if (m.payload.size() != 3) return std::vector<std::pair<int32_t, Bytes>> {};
        BucketPacket p(m.payload);
        // The control key is read and dropped to move past it. Both wrappers read through the same
        // packet, so the index is taken from the second byte on.
        ShuffledPacket2(p).g1();
        const int32_t index = ShuffledPacket4(p).g2();
        // The wanderer's line names it as the sender; other NPCs get a plain message without one.
        if (index != NpcWander::INDEX) return GameMessage(*on, TalkText(index));
        return GameMessage(*on, TalkText(index), std::string(WANDERER_NAME));
    });
    // A location's first option: x, z in the first transform (low, high),
    // the key byte, then the type in the second transform.
    server.AnswerClientMessages(ClientProt::OPLOC1, [on, map](const GameServer::ClientMessage& m) {
        if (m.payload.size() != 7) return std::vector<std::pair<int32_t, Bytes>> {};
        // Bytes 0 to 3 are the tile and byte 4 is the key; the answer depends on the type in bytes
        // 5 and 6 alone.
        return GameMessage(*on, OptionText(*map, m.payload[5] << 8 | uint8_t(m.payload[6] - 128)));
    });
    // The ticker shares ownership of the wanderer, so it keeps walking even if the caller lets
    // this pointer go. WandererOrder takes the same object.
    return wanderer;
}

}  // namespace tvk::testworld
