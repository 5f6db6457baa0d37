#pragma once
// Test support: a real client that loads from the test world program running
// its world script, reaches the title screen and logs in to the scripted
// world. Without a render device the main loop leaves the login and the map
// build alone, so the fixture's ticks run them as the main loop would.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "quellclient/client/client.h"
#include "quellclient/login/login_manager.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "test_world.h"
#include "testworld/world_script.h"

namespace tvk::test {

class WorldScriptClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        quellmark::TitleScreen::m_loginUser = "tester";
        quellmark::TitleScreen::m_loginPass = tvk::testworld::WorldScript::PASSWORD;
        m_app = std::make_unique<QuellClient>();
    }
    void TearDown() override {
        client().MainQuit();
        m_app.reset();
        quellmark::TitleScreen::m_loginUser.clear();
        quellmark::TitleScreen::m_loginPass.clear();
    }
    quellmark::Client& client() { return m_app->GetClient(); }
    // Ticks until done() or the bound ran out; false then. Without a render
    // device the main loop leaves the login and the map build alone: a tick
    // runs them as the main loop would with one.
    template <class Done>
    bool Run(Done done, int limit = 30000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            const quellmark::MainState state = client().GetMainStates().GetMainState();
            if (state == quellmark::STATE_LOGIN || state == quellmark::STATE_MAP_BUILD) {
                client().ServiceNetClient();
                if (state == quellmark::STATE_LOGIN) client().GetLoginAttempt().LoginPoll();
                if (state == quellmark::STATE_MAP_BUILD) client().GetBuildArea().MapBuildLoop();
            } else {
                client().MainLoop();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // The client loaded from the world, waiting at the title screen, its next
    // login going to the world's game server.
    void LoadToTheTitleScreen(const TestWorld& world) {
        ASSERT_TRUE(world.IsRunning());
        ASSERT_TRUE(client().Main({"1", "local", "live", "highmem", "members", "english", "quellmark", "--configURI",
                                   world.GetPorts().configUri}));
        client().GetMainStates().SetMainState(quellmark::STATE_FETCH_CONFIG);
        ASSERT_TRUE(Run([&] { return client().GetMainStates().GetMainState() == quellmark::STATE_TITLESCREEN; })) << world.Log();
        client().GetLoginAttempt().SetWorld("127.0.0.1", world.GetPorts().game);
    }

    // Logs in with the world's password and ticks until the area stands.
    void LoginToTheScriptedWorld(const TestWorld& world) {
        quellmark::TitleScreen::m_loginUser = "tester";  // the title screen cleared it when it opened
        auto manager = std::make_unique<quellmark::LoginManager>(nullptr);
        manager->PreparePasswordLogin(tvk::testworld::WorldScript::PASSWORD, false);
        client().GetLoginAttempt().SetLoginManager(std::move(manager));
        client().GetMainStates().SetMainState(quellmark::STATE_LOGIN);
        ASSERT_TRUE(Run([&] { return client().GetMainStates().GetMainState() == quellmark::STATE_GAME && client().GetBuildArea().IsMapBuilt(); }))
            << world.Log();
    }

    std::unique_ptr<QuellClient> m_app;
};

}  // namespace tvk::test
