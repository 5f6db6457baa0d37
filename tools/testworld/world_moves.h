#pragma once
// The moves a player asks of the world: a double click on the world map
// (TILE_DOUBLECLICK, a packed tile), a click on the minimap
// (MOVE_MINIMAPCLICK, the tile first: the client writes the length byte
// itself and the server takes it as the message's size) and the staff
// teleport (TELEPORT). Each is answered by moving the local player there in
// one jump of the player information; a teleport from a login below staff
// level 2 is refused with a game message and moves nothing, since the
// client's own check is only whether it offers the teleport at all.
#include <cstdint>
#include <memory>
#include <mutex>

#include "testworld/game_server.h"
#include "testworld/world_messages/player_messages.h"

namespace tvk::testworld {

class WorldMoves {
public:
    static constexpr const char* TELEPORT_REFUSED = "You are not allowed to teleport.";
    static constexpr int32_t STAFF_TELEPORT_LEVEL = 2;

    // The local player as the login placed it, and the login's staff level.
    WorldMoves(uint16_t localIndex, int32_t level, int32_t x, int32_t z, uint8_t staffLevel);

    // Continues from what a session's updates left the client holding.
    WorldMoves(const PlayerInfoEncoder& start, uint16_t localIndex, int32_t level, int32_t x, int32_t z,
               uint8_t staffLevel);

    // Answers the three messages on the server from now on; the moves stay
    // alive with the server's answers.
    static std::shared_ptr<WorldMoves> Install(GameServer& server, uint16_t localIndex, int32_t level, int32_t x,
                                               int32_t z, uint8_t staffLevel);
    // The same for a server whose every login starts the same session: each
    // new login starts the moves again from start.
    static std::shared_ptr<WorldMoves> InstallForEveryLogin(GameServer& server, const PlayerInfoEncoder& start,
                                                            uint16_t localIndex, int32_t level, int32_t x, int32_t z,
                                                            uint8_t staffLevel);

    // Where the local player stands now (world tile).
    int32_t GetLevel() const;
    int32_t GetX() const;
    int32_t GetZ() const;

    // The answer to one recorded message (empty for other types).
    std::vector<std::pair<int32_t, GameServer::Bytes>> Answer(const GameServer::ClientMessage& message);

private:
    std::vector<std::pair<int32_t, GameServer::Bytes>> MoveTo(int32_t level, int32_t x, int32_t z);

    // Back to the start of a session (a new login).
    void Restart();

    mutable std::mutex m_mutex;
    PlayerInfoEncoder m_start;
    int32_t m_startLevel;
    int32_t m_startX;
    int32_t m_startZ;
    size_t m_loginsSeen = 0;
    PlayerInfoEncoder m_encoder;
    uint16_t m_local;
    int32_t m_level;
    int32_t m_x;
    int32_t m_z;
    uint8_t m_staffLevel;
};

}  // namespace tvk::testworld
