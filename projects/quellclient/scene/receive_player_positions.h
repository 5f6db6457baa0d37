#pragma once
// The player update decoder. Each update is coded against the last one:
// which players were idle last time decides the order they are coded in now,
// and an appearance sent once is kept for the index and used again whenever
// the player comes back into high resolution. The state between updates is
// held here; the players themselves live in the client's table. A protocol
// error (a skip count left over, the local player dropped, a player added
// over one, a payload not read to its end) would leave the state
// untrustworthy: it is found while the update is read, before any of it is
// applied, and the caller drops the connection. Logic thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "quellclient/scene/player_update.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "tvl/containers/fixed_vector.h"

namespace tvk::quellmark {

class Client;
class ClientPlayer;

class ReceivePlayerPositions {
public:
    static constexpr int32_t MAX_PLAYERS = 2048;
    static constexpr int32_t CHAT_TICKS = 150;
    static constexpr int32_t INSTANT_MOVE_SPEED = 127;

    // One message 31 of size bytes, decoded whole, then applied; false on a
    // protocol error (logged), nothing applied then.
    static bool GetPlayerInfo(Client& client, core::SuperPacket& packet, int32_t size);
    // The update read into out against the players and the state the last
    // update left, none of which it changes.
    static bool DecodePlayerInfo(const Client& client, core::SuperPacket& packet, int32_t size, PlayerUpdate& out);
    // A decoded update applied to the players and the state between updates,
    // then the triggers of the players added and of the routes changed.
    static void ApplyPlayerInfo(Client& client, const PlayerUpdate& update);
    // The opening block of a login's (or reconnection's) first message: the
    // local player placed, everybody else in low resolution. The block is
    // read whole before anything is placed.
    static bool GetAbsolutePlayerPositions(Client& client, core::SuperPacket& packet);
    // No high-resolution players, no appearances kept, every move speed walk.
    static void Reset();

    static std::array<uint8_t, MAX_PLAYERS> m_plStationary;
    static std::array<int8_t, MAX_PLAYERS> m_plMoveSpeed;
    static std::array<std::shared_ptr<GamePacket>, MAX_PLAYERS> m_apCache;
    static int32_t m_lastNum;
    static std::array<int32_t, MAX_PLAYERS> m_lastID;
    static int32_t m_lastLowRes;
    static std::array<int32_t, MAX_PLAYERS> m_lowResPlayerID;
    static std::array<int32_t, MAX_PLAYERS> m_lowResPosition;
    static std::array<int32_t, MAX_PLAYERS> m_lowResFacing;
    static std::array<int32_t, MAX_PLAYERS> m_lowResFaceEntity;
    static fixed_vector<int32_t, MAX_PLAYERS> m_newVisIDs;
    static fixed_vector<int32_t, MAX_PLAYERS> m_updatedRouteIDs;

private:
    static bool DecodePositions(const Client& client, core::SuperPacket& packet, PlayerUpdate& out);
    static bool DecodeHighRes(const Client& client, core::SuperPacket::Bit& bits, int32_t index, PlayerUpdate& out);
    // added: the player came into high resolution.
    // nested: read from inside another low-resolution entry, which may not
    // nest again. afterRemoval: the player left high resolution just before.
    static bool DecodeLowRes(const Client& client, core::SuperPacket::Bit& bits, int32_t index, PlayerUpdate& out,
                             bool& added, bool nested, bool afterRemoval);
    static int32_t ReadStationary(core::SuperPacket::Bit& bits);
    static bool DecodeExtended(core::SuperPacket& packet, PlayerUpdate& out);
    static void DecodeExtend(core::SuperPacket& packet, PlayerExtendedInfo& out);
    static void DecodeChat(core::SuperPacket& packet, bool older, PlayerExtendedInfo& out);

    static void ApplyMove(Client& client, const PlayerMove& move);
    static void ApplyHighResMove(Client& client, const PlayerMove& move, ClientPlayer& player);
    static void ApplyExtend(Client& client, const PlayerExtendedInfo& info, ClientPlayer& player);
    static void ApplyChat(Client& client, const PlayerExtendedInfo::Chat& chat, int32_t index, ClientPlayer& player);
    static void ApplyCachedAppearance(Client& client, int32_t index, ClientPlayer& player);
};

}  // namespace tvk::quellmark
