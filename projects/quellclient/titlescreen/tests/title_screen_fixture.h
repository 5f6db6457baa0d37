#pragma once
// Test helper: the title screen inside a real client object, fed through the
// game shell's input queue, with the device options in a temporary home
// folder and pages opened into a record; one Tick is one logic tick of the
// title and login states.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client_home.h"
#include "file_test_folder.h"
#include "quellclient/client/client.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/titlescreen_input_handler.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/vd2lib/constants/text.h"
#include "recording_context.h"

namespace tvk::quellmark {

class TitleScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        VovoVodur3Cache::GetRootStorage().CreateDirectories();
        TitleScreen::m_loginUser.clear();
        TitleScreen::m_loginPass.clear();
        TitleScreen::m_loginTotpPinString.clear();
        TitleScreen::m_postAction = -1;
        TitleScreen::m_worldWarningAccepted = false;
        TitleScreen::m_dobSubmitted = false;
        TitleScreen::m_loginTotpRememberUser = true;
        // The flow a background login replays is kept for the process: as a
        // fresh process has it, not as another test's login left it.
        TitleScreen::m_previousLoginFlow = FLOW_USERNAME_PASSWORD;
        TitleScreen::m_inputHandler = TitlescreenInputHandler();
        TitleScreen::Close();
        m_app = std::make_unique<QuellClient>();
        m_context = tvk::make_shared<test::RecordingContext>(m_steam);
        client().SetApplicationContext(m_context);
        client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
        client().GetLoginAttempt().SetLoginManager(std::make_unique<LoginManager>(nullptr));
        // Only the title screen's handler takes the events here.
        client().UnregisterInputHandler(ClientInputHandler::INPUT_SLOT);
        client().GetMainStates().SetMainState(STATE_TITLESCREEN);
        // The sizes the sprites would give: the login box and the check box.
        TitleScreen::m_titleBoxWidth = 360;
        TitleScreen::m_titleBoxHeight = 200;
        TitleScreen::m_loginCheckboxWidth = 16;
        TitleScreen::m_loginCheckboxHeight = 16;
        TitleScreen::m_backgroundHeight = 503;
    }
    void TearDown() override {
        TitleScreen::Close();
        m_app.reset();
        TitleScreen::m_loginUser.clear();
        TitleScreen::m_loginPass.clear();
    }
    Client& client() { return m_app->GetClient(); }
    option::DeviceOptions& options() { return *client().GetComputerSettings().GetDeviceOptions(); }
    input::InputEventQueue& events() { return client().GetInputEventQueue(); }
    static int32_t X() { return TitleScreen::m_sXOf; }
    static int32_t C() { return TitleScreen::m_sXOfCentre; }
    static int32_t Y() { return TitleScreen::m_sy; }

    // One logic tick as the main loop runs it for the title and login states.
    void Tick() {
        events().Dispatch();
        const MainState state = client().GetMainStates().GetMainState();
        if (state == STATE_TITLESCREEN || state == STATE_TITLESCREEN_LOGIN_ERROR || state == STATE_LOGIN ||
            state == STATE_WORLD_HOP || state == STATE_WORLD_HOP_LOGIN)
            client().TitleScreenTick();
        if (m_pollLogin && (state == STATE_LOGIN || state == STATE_WORLD_HOP_LOGIN)) client().GetLoginAttempt().LoginPoll();
        if (state == STATE_MAP_BUILD) client().GetBuildArea().MapBuildLoop();
    }
    void Click(int32_t x, int32_t y) {
        events().PointerPress(0, 1, x, y, 0);
        events().PointerRelease(0, 1, x, y, 0);
        Tick();
    }
    void Key(int key) {
        events().KeyPressed(key, 0);
        events().KeyReleased(key, 0);
        Tick();
    }
    void Type(const std::string& textTyped) {
        for (char c : textTyped) events().KeyTyped(char16_t(static_cast<unsigned char>(c)), 0);
        Tick();
    }
    void OnScreen(int32_t screen) {
        TitleScreen::m_loginscreen = screen;
        TitleScreen::LoginMes("", "", "");
    }
    void ExpectLines(const constants::text::TextTriple& lines) {
        EXPECT_EQ(TitleScreen::m_loginMes1, lines.a);
        EXPECT_EQ(TitleScreen::m_loginMes2, lines.b);
        EXPECT_EQ(TitleScreen::m_loginMes3, lines.c);
    }

    tvk::test::ClientHome m_folder;
    std::unique_ptr<Steam> m_steam;
    std::unique_ptr<QuellClient> m_app;
    bool m_pollLogin = true;  // Tick runs the login as the main loop does
    shared_ptr<test::RecordingContext> m_context;
};

}  // namespace tvk::quellmark
