#pragma once
// The high-score lookups of the game server: each request (the client's
// counter, the table, the player's name) is answered with that player's
// record, or with the error text "No data found" for a player the service
// does not hold. While held, answers wait until Release sends them, so a
// test can watch a lookup in progress.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testworld/game_server.h"
#include "testworld/world_messages/social_messages.h"

namespace tvk::testworld {

class HiscoresService {
public:
    static constexpr const char* NO_DATA = "No data found";

    // Answers the requests on the server from now on; the service stays alive
    // with the server's answers.
    static std::shared_ptr<HiscoresService> Install(GameServer& server);

    void SetPlayer(const std::string& name, const social::HiscoresData& data);
    void SetHeld(bool held);
    // Sends the answers held back so far.
    void Release();
    // The names asked for, in order.
    std::vector<std::string> Requests() const;

    std::vector<std::pair<int32_t, GameServer::Bytes>> Answer(const GameServer::ClientMessage& message);

private:
    explicit HiscoresService(GameServer& server) : m_server(server) {}

    GameServer& m_server;
    mutable std::mutex m_mutex;
    std::map<std::string, social::HiscoresData> m_players;
    std::vector<std::string> m_requests;
    bool m_held = false;
    std::vector<std::pair<int32_t, GameServer::Bytes>> m_heldAnswers;
};

}  // namespace tvk::testworld
