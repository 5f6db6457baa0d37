// Quitting the client program: a tap of the quit shortcut (the left GUI key
// with Q) over the game, on the classic path and over the version-7 frame,
// after switching engines back and forth. Each run must end by itself with
// exit code 0, no failed assertion, no pool still holding objects at exit
// and no crash record in the client's home.
//
// The window destroyed by another client of the X server (as xdotool's
// windowclose does) on the server's CreateNotify for it (while the video
// system still makes it; with no window manager, under openbox and under
// twm), before and as each GL context is made (the main
// window's, a pool thread's made and made current), as the thread-pool
// contexts are begun, as the render core sets up the version-7 engine, as
// soon as it shows, on the loading screen, on the title screen at once and
// settled, in the classic game and over the version-7 frame ends the client
// as a close does: exit code 0, the one line that says so and no loss, no
// refusal said, no ERROR or FATAL line, no warning of GL work (the GL
// resources go without their calls), no failed assertion, no signal and no
// crash record. The client is started as a user starts it: no video
// driver named.
#include "client_program.h"
// Last, after the X headers client_program.h includes last.
#include "x_window_destroyer.h"

#include <sys/wait.h>

#include <string>
#include <vector>

namespace {

using namespace tvk::e2e;

class ClientExit : public ClientProgramTest {
protected:
    explicit ClientExit(WindowManagerKind desktop = WindowManagerKind::Bare) : ClientProgramTest(desktop) {}
    static size_t CountIn(const std::string& log, const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
        return n;
    }
    // The warnings of GL work: a fence waited on, polled or made, a GL
    // error read.
    static std::string GLWorkWarnings(const std::string& log) {
        std::string found;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("[WARN][") == std::string::npos) continue;
            for (const char* glWork : {"sync fence", "SyncFence", "glError", "gl error"})
                if (line.find(glWork) != std::string::npos) found += line + "\n";
        }
        return found;
    }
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
        ASSERT_TRUE(ended) << "the destroyed window did not end the client\n" << ClientOutput();
        m_client = -1;
        const std::string log = ClientOutput();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                       << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << log;
        EXPECT_EQ(CountIn(log, "The window was destroyed by another client of the display; closing"), 1u) << log;
        EXPECT_EQ(log.find("The display refused a request"), std::string::npos) << log;
        EXPECT_EQ(log.find("[FATAL"), std::string::npos) << log;
        EXPECT_EQ(log.find("[ERROR]["), std::string::npos) << log;
        EXPECT_EQ(log.find("Assertion failed"), std::string::npos) << log;
        EXPECT_EQ(log.find("Lost the connection to the display"), std::string::npos) << log;
        // The GL resources go without their calls: no fence is waited on or
        // polled, nor a GL error read, to be warned of.
        EXPECT_EQ(GLWorkWarnings(log), "") << log;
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
    WindowManagerKind desktop = WindowManagerKind::Bare;
};
void PrintTo(const WindowDestroyed& destroyed, std::ostream* out) { *out << destroyed.name; }

class ClientExitWindowDestroyed : public ClientExit, public ::testing::WithParamInterface<WindowDestroyed> {
protected:
    ClientExitWindowDestroyed() : ClientExit(GetParam().desktop) { m_videoDriverNamed = false; }
};

TEST_P(ClientExitWindowDestroyed, TheWindowDestroyedFromOutsideEndsTheClientAsAClose) {
    const WindowDestroyed& destroyed = GetParam();
    if (destroyed.stopAt != nullptr) {
        // Stopped before its automation link connects, or ended by the
        // close before it does.
        m_acceptLink = false;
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
            // Before its GL context it has the window layer's own title.
            ASSERT_TRUE(other.FindWindow("Quellmark") || other.FindWindow("VyrApp"));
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
                         ::testing::Values(WindowDestroyed{"BeforeItsContext", Moment::StartStop, "primary-context"},
                                           WindowDestroyed{"BeforeTheSecondaryContexts", Moment::StartStop,
                                                           "secondary-contexts"},
                                           WindowDestroyed{"AsAPoolContextIsMade", Moment::StartStop,
                                                           "secondary-context"},
                                           WindowDestroyed{"AsAPoolContextIsMadeCurrent", Moment::StartStop,
                                                           "secondary-context-current"},
                                           WindowDestroyed{"DuringTheRenderCoreSetUp", Moment::StartStop, "render-core"},
                                           WindowDestroyed{"AsSoonAsItShows", Moment::FirstSight},
                                           WindowDestroyed{"OnTheLoadingScreen", Moment::Loading},
                                           WindowDestroyed{"AtTheTitleScreen", Moment::TitleAtOnce},
                                           WindowDestroyed{"OnTheSettledTitleScreen", Moment::SettledTitle},
                                           WindowDestroyed{"InTheClassicGame", Moment::ClassicGame},
                                           WindowDestroyed{"OverTheVersion7Frame", Moment::Version7Frame}),
                         [](const ::testing::TestParamInfo<WindowDestroyed>& info) { return info.param.name; });

// Under twm (a manager that frames the window and sets no EWMH hints, whose
// show the client waits for), each moment from the start's stop points to
// the settled title screen.
std::vector<WindowDestroyed> ToTheTitleScreenUnderTwm() {
    const WindowDestroyed moments[] = {{"BeforeItsContext", Moment::StartStop, "primary-context"},
                                       {"BeforeTheSecondaryContexts", Moment::StartStop, "secondary-contexts"},
                                       {"AsAPoolContextIsMade", Moment::StartStop, "secondary-context"},
                                       {"AsAPoolContextIsMadeCurrent", Moment::StartStop, "secondary-context-current"},
                                       {"DuringTheRenderCoreSetUp", Moment::StartStop, "render-core"},
                                       {"AsSoonAsItShows", Moment::FirstSight},
                                       {"OnTheLoadingScreen", Moment::Loading},
                                       {"AtTheTitleScreen", Moment::TitleAtOnce},
                                       {"OnTheSettledTitleScreen", Moment::SettledTitle}};
    std::vector<WindowDestroyed> runs;
    for (WindowDestroyed moment : moments) {
        moment.desktop = WindowManagerKind::Twm;
        runs.push_back(moment);
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(MomentsUnderTwm, ClientExitWindowDestroyed, ::testing::ValuesIn(ToTheTitleScreenUnderTwm()),
                         [](const ::testing::TestParamInfo<WindowDestroyed>& info) { return info.param.name; });

// Destroyed on the server's CreateNotify for it, this long after: from
// the first of the video system's requests on it to its last, and past
// them on a quick machine; with no window manager, and under openbox and
// twm, which make a frame for the window as it is shown. The destroyer
// takes the client's first window larger than the video system's probes.
struct DestroyedOnCreation {
    WindowManagerKind desktop;
    std::chrono::microseconds delay;
};
void PrintTo(const DestroyedOnCreation& destroyed, std::ostream* out) {
    *out << tvk::test::WindowManagerName(destroyed.desktop) << " " << destroyed.delay.count() << "us";
}

class ClientExitWindowDestroyedOnCreation : public ClientExit,
                                            public ::testing::WithParamInterface<DestroyedOnCreation> {
protected:
    ClientExitWindowDestroyedOnCreation() : ClientExit(GetParam().desktop) {
        m_videoDriverNamed = false;
        // The close may end it before its automation link connects.
        m_acceptLink = false;
    }
};

TEST_P(ClientExitWindowDestroyedOnCreation, TheWindowDestroyedAsTheServerMakesItEndsTheClientAsAClose) {
    // The client's window, as the server tells whose it is: not a frame the
    // manager makes at its size, nor a window of the test's own.
    tvk::test::XWindowDestroyer destroyer(m_display.Name(), GetParam().delay, 0, 0,
                                          tvk::test::XWindowDestroyer::From::Creation,
                                          tvk::test::AChildRunning(QUELLCLIENT_PATH));
    ASSERT_TRUE(destroyer.Ok());
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheWorld());
    ASSERT_TRUE(tvk::test::WaitFor([&] { return destroyer.Destroyed() != 0; }, 90s))
        << "no window made\n" << ClientOutput();
    ASSERT_NO_FATAL_FAILURE(ExpectACloseAfterTheDestruction());
    EXPECT_TRUE(m_display.ManagerRuns()) << "the window manager ended";
}

// The name of a run without a window manager is its delay alone.
std::string DestroyedOnCreationName(const ::testing::TestParamInfo<DestroyedOnCreation>& info) {
    const std::string delay = std::to_string(info.param.delay.count()) + "us";
    if (info.param.desktop == WindowManagerKind::Bare) return delay;
    return std::string(tvk::test::WindowManagerName(info.param.desktop)) + "_" + delay;
}

INSTANTIATE_TEST_SUITE_P(Delays, ClientExitWindowDestroyedOnCreation,
                         ::testing::Values(DestroyedOnCreation{WindowManagerKind::Bare, 0us},
                                           DestroyedOnCreation{WindowManagerKind::Bare, 500us},
                                           DestroyedOnCreation{WindowManagerKind::Bare, 1000us},
                                           DestroyedOnCreation{WindowManagerKind::Bare, 2000us},
                                           DestroyedOnCreation{WindowManagerKind::Bare, 4000us},
                                           DestroyedOnCreation{WindowManagerKind::Bare, 6000us},
                                           DestroyedOnCreation{WindowManagerKind::Bare, 20000us}),
                         DestroyedOnCreationName);

// Each manager with each of a few delays.
std::vector<DestroyedOnCreation> UnderAWindowManager() {
    std::vector<DestroyedOnCreation> runs;
    for (WindowManagerKind desktop : {WindowManagerKind::Openbox, WindowManagerKind::Twm})
        for (std::chrono::microseconds delay : {0us, 1000us, 4000us, 20000us}) runs.push_back({desktop, delay});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(UnderAWindowManager, ClientExitWindowDestroyedOnCreation,
                         ::testing::ValuesIn(UnderAWindowManager()), DestroyedOnCreationName);

}  // namespace

namespace {

using namespace tvk::e2e;
using namespace std::chrono_literals;

// The display server ends under the client while something else holds the
// client up: a configuration request whose peer takes it and never answers,
// or the window thread stuck in its work after the loss (as in the display
// library, waiting on a reply that never comes). Either way the client
// says the loss, logs no other ERROR after it and ends with exit code 1
// within 2 s of saying it. The client is started as a user starts it on a
// display: no video driver named.
class ClientLossEnd : public ClientProgramTest {
protected:
    // The loss is an ERROR line, which these tests check for themselves.
    ClientLossEnd() { m_quietLog = false; }

    void StartWith(const tvk::test::TestWorld& world, const std::vector<std::string>& moreEnv = {}) {
        ASSERT_TRUE(world.IsRunning()) << world.Log();
        std::vector<std::string> env = {"DISPLAY=" + m_display.Name(), "HOME=" + m_home.Path(),
                                        "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0"};
        env.insert(env.end(), moreEnv.begin(), moreEnv.end());
        m_clientLog = open((m_home / "client.log").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        m_client = Spawn(ClientArgs(world, m_link.Port()), env, m_clientLog);
        ASSERT_GT(m_client, 0);
        ASSERT_TRUE(m_link.Accept());
    }

    // Kills the display, then: the loss is said, the client ends by itself
    // with exit code 1 within 2 s of the line, and no ERROR line follows
    // it. Returns the client's log.
    std::string KillTheDisplayAndExpectTheBoundedEnd() {
        const std::string kLost = "Lost the connection to the display";
        m_display.Kill();
        const EndSeen end = WaitForTheEnd(m_client, m_home / "client.log", kLost, 60s);
        const std::string log = ClientOutput();
        EXPECT_TRUE(end.ended) << "the client did not end\n" << log;
        if (!end.ended) return log;
        m_client = -1;
        EXPECT_TRUE(WIFEXITED(end.status)) << "ended by signal " << (WIFSIGNALED(end.status) ? WTERMSIG(end.status) : 0)
                                           << "\n" << log;
        EXPECT_EQ(WEXITSTATUS(end.status), 1) << log;
        EXPECT_TRUE(end.lineSeen) << log;
        if (!end.lineSeen) return log;
        EXPECT_LT(end.lineToEnd, 2s) << log;
        // The world serves no archives: the loader says so once it starts,
        // which may be as the loss is said (a line that had passed as an
        // ERROR before the loss then stands after it); that is not the loss's.
        std::string after;
        std::istringstream afterLines(LogAfter(log, kLost));
        for (std::string line; std::getline(afterLines, line);)
            if (line.find("No index CRC received for non-optional archive") == std::string::npos) after += line + "\n";
        EXPECT_EQ(after.find("[ERROR]["), std::string::npos) << "an ERROR after the loss\n" << after;
        EXPECT_EQ(after.find("[FATAL ERROR]"), std::string::npos) << after;
        EXPECT_EQ(log.find("X connection to"), std::string::npos) << log;
        EXPECT_EQ(CrashRecordsUnder(m_home.Path()), "");
        return log;
    }
};

TEST_F(ClientLossEnd, ALossWithTheConfigurationRequestUnansweredEndsAtOnce) {
    tvk::test::TestWorld world("", {"--config-fault", "silent"});
    ASSERT_NO_FATAL_FAILURE(StartWith(world));
    ASSERT_TRUE(tvk::test::WaitFor(
        [&] { return world.Log().find("config: request read, never answered") != std::string::npos; }, 90s))
        << world.Log() << ClientOutput();
    // The request has been sent: the client waits for its answer now (up
    // to 10 s).
    const std::string log = KillTheDisplayAndExpectTheBoundedEnd();
    // Not waited for to its time-out. (Where the loss meets a pool thread
    // making its render context, the process ends there at once, before the
    // abandoned request can say so; the framework's tests pin the abandon.)
    EXPECT_EQ(log.find("Timeout was reached"), std::string::npos) << log;
}

TEST_F(ClientLossEnd, ALossWithTheWindowThreadStuckEndsWithinTheBound) {
    tvk::test::TestWorld world("");
    ASSERT_NO_FATAL_FAILURE(StartWith(world, {"TVK_STOP_AT=lost-window-task"}));
    // Once the start's GL work is over (the pool threads' contexts made,
    // then the version-7 engine): a loss met while a context is being made
    // ends the process there at once, without the window thread's work
    // (those moments are the display-kill tests'). The configuration
    // request comes while the pool contexts may still be being made.
    ASSERT_TRUE(tvk::test::WaitFor(
        [&] { return ClientOutput().find("Version-7 engine and scene made") != std::string::npos; }, 90s,
        20ms))
        << world.Log() << ClientOutput();
    const std::string log = KillTheDisplayAndExpectTheBoundedEnd();
    // The orderly stop never came: the bound ended the client.
    EXPECT_NE(log.find("Blocking at lost-window-task for a test"), std::string::npos) << log;
    EXPECT_NE(log.find("The stop after the display's loss did not end within 1000 ms; ending now"), std::string::npos)
        << log;
}

}  // namespace
