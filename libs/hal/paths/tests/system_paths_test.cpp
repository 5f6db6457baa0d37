/*
 * Checks folders, listeners, free space and instance slots against state that lasts as long as a
 * process. A parent test prepares a temporary home, and StartChild then forks and executes this
 * same binary with a filter for one child test. The child's verdict is its exit status, collected
 * by FinishChild; TakeSlot also sends one line through Report, which the parent gets with
 * ReadReport. TakeSlot then blocks on its standard input, so the parent decides how long a slot
 * stays held by choosing when to close that pipe.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "file_test_folder.h"
#include "hal/file/file.h"
#include "hal/paths/system_paths.h"
#include "log_capture.h"

// POSIX leaves this declaration to the program; StartChild copies the list to build the child's
// environment.
extern char** environ;

// The folders and the instance slot are worked out once per process, so every
// check runs in a fresh copy of this program: the parent test starts it with
// --gtest_filter naming one of the DISABLED_ child tests below and the
// environment that child needs. The child tests do nothing in a normal run.

namespace tvk {
namespace {

using test::PathExists;
using test::ReadText;
using test::TempFolder;
using test::WriteText;

// StartChild sets it, and the child tests skip without it, even when somebody runs the disabled
// tests by hand.
constexpr const char* CHILD_FLAG = "TVK_PATHS_CHILD";
// Children report numbers on this descriptor.
constexpr int REPORT_FD = 3;

bool IsChild() { return std::getenv(CHILD_FLAG) != nullptr; }
// An unset variable reads as empty, because a std::string must not be built from a null pointer.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

// Descriptors and process id of one started child. Nothing closes them by itself, so a started
// child has to go through FinishChild, once. A pid that stays -1 means nothing was started.
struct Child {
    pid_t pid = -1;
    int report = -1;  // read end of the child's report descriptor
    int hold = -1;    // write end of the child's standard input
    int output = -1;  // unnamed file holding the child's own test output
};

// env: NAME=value entries added to (or, with an empty value, removed from)
// this process's environment.
Child StartChild(const std::string& test, const std::vector<std::pair<std::string, std::string>>& env) {
    int reportPipe[2], holdPipe[2];
    Child c;
    // Close-on-exec, so that one child never holds another's pipes open.
    if (pipe2(reportPipe, O_CLOEXEC) != 0 || pipe2(holdPipe, O_CLOEXEC) != 0) return c;
    // All strings and arrays are built before the fork, so the child makes only plain system calls
    // between fork and execve.
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        // The equals sign is part of the match: an entry for HOME replaces HOME=/x but leaves
        // HOMEPAGE=/x alone.
        for (const auto& kv : env) replaced = replaced || entry.rfind(kv.first + "=", 0) == 0;
        if (!replaced) vars.push_back(entry);
    }
    for (const auto& kv : env) {
        if (!kv.second.empty()) vars.push_back(kv.first + "=" + kv.second);
    }
    vars.push_back(std::string(CHILD_FLAG) + "=1");
    vars.push_back("TVK_KEEP_HOME=1");  // the home given here, not a test-wide one
    // Names the running image itself, so the child starts the same binary whatever the working
    // directory is.
    const std::string self = "/proc/self/exe";
    const std::string filter = "--gtest_filter=DISABLED_SystemPathsChild." + test;
    std::vector<char*> argv = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()),
                               const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
    std::vector<char*> envp;
    // These pointers lead into the strings of vars, which must not change or go away before
    // execve.
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    // A file takes any amount of output without a reader, where a full pipe would block the child.
    // If it cannot be opened, the child writes to the parent's own output.
    c.output = open(test::TemporaryFilesFolder().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    c.pid = fork();
    if (c.pid == 0) {
        if (c.output >= 0) {
            dup2(c.output, STDOUT_FILENO);
            dup2(c.output, STDERR_FILENO);
        }
        dup2(holdPipe[0], STDIN_FILENO);
        dup2(reportPipe[1], REPORT_FD);
        // A pipe end may itself have had number 3. If reportPipe[0] was 3, dup2 has already put
        // the report's write end there, and closing it would cut off the report.
        for (int fd : {reportPipe[0], reportPipe[1], holdPipe[0], holdPipe[1]}) {
            if (fd != REPORT_FD) close(fd);
        }
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit leaves out the exit handlers and buffered output
        // copied from the parent, and the nonzero status makes FinishChild return false.
        _exit(127);
    }
    // With a copy of the write end still open here, ReadReport would never see end of file from a
    // child that died without reporting.
    close(reportPipe[1]);
    close(holdPipe[0]);
    c.report = reportPipe[0];
    c.hold = holdPipe[1];
    return c;
}

// The child's report up to its first newline.
std::string ReadReport(const Child& c) {
    // End of file stops the loop as well, so a child that dies early gives a short or empty line
    // and the comparison fails instead of hanging.
    std::string line;
    char ch;
    while (read(c.report, &ch, 1) == 1 && ch != '\n') line.push_back(ch);
    return line;
}

// Lets a holding child end and returns whether its tests passed; a failed
// child's output is shown.
bool FinishChild(Child& c) {
    // This has to come before waitpid: a child in WaitForParent ends only when its input does, and
    // the other order would wait forever.
    close(c.hold);
    close(c.report);
    int status = 0;
    waitpid(c.pid, &status, 0);
    // A child killed by a signal has no exit status and counts as failed.
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (c.output >= 0) {
        if (!passed) {
            std::string text;
            char buffer[4096];
            ssize_t n;
            // The child wrote through a copy of this descriptor, which shares its offset, so
            // reading starts at the end of the output unless it is rewound.
            lseek(c.output, 0, SEEK_SET);
            while ((n = read(c.output, buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<size_t>(n));
            ADD_FAILURE() << "child output:\n" << text;
        }
        close(c.output);
    }
    return passed;
}

// For children that need no holding: their input is closed at once and the call returns when they
// have ended.
bool RunChild(const std::string& test, const std::vector<std::pair<std::string, std::string>>& env) {
    Child c = StartChild(test, env);
    return c.pid > 0 && FinishChild(c);
}

// The added newline is what lets ReadReport return while this child is still running.
void Report(const std::string& text) {
    const std::string line = text + "\n";
    if (write(REPORT_FD, line.data(), line.size()) < 0) ADD_FAILURE() << "report failed";
}

// Keeps the process, and with it the slot, alive until FinishChild closes the pipe and read
// returns 0.
void WaitForParent() {
    char c;
    while (read(STDIN_FILENO, &c, 1) > 0) {
    }
}

// ---- Children ----

TEST(DISABLED_SystemPathsChild, DefaultFolders) {
    if (!IsChild()) GTEST_SKIP();
    const Filename base = Filename(Env("HOME")) / "Torvik";
    EXPECT_EQ(SystemPaths::GetCacheFolder(), base);
    // The parent made only the home, so this directory must come from the call above.
    EXPECT_TRUE(base.IsDirectory());
    EXPECT_EQ(SystemPaths::GetUserFolder(), base);
    EXPECT_EQ(SystemPaths::GetDefaultCacheFolder(), base);
    EXPECT_EQ(SystemPaths::GetDefaultUserFolder(), base);
    EXPECT_EQ(SystemPaths::GetUserPicturesFolder(), base);
    EXPECT_EQ(SystemPaths::GetLockFilename(), base / "launcher" / "instance.lock");
    EXPECT_TRUE((base / "launcher").IsDirectory());
}

// Serves each row of the parent's table, with the expected folders passed in the environment. The
// defaults must stay under the home even when the launcher file moves the other two.
TEST(DISABLED_SystemPathsChild, LauncherFile) {
    if (!IsChild()) GTEST_SKIP();
    const Filename base = Filename(Env("HOME")) / "Torvik";
    EXPECT_EQ(SystemPaths::GetCacheFolder(), Filename(Env("EXPECT_CACHE")));
    EXPECT_EQ(SystemPaths::GetUserFolder(), Filename(Env("EXPECT_USER")));
    EXPECT_EQ(SystemPaths::GetDefaultCacheFolder(), base);
    EXPECT_EQ(SystemPaths::GetDefaultUserFolder(), base);
}

TEST(DISABLED_SystemPathsChild, NoHome) {
    if (!IsChild()) GTEST_SKIP();
    // Set up before the first SystemPaths call, so that no message is missed.
    test::LogCapture log;
    EXPECT_TRUE(SystemPaths::GetCacheFolder().IsEmpty());
    EXPECT_TRUE(SystemPaths::GetUserFolder().IsEmpty());
    EXPECT_TRUE(SystemPaths::GetDefaultCacheFolder().IsEmpty());
    EXPECT_EQ(SystemPaths::GetInstanceNumber(), -1);
    EXPECT_TRUE(log.Contains("Could not create instance locking file: "));
    EXPECT_FALSE(PathExists("launcher"));  // nothing made in the working directory
    Error err;
    EXPECT_EQ(SystemPaths::GetFreeDiskSpace(Filename(), &err), 0u);
    EXPECT_TRUE(err.IsError());
}

// Records each call as an old and new pair, so a test can check both the number of calls and their
// values.
struct Listener : SystemPathsCallbackInterface {
    void OnCacheFolderChanged(const Filename& o, const Filename& n) override { cache.push_back({o, n}); }
    void OnUserFolderChanged(const Filename& o, const Filename& n) override { user.push_back({o, n}); }
    std::vector<std::pair<Filename, Filename>> cache, user;
};

TEST(DISABLED_SystemPathsChild, FolderChanges) {
    if (!IsChild()) GTEST_SKIP();
    const Filename home(Env("HOME"));
    const Filename base = home / "Torvik";
    Listener first, second, gone;
    SystemPaths::RegisterPathChangeCallback(&first);
    SystemPaths::RegisterPathChangeCallback(&second);
    SystemPaths::RegisterPathChangeCallback(&first);  // once only
    SystemPaths::RegisterPathChangeCallback(&gone);
    SystemPaths::UnregisterPathChangeCallback(&gone);

    SystemPaths::SetCacheFolder(base);  // unchanged: nobody is told
    EXPECT_TRUE(first.cache.empty());

    // Only "a" exists beforehand, so the setter has to make three levels: b, c and d.
    ASSERT_TRUE((home / "a").CreateDirectories());
    const Filename deep = home / "a" / "b" / "c" / "d";
    SystemPaths::SetCacheFolder(deep);
    EXPECT_TRUE(deep.IsDirectory());
    EXPECT_EQ(SystemPaths::GetCacheFolder(), deep);
    for (Listener* l : {&first, &second}) {
        // One entry also for first, which registered twice: the registry is a set of pointers.
        ASSERT_EQ(l->cache.size(), 1u);
        EXPECT_EQ(l->cache[0].first, base);
        EXPECT_EQ(l->cache[0].second, deep);
        EXPECT_TRUE(l->user.empty());
    }
    EXPECT_TRUE(gone.cache.empty());
    EXPECT_EQ(SystemPaths::GetDefaultCacheFolder(), base);

    const Filename user = home / "u";
    SystemPaths::SetUserFolder(user);
    EXPECT_TRUE(user.IsDirectory());
    ASSERT_EQ(first.user.size(), 1u);
    EXPECT_EQ(first.user[0].first, base);
    EXPECT_EQ(first.user[0].second, user);
    // The registry keeps bare pointers and the listeners live on this stack, so they must leave it
    // before the test returns.
    SystemPaths::UnregisterPathChangeCallback(&first);
    SystemPaths::UnregisterPathChangeCallback(&second);

    // The last two folders do not exist, so the figure is for the volume that holds deep.
    EXPECT_GT(SystemPaths::GetFreeDiskSpace(deep / "not" / "made"), 0u);
    EXPECT_TRUE(SystemPaths::GetFullApplicationPath().IsFile());
    EXPECT_EQ(SystemPaths::GetApplicationFolder(), SystemPaths::GetFullApplicationPath().GetParentPath());
    EXPECT_TRUE(SystemPaths::ChangeWorkingDirectory(home));
    EXPECT_FALSE(SystemPaths::ChangeWorkingDirectory(home / "missing"));
}

// Sends the slot, the count and whether it is alone, such as "0 1 only", or "-1 warnings 2 named"
// when no slot was free.
TEST(DISABLED_SystemPathsChild, TakeSlot) {
    if (!IsChild()) GTEST_SKIP();
    test::LogCapture log;
    const int slot = SystemPaths::GetInstanceNumber();
    // A slot once taken is kept. Without one, this second call searches and warns again, hence the
    // two warnings the parent expects.
    EXPECT_EQ(SystemPaths::GetInstanceNumber(), slot);
    std::string report = std::to_string(slot);
    if (slot >= 0) {
        report += " " + std::to_string(SystemPaths::GetInstanceCount());
        report += SystemPaths::IsOnlyInstance() ? " only" : " shared";
    } else {
        report += " warnings " + std::to_string(log.Count("Could not find unique lock slot in "));
        report += log.Contains(std::string(SystemPaths::GetLockFilename()) + ". Will use default Settings.tcache")
                      ? " named"
                      : " unnamed";
    }
    // Sent after the slot is taken, so a parent that has read it can start the next child in a
    // known order.
    Report(report);
    WaitForParent();
}

// ---- Parents ----

class SystemPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.Ok());
        m_base = m_home / "Torvik";
    }
    TempFolder m_home;
    std::string m_base;
};

TEST_F(SystemPathsTest, DataFolderIsHomeJoinedWithTorvik) {
    EXPECT_TRUE(RunChild("DefaultFolders", {{"HOME", m_home.Path()}}));
}

TEST_F(SystemPathsTest, LauncherFileMovesFoldersToExistingDirectories) {
    ASSERT_EQ(mkdir((m_home / "x").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((m_home / "y").c_str(), 0755), 0);
    const std::string x = m_home / "x", y = m_home / "y";
    struct Case {
        std::string text, cache, user;
    };
    // Each row holds the file's text, then the cache and user folders expected. A folder that does
    // not exist is ignored and the default stays. Lines without an equals sign or with an unknown
    // key are passed over, and a last line counts without its newline.
    const Case cases[] = {
        {"cache_folder=" + x + "\n", x, m_base},
        {"user_folder=" + y + "\r\ncache_folder=" + x + "\r\n", x, y},
        {"cache_folder=" + m_home / "missing" + "\n", m_base, m_base},
        {"cache_folder = " + x + "\n", m_base, m_base},  // the key is "cache_folder "
        {"cache_folder=" + x + "\n\nuser_folder=" + y + "\n", x, m_base},  // a blank line ends it
        {"noequals\nother=1\nuser_folder=" + y, m_base, y},
        {"", m_base, m_base},
    };
    for (const Case& c : cases) {
        // No child has made the folder before the first row; on later rows it is already there,
        // which must count as success too.
        ASSERT_TRUE(Filename(m_base + "/launcher").CreateDirectories());
        ASSERT_TRUE(WriteText(m_base + "/launcher/preferences.cfg", c.text));
        EXPECT_TRUE(RunChild("LauncherFile",
                             {{"HOME", m_home.Path()}, {"EXPECT_CACHE", c.cache}, {"EXPECT_USER", c.user}}))
            << c.text;
    }
}

TEST_F(SystemPathsTest, WithoutHomeEverythingStaysEmpty) {
    // The child inherits this empty working directory, so a "launcher" folder found in it could
    // only have been made by the child.
    TempFolder cwd;
    ASSERT_TRUE(cwd.Ok());
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    ASSERT_EQ(chdir(cwd.Path().c_str()), 0);
    const bool passed = RunChild("NoHome", {{"HOME", ""}});
    // The old directory is restored before cwd is destroyed at the end of the test.
    EXPECT_EQ(chdir(old), 0);
    EXPECT_TRUE(passed);
}

TEST_F(SystemPathsTest, SetFoldersCreatesThemAndTellsListeners) {
    EXPECT_TRUE(RunChild("FolderChanges", {{"HOME", m_home.Path()}}));
}

TEST_F(SystemPathsTest, InstanceSlotsAreTakenLowestFirstAndFreedWithTheProcess) {
    Child first = StartChild("TakeSlot", {{"HOME", m_home.Path()}});
    EXPECT_EQ(ReadReport(first), "0 1 only");
    Child second = StartChild("TakeSlot", {{"HOME", m_home.Path()}});
    EXPECT_EQ(ReadReport(second), "1 2 shared");
    // Returns only after the first child has exited, so slot 0 is free before the third starts.
    // The third then gets 0 while the second still holds 1, which makes a count of 2.
    EXPECT_TRUE(FinishChild(first));
    Child third = StartChild("TakeSlot", {{"HOME", m_home.Path()}});
    EXPECT_EQ(ReadReport(third), "0 2 shared");
    EXPECT_TRUE(FinishChild(second));
    EXPECT_TRUE(FinishChild(third));
}

TEST_F(SystemPathsTest, AllSlotsTakenGivesNoInstanceAndWarnsEachTime) {
    ASSERT_TRUE(Filename(m_base + "/launcher").CreateDirectories());
    // This process holds every slot; the child is another process.
    File lockFile(Filename(m_base + "/launcher/instance.lock"), File::DEFAULT_CREATE_MODE);
    ASSERT_TRUE(lockFile.isopen());
    // Covers the whole range of slots, 0 to 15; one left out would go to the child, which would
    // report its number instead of -1.
    for (int slot = 0; slot < 16; ++slot) ASSERT_TRUE(lockFile.lock(slot, 1));
    Child child = StartChild("TakeSlot", {{"HOME", m_home.Path()}});
    EXPECT_EQ(ReadReport(child), "-1 warnings 2 named");
    EXPECT_TRUE(FinishChild(child));
}

}  // namespace
}  // namespace tvk
