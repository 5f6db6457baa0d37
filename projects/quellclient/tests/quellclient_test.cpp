// The client program as a user starts it: under the test display it opens
// its window, draws and exits cleanly (after its frame limit or on a
// terminate request), writes its log file, keeps secrets out of what it
// logs, and ends with exit code 1 after the usage text for bad arguments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "cachegen/fixture_builder.h"
#include "cachegen/worldmap_fixture_files.h"
#include "file_test_folder.h"
#include "session_bus.h"
#include "spawn_program.h"
#include "test_world.h"
#include "hal/file/filename.h"

extern char** environ;

namespace {

struct Child {
    pid_t pid = -1;
    int output = -1;  // stdout and stderr together
};

// The environment of this process for the child. In sanitizer builds the
// child's leak check is off: the OpenGL driver, unloaded when the program
// stops its video system, leaves allocations the checker cannot attribute
// to any module. The frame's own leaks are checked by the library tests.
// Its files go to a home folder of the test's own.
// A log file's name: "YYYY-MM-DD_hh-mm-ss-mmm", an optional "_<n>" for a
// second file in the same millisecond, then ".txt".
bool IsLogFileName(const std::string& name) {
    const std::string form = "dddd-dd-dd_dd-dd-dd-ddd";
    if (name.size() < form.size() + 4 || name.compare(name.size() - 4, 4, ".txt") != 0) return false;
    for (size_t i = 0; i < form.size(); ++i) {
        if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != form[i]) return false;
    }
    const std::string rest = name.substr(form.size(), name.size() - 4 - form.size());
    if (rest.empty()) return true;
    return rest.size() >= 2 && rest[0] == '_' &&
           std::all_of(rest.begin() + 1, rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::vector<std::string> ChildEnvironment(const std::string& home) {
    std::vector<std::string> env;
    env.push_back("HOME=" + home);
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(entry);
    }
    env.push_back(tvk::test::WithInheritedSanitizerOptions("ASAN_OPTIONS=detect_leaks=0"));
    return env;
}

// Output to a pipe, or (`terminal`) to a pseudo-terminal, where the
// program's standard output is line-buffered as in a console.
bool Start(const std::vector<std::string>& args, const std::string& home, Child& child, bool terminal = false) {
    int readEnd = -1;
    int writeEnd = -1;
    if (terminal) {
        readEnd = posix_openpt(O_RDWR | O_NOCTTY);
        if (readEnd < 0 || grantpt(readEnd) != 0 || unlockpt(readEnd) != 0) return false;
        writeEnd = open(ptsname(readEnd), O_RDWR | O_NOCTTY);
    } else {
        int fds[2];
        if (pipe(fds) != 0) return false;
        readEnd = fds[0];
        writeEnd = fds[1];
    }
    if (writeEnd < 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, readEnd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> env = ChildEnvironment(home);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int rc = posix_spawn(&child.pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(writeEnd);
    child.output = readEnd;
    return rc == 0;
}

// Reads the child's output until it closes it, `until` appears, or the
// deadline passes.
std::string Read(const Child& child, const std::string& until, std::chrono::seconds limit) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!until.empty() && text.find(until) != std::string::npos) break;
        pollfd p{child.output, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(child.output, buffer, sizeof(buffer));
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    return text;
}

// The exit status, or -1 when the child had to be stopped.
int Finish(Child& child, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            close(child.output);
            return -1;
        }
        usleep(20000);
    }
    close(child.output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The run command's content, made in the folder ("out/served" is what the
// test world serves).
bool MakeRunContent(const tvk::test::TempFolder& fixture, std::string& error) {
    tvk::cachegen::AddWorldmapFixtureFileKinds();
    return tvk::cachegen::BuildFixtureFromFile(TVK_RUN_FIXTURE_DESCRIPTION, fixture / "out", error);
}

constexpr const char* TITLE_SCREEN = "Switching to STATE_TITLESCREEN from state: 5";

class QuellClientProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display for the client window";
        setenv("SDL_VIDEODRIVER", "x11", 0);
        ASSERT_TRUE(m_home.Ok());
    }
    bool Start(const std::vector<std::string>& args, Child& child, bool terminal = false) {
        return ::Start(args, m_home.Path(), child, terminal);
    }
    // The client against the test world, as the run command starts it.
    bool StartAgainst(const tvk::test::TestWorld& world, Child& child) {
        return Start({QUELLCLIENT_PATH, "1", "local", "live", "highmem", "members", "english", "quellmark",
                      "--configURI", world.GetPorts().configUri, "-maxframes", "100000"},
                     child, true);
    }
    std::string LogFolder() const { return m_home / "Torvik/Quellmark/logs"; }
    // Every log file of the runs, in one text.
    std::string LogFiles(size_t* count = nullptr) const {
        std::string text;
        const std::vector<tvk::Filename> files = tvk::Filename(LogFolder()).GetAllFiles();
        for (const tvk::Filename& file : files) text += tvk::test::ReadText(file.c_str());
        if (count != nullptr) *count = files.size();
        return text;
    }

    tvk::test::TempFolder m_home;
};

TEST_F(QuellClientProgram, OpensItsWindowDrawsAndExitsCleanly) {
    Child child;
    ASSERT_TRUE(Start({QUELLCLIENT_PATH, "-maxframes", "30", "-server", "localhost"}, child));
    const std::string output = Read(child, "", std::chrono::seconds(60));
    EXPECT_EQ(Finish(child, std::chrono::seconds(10)), 0) << output;
    EXPECT_NE(output.find("Initialising OpenGL"), std::string::npos) << output;
    EXPECT_NE(output.find("Will look for game server at: localhost"), std::string::npos) << output;
    EXPECT_NE(output.find("Stopping after 30 frames"), std::string::npos) << output;
    EXPECT_EQ(output.find("Usage: GraphicsTestApp"), std::string::npos) << output;
    // The client's seven settings, all at their defaults.
    EXPECT_NE(output.find("Evaluating Command-line args:  \"1\" \"live\" \"live\" \"highmem\" \"members\" "
                          "\"english\" \"quellmark\""),
              std::string::npos)
        << output;
}

// Every app frame meets the logic thread at the renderer's barrier; at the
// end the barrier opens before the rendering resources go, and nothing is
// left waiting: the program exits by itself.
TEST_F(QuellClientProgram, MeetsTheLogicThreadEveryFrameAndShutsTheRendererDownInOrder) {
    Child child;
    ASSERT_TRUE(Start({QUELLCLIENT_PATH, "-maxframes", "100", "-server", "localhost"}, child));
    const std::string output = Read(child, "", std::chrono::seconds(90));
    ASSERT_EQ(Finish(child, std::chrono::seconds(10)), 0) << output;
    const std::string log = LogFiles();
    EXPECT_NE(log.find("CreateRenderingResources called"), std::string::npos) << log;
    EXPECT_NE(log.find("Renderer met the logic thread in 100 of 100 app frames"), std::string::npos) << log;
    const size_t shutdown = log.find("VYRRenderer attempting shutdown");
    const size_t destroyed = log.find("DestroyRenderingResources called");
    ASSERT_NE(shutdown, std::string::npos) << log;
    ASSERT_NE(destroyed, std::string::npos) << log;
    EXPECT_LT(shutdown, destroyed);
    EXPECT_EQ(log.find("Assertion failed"), std::string::npos) << log;
}

// The first frame comes before the render core's programs and atlas and
// before the pool's render contexts; both follow it, once, and the run
// still ends cleanly when it stops right after that frame.
TEST_F(QuellClientProgram, PresentsItsFirstFrameBeforeItsProgramsAndPoolContexts) {
    Child child;
    ASSERT_TRUE(Start({QUELLCLIENT_PATH, "-maxframes", "1", "-server", "localhost"}, child));
    const std::string output = Read(child, "", std::chrono::seconds(60));
    ASSERT_EQ(Finish(child, std::chrono::seconds(10)), 0) << output;
    const std::string log = LogFiles();
    const size_t context = log.find("Initialising OpenGL");
    const size_t firstFrame = log.find("Stopping after 1 frames");
    const size_t resources = log.find("CreateRenderingResources called");
    const size_t pool = log.find("Initialising secondary render contexts");
    const size_t debugProgram = log.find("Debug UI program created");
    ASSERT_NE(context, std::string::npos) << log;
    ASSERT_NE(firstFrame, std::string::npos) << log;
    ASSERT_NE(resources, std::string::npos) << log;
    ASSERT_NE(pool, std::string::npos) << log;
    EXPECT_LT(context, firstFrame);
    EXPECT_LT(firstFrame, resources);
    EXPECT_LT(resources, pool);
    ASSERT_NE(debugProgram, std::string::npos) << log;
    EXPECT_LT(firstFrame, debugProgram);
    EXPECT_EQ(log.find("Debug UI program created", debugProgram + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("CreateRenderingResources called", resources + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("Initialising secondary render contexts", pool + 1), std::string::npos) << log;
    EXPECT_NE(log.find("Renderer met the logic thread in 1 of 1 app frames"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to init"), std::string::npos) << log;
    EXPECT_EQ(log.find("Assertion failed"), std::string::npos) << log;
}

// libcurl and libsecret, with the thirty-odd libraries they bring, are not
// loaded with the program: libcurl comes with the first request (the
// configuration document's, at the start), libsecret with the credential
// store's first use, which a run to the first frame does not reach. The
// dynamic loader's own record says how each file came.
TEST_F(QuellClientProgram, OpensLibcurlAtItsFirstRequestAndLibsecretNotAtAll) {
    setenv("LD_DEBUG", "files", 1);
    Child child;
    const bool started = Start({QUELLCLIENT_PATH, "-maxframes", "1", "-server", "localhost"}, child);
    unsetenv("LD_DEBUG");
    ASSERT_TRUE(started);
    const std::string output = Read(child, "", std::chrono::seconds(60));
    ASSERT_EQ(Finish(child, std::chrono::seconds(10)), 0) << output;
    // The loader's line for the file, "" when it was never loaded.
    const auto loaded = [&output](const std::string& file) {
        const size_t at = output.find("file=" + file + " [0];");
        return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
    };
    ASSERT_NE(loaded("libSDL2-2.0.so.0"), "") << "no record of the loader";
    EXPECT_NE(loaded("libSDL2-2.0.so.0").find("needed by"), std::string::npos) << loaded("libSDL2-2.0.so.0");
    EXPECT_NE(loaded("libcurl.so.4").find("dynamically loaded by"), std::string::npos) << loaded("libcurl.so.4");
    EXPECT_EQ(loaded("libsecret-1.so.0"), "");
    EXPECT_EQ(loaded("libglib-2.0.so.0"), "") << "GLib comes with libsecret alone";
    EXPECT_NE(output.find("Stopping after 1 frames"), std::string::npos) << output;
}

TEST_F(QuellClientProgram, AgainstTheTestWorldItLoadsToTheTitleScreen) {
    tvk::test::TempFolder fixture;
    std::string error;
    ASSERT_TRUE(MakeRunContent(fixture, error)) << error;
    tvk::test::TestWorld world(fixture / "out/served");
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    Child child;
    ASSERT_TRUE(StartAgainst(world, child));
    const std::string output = Read(child, TITLE_SCREEN, std::chrono::seconds(90));
    EXPECT_NE(output.find(TITLE_SCREEN), std::string::npos) << output;
    kill(child.pid, SIGTERM);
    Read(child, "", std::chrono::seconds(30));
    EXPECT_EQ(Finish(child, std::chrono::seconds(10)), 0);
    EXPECT_NE(world.Log().find("http GET /jav_config.ws -> 200"), std::string::npos) << world.Log();
}

// The lines of text that hold every one of the parts.
size_t LinesWith(const std::string& text, std::initializer_list<const char*> parts) {
    size_t count = 0;
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t end = std::min(text.find('\n', begin), text.size());
        const std::string line = text.substr(begin, end - begin);
        count += std::all_of(parts.begin(), parts.end(),
                             [&line](const char* part) { return line.find(part) != std::string::npos; });
        begin = end + 1;
    }
    return count;
}

// On a desktop's session bus (its address in the environment, as every
// desktop session sets it) without a secret service, the pass codes the
// client reads at its start go to the file, said in one INFO line at most
// and no WARN; with a secret service that is activatable and never answers,
// the client gives it up at its bound and goes on to its title screen.
TEST_F(QuellClientProgram, OnASessionBusWithNoOrASilentSecretServiceItReachesItsTitleScreen) {
    tvk::test::TempFolder fixture;
    std::string error;
    ASSERT_TRUE(MakeRunContent(fixture, error)) << error;
    tvk::test::TestWorld world(fixture / "out/served");
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    const char* SECRETS = "org.freedesktop.secrets";
    const std::string GAVE_UP = "secret service gave no answer";
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "a silent secret service" : "no secret service");
        std::vector<tvk::test::Activatable> services;
        if (silent) services.push_back({SECRETS, ""});
        tvk::test::PrivateSessionBus bus(services);
        ASSERT_TRUE(bus.Ok());
        Child child;
        ASSERT_TRUE(StartAgainst(world, child));
        std::string output;
        if (silent) {
            output = Read(child, GAVE_UP, std::chrono::seconds(90));
            const auto gaveUp = std::chrono::system_clock::now();
            ASSERT_NE(output.find(GAVE_UP), std::string::npos) << output;
            const auto asked = bus.StandInStartTime(SECRETS);
            ASSERT_TRUE(asked.has_value()) << output;
            // How long the client waited on the silent service: from the
            // service's start, which the client's first call to it brought
            // about, to the line that it gave up. Its bound is 1 s, where
            // the bus library's own was 25 s a call. The rest of the start
            // is the client's work, which a loaded machine draws out.
            EXPECT_LT(gaveUp - *asked, std::chrono::seconds(4)) << output;
        }
        if (output.find(TITLE_SCREEN) == std::string::npos) output += Read(child, TITLE_SCREEN, std::chrono::seconds(90));
        ASSERT_NE(output.find(TITLE_SCREEN), std::string::npos) << output;
        kill(child.pid, SIGTERM);
        output += Read(child, "", std::chrono::seconds(30));
        EXPECT_EQ(Finish(child, std::chrono::seconds(10)), 0);
        EXPECT_EQ(output.find("The secret service did not take"), std::string::npos) << output;
        EXPECT_EQ(output.find("Secret service:"), std::string::npos) << output;
        if (silent) {
            EXPECT_TRUE(bus.StandInStarted(SECRETS));
            EXPECT_EQ(LinesWith(output, {GAVE_UP.c_str()}), 1u) << output;
            // It names the bound, the store's file and the pass codes' own,
            // which is the one the start wrote.
            const std::string said = "gave no answer within 1000 ms: for the rest of the run secrets are kept in " +
                                     m_home / "Torvik/credentials.dat" + ", the pass codes in " +
                                     m_home / "Torvik/Quellmark/preferences_totp.dat" + "\r\n";
            EXPECT_NE(output.find(said), std::string::npos) << output;
            EXPECT_TRUE(tvk::test::PathExists(m_home / "Torvik/Quellmark/preferences_totp.dat"));
        } else {
            EXPECT_LE(LinesWith(output, {"No secret service on the session bus"}), 1u) << output;
            EXPECT_EQ(LinesWith(output, {"[WARN]", "ecret service"}), 0u) << output;
        }
    }
}

TEST_F(QuellClientProgram, EachRunWritesItsOwnLogFile) {
    for (int run = 0; run < 2; ++run) {
        Child child;
        ASSERT_TRUE(Start({QUELLCLIENT_PATH, "-maxframes", "3"}, child));
        const std::string output = Read(child, "", std::chrono::seconds(60));
        ASSERT_EQ(Finish(child, std::chrono::seconds(10)), 0) << output;
    }
    const std::vector<tvk::Filename> files = tvk::Filename(LogFolder()).GetAllFiles();
    ASSERT_EQ(files.size(), 2u);
    for (const tvk::Filename& file : files) {
        EXPECT_TRUE(IsLogFileName(file.GetFile().c_str())) << file.c_str();
        EXPECT_NE(tvk::test::ReadText(file.c_str()).find("Evaluating Command-line args"), std::string::npos);
    }
}

TEST_F(QuellClientProgram, TheClientTokenNeverReachesTheLog) {
    Child child;
    ASSERT_TRUE(Start({QUELLCLIENT_PATH, "-maxframes", "3", "-clienttoken", "Tk9secretTk9", "--configURI",
                       "http://127.0.0.1/jav_config.ws?session=S3ss10n"},
                      child));
    const std::string output = Read(child, "", std::chrono::seconds(60));
    EXPECT_EQ(Finish(child, std::chrono::seconds(10)), 0) << output;
    EXPECT_NE(output.find("QUELLCLIENT assemble Command-line args from:"), std::string::npos) << output;
    EXPECT_NE(output.find("\"-clienttoken\""), std::string::npos) << output;
    const std::string logs = LogFiles();
    for (const char* secret : {"Tk9secretTk9", "S3ss10n"}) {
        EXPECT_EQ(output.find(secret), std::string::npos) << output;
        EXPECT_EQ(logs.find(secret), std::string::npos) << logs;
    }
}

TEST_F(QuellClientProgram, BadArgumentsEndWithTheUsageTextAndExitCodeOne) {
    const std::vector<std::vector<std::string>> cases = {
        {"1", "live", "live", "LowMem"},
        {"--frame", "0,0,1024"},
        {"302", "wtqa"},
        {"1", "live", "live", "highmem", "members", "english", "quellmark", "eighth"},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args = {QUELLCLIENT_PATH};
        args.insert(args.end(), extra.begin(), extra.end());
        Child child;
        ASSERT_TRUE(Start(args, child));
        const std::string output = Read(child, "", std::chrono::seconds(60));
        EXPECT_EQ(Finish(child, std::chrono::seconds(10)), 1) << output;
        EXPECT_NE(output.find("Usage: [worldid] [live/wtrc/wtqa/wtwip/local/wti]"), std::string::npos) << output;
    }
}

// The video system is started by the process thread before the app thread
// exists; when it cannot start there, the app thread's own start says why
// and the process ends with exit code 1 rather than waiting for ever.
TEST_F(QuellClientProgram, WithoutADisplayItSaysSoAndExitsWithCodeOne) {
    const std::string display = std::getenv("DISPLAY");
    // No server listens on this display number.
    setenv("DISPLAY", ":7391", 1);
    Child child;
    const bool started = Start({QUELLCLIENT_PATH, "-maxframes", "1"}, child);
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_TRUE(started);
    const std::string output = Read(child, "", std::chrono::seconds(60));
    EXPECT_EQ(Finish(child, std::chrono::seconds(10)), 1) << output;
    EXPECT_NE(output.find("No display to open the client window on"), std::string::npos) << output;
    EXPECT_EQ(output.find("Stopping after"), std::string::npos) << output;
}

TEST_F(QuellClientProgram, AnEnvironmentInCapitalsIsAccepted) {
    Child child;
    ASSERT_TRUE(Start({QUELLCLIENT_PATH, "1", "LIVE", "-maxframes", "3"}, child));
    const std::string output = Read(child, "", std::chrono::seconds(60));
    EXPECT_EQ(Finish(child, std::chrono::seconds(10)), 0) << output;
}

TEST_F(QuellClientProgram, ATerminateRequestShutsDownInOrderWithExitCodeZero) {
    Child child;
    ASSERT_TRUE(Start({QUELLCLIENT_PATH}, child, true));
    const std::string started = Read(child, "Initialising OpenGL", std::chrono::seconds(60));
    ASSERT_NE(started.find("Initialising OpenGL"), std::string::npos) << started;
    // Let a few frames pass, then ask it to end.
    usleep(300000);
    kill(child.pid, SIGTERM);
    const std::string output = started + Read(child, "", std::chrono::seconds(30));
    EXPECT_EQ(Finish(child, std::chrono::seconds(10)), 0) << output;
    EXPECT_NE(output.find("Finished rendering"), std::string::npos) << output;
    size_t count = 0;
    EXPECT_NE(LogFiles(&count).find("Finished rendering"), std::string::npos);
    EXPECT_EQ(count, 1u);
}

TEST_F(QuellClientProgram, AloneItPrintsTheFramesUsageLine) {
    // On a terminal the log is written line by line, so the usage line
    // shows while the program still runs.
    Child child;
    ASSERT_TRUE(Start({QUELLCLIENT_PATH}, child, true));
    const std::string output = Read(child, "Usage: GraphicsTestApp [-server <connect address>", std::chrono::seconds(60));
    EXPECT_NE(output.find("Usage: GraphicsTestApp [-server <connect address> | -port <connect port> |"),
              std::string::npos)
        << output;
    // Without a frame limit it runs until its window is closed: end it here.
    kill(child.pid, SIGKILL);
    Finish(child, std::chrono::seconds(10));
}

// With arguments, but none of the frame's own, the frame's usage line stays
// away: the run command's start, and the seven settings alone.
TEST_F(QuellClientProgram, WithArgumentsButNoFrameOptionItPrintsNoUsageLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"1", "local", "live", "highmem", "members", "english", "quellmark"},
        {"1", "local", "live", "highmem", "members", "english", "quellmark", "--configURI", "http://127.0.0.1:9/c"},
        {"1"},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args = {QUELLCLIENT_PATH};
        args.insert(args.end(), extra.begin(), extra.end());
        Child child;
        ASSERT_TRUE(Start(args, child, true));
        // The usage line would come as the window is up, before the
        // automation link is looked at.
        const std::string started = Read(child, "skipping Orrery init", std::chrono::seconds(60));
        ASSERT_NE(started.find("skipping Orrery init"), std::string::npos) << started;
        kill(child.pid, SIGTERM);
        const std::string output = started + Read(child, "", std::chrono::seconds(30));
        EXPECT_EQ(Finish(child, std::chrono::seconds(10)), 0) << output;
        EXPECT_EQ(output.find("Usage: GraphicsTestApp"), std::string::npos) << output;
    }
}

}  // namespace
