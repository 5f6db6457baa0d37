// The client program with a cache folder it cannot write, started as the
// run command starts it (its arguments, no automation link, no video driver
// named): a read-only disk holding the folder empty, the same holding the
// files of an earlier run, and a file where the folder should be. Each must
// end by itself with exit code 255 (the -1 the client ends with when its
// asset store cannot be set up), one ERROR line that names the folder and
// the system's reason, then the orderly stop and nothing begun after the
// line, and no failed assertion, trap or crash record. The three run side by
// side on one desktop against one test world.
//
// Then the client with its home on a 512 KiB disk, which the asset cache
// fills while the game loads: in game it says each store's failure at most
// twice and with the file's name, and quits with exit code 0; started again
// on the same disk with room it plays with no ERROR at all.
#include "client_program.h"
#include "full_disk.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tvk::e2e;

class ClientStorage : public ClientProgramTest {
protected:
    // Logged in, in game for the time, then quit; the client's log.
    std::string PlayAndQuit(const std::string& home, std::chrono::milliseconds inGame) {
        if (m_world)
            StartClient(*m_world, {"HOME=" + home});
        else
            StartAgainstTheWorld({"HOME=" + home});
        XInput input(m_display.Name());
        int x = 0;
        LogInFromTheTitleScreen(*m_world, input, x);
        if (HasFatalFailure()) return ClientOutput();
        std::this_thread::sleep_for(inGame);
        QuitAndExpectACleanExit(input);
        EXPECT_EQ(CrashRecordsUnder(home), "");
        return ClientOutput();
    }
    static std::vector<std::string> ErrorLines(const std::string& log) {
        std::vector<std::string> lines;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.find("[ERROR][") != std::string::npos) lines.push_back(line);
        return lines;
    }
};

// A folder on a read-only file system of its own; only root may mount one.
class ReadOnlyFolder {
public:
    // The files of an earlier run are put in before the mount turns read-only.
    ReadOnlyFolder(const std::string& at, bool filled) : m_at(at) {
        ::mkdir(at.c_str(), 0755);
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!m_mounted) return;
        if (filled) {
            std::ofstream(at + "/main_file_cache.dat2") << std::string(520, '\0');
            for (const char* index : {"/main_file_cache.idx255", "/main_file_cache.idx0"})
                std::ofstream(at + index) << std::string(6, '\0');
        }
        m_mounted = ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }
    ~ReadOnlyFolder() { ::umount2(m_at.c_str(), MNT_DETACH); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Mounted() const { return m_mounted; }

private:
    std::string m_at;
    bool m_mounted = false;
};

TEST_F(ClientStorage, ACacheFolderThatCannotBeWrittenEndsTheClientInOrder) {
    tvk::test::TestWorld world(BuildFixture(RunDescription()));
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    struct Case {
        const char* name;
        tvk::test::TempFolder home;
        std::string folder;
        std::unique_ptr<ReadOnlyFolder> readOnly;
        int log = -1;
        pid_t pid = -1;
        std::string reason;
    };
    Case cases[3];
    cases[0].name = "read-only, empty";
    cases[1].name = "read-only, filled by an earlier run";
    cases[2].name = "a file in its place";
    for (Case& c : cases) {
        c.folder = c.home / "Torvik/Quellmark/data";
        ::mkdir((c.home / "Torvik").c_str(), 0755);
        ::mkdir((c.home / "Torvik/Quellmark").c_str(), 0755);
    }
    bool root = true;
    for (int i = 0; i < 2; ++i) {
        cases[i].readOnly = std::make_unique<ReadOnlyFolder>(cases[i].folder, i == 1);
        cases[i].reason = "Read-only file system";
        root = root && cases[i].readOnly->Mounted();
    }
    std::ofstream(cases[2].folder) << "x";
    cases[2].reason = "Not a directory";

    const std::vector<std::string> args = {QUELLCLIENT_PATH, "1", "local", "live", "highmem", "members",
                                           "english", "quellmark", "--configURI", world.GetPorts().configUri};
    for (Case& c : cases) {
        if (c.readOnly && !c.readOnly->Mounted()) continue;
        c.log = open((c.home / "client.log").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        c.pid = Spawn(args, {"DISPLAY=" + m_display.Name(), "HOME=" + c.home.Path(), "LIBGL_ALWAYS_SOFTWARE=1",
                             "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"},
                      c.log);
        ASSERT_GT(c.pid, 0) << c.name;
    }
    // The line comes once the client has made its window, its GL contexts
    // and its engines and fetched its configuration: seconds on a loaded
    // machine. What must follow it at once is the stop, in the order of a
    // close: the renderer shut down on the main thread before the GPU
    // objects go, and no state begun. The wait's limit is one no
    // start reaches, only a client that never stops.
    const std::string kLine = "Couldn't set up CaskLocalloader. Quitting... (";
    for (Case& c : cases) {
        if (c.pid <= 0) continue;
        const EndSeen end = WaitForTheEnd(c.pid, c.home / "client.log", kLine, 60s);
        if (!end.ended) Stop(c.pid);
        close(c.log);
        std::ifstream logFile(c.home / "client.log");
        std::stringstream text;
        text << logFile.rdbuf();
        const std::string log = text.str();
        ASSERT_TRUE(end.ended) << c.name << ": did not end by itself\n" << log;
        const int status = end.status;
        ASSERT_TRUE(WIFEXITED(status)) << c.name << ": ended by signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << log;
        const std::string after = LogAfter(log, kLine);
        EXPECT_NE(after.find("VYRRenderer attempting shutdown"), std::string::npos)
            << c.name << ": no orderly stop after the line\n" << log;
        EXPECT_EQ(after.find("Switching to"), std::string::npos) << c.name << ": a state begun after the line\n"
                                                                   << after;
        EXPECT_EQ(WEXITSTATUS(status), 255) << c.name << "\n" << log;
        EXPECT_EQ(Occurrences(log, "[ERROR]["), 1u) << c.name << "\n" << log;
        EXPECT_EQ(Occurrences(log, "Couldn't set up CaskLocalloader. Quitting... (Error initializing remote loader: "
                                   "the cache folder " + c.folder + " cannot be used: " + c.reason + ")"),
                  1u)
            << c.name << "\n" << log;
        EXPECT_EQ(log.find("Assertion failed"), std::string::npos) << c.name << "\n" << log;
        EXPECT_EQ(log.find("[FATAL"), std::string::npos) << c.name << "\n" << log;
        EXPECT_EQ(SanitizerReport(log), "") << c.name;
        EXPECT_EQ(CrashRecordsUnder(c.home.Path()), "") << c.name;
    }
    if (!root) GTEST_SKIP() << "the read-only cases need root to mount their disk; only a file in the folder's place ran";
}

// Five seconds in game are enough for what is checked: the preferences,
// which the full disk keeps from being written, are tried again once a
// second, and the asset cache's writes fail while the game loads. The
// client variables are saved every 10 s only after a script changed a
// lasting one, which the run's content has none of; the quit's save of them
// is what the full disk meets here (their retry is the unit tests').
TEST_F(ClientStorage, AFullHomeIsSaidByFileAndALaterStartWithRoomPlaysWithoutAnError) {
    // As a user starts it; its log is read here for what it says.
    m_videoDriverNamed = false;
    m_quietLog = false;
    tvk::test::TempFolder parent;
    const tvk::test::FullDisk disk(parent / "home", "512k");
    if (!disk.Mounted()) GTEST_SKIP() << "the home's 512 KiB disk is a tmpfs of its own, which only root may mount";

    const std::string full = PlayAndQuit(disk.Path(), 5s);
    if (HasFatalFailure()) return;
    const std::vector<std::string> errors = ErrorLines(full);
    EXPECT_FALSE(errors.empty()) << "the disk never filled\n" << full;
    std::map<std::string, int> said;
    for (const std::string& line : errors) {
        // The text after the level and the source's name, without its time.
        const size_t text = line.find("] ", line.find("[ERROR]["));
        ++said[line.substr(text == std::string::npos ? 0 : text + 2)];
        EXPECT_NE(line.find(disk.Path()), std::string::npos) << "names no file: " << line;
    }
    for (const auto& [text, count] : said) EXPECT_LE(count, 2) << text << "\n" << full;

    ASSERT_TRUE(disk.Grow("256m"));
    const std::string roomy = PlayAndQuit(disk.Path(), 2s);
    EXPECT_EQ(ErrorLines(roomy), std::vector<std::string>()) << roomy;
}

}  // namespace
