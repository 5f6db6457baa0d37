#pragma once
// The moves a player asks of the world: a double click on the world map
// (TILE_DOUBLECLICK, a packed tile), a click on the minimap
// (MOVE_MINIMAPCLICK, the tile first: the client writes the length byte
// itself and the server takes it as the message's size) and the staff
// teleport (TELEPORT). Each is answered by moving the local player there in
// one jump of the player information; a teleport from a login below staff
// level 2 is refused with a game message and moves nothing, since the
// client's own check is only whether it offers the teleport at all.
//
// With the map of the world's squares it also walks: a click on the game
// view (MOVE_GAMECLICK) sets the route the client's route finder gives over
// the map's collision flags, and each tick (Tick, the world's ticker) moves
// the local player one step of it in a player update and logs the step
// ("player steps to 3201, 3200"). A jump ends a walk. Public chat
// (MESSAGE_PUBLIC) is echoed back at once as the local player's chat,
// which the client shows over the player and as a chat line.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "testworld/fixture_map.h"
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

    // Walks over the map from now on (without one, game-view clicks are
    // not answered); the moves log through the function.
    void SetMap(std::shared_ptr<const FixtureMap> map, std::function<void(const std::string&)> log);
    // A new login (the server's count of them) starts the session again.
    void SyncLogin(size_t logins);
    // One tick of the world: the next step of a walk, or nothing.
    std::vector<std::pair<int32_t, GameServer::Bytes>> Tick();
    // Steps of the walk still to go.
    size_t PendingSteps() const;
    // The local player's appearance block (EncodeAppearance), sent with the
    // next tick's update; a new session sends it again.
    void SetLocalAppearance(GameServer::Bytes appearance);

    // Where the local player stands now (world tile).
    int32_t GetLevel() const;
    int32_t GetX() const;
    int32_t GetZ() const;

    // The answer to one recorded message (empty for other types).
    std::vector<std::pair<int32_t, GameServer::Bytes>> Answer(const GameServer::ClientMessage& message);

private:
    std::vector<std::pair<int32_t, GameServer::Bytes>> MoveTo(int32_t level, int32_t x, int32_t z);
    std::vector<std::pair<int32_t, GameServer::Bytes>> WalkTo(int32_t x, int32_t z);
    std::vector<std::pair<int32_t, GameServer::Bytes>> Chat(const GameServer::Bytes& payload);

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
    std::shared_ptr<const FixtureMap> m_map;
    std::function<void(const std::string&)> m_log;
    std::deque<std::pair<int32_t, int32_t>> m_steps;  // world tiles still to step on
    GameServer::Bytes m_appearance;
    bool m_appearanceSent = true;
};

}  // namespace tvk::testworld
