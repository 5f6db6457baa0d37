// Every staff-only console command typed once into the client program's
// console on the classic path, then again over the version-7 frame (the
// list and the few left out are in console_sweep.h): the client must still
// run after each line. The commands the game server carries out reach the
// test world; a performance capture started and stopped on each path
// writes its samples; a line typed after the rest still reaches the world;
// and with the version-7 tools left open the quit shortcut, tapped, ends
// the run cleanly.
#include "client_program.h"

#include <ftw.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "console_sweep.h"

namespace {

using namespace tvk::e2e;

// The performance capture's file in the client's home, or "".
std::string g_captureFile;

std::string FindCaptureFile(const std::string& home) {
    g_captureFile.clear();
    nftw(home.c_str(), [](const char* path, const struct stat*, int, struct FTW*) {
        if (std::string(path).find("PerformanceData.txt") != std::string::npos) g_captureFile = path;
        return 0;
    }, 16, FTW_PHYS);
    return g_captureFile;
}

// Sample lines ("[0h:0m:1s:200ms], fps, frame time, triangles, NPCs") of
// the capture file; the most triangles any of them counted.
size_t CountSamples(const std::string& file, unsigned long& mostTriangles) {
    std::ifstream in(file);
    size_t n = 0;
    mostTriangles = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '[') continue;
        ++n;
        float fps = 0;
        unsigned long long frameTime = 0;
        unsigned long triangles = 0;
        if (std::sscanf(line.c_str() + line.find(']') + 1, ", %f, %llu, %lu", &fps, &frameTime, &triangles) == 3)
            mostTriangles = std::max(mostTriangles, triangles);
    }
    return n;
}

class ClientConsoleSweep : public ClientProgramTest {
protected:
    // Commands such as "debugspam" and "clienterror" exist to write to the log.
    ClientConsoleSweep() { m_quietLog = false; }
    // Each line typed and sent, the client checked after it.
    void RunSweep(XInput& input, const char* path) {
        for (const char* line : kSweptConsoleLines) {
            const std::string text = line;
            const size_t closed = Count("Developer console closed");
            const size_t built = Count("Switching to STATE_GAME");
            input.Type(text);
            input.Key(XK_Return);
            if (text == "toggleconsole") {
                ASSERT_TRUE(WaitForCount("Developer console closed", closed + 1)) << path;
                // The engine console, when open, keeps the keys (the grave
                // accent is its own toggle): the line typed there again
                // opens the client's.
                const size_t opened = Count("Developer console opened");
                if (Count("Engine console opened: ") > 0) {
                    input.Type(text);
                    input.Key(XK_Return);
                } else {
                    input.Chord(XK_Alt_L, XK_grave);
                }
                ASSERT_TRUE(WaitForCount("Developer console opened", opened + 1)) << path;
            } else if (text == "toggleblobshadows_mw7") {
                // The map is built again; the console takes no keys meanwhile.
                ASSERT_TRUE(WaitForCount("Switching to STATE_GAME", built + 1, 90s)) << path;
            } else if (text.rfind("perfcapture start", 0) == 0) {
                // A few samples at 200 ms, taken by the client's ticks: the
                // time passes, and then two frames of the client's come,
                // whose ticks ran after it (a loaded client draws late).
                std::this_thread::sleep_for(1500ms);
                tvk::test::RgbaImage frame;
                for (int i = 0; i < 2; ++i) ASSERT_TRUE(m_link.Screenshot("perfcapture", frame)) << path;
            }
            std::this_thread::sleep_for(100ms);
            int status = 0;
            ASSERT_EQ(waitpid(m_client, &status, WNOHANG), 0)
                << "the client ended after \"" << text << "\" on the " << path << " path\n"
                << ClientOutput();
        }
    }
};

TEST_F(ClientConsoleSweep, EveryStaffCommandRunsOnBothPathsAndTheClientStillQuitsCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheWorld());
    XInput input(m_display.Name());
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(LogInFromTheTitleScreen(*m_world, input, x));
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("in_game"));
    // The console takes the keys as they come, at any frame rate.
    input.SetKeyPace(20ms, 30ms);

    const size_t opened = Count("Developer console opened");
    input.Chord(XK_Alt_L, XK_grave);
    ASSERT_TRUE(WaitForCount("Developer console opened", opened + 1)) << m_link.Log();
    ASSERT_NO_FATAL_FAILURE(RunSweep(input, "classic"));
    // What the server carries out went to it as typed.
    for (const char* line : {"give 995 1", "tele 0,50,50,10,10", "hop 1", "slowreboot"}) {
        EXPECT_NE(m_world->Log().find("player cheats \"" + std::string(line) + "\""), std::string::npos) << line;
    }
    unsigned long triangles = 0;
    const std::string capture = FindCaptureFile(m_home.Path());
    ASSERT_NE(capture, "") << "no capture file";
    const size_t classicSamples = CountSamples(capture, triangles);
    EXPECT_GT(classicSamples, 0u);
    EXPECT_GT(triangles, 0u) << "the classic frames' triangles";
    const size_t closed = Count("Developer console closed");
    input.Chord(XK_Alt_L, XK_grave);
    ASSERT_TRUE(WaitForCount("Developer console closed", closed + 1)) << m_link.Log();

    // The tools asked for under the classic renderer waited for the
    // version-7 frame: once it is drawn the engine console opens over the
    // client's (which is open again) and takes the keys.
    const size_t reopened = Count("Developer console opened");
    input.Chord(XK_Alt_L, XK_grave);
    ASSERT_TRUE(WaitForCount("Developer console opened", reopened + 1)) << m_link.Log();
    input.Type("userenderer mw7");
    input.Key(XK_Return);
    ASSERT_TRUE(WaitForCount("Version-7 scene after the map build: ", 1, 90s)) << m_link.Log();
    ASSERT_TRUE(WaitForCount("Engine console opened: ", 1)) << m_link.Log();
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("version7"));
    ASSERT_NO_FATAL_FAILURE(RunSweep(input, "version-7"));
    EXPECT_GT(CountSamples(capture, triangles), classicSamples) << "the version-7 capture's samples";
    // A request made under the classic renderer waited for this frame: the
    // pages were toggled twice, and are opened once more.
    if (Count("Tweak pages hidden") >= Count("Tweak pages shown: ")) {
        input.Type("tweakpages");
        input.Key(XK_Return);
    }
    ASSERT_TRUE(WaitForCount("Tweak pages shown: ", Count("Tweak pages hidden") + 1)) << m_link.Log();
    ASSERT_TRUE(WaitForCount("Debug overlay shown: ", 1)) << m_link.Log();
    ASSERT_TRUE(WaitForCount("Engine console opened: ", 1)) << m_link.Log();
    // The engine console now has the keys; a line typed there still runs
    // in the client's console.
    const std::string marker = "player cheats \"getvar 2\"";
    input.Type("getvar 2");
    input.Key(XK_Return);
    EXPECT_TRUE(tvk::test::WaitFor([&] { return m_world->Log().find(marker) != std::string::npos; }, 30s))
        << m_world->Log();
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectACleanExit(input));
}

}  // namespace
