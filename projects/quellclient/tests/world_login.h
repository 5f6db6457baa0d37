#pragma once
// A client logged in to the test world's game server over loopback with a
// password login as "tester", the server answering with the scripted login
// (the player placed at (3200, 3200) and the area around it rebuilt), so a
// test can go on to send server messages through the world.
#include <chrono>
#include <cstdint>
#include <memory>

#include "login_first_message.h"
#include "quellclient/client/client.h"
#include "quellclient/login/login_manager.h"
#include "quellclient/titlescreen/title_screen.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::test {

// True once the login has succeeded.
inline bool LogInToWorld(quellmark::Client& client, testworld::World& world) {
    quellmark::TitleScreen::m_loginUser = "tester";
    quellmark::TitleScreen::m_loginPass = "";
    client.SetModeWhereForTesting(int32_t(ModeWhere::LOCAL.id));
    client.SetWorld("127.0.0.1", world.Game().Port());
    auto manager = std::make_unique<quellmark::LoginManager>(nullptr);
    manager->PreparePasswordLogin("secret", false);
    client.SetLoginManager(std::move(manager));
    client.SetMainState(quellmark::STATE_LOGIN);
    world.Game().Script({testworld::GameServer::Reply::LoggedIn(42, RebuildPayload())});
    return WaitFor([&] {
        client.LoginPoll();
        return client.GetLastLoginOutcome().step == quellmark::LOGIN_STEP_LOGGED_IN;
    }, std::chrono::seconds(20));
}

}  // namespace tvk::test
