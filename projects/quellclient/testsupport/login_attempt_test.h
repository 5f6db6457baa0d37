#pragma once
// Test support: login attempts of a real client object against the test
// world's game server. Each attempt can start from a fresh client logging in
// as "tester" with a password, or with a game token bought from the test
// world's account service; the title screen's login fields start and end
// empty.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/login/login_manager.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "hal/system/auth/auth.h"
#include "quellmark/clientlib/auth/desktop_auth_lib_wrapper.h"
#include "testworld/world.h"

namespace tvk::test {

class LoginAttemptTest : public ::testing::Test {
protected:
    LoginAttemptTest() {
        using quellmark::TitleScreen;
        TitleScreen::m_loginUser = "tester";
        TitleScreen::m_loginPass = "";
        TitleScreen::m_displayName.clear();
        TitleScreen::LoginMes("", "", "");
    }
    ~LoginAttemptTest() override {
        using quellmark::TitleScreen;
        m_app.reset();
        if (m_wrapper) {
            tvk::auth::ResetRequestState();
            tvk::auth::SetOAuth2Credentials("", "", 0);
            unsetenv(quellmark::auth::DesktopAuthLibWrapper::CLIENT_SECRET_SETTING);
        }
        TitleScreen::m_loginUser.clear();
        TitleScreen::m_loginPass.clear();
        TitleScreen::m_displayName.clear();
        TitleScreen::LoginMes("", "", "");
    }

    // A fresh client at main state 20: with a password, or with a game token
    // through the wrapper when one is given.
    void NewClient(quellmark::auth::AuthLibWrapper* wrapper = nullptr) {
        m_app.reset();
        m_app = std::make_unique<QuellClient>();
        client().GetLoginAttempt().SetWorld("127.0.0.1", server().Port());
        UseLoginManager(wrapper);
        client().GetMainStates().SetMainState(quellmark::STATE_LOGIN);
    }
    void UseLoginManager(quellmark::auth::AuthLibWrapper* wrapper) {
        auto manager = std::make_unique<quellmark::LoginManager>(wrapper);
        if (wrapper != nullptr) {
            manager->PrepareGameTokenLogin(false);
        } else {
            manager->PreparePasswordLogin("secret", false);
        }
        client().GetLoginAttempt().SetLoginManager(std::move(manager));
    }
    // The wrapper of the test world's account service, with the account's
    // client secret set.
    quellmark::auth::DesktopAuthLibWrapper& UseAccountService() {
        setenv(quellmark::auth::DesktopAuthLibWrapper::CLIENT_SECRET_SETTING,
               m_world.Accounts().GetAccount().clientSecret.c_str(), 1);
        m_wrapper = std::make_unique<quellmark::auth::DesktopAuthLibWrapper>(nullptr, m_world.AccountBaseUrl(), "", "", "");
        return *m_wrapper;
    }

    quellmark::Client& client() { return m_app->GetClient(); }
    testworld::GameServer& server() { return m_world.Game(); }
    int32_t ConnectionState() {
        return client().GetGameSession().GetConnection()
                   ? client().GetGameSession().GetConnection()->GetConnectionState()
                   : -1;
    }

    testworld::World m_world{{}, nullptr};
    std::unique_ptr<QuellClient> m_app;
    std::unique_ptr<quellmark::auth::DesktopAuthLibWrapper> m_wrapper;
};

}  // namespace tvk::test
