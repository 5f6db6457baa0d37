// The engine's debugging commands on a real console over the engine core on
// Mesa (its scale manager and render targets), a real application object
// for main-thread events, the cache folder of a temporary home, and the log.
#include "game/shared/console/console_commands_debug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "framework/base_app.h"
#include "game/shared/console/tests/console_output.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/paths/system_paths.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

// Does nothing of its own, so the only work this application performs is the queued main-thread
// events, and those run when a test calls ExecuteMainThreadEvents.
class TestApp : public BaseApp {
public:
    void MainLogic() override {}
};

class DebugCommandsTest : public test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        // A skip inside the base SetUp returns from that function only. Without this check the
        // set-up would carry on and register commands for a core that the skipped fixture may not
        // have.
        if (IsSkipped()) return;
        m_app = std::make_unique<TestApp>();
        RegisterCommonCommandsDebug(&m_console, m_app.get(), m_core.get());
    }
    void TearDown() override {
        // The application goes before the base fixture takes down the core, the reverse of the
        // order in SetUp.
        m_app.reset();
        MW7CoreFixture::TearDown();
    }
    // The output lines a command adds, without the echo.
    std::vector<std::string> Run(const std::string& line) { return RunConsoleCommand(m_console, line); }
    // Counts echoes as well as output. A test notes this number before a command to know where
    // that command's messages begin.
    size_t Count() const { return m_console.GetMessageHistory().size(); }
    // Needs at least one message in the history: with none, size() - 1 would wrap around to a huge
    // index.
    console::LineType LastType() const {
        const auto& history = m_console.GetMessageHistory();
        return history[history.size() - 1].m_type;
    }
    // Runs the line on a thread of its own, so main-thread events queue.
    void RunElsewhere(const std::string& line) {
        // The thread is joined before the function returns, so the captured reference to line
        // stays valid and the test reads the console only after the command has finished.
        std::thread([&] { m_console.ExecuteCommand(StringView(line.data(), line.size()), false, "test", -1, false); })
            .join();
    }

    console::Console m_console;
    std::unique_ptr<TestApp> m_app;
};

// Looks the commands up without running them, which is why those that end the process can be in
// the list. It proves that each name is present, not that there are no others.
TEST_F(DebugCommandsTest, RegistersTheTwentySixCommands) {
    const char* kNames[] = {"dumpmemory", "printmemory", "dumpbucketallocations", "dumpbucketusage",
                            "printbucketmetrics", "resetbucketmetrics", "setoutput", "closeoutput", "sqlmem", "gscale",
                            "ires", "iscale", "setdpi", "forcedpi", "setzoomrect", "resetzoomrect",
                            "createdummytextures", "printbufferpoolusage", "crash", "crashthread", "fatalassert",
                            "abort", "printrendertargets", "garbagecollectrendertargets", "log_warn", "log_error"};
    for (const char* name : kNames) EXPECT_NE(m_console.GetCommands().Find(name), nullptr) << name;
}

TEST_F(DebugCommandsTest, DummyTextureCountsAndTheirEvents) {
    struct Case {
        const char* line;
        size_t events;
        std::vector<std::string> output;
    };
    const std::string usage = "Usage: createdummytextures [count] (don't specify count to default to 1)";
    // The expected events show how the argument is read: none or a word that is no number counts
    // as one, zero and negative numbers are refused, and a second argument gets the usage text.
    const Case kCases[] = {
        {"createdummytextures", 1, {}},
        {"createdummytextures 3", 3, {}},
        {"createdummytextures many", 1, {}},
        {"createdummytextures 0", 0, {"[count] must be one or larger."}},
        {"createdummytextures -2", 0, {"[count] must be one or larger."}},
        {"createdummytextures 1 2", 0, {usage}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        const size_t before = Count();
        RunElsewhere(c.line);
        // The count can be compared directly because the previous case ran its events before this
        // one began.
        EXPECT_EQ(m_app->GetPendingMainThreadEventCount(), c.events);
        std::vector<std::string> out;
        // The history grows over all the cases, so only the messages from before onwards belong to
        // this one, and the echo of the typed line is left out.
        for (size_t i = before; i < Count(); ++i) {
            if (m_console.GetMessageHistory()[i].m_type == console::LINETYPE_ECHO) continue;
            out.push_back(m_console.GetMessageHistory()[i].m_text.c_str());
        }
        EXPECT_EQ(out, c.output);
        if (!c.output.empty()) {
            EXPECT_EQ(LastType(), console::LINETYPE_ERROR);
        }
        // Each event makes its texture on the main thread and drops it.
        test::LogCapture log;
        // The events run on the test's own thread, and the log capture has to exist by then to see
        // their lines.
        m_app->ExecuteMainThreadEvents();
        std::vector<std::string> created;
        // Keeps the text after the last space, which is the number of the texture.
        for (const std::string& l : log.Lines())
            if (l.find("Created dummy texture ") != std::string::npos) created.push_back(l.substr(l.rfind(' ') + 1));
        EXPECT_EQ(created.size(), c.events);
        if (c.events == 3) {
            EXPECT_EQ(created, (std::vector<std::string>{"0", "1", "2"}));
            // Textures are numbered from zero, so the last of three reports 2. The side length is
            // DUMMY_TEXTURE_SIDE.
            EXPECT_TRUE(log.Contains("Creating dummy texture (Count: 2 - DIM: 4096x4096)"));
        }
    }
}

TEST_F(DebugCommandsTest, InterfaceResolutionOverridesAreClampedOrReset) {
    graphics::ScaleManager& scale = m_core->GetScaleManager();
    struct Case {
        const char* line;
        int width, height;  // what the scale manager must have been given
    };
    // Width is held between 100 and 16000 and height between 100 and 12000. So 50 by 50 is raised
    // to 100 by 100, 20000 by 20000 is lowered to 16000 by 12000, and 800 by 600 passes unchanged.
    const Case kCases[] = {{"ires 50 50", 100, 100}, {"ires 20000 20000", 16000, 12000}, {"ires 800 600", 800, 600}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        const std::vector<std::string> out = Run(c.line);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].rfind("Interface resolution override set (", 0), 0u);
        // The size that results from the command is read first; then the manager is given the
        // expected numbers directly and must arrive at the same size. This way the test need not
        // know how the manager turns an override into the interface size.
        const unsigned w = scale.GetInterfaceWidth();
        const unsigned h = scale.GetInterfaceHeight();
        scale.SetInterfaceResolutionOverride(c.width, c.height);
        EXPECT_EQ(scale.GetInterfaceWidth(), w);
        EXPECT_EQ(scale.GetInterfaceHeight(), h);
    }
    // A width without a height counts as a request to reset, not as an error.
    EXPECT_EQ(Run("ires 640"), (std::vector<std::string>{
                                   "Interface resolution override reset. Use 'ires <width> <height>' to set a "
                                   "resolution."}));
}

TEST_F(DebugCommandsTest, GameScaleIsSetReportedAndNeverZero) {
    graphics::ScaleManager& scale = m_core->GetScaleManager();
    EXPECT_EQ(Run("gscale 150"), (std::vector<std::string>{"Game scale changed: 150%"}));
    EXPECT_FLOAT_EQ(scale.GetGameScale(), 1.5f);
    EXPECT_EQ(Run("gscale"), (std::vector<std::string>{"Current game scale: 150%"}));
    // Zero is ignored without a message, so the check that follows, that the scale is still 1.5,
    // is what shows the refusal.
    EXPECT_TRUE(Run("gscale 0").empty());
    EXPECT_FLOAT_EQ(scale.GetGameScale(), 1.5f);
}

TEST_F(DebugCommandsTest, ScaleAndDPIReportsShowWhatWasAsked) {
    const std::vector<std::string> iscale = Run("iscale 100");
    ASSERT_EQ(iscale.size(), 1u);
    EXPECT_EQ(iscale[0].rfind("Interface scale override set to 100% (", 0), 0u);
    EXPECT_EQ(Run("iscale"), (std::vector<std::string>{
                                 "Interface scale override reset. Use 'iscale <percentage>' to set a resolution."}));
    const std::vector<std::string> dpi = Run("setdpi 0");
    ASSERT_EQ(dpi.size(), 2u);
    EXPECT_EQ(dpi[0], "DPI set to: 0");
    // Refers to the last message, the line about the interface resolution, and not to the one that
    // confirms the DPI.
    EXPECT_EQ(LastType(), console::LINETYPE_WARNING);
    // The core is asked after the command has run, so the reported size must be the one in force
    // after the change.
    EXPECT_EQ(dpi[1], "Interface resolution set to: " + std::to_string(m_core->GetInterfaceWidth()) + ", " +
                          std::to_string(m_core->GetInterfaceHeight()));
    EXPECT_EQ(Run("setzoomrect 0 0 100 50"), (std::vector<std::string>{"Interface zoom rectangle updated."}));
    EXPECT_EQ(Run("resetzoomrect"), (std::vector<std::string>{"Interface zoom rectangle reset."}));
}

TEST_F(DebugCommandsTest, TheOutputFileTakesOnlyAPlainNameInItsFolder) {
    const Filename folder = SystemPaths::GetCacheFolder() / CONSOLE_OUTPUT_FOLDER;
    EXPECT_EQ(Run("setoutput run.txt"), (std::vector<std::string>{"Output file opened at \"run.txt\""}));
    EXPECT_TRUE((folder / "run.txt").IsFile());
    EXPECT_EQ(Run("closeoutput"), (std::vector<std::string>{"Output file closed"}));
    // The first close left no file open, so a second one has to report failure.
    EXPECT_EQ(Run("closeoutput"), (std::vector<std::string>{"Failed to close output file"}));
    EXPECT_EQ(LastType(), console::LINETYPE_ERROR);
    // Unsafe: a typed path must not truncate a file elsewhere.
    for (const char* name : {"../escape.txt", "/tmp/i135_escape.txt", ".."}) {
        // The names try a parent folder, an absolute path and the parent folder alone. Each is
        // refused with the name repeated as it was typed.
        SCOPED_TRACE(name);
        EXPECT_EQ(Run(std::string("setoutput ") + name),
                  (std::vector<std::string>{std::string("Failed to create and open output file \"") + name + "\""}));
    }
    EXPECT_FALSE(Filename("/tmp/i135_escape.txt").IsFile());
    // From inside the output folder, "../escape.txt" would land in the cache folder itself, so
    // that is where the file must not appear. The messages alone would not show that nothing was
    // created.
    EXPECT_FALSE((SystemPaths::GetCacheFolder() / "escape.txt").IsFile());
}

TEST_F(DebugCommandsTest, LogEchoesEndEveryWordWithASpace) {
    test::LogCapture log;
    EXPECT_TRUE(Run("log_warn a b").empty());
    Run("log_error c");
    bool warn = false;
    bool error = false;
    // The capture may hold other lines too, so the loop searches for a match instead of expecting
    // fixed positions.
    for (const std::string& line : log.Lines()) {
        if (line.find("[WARN]") != std::string::npos && line.size() >= 4 && line.substr(line.size() - 4) == "a b ") warn = true;
        // A line that contains [ERROR] has at least seven characters, so size() - 2 cannot wrap.
        if (line.find("[ERROR]") != std::string::npos && line.substr(line.size() - 2) == "c ") error = true;
    }
    EXPECT_TRUE(warn);
    EXPECT_TRUE(error);
}

TEST_F(DebugCommandsTest, ReportsGoToTheLogAndTheMemoryDumpToTheCacheFolder) {
    test::LogCapture log;
    Run("dumpmemory");
    EXPECT_TRUE(log.Contains("Cache folder at: "));
    Run("printmemory");
    EXPECT_TRUE(log.Contains("Total memory usage (excluding static/global data) / MB - Total: "));
    // From here to printbufferpoolusage nothing is checked except that the commands return; the
    // two dump commands also run with an argument.
    Run("printrendertargets");
    Run("garbagecollectrendertargets");
    Run("printbucketmetrics");
    Run("resetbucketmetrics");
    Run("dumpbucketallocations true");
    Run("dumpbucketusage buckets.txt");
    Run("printbufferpoolusage");
    // Empties the capture so that the check for "SQL> " covers sqlmem alone.
    log.Clear();
    EXPECT_TRUE(Run("sqlmem").empty());  // the status is never available here
    EXPECT_FALSE(log.Contains("SQL> "));
}

// The commands that end the process, in a child each; no core is needed.
TEST(DebugCommandsDeathTest, CrashAbortAndFatalAssertEndTheProcess) {
    // In this style each death test starts the test program afresh instead of carrying on in a
    // forked copy, which matters once other threads exist. The child therefore goes through the
    // console and the registration below again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    console::Console console;
    // Registration has to accept a null application and core, and the three commands run below
    // have to work without them.
    RegisterCommonCommandsDebug(&console, nullptr, nullptr);
    auto run = [&console](const char* line) {
        console.ExecuteCommand(StringView(line, std::strlen(line)), false, "test", -1, false);
    };
    // An empty pattern matches whatever the child prints, so this checks only that the process
    // ends.
    EXPECT_DEATH(run("abort"), "");
    EXPECT_DEATH(run("crash"), "");
    // The percent signs must come out exactly as typed, which shows that the message is printed as
    // text and not used as a format string.
    EXPECT_DEATH(run("fatalassert broken%s%n"), "broken%s%n");
}

}  // namespace
}  // namespace tvk::game
