#pragma once
// A client logging in to the test world's game server as "tester": the
// server scripted to accept with the first message the login tests share,
// and the client polled until it is logged in. Messages the server is
// given before the wait follow the login on the wire.
#include <chrono>

#include "login_first_message.h"
#include "quellclient/client/client.h"
#include "quellclient/login/login_manager.h"
#include "quellclient/titlescreen/title_screen.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::test {

inline void StartScriptedLogin(quellmark::Client& client, testworld::World& world) {
    quellmark::TitleScreen::m_loginUser = "tester";
    client.SetWorld("127.0.0.1", world.Game().Port());
    auto manager = std::make_unique<quellmark::LoginManager>(nullptr);
    manager->PreparePasswordLogin("secret", false);
    client.SetLoginManager(std::move(manager));
    client.SetMainState(quellmark::STATE_LOGIN);
    world.Game().Script({testworld::GameServer::Reply::LoggedIn(42, RebuildPayload())});
}

inline bool WaitForScriptedLogin(quellmark::Client& client) {
    return WaitFor([&] {
        client.LoginPoll();
        return client.GetLastLoginOutcome().step == quellmark::LOGIN_STEP_LOGGED_IN;
    }, std::chrono::seconds(20));
}

}  // namespace tvk::test
