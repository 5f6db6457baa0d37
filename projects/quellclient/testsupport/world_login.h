#pragma once
// Test support: a real client logs in to the test world's game server as
// "tester" with a password, the server's first message placing the player
// and rebuilding the area (login_first_message.h). Messages the server is
// given between the start and the wait follow the login on the wire.
#include <chrono>
#include <memory>

#include "login_first_message.h"
#include "quellclient/client/client.h"
#include "quellclient/login/login_manager.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world.h"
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
