// Quitting the client program: a tap of the quit shortcut (the left GUI key
// with Q) over the game, on the classic path and over the version-7 frame,
// after switching engines back and forth. Each run must end by itself with
// exit code 0, no failed assertion, no pool still holding objects at exit
// and no crash record in the client's home.
#include "client_program.h"

#include <sys/wait.h>

#include <string>

namespace {

using namespace tvk::e2e;

class ClientExit : public ClientProgramTest {
protected:
    // Staff of the world (the console's engine switch is theirs), the client
    // started against it.
    void StartAgainstTheWorld() {
        m_world = std::make_unique<tvk::test::TestWorld>(
            BuildFixture(RunDescription()),
            std::vector<std::string>{"--world-script", "on", "--world-map", TVK_RUN_FIXTURE_DESCRIPTION,
                                     "--world-staff", "2"});
        ASSERT_TRUE(m_world->IsRunning()) << m_world->Log();
        ASSERT_NO_FATAL_FAILURE(StartClient(*m_world));
    }

    // "userenderer mw7" or "userenderer" (classic) typed in the console,
    // once the map has been built again for it.
    void SwitchEngine(XInput& input, bool heptar) {
        const std::string mark = heptar ? "Version-7 scene after the map build: " : "Switching to STATE_GAME";
        const size_t built = Count(mark), opened = Count("Developer console opened");
        input.Chord(XK_Alt_L, XK_grave);
        ASSERT_TRUE(WaitForCount("Developer console opened", opened + 1)) << m_link.Log();
        input.Type(heptar ? "userenderer mw7" : "userenderer");
        input.Key(XK_Return);
        ASSERT_TRUE(WaitForCount(mark, built + 1, 90s)) << m_link.Log();
        input.Chord(XK_Alt_L, XK_grave);
        ASSERT_TRUE(WaitForCount("Developer console closed", opened + 1)) << m_link.Log();
    }

    // The shortcut tapped; the client must end by itself.
    void QuitAndExpectACleanExit(XInput& input) {
        input.Chord(XK_Super_L, XK_q);
        int status = 0;
        const bool ended =
            tvk::test::WaitFor([&] { return waitpid(m_client, &status, WNOHANG) == m_client; }, 60s);
        ASSERT_TRUE(ended) << "the quit shortcut did not end the client\n" << m_link.Log();
        m_client = -1;
        const std::string log = ClientOutput();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                       << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << log;
        EXPECT_EQ(log.find("Assertion failed"), std::string::npos) << log;
        EXPECT_EQ(log.find("entries at client exit"), std::string::npos) << "a pool still in use\n" << log;
        EXPECT_EQ(CrashRecordsUnder(m_home.Path()), "");
    }

    size_t Count(const std::string& text) {
        const std::string log = m_link.Log();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
        return n;
    }
    bool WaitForCount(const std::string& text, size_t count, std::chrono::seconds limit = 30s) {
        return tvk::test::WaitFor([&] { return Count(text) >= count; }, limit);
    }

    std::unique_ptr<tvk::test::TestWorld> m_world;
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

}  // namespace
