// Quitting the client program: a tap of the quit shortcut (the left GUI key
// with Q) over the game, on the classic path and over the version-7 frame,
// after switching engines back and forth. Each run must end by itself with
// exit code 0, no failed assertion, no pool still holding objects at exit
// and no crash record in the client's home.
//
// The window destroyed by another client of the X server (as xdotool's
// windowclose does) as soon as it shows, as the thread-pool contexts are
// made, as the render core sets up the version-7 engine, on the loading
// screen, on the title screen at once and settled, in the classic game and
// over the version-7 frame ends the client as a close does: exit code 0,
// the one line that says so and no loss, no failed assertion, no signal and
// no crash record.
#include "client_program.h"

#include <sys/wait.h>

#include <string>

namespace {

using namespace tvk::e2e;

class ClientExit : public ClientProgramTest {
protected:
    // The client's window destroyed from another connection to its X
    // server; the client must end by itself as a close ends it.
    void DestroyTheWindowAndExpectAClose() {
        XInput other(m_display.Name());
        ASSERT_TRUE(other.Ok());
        ASSERT_TRUE(other.FindWindow("Quellmark"));
        ASSERT_TRUE(other.DestroyFoundWindow());
        ASSERT_NO_FATAL_FAILURE(ExpectACloseAfterTheDestruction());
    }
    void ExpectACloseAfterTheDestruction() {
        int status = 0;
        const bool ended =
            tvk::test::WaitFor([&] { return waitpid(m_client, &status, WNOHANG) == m_client; }, 60s);
        ASSERT_TRUE(ended) << "the destroyed window did not end the client\n" << m_link.Log();
        m_client = -1;
        const std::string log = ClientOutput();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                       << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << log;
        EXPECT_NE(log.find("The window was destroyed by another client of the display; closing"), std::string::npos)
            << log;
        EXPECT_EQ(log.find("Assertion failed"), std::string::npos) << log;
        EXPECT_EQ(log.find("Lost the connection to the display"), std::string::npos) << log;
        EXPECT_EQ(log.find("entries at client exit"), std::string::npos) << "a pool still in use\n" << log;
        EXPECT_EQ(CrashRecordsUnder(m_home.Path()), "");
    }
};


TEST_F(ClientExit, TheQuitShortcutEndsTheClassicGameCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheWorld());
    XInput input(m_display.Name());
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(LogInFromTheTitleScreen(*m_world, input, x));
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("in_game"));
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectACleanExit(input));
}

TEST_F(ClientExit, TheQuitShortcutEndsTheVersion7GameCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheWorld());
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(SwitchToTheVersion7Engine(*m_world, input));
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("version7"));
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectACleanExit(input));
}

TEST_F(ClientExit, QuittingAfterSwitchingBackToClassicEndsCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheWorld());
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(SwitchToTheVersion7Engine(*m_world, input));
    ASSERT_NO_FATAL_FAILURE(SwitchEngine(input, false));
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("classic_again"));
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectACleanExit(input));
}

TEST_F(ClientExit, QuittingAfterFiveSwitchesBackAndForthEndsCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheWorld());
    XInput input(m_display.Name());
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(LogInFromTheTitleScreen(*m_world, input, x));
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("in_game"));
    for (int i = 0; i < 5; ++i) {
        ASSERT_NO_FATAL_FAILURE(SwitchEngine(input, true)) << "switch " << i;
        ASSERT_NO_FATAL_FAILURE(SwitchEngine(input, false)) << "switch " << i;
    }
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectACleanExit(input));
}

// The moments at which the window is destroyed from outside.
// The start's two moments after the window is made are reached exactly: the
// client stops itself there (TVK_STOP_AT), the window is destroyed while it
// stands, and it goes on.
enum class Moment { StartStop, FirstSight, Loading, TitleAtOnce, SettledTitle, ClassicGame, Version7Frame };
struct WindowDestroyed {
    const char* name;
    Moment moment;
    const char* stopAt = nullptr;
};
void PrintTo(const WindowDestroyed& destroyed, std::ostream* out) { *out << destroyed.name; }

class ClientExitWindowDestroyed : public ClientExit, public ::testing::WithParamInterface<WindowDestroyed> {};

TEST_P(ClientExitWindowDestroyed, TheWindowDestroyedFromOutsideEndsTheClientAsAClose) {
    const WindowDestroyed& destroyed = GetParam();
    if (destroyed.stopAt != nullptr) {
        ASSERT_NO_FATAL_FAILURE(StartAgainstTheWorld({std::string("TVK_STOP_AT=") + destroyed.stopAt}));
    } else {
        ASSERT_NO_FATAL_FAILURE(StartAgainstTheWorld());
    }
    XInput input(m_display.Name());
    switch (destroyed.moment) {
        case Moment::StartStop: {
            int status = 0;
            ASSERT_TRUE(tvk::test::WaitFor(
                [&] { return waitpid(m_client, &status, WNOHANG | WUNTRACED) == m_client; }, 90s))
                << "the client never reached " << destroyed.stopAt << "\n" << ClientOutput();
            ASSERT_TRUE(WIFSTOPPED(status)) << "the client ended before " << destroyed.stopAt << "\n" << ClientOutput();
            XInput other(m_display.Name());
            ASSERT_TRUE(other.FindWindow("Quellmark"));
            ASSERT_TRUE(other.DestroyFoundWindow());
            ::kill(m_client, SIGCONT);
            ASSERT_NO_FATAL_FAILURE(ExpectACloseAfterTheDestruction());
            return;
        }
        case Moment::FirstSight: {
            // Looked for every millisecond, it is found just after it is made.
            XInput other(m_display.Name());
            ASSERT_TRUE(tvk::test::WaitFor([&] { return other.FindWindow("Quellmark"); }, 90s));
            ASSERT_TRUE(other.DestroyFoundWindow());
            ASSERT_NO_FATAL_FAILURE(ExpectACloseAfterTheDestruction());
            return;
        }
        case Moment::Loading: {
            tvk::test::RgbaImage loading;
            ASSERT_TRUE(m_link.Screenshot("loading", loading)) << m_link.Log();
            break;
        }
        case Moment::TitleAtOnce:
            ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 90s)) << m_link.Log();
            break;
        case Moment::SettledTitle:
            ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 90s)) << m_link.Log();
            ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("title"));
            break;
        case Moment::ClassicGame: {
            int x = 0;
            ASSERT_NO_FATAL_FAILURE(LogInFromTheTitleScreen(*m_world, input, x));
            ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("in_game"));
            break;
        }
        case Moment::Version7Frame:
            ASSERT_NO_FATAL_FAILURE(SwitchToTheVersion7Engine(*m_world, input));
            ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("version7"));
            break;
    }
    ASSERT_NO_FATAL_FAILURE(DestroyTheWindowAndExpectAClose());
}

INSTANTIATE_TEST_SUITE_P(Moments, ClientExitWindowDestroyed,
                         ::testing::Values(WindowDestroyed{"DuringTheSecondaryContexts", Moment::StartStop,
                                                           "secondary-contexts"},
                                           WindowDestroyed{"DuringTheRenderCoreSetUp", Moment::StartStop, "render-core"},
                                           WindowDestroyed{"AsSoonAsItShows", Moment::FirstSight},
                                           WindowDestroyed{"OnTheLoadingScreen", Moment::Loading},
                                           WindowDestroyed{"AtTheTitleScreen", Moment::TitleAtOnce},
                                           WindowDestroyed{"OnTheSettledTitleScreen", Moment::SettledTitle},
                                           WindowDestroyed{"InTheClassicGame", Moment::ClassicGame},
                                           WindowDestroyed{"OverTheVersion7Frame", Moment::Version7Frame}),
                         [](const ::testing::TestParamInfo<WindowDestroyed>& info) { return info.param.name; });

}  // namespace
