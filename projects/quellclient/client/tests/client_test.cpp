// The client object in-process: its arguments, main states, scheduled
// functions, idle timer, forced crash, log file, crash dump and build
// information. The whole test program keeps its files under a temporary
// home folder.
#include "quellclient/client/client.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "assert_capture.h"
#include "drawn_frames.h"
#include "file_test_folder.h"
#include "hal/input/key_codes.h"
#include "hal/paths/system_paths.h"
#include "hal/render/device/render_device.h"
#include "hal/system/callstack/tvk_exception.h"
#include "log_capture.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "hal/time/fps_counter.h"
#include "hal/time/system_timer.h"
#include "quellmark/torvik3/core/utils/safe_time.h"

namespace tvk {
namespace {

// The client logs to standard output; a death test reads standard error.
void LogToStderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

// The test's clock in milliseconds, read through the steady clock.
int64_t g_now = 0;
// SetTimeSourceForTesting takes a source in nanoseconds, so the milliseconds are multiplied by a
// million: g_now = 5000 reads as 5,000,000,000 ns, which the client's getters give back as 5000.
uint64_t TestClock() { return static_cast<uint64_t>(g_now) * 1000000ull; }

// SafeTime is reset together with the source, because the tests set g_now to unrelated values
// (5000 in one, 1,000,000 in another) and a time kept from the former source would mean nothing
// under the new one. TearDown passes nullptr to take the test's clock away.
void UseTestClock(SystemTimer::TimeSourceNS source) {
    SystemTimer::SetTimeSourceForTesting(source);
    quellmark::core::SafeTime::ResetForTesting();
}

using quellmark::Client;

// Every test gets a QuellClient of its own, which holds the Client under test. Since a second
// Client may not exist beside the first, the app must be gone before the next test's SetUp makes
// another. TearDown therefore drops it explicitly, after taking away any test clock.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override { m_app = std::make_unique<QuellClient>(); }
    void TearDown() override {
        UseTestClock(nullptr);
        m_app.reset();
    }
    // The reference is fetched from m_app on each call, so it stays right when a test replaces the
    // app. One kept across such a replacement would dangle.
    Client& client() { return m_app->GetClient(); }

    std::unique_ptr<QuellClient> m_app;
};

TEST_F(ClientTest, OneClientAtATime) {
    EXPECT_EQ(Client::Instance(), &client());
    EXPECT_EQ(client().GetMainStates().GetMainState(), quellmark::STATE_LOADING);
    EXPECT_EQ(client().GetSettings().GetWorldId(), 1);
    EXPECT_EQ(client().GetSettings().GetContentMode(), quellmark::constants::CONTENT_MODE_ERROR);
    // The second client is built in the death test's child process, so the assertion stops only
    // the child and the fixture's client remains usable. The redirection has to come first, or the
    // message would go to standard output, where the matcher doesn't look.
    EXPECT_DEATH({ LogToStderr(); Client second(*m_app); }, "m_pMyThis == nullptr");
}

TEST_F(ClientTest, MainTakesTheArgumentsOver) {
    // The first seven arguments go by position: world id, where, content mode, memory, membership,
    // language and game. The named options follow. The values differ from those of a fresh client,
    // such as world 302 against 1, so the checks below can't pass on defaults.
    ASSERT_TRUE(client().Main({"302", "wtqa", "live", "lowmem", "free", "german", "quellmark", "--configURI",
                               "http://127.0.0.1/jav_config.ws", "--frame", "0,0,1024,768"}));
    EXPECT_EQ(client().GetSettings().GetWorldId(), 302);
    EXPECT_EQ(client().GetSettings().GetModeWhere().id, ModeWhere::WTQA.id);
    EXPECT_EQ(client().GetSettings().GetContentMode(), quellmark::constants::CONTENT_MODE_LIVE);
    EXPECT_TRUE(client().GetSettings().GetLowMem());
    EXPECT_FALSE(client().GetSettings().IsMembersWorld());
    // "german" is accepted as an argument, yet the language expected is still EN.
    EXPECT_EQ(client().GetSettings().GetLanguage(), &Language::EN);
    EXPECT_EQ(client().GetSettings().GetConfigUri(), "http://127.0.0.1/jav_config.ws");
    EXPECT_EQ(client().GetSettings().GetFrameSizeWidth(), 1024);
    EXPECT_EQ(client().GetSettings().GetFrameSizeHeight(), 768);
    // No options saved: the window is made at the default window size.
    EXPECT_EQ(m_app->GetWindowInitParams().width, 800u);
    EXPECT_EQ(m_app->GetWindowInitParams().height, 600u);
    // The width given with --frame becomes the least client width, not the size the window opens
    // at: 1024 here beside a starting width of 800.
    EXPECT_EQ(m_app->GetWindowInitParams().minClientWidth, 1024);
    EXPECT_NE(client().GetSettings().GetWorldListUrl().find("/slr.ws?order=LPWM"), std::string::npos);
    EXPECT_NE(client().GetSettings().GetLiveConfigUrl().find("/jav_config.ws?m=0"), std::string::npos);
    ASSERT_NE(client().GetDiscord(), nullptr);
    // Main creates the Discord object but leaves it uninitialised.
    EXPECT_FALSE(client().GetDiscord()->GetIsDiscordInitialized());
}

// The window is made at the size the client asks for once its options
// apply, the one saved, not at a size dropped a moment after its map.
TEST_F(ClientTest, TheWindowIsMadeAtTheSavedWindowSize) {
    const std::vector<std::string> args = {"1", "live", "live", "highmem", "members", "english", "quellmark",
                                           "--configURI", "http://127.0.0.1/jav_config.ws", "--frame", "0,0,765,503"};
    ASSERT_TRUE(client().Main(args));
    const std::filesystem::path file = quellmark::option::DeviceOptions::GetFileName();
    std::filesystem::create_directories(file.parent_path());
    {
        // The inner scope ends the life of these options before the app is made anew, so the
        // values can reach the new client only through the saved file.
        quellmark::option::DeviceOptions options;
        options.SetWindowWidth(1000, false);
        options.SetWindowHeight(700, false);
        ASSERT_TRUE(options.SaveToFile());
    }
    // The old app must be destroyed before the new one is built. With the assignment alone,
    // make_unique would run first, and two clients would exist at once, which trips the assertion
    // checked in OneClientAtATime.
    m_app.reset();
    m_app = std::make_unique<QuellClient>();
    ASSERT_TRUE(client().Main(args));
    EXPECT_EQ(m_app->GetWindowInitParams().width, 1000u);
    EXPECT_EQ(m_app->GetWindowInitParams().height, 700u);
    EXPECT_EQ(m_app->GetWindowInitParams().minClientWidth, 765);
    EXPECT_EQ(m_app->GetWindowInitParams().minClientHeight, 503);
    // The test program shares one home folder, so a file left here would give later tests a 1000
    // by 700 window where they expect the default 800 by 600.
    std::filesystem::remove(file);
}

TEST_F(ClientTest, BadArgumentsShowTheUsageAndExitWithOne) {
    // The first case fails on letter case, as "LowMem" is not "lowmem". The second gives --frame
    // three numbers where four are needed.
    const std::vector<std::vector<std::string>> cases = {
        {"1", "live", "live", "LowMem", "members", "english", "quellmark"},
        {"1", "live", "live", "highmem", "members", "english", "quellmark", "--frame", "0,0,1024"},
        // Not live, no configuration URI and no game address: nowhere to
        // fetch the configuration from.
        {"302", "wtqa", "live", "highmem", "members", "english", "quellmark"},
    };
    for (const auto& args : cases) {
        // Each case exits in a child process, so the same client can serve the whole loop. Both
        // the exit code and the usage text on standard error must match.
        EXPECT_EXIT((LogToStderr(), client().Main(args)), ::testing::ExitedWithCode(1), "Usage: \\[worldid\\]");
    }
}

TEST_F(ClientTest, EnteringTheCurrentStateDoesNothing) {
    client().GetSettings().SetVerboseLogging(true);
    test::LogCapture log;
    // A new client already stands in STATE_LOADING, so this first call is itself a repeat.
    client().GetMainStates().SetMainState(quellmark::STATE_LOADING);
    EXPECT_EQ(log.Count("Mainstate"), 0u);
    client().GetMainStates().SetMainState(quellmark::STATE_FETCH_CONFIG);
    EXPECT_TRUE(log.Contains("Mainstate: 0"));
    client().GetMainStates().SetMainState(quellmark::STATE_TITLESCREEN);
    EXPECT_TRUE(log.Contains("Switching to STATE_TITLESCREEN from state: 0"));
    // Cleared so that the check for an empty log covers only the repeated call, not the switch
    // before it.
    log.Clear();
    client().GetMainStates().SetMainState(quellmark::STATE_TITLESCREEN);
    EXPECT_TRUE(log.Lines().empty());
}

// What the overlay shows of the app's counter.
struct Figures {
    int32_t best;
    int32_t worst;
    int32_t rollingMean;
    bool operator==(const Figures&) const = default;
};
// Gathers the three figures into one value, so that a check compares them together and a failure
// prints them all through PrintTo.
Figures Read(const FPSCounter& counter) {
    return {counter.GetBestFPS(), counter.GetWorstFPS(), counter.GetRollingMeanFPS()};
}
void PrintTo(const Figures& f, std::ostream* out) {
    *out << "best " << f.best << ", worst " << f.worst << ", mean " << f.rollingMean;
}
// INT_MAX as the worst rate means that none has been measured yet: whatever rate comes first is
// not above it and takes its place.
constexpr Figures RESET_FIGURES = {0, INT_MAX, 0};

// Every main state shows something else: the best, worst and mean rates
// start again when one is entered, and are then those of its frames.
TEST_F(ClientTest, EnteringAMainStateStartsTheFrameRatesAgain) {
    using namespace quellmark;
    FPSCounter& counter = m_app->GetFPSCounter();
    tvk::test::FrameFeeder feed{counter};
    feed.RunMS(1, 0);
    // The list starts with a state other than STATE_LOADING, which a new client is already in, and
    // no state follows itself, since entering the current one resets nothing. STATE_GAME stands
    // twice, reached once from the map build and once from a reconnect.
    const MainState states[] = {
        STATE_FETCH_CONFIG, STATE_LOADING, STATE_TITLESCREEN_LOADING, STATE_TITLESCREEN, STATE_TITLESCREEN_LOGIN_ERROR,
        STATE_LOGIN, STATE_MAP_BUILD, STATE_GAME, STATE_RECONNECT, STATE_GAME, STATE_WORLD_HOP, STATE_WORLD_HOP_LOGIN,
        STATE_ERROR};
    for (const MainState state : states) {
        SCOPED_TRACE(state);
        feed.RunMS(20, 5);  // 200 a second
        // Only the best rate is compared here. From the second round on, the worst still holds the
        // 20 of the previous state's slow frames, while 5 ms frames lift the best to 1000 / 5 =
        // 200. The check makes sure there is something to reset.
        ASSERT_EQ(counter.GetBestFPS(), 200);
        client().GetMainStates().SetMainState(state);
        EXPECT_EQ(Read(counter), RESET_FIGURES);
        // Frames 50 ms apart make 1000 / 50 = 20 a second. Any 5 ms frame still counted would pull
        // the best or the mean above that.
        feed.RunMS(3, 50);
        EXPECT_EQ(Read(counter), (Figures{20, 20, 20})) << "the window's older frames are not the state's";
        // Entering it again is no change.
        client().GetMainStates().SetMainState(state);
        EXPECT_EQ(Read(counter), (Figures{20, 20, 20}));
    }
}

// The logic thread changes the state; the counter is the app thread's and
// is reset there, at its next pass's events.
TEST_F(ClientTest, AStateEnteredOnTheLogicThreadResetsTheFrameRatesOnTheAppThread) {
    FPSCounter& counter = m_app->GetFPSCounter();
    tvk::test::FrameFeeder feed{counter};
    feed.RunMS(21, 5);
    test::AssertCapture asserts;
    std::thread logic([this] { client().GetMainStates().SetMainState(quellmark::STATE_TITLESCREEN); });
    // Joining first means the state change is complete, and that the counter is not read while the
    // other thread still runs.
    logic.join();
    EXPECT_EQ(asserts.Count(), 0u) << "nothing of the counter ran off its thread";
    // The old figures must still stand here: the reset is only queued. The test's own thread plays
    // the app thread and carries it out in ExecuteMainThreadEvents below.
    EXPECT_EQ(Read(counter), (Figures{200, 200, 200}));
    m_app->ExecuteMainThreadEvents();
    EXPECT_EQ(Read(counter), RESET_FIGURES);
    feed.RunMS(2, 50);
    EXPECT_EQ(Read(counter), (Figures{20, 20, 20}));
}

TEST_F(ClientTest, LoginStatesStampTheLoginStart) {
    UseTestClock(&TestClock);
    g_now = 5000;
    client().GetMainStates().SetMainState(quellmark::STATE_LOGIN);
    EXPECT_EQ(client().GetLoginAttempt().GetLoginStartTime(), 5000);
    g_now = 7000;
    client().GetMainStates().SetMainState(quellmark::STATE_RECONNECT);
    EXPECT_EQ(client().GetLoginAttempt().GetLoginStartTime(), 7000);
    EXPECT_EQ(client().GetLoginAttempt().GetTOTPMode(), 2);
    g_now = 9000;
    client().GetMainStates().SetMainState(quellmark::STATE_GAME);
    // Entering the game is no login, so the stamp keeps the reconnect's 7000 although the clock
    // now reads 9000.
    EXPECT_EQ(client().GetLoginAttempt().GetLoginStartTime(), 7000);
}

TEST_F(ClientTest, AScheduledFunctionReturningFalseRunsOnce) {
    int once = 0;
    int repeating = 0;
    // Add takes the function, its delay and an id, where -1 asks for a new id. The comma
    // expression counts the run and then returns false, which takes the function off the list.
    // Returning true keeps it.
    const int64_t first = client().GetMainStates().GetScheduledFunctions().Add([&] { return ++once, false; }, 0, -1);
    const int64_t second = client().GetMainStates().GetScheduledFunctions().Add([&] { return ++repeating, true; }, 0, -1);
    EXPECT_NE(first, second);
    client().GetMainStates().GetScheduledFunctions().Execute();
    client().GetMainStates().GetScheduledFunctions().Execute();
    client().GetMainStates().GetScheduledFunctions().Execute();
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeating, 3);
    EXPECT_EQ(client().GetMainStates().GetScheduledFunctions().GetCount(), 1u);

    // Not yet due: left alone. The same id replaces the function.
    int later = 0;
    // Adding under the id of the repeating function replaces it. That is why its count stays at 3
    // below, while the new function waits out its delay.
    client().GetMainStates().GetScheduledFunctions().Add([&] { return ++later, true; }, 60000, second);
    client().GetMainStates().GetScheduledFunctions().Execute();
    EXPECT_EQ(later, 0);
    EXPECT_EQ(repeating, 3);
    EXPECT_TRUE(client().GetMainStates().GetScheduledFunctions().Remove(second));
    EXPECT_FALSE(client().GetMainStates().GetScheduledFunctions().Remove(second));

    // A function may remove another one while they run.
    int removed = 0;
    const int64_t victim = client().GetMainStates().GetScheduledFunctions().Add([&] { return ++removed, true; }, 0, 100);
    // Both functions are due in the same pass, and the victim was added first, yet the one with id
    // 50 must run before id 100 for the victim's count to stay 0. The remover then returns false,
    // so the list ends empty.
    client().GetMainStates().GetScheduledFunctions().Add([&] { return client().GetMainStates().GetScheduledFunctions().Remove(victim), false; }, 0, 50);
    client().GetMainStates().GetScheduledFunctions().Execute();
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(client().GetMainStates().GetScheduledFunctions().GetCount(), 0u);
}

// The game loop reads at each tick whether the device was ready when the
// tick began; this client opens no window, so its device never is.
TEST_F(ClientTest, EachTickNotesWhetherTheRenderDeviceIsReady) {
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    // The device may be missing altogether or exist without being ready. Either will do for this
    // test.
    ASSERT_FALSE(device != nullptr && device->GetReadyState() == render::RenderContextReadyState::STATE_READY);
    EXPECT_TRUE(client().GetMainStates().IsRenderDeviceReady());  // until the first tick looks
    client().GetMainStates().SetMainState(quellmark::STATE_ERROR);
    int ran = 0;
    client().GetMainStates().GetScheduledFunctions().Add([&] { return ++ran, true; }, 0, -1);
    client().MainLoop();
    EXPECT_FALSE(client().GetMainStates().IsRenderDeviceReady());
    EXPECT_EQ(ran, 1) << "the scheduled functions run whatever the device";
}

TEST_F(ClientTest, TheIdleTimerRunsOutAfterFiveMinutes) {
    UseTestClock(&TestClock);
    // The clock is set before the reset, since the five minutes (5 * 60 * 1000 = 300000 ms) count
    // from the time the reset reads.
    g_now = 1'000'000;
    client().ResetIdleTimeRemaining();
    EXPECT_EQ(client().GetIdleTimeRemaining(), 300000);
    g_now += 1000;
    EXPECT_EQ(client().GetIdleTimeRemaining(), 299000);
    g_now += 299000;
    EXPECT_EQ(client().GetIdleTimeRemaining(), 0);
    g_now += 50000;
    // 350,000 ms have now passed, 50,000 more than the limit, and the remainder stays at 0 instead
    // of turning negative.
    EXPECT_EQ(client().GetIdleTimeRemaining(), 0);
}

TEST_F(ClientTest, TheLoopCycleStopsWhileFrozenButTheTickGoesOn) {
    client().GetMainStates().SetMainState(quellmark::STATE_TITLESCREEN);
    int ran = 0;
    client().GetMainStates().GetScheduledFunctions().Add([&] { return ++ran, true; }, 0, -1);
    client().MainLoop();
    EXPECT_EQ(client().GetGameSession().GetLoopCycle(), 1);
    client().GetGameSession().SetFrozen(true);
    client().MainLoop();
    EXPECT_EQ(client().GetGameSession().GetLoopCycle(), 1);
    EXPECT_EQ(ran, 2);
    // State 0 runs no scheduled functions.
    client().GetMainStates().SetMainState(quellmark::STATE_FETCH_CONFIG);
    client().MainLoop();
    // The client is still frozen, but the tick before showed that freezing alone doesn't hold the
    // function back. The unchanged count is therefore due to the state.
    EXPECT_EQ(ran, 2);
}

TEST_F(ClientTest, AForcedCrashStopsTheClient) {
    client().GetSettings().SetForceCrash(true);
    EXPECT_DEATH((LogToStderr(), client().MainLoop()), "Client was forced to crash!");
}

TEST_F(ClientTest, TheForceCrashKeysCountOnlyWhereTheConsoleAllowsThem) {
    input::InputHandler system;
    client().SetupKeyboard(&system);
    // The four keys are pressed and not released in this test, so the combination stays held
    // through each of the loop passes below.
    for (int key : {input::KEY_SHIFT_LEFT, input::KEY_CONTROL_LEFT, input::KEY_ALT_LEFT, input::KEY_C}) {
        system.OnKeyDown(key);
    }
    client().GetMainStates().SetMainState(quellmark::STATE_FETCH_CONFIG);
    client().MainLoopWrapper();  // the developer switch is off: nothing happens
    // The key combination is noted even with the switch off; what the switch holds back is the
    // crash. The loop cycle of 1 shows that the tick ran through.
    EXPECT_TRUE(quellmark::javapal::RadiZeved::IsForceCrashQueued());
    EXPECT_EQ(client().GetGameSession().GetLoopCycle(), 1);

    client().GetSettings().SetForceCrashKeyAllowed(true);
    client().GetMainStates().SetMainState(quellmark::STATE_TITLESCREEN);
    client().MainLoopWrapper();  // not while loading: nothing happens
    EXPECT_EQ(client().GetGameSession().GetLoopCycle(), 2);
    client().GetMainStates().SetMainState(quellmark::STATE_LOADING);
    EXPECT_DEATH((LogToStderr(), client().MainLoopWrapper()), "Client was forced to crash!");
    // The input handler is a local of this test and is gone before TearDown destroys the app, so
    // the client is shut down while the handler still exists.
    client().Destroy();
}

TEST_F(ClientTest, TheBuildInformationNamesServerClientAndSystem) {
    // No configuration URI is given, which is accepted because "where" is live; the same omission
    // with "wtqa" ends in the usage text.
    ASSERT_TRUE(client().Main({"7", "live", "wip", "highmem", "members", "english", "quellmark"}));
    const std::string text = client().GetBuildInfoPrettyPrint();
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with this block. The block stops at the client's branch, whose value is left open,
    // and the search below picks up after it.
    EXPECT_EQ(text.rfind("Server:<br>content mode: WIP<br>engine mode: ERROR<br>account type: members<br>where: "
                         "LIVE<br>version: unknown<br>content dir: unknown<br>branch: unknown<br>commit hash: "
                         "unknown<br>node: 7<br>Client:<br>version: 216.1<br>branch: ",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("<br>build type: RELEASE<br>Operating System:<br>name: OSX<br>version: "), std::string::npos)
        << text;
}

TEST_F(ClientTest, InitStartsTheFoldersAndThisRunsLogFile) {
    test::LogCapture log;
    client().Init();
    const Filename logs = Client::GetLogFileDirectory();
    EXPECT_EQ(logs, SystemPaths::GetDefaultUserFolder() / "Quellmark" / "logs");
    EXPECT_TRUE(quellmark::VovoVodur3Cache::GetRootStorage().IsDirectory());
    EXPECT_TRUE(quellmark::VovoVodur3Cache::GetDataDirectory().IsDirectory());
    EXPECT_TRUE(log.Contains("LOG FILE - FilePath=" + std::string(logs.c_str())));
    LOG_INFO("a line for the file, token=Z9Z9Z9");
    bool found = false;
    // Other tests may have left log files in the shared folder. The line has to turn up in one of
    // them, but the token's value must be absent from each.
    for (const Filename& file : logs.GetAllFiles()) {
        const std::string text = test::ReadText(file.c_str());
        found = found || text.find("a line for the file") != std::string::npos;
        EXPECT_EQ(text.find("Z9Z9Z9"), std::string::npos);
    }
    EXPECT_TRUE(found);
    EXPECT_LE(logs.GetAllFiles().size(), 5u);
}

TEST_F(ClientTest, CrashesLeaveADumpWithoutSecrets) {
    client().Init();
    const Filename dump = QuellClient::GetCrashLogPath();
    EXPECT_EQ(dump, quellmark::VovoVodur3Cache::GetRootStorage() / "CrashLogDump.txt");

    test::LogCapture log;
    // The password's value must be masked both in the dump and in the log, while the text around
    // it stays readable.
    m_app->HandleProgramCrash(callstack::TvkException(callstack::Callstack(), "broken with password=hunter2"));
    std::string text = test::ReadText(dump.c_str());
    EXPECT_NE(text.find("broken with password="), std::string::npos) << text;
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    EXPECT_TRUE(log.Contains("broken with password="));
    EXPECT_EQ(log.Count("hunter2"), 0u);

    // A standard exception takes the same path as the client's own type, and its dump replaces the
    // first one.
    m_app->HandleProgramCrash(std::runtime_error("standard failure"));
    text = test::ReadText(dump.c_str());
    EXPECT_NE(text.find("standard failure"), std::string::npos) << text;
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;  // created afresh
    EXPECT_NE(text.find("| "), std::string::npos) << text;       // the call stack's frames
}

TEST_F(ClientTest, AFailedAllocationIsWrittenStraightOut) {
    ::testing::internal::CaptureStdout();
    m_app->AllocationFailed(12345);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The match stops after "PHYS " because the memory figures that follow depend on the machine.
    EXPECT_NE(out.find("Failed to allocate 12345 bytes (PHYS "), std::string::npos) << out;
}

}  // namespace
}  // namespace tvk
