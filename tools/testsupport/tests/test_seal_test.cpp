// The seal every test program puts itself under at its start
// (test_seal.cpp): a folder of its own with a home, a temporary and a
// runtime folder, none of the user's services named, and the folder gone
// when the program ends; a test program it starts stays inside it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "file_test_folder.h"

extern char** environ;

namespace tvk::test {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool IsEmptyFolder(const std::string& path) {
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) return false;
    int entries = 0;
    while (const dirent* entry = readdir(folder))
        entries += std::string(entry->d_name) != "." && std::string(entry->d_name) != "..";
    closedir(folder);
    return entries == 0;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The child's report: what the seal left it, one NAME=value a line.
const char* const kReported[] = {
    "TVK_TEST_SEAL", "HOME",         "TMPDIR",       "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS",
    "XDG_CONFIG_HOME", "WAYLAND_DISPLAY", "PULSE_SERVER", "ASAN_OPTIONS", "LSAN_OPTIONS",
    "UBSAN_OPTIONS", "TSAN_OPTIONS", "TVK_SANITIZER_LOG"};

TEST(DISABLED_SealChild, Reports) {
    const char* to = std::getenv("TVK_SEAL_REPORT");
    if (to == nullptr) GTEST_SKIP();
    std::string text;
    for (const char* name : kReported) {
        text += std::string(name) + "=" + (std::getenv(name) != nullptr ? Variable(name) : "(unset)") + "\n";
    }
    ASSERT_TRUE(WriteText(to, text));
}

std::string Reported(const std::string& report, const std::string& name) {
    const std::string start = name + "=";
    size_t at = report.find("\n" + start);
    at = StartsWith(report, start) ? 0 : (at == std::string::npos ? at : at + 1);
    if (at == std::string::npos) return "(missing)";
    const size_t end = report.find('\n', at);
    return report.substr(at + start.size(), end - at - start.size());
}

// This program started again on the child's report test, with `env` put
// over its own environment (an empty value removes the variable); the
// child's report, empty when it failed.
std::string RunSelf(const std::vector<std::pair<std::string, std::string>>& env, const std::string& report) {
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const auto& kv : env) replaced = replaced || StartsWith(entry, kv.first + "=");
        if (!replaced) vars.push_back(entry);
    }
    for (const auto& kv : env) {
        if (!kv.second.empty()) vars.push_back(kv.first + "=" + kv.second);
    }
    vars.push_back("TVK_SEAL_REPORT=" + report);
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=DISABLED_SealChild.Reports",
                disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    return ReadText(report);
}

TEST(TestSeal, TheProgramHasAFolderOfItsOwnWithAHomeATemporaryAndARuntimeFolder) {
    const std::string seal = Variable("TVK_TEST_SEAL");
    ASSERT_FALSE(seal.empty());
    EXPECT_EQ(ModeOf(seal), 0711u);
    EXPECT_EQ(Variable("HOME"), seal + "/home");
    EXPECT_EQ(Variable("TMPDIR"), seal + "/tmp");
    EXPECT_EQ(Variable("XDG_RUNTIME_DIR"), seal + "/run");
    EXPECT_EQ(ModeOf(seal + "/home"), 0700u);
    EXPECT_EQ(ModeOf(seal + "/tmp"), 01777u);
    EXPECT_EQ(ModeOf(seal + "/run"), 0700u);
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE",
                             "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "WAYLAND_DISPLAY",
                             "PULSE_SERVER", "SSH_AUTH_SOCK", "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER"}) {
        EXPECT_EQ(std::getenv(name), nullptr) << name;
    }
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    EXPECT_TRUE(StartsWith(folder.Path(), seal + "/tmp/"));
    // The program's arguments, one a line: whose a folder left by a killed
    // program is.
    std::string arguments = ReadText("/proc/self/cmdline");
    for (char& c : arguments)
        if (c == '\0') c = '\n';
    EXPECT_EQ(ReadText(seal + "/command"), arguments);
}

// Started from a desktop's terminal: its bus, its folders and its sockets
// named, a temporary folder of the terminal's. The program's folder is made
// in that temporary folder, names none of them, and is gone at its end.
TEST(TestSeal, AProgramStartedFromADesktopReachesNoneOfItAndLeavesNothing) {
    TempFolder outside;
    ASSERT_TRUE(outside.Ok());
    ASSERT_EQ(mkdir((outside / "home").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((outside / "tmp").c_str(), 0700), 0);
    const std::string report = outside / "report";
    const std::string got = RunSelf({{"TVK_TEST_SEAL", ""},
                                     {"HOME", outside / "home"},
                                     {"TMPDIR", outside / "tmp"},
                                     {"XDG_RUNTIME_DIR", outside.Path()},
                                     {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + outside / "bus"},
                                     {"XDG_CONFIG_HOME", outside / "home/.config"},
                                     {"WAYLAND_DISPLAY", "wayland-0"},
                                     {"PULSE_SERVER", "unix:" + outside / "pulse"}},
                                    report);
    ASSERT_FALSE(got.empty());
    const std::string seal = Reported(got, "TVK_TEST_SEAL");
    EXPECT_TRUE(StartsWith(seal, outside / "tmp/tvk-")) << seal;
    EXPECT_EQ(Reported(got, "HOME"), seal + "/home");
    EXPECT_EQ(Reported(got, "TMPDIR"), seal + "/tmp");
    EXPECT_EQ(Reported(got, "XDG_RUNTIME_DIR"), seal + "/run");
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_HOME", "WAYLAND_DISPLAY", "PULSE_SERVER"}) {
        EXPECT_EQ(Reported(got, name), "(unset)") << name;
    }
    EXPECT_FALSE(PathExists(seal));
    EXPECT_FALSE(PathExists(outside / "home/.config"));
    EXPECT_TRUE(IsEmptyFolder(outside / "tmp"));
    EXPECT_TRUE(IsEmptyFolder(outside / "home"));
}

// Where the run collects the sanitizers' reports, a program gets a folder of
// its own among them, open to every user (a check run as another user
// writes there too), with its command; every sanitizer's options name the
// log path there after what they held, for itself and whatever it starts.
// A program started by a sealed one keeps its parent's.
TEST(TestSeal, WhereTheRunCollectsReportsTheProgramsReportsGoToAFolderOfItsOwn) {
    TempFolder outside;
    ASSERT_TRUE(outside.Ok());
    ASSERT_EQ(mkdir((outside / "tmp").c_str(), 0700), 0);
    // A space and a colon in the path: the options' separators.
    const std::string reports = outside / "run: reports";
    ASSERT_EQ(mkdir(reports.c_str(), 01777), 0);
    const std::string got = RunSelf({{"TVK_TEST_SEAL", ""},
                                     {"TMPDIR", outside / "tmp"},
                                     {"TVK_SANITIZER_REPORTS", reports},
                                     {"ASAN_OPTIONS", "detect_leaks=0:intercept_tls_get_addr=0"},
                                     {"LSAN_OPTIONS", ""},
                                     {"UBSAN_OPTIONS", ""},
                                     {"TSAN_OPTIONS", "second_deadlock_stack=1"}},
                                    outside / "report");
    ASSERT_FALSE(got.empty());
    DIR* folder = opendir(reports.c_str());
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> made;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.') made.push_back(entry->d_name);
    }
    closedir(folder);
    ASSERT_EQ(made.size(), 1u);
    const std::string own = reports + "/" + made[0];
    EXPECT_EQ(ModeOf(own), 01777u);
    EXPECT_EQ(Reported(got, "TVK_SANITIZER_LOG"), own + "/report");
    const std::string logPath = "log_path='" + own + "/report'";
    EXPECT_EQ(Reported(got, "ASAN_OPTIONS"), "detect_leaks=0:intercept_tls_get_addr=0:" + logPath);
    EXPECT_EQ(Reported(got, "LSAN_OPTIONS"), logPath);
    EXPECT_EQ(Reported(got, "UBSAN_OPTIONS"), logPath);
    EXPECT_EQ(Reported(got, "TSAN_OPTIONS"), "second_deadlock_stack=1:" + logPath);
    const std::string command = ReadText(own + "/command");
    EXPECT_TRUE(command.find("\n--gtest_filter=DISABLED_SealChild.Reports\n") != std::string::npos) << command;

    // Its child keeps the folder it was given.
    const std::string child = RunSelf({{"TVK_SANITIZER_REPORTS", reports}}, outside / "child");
    ASSERT_FALSE(child.empty());
    for (const char* name : {"TVK_SANITIZER_LOG", "ASAN_OPTIONS"}) {
        EXPECT_EQ(Reported(child, name), std::getenv(name) != nullptr ? Variable(name) : "(unset)") << name;
    }
}

// A test program a sealed one starts stays inside its parent's folder: with
// a home of its own there, or, given TVK_KEEP_HOME, the home it was given;
// and its end leaves its parent's folder.
TEST(TestSeal, AProgramStartedByASealedOneStaysInsideItsParentsFolder) {
    const std::string seal = Variable("TVK_TEST_SEAL");
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string own = RunSelf({}, folder / "own");
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(Reported(own, "TVK_TEST_SEAL"), seal);
    EXPECT_TRUE(StartsWith(Reported(own, "HOME"), seal + "/home.")) << Reported(own, "HOME");
    EXPECT_NE(Reported(own, "HOME"), Variable("HOME"));
    EXPECT_EQ(Reported(own, "TMPDIR"), Variable("TMPDIR"));

    ASSERT_EQ(mkdir((folder / "given").c_str(), 0700), 0);
    const std::string kept = RunSelf({{"TVK_KEEP_HOME", "1"}, {"HOME", folder / "given"}}, folder / "kept");
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(Reported(kept, "HOME"), folder / "given");
    EXPECT_TRUE(PathExists(seal + "/home"));
    EXPECT_TRUE(PathExists(Variable("TMPDIR")));
}

// A forked child that leaves through exit() runs the exit handlers: the
// folder is its parent's, and stays.
TEST(TestSeal, AForkedChildsExitLeavesTheFolder) {
    const pid_t child = fork();
    if (child == 0) std::exit(0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(PathExists(Variable("TVK_TEST_SEAL") + "/home"));
    EXPECT_TRUE(PathExists(Variable("TMPDIR")));
}

}  // namespace
}  // namespace tvk::test
