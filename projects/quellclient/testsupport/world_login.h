#pragma once
// Test support: a real client logs in to the test world's game server as
// "tester" with a password, the server's first message placing the player
// and rebuilding the area (login_first_message.h). Messages the server is
// given between the start and the wait follow the login on the wire. After
// the login a test may play the world's NPC script; at its end its client
// goes with what the login left in statics.
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "login_first_message.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/login/login_manager.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world.h"
#include "testworld/world_messages/npc_messages.h"
#include "testworld/world_messages/player_world.h"
#include "wait_for.h"

namespace tvk::test {

// The first reply of a login that places the player and rebuilds the area.
inline testworld::GameServer::Reply TestWorldLoginReply() {
    return testworld::GameServer::Reply::LoggedIn(quellmark::shared::ServerProt::REBUILD_NORMAL, RebuildPayload());
}

// Starts the login; the server answers it with `reply` (by default the one
// above: a test that scripts its own first message passes it here).
inline void StartTestWorldLogin(testworld::World& world, quellmark::Client& client,
                                const testworld::GameServer::Reply& reply = TestWorldLoginReply()) {
    using namespace quellmark;
    VovoVodur3Cache::m_uidDat.reset();
    TitleScreen::m_loginUser = "tester";
    TitleScreen::m_loginPass = "";
    client.GetSettings().SetModeWhereForTesting(int32_t(ModeWhere::LOCAL.id));
    client.GetLoginAttempt().SetWorld("127.0.0.1", world.Game().Port());
    auto manager = std::make_unique<LoginManager>(nullptr);
    manager->PreparePasswordLogin("secret", false);
    client.GetLoginAttempt().SetLoginManager(std::move(manager));
    client.GetMainStates().SetMainState(STATE_LOGIN);
    world.Game().Script({reply});
}

// Starts a login whose first message places the player among the player
// world's others, and sends the world's player updates (message 31) after it.
inline void StartPlayerWorldLogin(testworld::World& world, quellmark::Client& client,
                                  testworld::PlayerWorld& players) {
    constexpr int32_t kPlayerInfo = 31;
    std::vector<uint8_t> first = players.LoginPositions();
    const std::vector<uint8_t> rebuild = RebuildPart();
    first.insert(first.end(), rebuild.begin(), rebuild.end());
    StartTestWorldLogin(world, client,
                        testworld::GameServer::Reply::LoggedIn(quellmark::shared::ServerProt::REBUILD_NORMAL, first));
    for (const std::vector<uint8_t>& update : players.Updates()) world.Game().SendServerMessage(kPlayerInfo, update);
}

// The test world's NPC script sent after the login, and the client's
// session left to take in every message of it; false when it has not
// within the wait.
inline bool PlayNpcWorldScript(testworld::World& world, quellmark::Client& client) {
    const std::vector<testworld::NpcScriptMessage> script = testworld::NpcWorldScript();
    for (const testworld::NpcScriptMessage& m : script) world.Game().SendServerMessage(m.type, m.payload);
    const int64_t before = client.GetGameSession().GetServerMessagesHandled();
    return WaitFor([&] {
        client.GetGameSession().TcpIn();
        return client.GetGameSession().GetServerMessagesHandled() - before >= int64_t(script.size());
    });
}

// The end of a test whose own client logged in: the client goes, and what
// a login leaves in statics (the login name and the title screen's lines,
// the chat history, the players' positions) is as before it.
inline void EndLoggedInClient(std::unique_ptr<QuellClient>& app) {
    using namespace quellmark;
    app.reset();
    TitleScreen::m_loginUser.clear();
    TitleScreen::LoginMes("", "", "");
    ChatHistory::ResetHistory();
    ReceivePlayerPositions::Reset();
}

// False when the login did not complete within 20 s.
inline bool WaitForTestWorldLogin(quellmark::Client& client) {
    return WaitFor([&] {
        client.GetLoginAttempt().LoginPoll();
        return client.GetLoginAttempt().GetLastLoginOutcome().step == quellmark::LOGIN_STEP_LOGGED_IN;
    }, std::chrono::seconds(20));
}

// The whole login; the server's records of it are cleared, so what it
// records afterwards is the game's.
inline bool LogInToTestWorld(testworld::World& world, quellmark::Client& client) {
    StartTestWorldLogin(world, client);
    const bool in = WaitForTestWorldLogin(client);
    world.Game().ClearRecords();
    return in;
}

}  // namespace tvk::test
