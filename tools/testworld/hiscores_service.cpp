/*
 * Turns each high-score request the game server records into one reply, built at once from the
 * stored players. The reply either goes back as Answer's result or, while held, is kept until
 * Release queues it on the server. One mutex guards the players, names and held replies, since
 * tests and the server's thread both use them.
 */
#include "testworld/hiscores_service.h"

#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"

namespace tvk::testworld {

using quellmark::shared::ClientProt;
using quellmark::shared::ServerProt;

std::shared_ptr<HiscoresService> HiscoresService::Install(GameServer& server) {
    std::shared_ptr<HiscoresService> service(new HiscoresService(server));
    server.AnswerClientMessages(ClientProt::HISCORES_REQUEST,
                                [service](const GameServer::ClientMessage& m) { return service->Answer(m); });
    return service;
}

void HiscoresService::SetPlayer(const std::string& name, const social::HiscoresData& data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_players[name] = data;
}

// Clearing the flag here sends nothing: replies already kept wait for Release.
void HiscoresService::SetHeld(bool held) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held = held;
}

void HiscoresService::Release() {
    std::vector<std::pair<int32_t, GameServer::Bytes>> answers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taken under the lock but sent after it, so m_mutex is not held during calls into the
        // server.
        answers.swap(m_heldAnswers);
        m_held = false;
    }
    for (const auto& [type, payload] : answers) m_server.SendServerMessage(type, payload);
}

std::vector<std::string> HiscoresService::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<std::pair<int32_t, GameServer::Bytes>> HiscoresService::Answer(const GameServer::ClientMessage& message) {
    // The counter, the table, then the zero-ended name; a request too short
    // to hold them is not answered.
    const GameServer::Bytes& p = message.payload;
    if (p.size() < 3) return {};
    const int32_t counter = p[0];
    std::string name;
    // The table byte p[1] is skipped: 7, 0, 'B', 'o', 'b', 0 gives counter 7 and "Bob". Without a
    // zero the name ends with the payload.
    for (size_t i = 2; i < p.size() && p[i] != 0; ++i) name += char(p[i]);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(name);
    const auto found = m_players.find(name);
    std::pair<int32_t, GameServer::Bytes> answer {
        ServerProt::HISCORES_REPLY,
        found != m_players.end() ? social::HiscoresReply(counter, found->second) : social::HiscoresError(counter, NO_DATA)};
    // A kept reply is already built, so a later SetPlayer does not change it.
    if (m_held) {
        m_heldAnswers.push_back(std::move(answer));
        return {};
    }
    return {std::move(answer)};
}

}  // namespace tvk::testworld
