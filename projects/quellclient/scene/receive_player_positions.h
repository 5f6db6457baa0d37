#pragma once
// The player update decoder. Each update is coded against the last one:
// which players were idle last time decides the order they are coded in now,
// and an appearance sent once is kept for the index and used again whenever
// the player comes back into high resolution. The state between updates is
// held here; the players themselves live in the client's table. A protocol
// error (a skip count left over, the local player dropped, a player added
// over one, a payload not read to its end) leaves the state untrustworthy:
// the decoder says so and the caller drops the connection. Logic thread only.
#include <array>
#include <cstdint>
#include <memory>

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

    // One message 31 of size bytes; false on a protocol error (logged).
    static bool GetPlayerInfo(Client& client, core::SuperPacket& packet, int32_t size);
    // The opening block of a login's (or reconnection's) first message: the
    // local player placed, everybody else in low resolution.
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
    static int32_t m_extendCo;
    static std::array<int32_t, MAX_PLAYERS> m_extendList;
    static fixed_vector<int32_t, MAX_PLAYERS> m_newVisIDs;
    static fixed_vector<int32_t, MAX_PLAYERS> m_updatedRouteIDs;

private:
    static bool GetPlayerPositions(Client& client, core::SuperPacket& packet);
    static bool GetHighResPlayerPosition(Client& client, core::SuperPacket::Bit& bits, int32_t index);
    // added: the player came into high resolution.
    // nested: read from inside another low-resolution entry, which may not
    // nest again.
    static bool GetLowResPlayerPosition(Client& client, core::SuperPacket::Bit& bits, int32_t index, bool& added,
                                        bool nested = false);
    static int32_t ReadStationary(core::SuperPacket::Bit& bits);
    static bool GetPlayerPositionsExtended(Client& client, core::SuperPacket& packet);
    static void DecodeExtend(Client& client, core::SuperPacket& packet, int32_t index, ClientPlayer& player,
                             uint32_t flags);
    static void ApplyCachedAppearance(Client& client, int32_t index, ClientPlayer& player);
    static void DecodeChat(Client& client, core::SuperPacket& packet, int32_t index, ClientPlayer& player,
                           bool older);
};

}  // namespace tvk::quellmark
