/*
 * Runs the SQLite-backed file system through its life: worker start, reset, shutdown, a move of
 * its folder and a start beside another instance. Requests are queued on a file system and carried
 * out by its worker thread, and a Recorder turns the callbacks into strings that are compared in
 * order. Where a test needs a request to be in progress, a GatedFileSystem holds the worker inside
 * a read until the gate's fence is signalled. What ended up on disk is checked through a separate
 * Db connection or a folder listing.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "hal/file/file.h"
#include "log_capture.h"
#include "filesystem_sqlfs_test_support.h"

extern char** environ;

namespace tvk {
namespace {

using test::Bytes;
using test::Db;
using test::GatedFileSystem;
using test::Recorder;
using test::ServiceUntil;
using test::Sync;
using test::UserDatabase;
using test::WaitFor;

// A folder that cannot be opened gives the same empty list as an empty one. The names are sorted
// because readdir promises no order and callers compare with a fixed list.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Linux keeps one folder per thread under /proc/self/task, named by thread id. The result follows
// the order of those ids, not of the names, so a caller that compares names sorts them again.
std::vector<std::string> ThreadNames() {
    std::vector<std::string> names;
    for (const std::string& task : FolderEntries("/proc/self/task")) {
        std::string comm = test::ReadText("/proc/self/task/" + task + "/comm");
        // The kernel ends comm with a newline. The empty check comes first because back() on an
        // empty string is undefined, and a thread can end between the listing and this read.
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        names.push_back(comm);
    }
    return names;
}

TEST(SqlLifecycle, EachFileSystemHasItsOwnNumberedWorker) {
    auto first = FileSystem::NewFileSystem("SqlNamedA", FileSystem::USER_FOLDER, "named", true);
    // The counter is read straight after the creation, so its value is the number of the first
    // worker. Nothing else may create a file system between these lines.
    const int firstNumber = FileSystem_SQLite::s_workerCount.load();
    auto second = FileSystem::NewFileSystem("SqlNamedB", FileSystem::USER_FOLDER, "named", true);
    EXPECT_EQ(FileSystem_SQLite::s_workerCount.load(), firstNumber + 1);
    // Both workers must have answered before the thread list is read, since a new thread may not
    // have taken its name yet.
    ASSERT_TRUE(Sync(*first));
    ASSERT_TRUE(Sync(*second));
    // Thread names are cut to the system's 15 characters.
    const auto workers = [] {
        std::vector<std::string> found;
        for (const std::string& name : ThreadNames())
            if (name.rfind("FileSystemSQL-", 0) == 0) found.push_back(name);
        std::sort(found.begin(), found.end());
        return found;
    };
    // The prefix has 14 characters, so the cut leaves room for one digit: workers 9 and 10 show as
    // "FileSystemSQL-9" and "FileSystemSQL-1". The cut can thus reverse their order or make two
    // names equal, which is why whole sorted lists are compared.
    std::vector<std::string> expected;
    for (int number : {firstNumber, firstNumber + 1})
        expected.push_back(("FileSystemSQL-" + std::to_string(number)).substr(0, 15));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(workers(), expected);
    // Shared by name, scope and style; the worker goes with the last user.
    EXPECT_EQ(FileSystem::NewFileSystem("SqlNamedA", FileSystem::USER_FOLDER, "other", true).get(), first.get());
    // The pointer returned by the lookup above lived only for that statement, so this drops the
    // last reference to SqlNamedA.
    first.reset();
    // Joined, but the kernel may list the ended thread a moment longer.
    const std::vector<std::string> left = {("FileSystemSQL-" + std::to_string(firstNumber + 1)).substr(0, 15)};
    EXPECT_TRUE(WaitFor([&] { return workers() == left; }, std::chrono::seconds(5)));
    // Repeats the condition so that a timeout prints both lists.
    EXPECT_EQ(workers(), left);
}

// The gate keeps the worker inside the first read, so what is queued after it is still waiting
// when Reset is called. Those requests vanish without any callback, while the read already begun
// is answered in full.
TEST(SqlLifecycle, ResetDropsEarlierRequestsAndStartsAFreshDatabase) {
    auto fs = GatedFileSystem::Create("SqlReset", FileSystem::USER_FOLDER, "reset", true);
    const std::string root = (SystemPaths::GetUserFolder() / "reset").c_str();
    Recorder r;
    fs->WriteFile("Config/old", Bytes("1"), false, r.Done(), r.Error());
    fs->ReadFile("Config/*", r.Read(), r.Error());  // holds the worker at the gate
    // A started read proves that the write before it has left the queue. Without this wait the
    // reset could drop both of them.
    ASSERT_TRUE(WaitFor([&] { return fs->Gate()->readsStarted.load() == 1; }));
    // A file the database knows nothing of shows that the reset empties the whole root folder.
    ASSERT_TRUE(test::WriteText(root + "/stray.txt", "x"));
    fs->WriteFile("Config/dropped1", Bytes("2"), false, r.Done(), r.Error());
    fs->DeleteFile("Config/old", r.Done(), r.Error());
    bool resetDone = false;
    fs->Reset([&] { resetDone = true; });
    EXPECT_TRUE(fs->IsResetPending());
    fs->Gate()->fence.Signal();
    ASSERT_TRUE(ServiceUntil([&] { return resetDone; }));
    // By the time this returns, a late answer from a dropped request would be in the recorder as
    // well.
    ASSERT_TRUE(Sync(*fs));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"done Config/old", "read old=1", "read --end--="}));
    EXPECT_FALSE(fs->IsResetPending());
    EXPECT_FALSE(fs->IsRunningReset());
    EXPECT_EQ(FolderEntries(root), (std::vector<std::string>{"SqlReset.tcache"}));
    Db db(UserDatabase("reset", "SqlReset"));
    // No table is left, yet the application id is already written: the file was set up anew and
    // not just emptied.
    EXPECT_EQ(db.One("SELECT count(*) FROM sqlite_master"), "0");
    EXPECT_EQ(db.One("PRAGMA application_id"), std::to_string(FileSystem_SQLite::APPLICATION_ID));

    // The fresh database takes writes again.
    Recorder after;
    fs->WriteFile("Config/new", Bytes("3"), false, after.Done(), after.Error());
    ASSERT_TRUE(ServiceUntil([&] { return !after.calls.empty(); }));
    EXPECT_EQ(after.calls, (std::vector<std::string>{"done Config/new"}));
}

TEST(SqlLifecycle, APendingResetOfOneFileSystemLeavesTheOthersAlone) {
    // Its worker held at a read's gate, so its reset stays pending.
    auto stuck = GatedFileSystem::Create("SqlHeldReset", FileSystem::USER_FOLDER, "heldreset", true);
    const std::shared_ptr<test::ReadGate> gate = stuck->Gate();
    stuck->ReadFile("Config/*", {});
    ASSERT_TRUE(WaitFor([&] { return gate->readsStarted.load() == 1; }));
    stuck->Reset();
    ASSERT_TRUE(stuck->IsResetPending());

    auto fs = FileSystem::NewFileSystem("SqlIsolated", FileSystem::USER_FOLDER, "isolated", true);
    Recorder r;
    fs->WriteFile("Config/k", Bytes("v"), false, r.Done(), r.Error());
    fs->ReadFile("Config/*", r.Read(), r.Error());
    // Three answers are due: the write, the one row read and the end marker. They can arrive only
    // if this file system neither waits for the other's worker nor sees its pending reset.
    ASSERT_TRUE(ServiceUntil([&] { return r.calls.size() == 3; }));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"done Config/k", "read k=v", "read --end--="}));
    EXPECT_FALSE(fs->IsResetPending());
    EXPECT_TRUE(stuck->IsResetPending());
    // Lets the held worker go on to its reset. The worker is joined on destruction, so leaving it
    // at the gate would block the end of the test.
    gate->fence.Signal();
    ASSERT_TRUE(WaitFor([&] { return !stuck->IsResetPending(); }));
}

TEST(SqlLifecycle, AtShutDownQueuedWritesAreCarriedOutAndQueuedReadsDropped) {
    auto fs = GatedFileSystem::Create("SqlShutdown", FileSystem::USER_FOLDER, "shutdown", true);
    // A reference of its own, as the gate is still read after the file system is gone.
    const std::shared_ptr<test::ReadGate> gate = fs->Gate();
    fs->WriteFile("Config/first", Bytes("1"), false);
    fs->ReadFile("Config/*", {});  // holds the worker at the gate
    ASSERT_TRUE(WaitFor([&] { return gate->readsStarted.load() == 1; }));
    fs->WriteFile("Config/late", Bytes("2"), false);
    fs->ReadFile("Config/*", {});
    fs->DeleteFile("Config/first");
    fs->ReadFile("Config/*", {});

    // The destroyer thread changes fs, so this thread must not read it. The object behind raw
    // stays alive while its destruction waits for the worker at the gate.
    const FileSystem_SQLite* raw = fs.get();
    // Destruction waits for the worker, and the worker waits for the gate that this thread opens.
    // Done on one thread, that would never end.
    std::thread destroyer([&] { fs.reset(); });
    // If the gate opened before quitting was flagged, the worker could still run the later reads.
    ASSERT_TRUE(WaitFor([&] { return raw->IsQuitting(); }));
    gate->fence.Signal();
    destroyer.join();

    EXPECT_EQ(gate->readsStarted.load(), 1);  // the two later reads never ran
    Db db(UserDatabase("shutdown", "SqlShutdown"));
    // "late" is there and "first" is gone, so both the queued write and the queued delete were
    // carried out.
    EXPECT_EQ(db.Rows("SELECT KEY, DATA FROM Config"), (std::vector<std::string>{"late|2"}));
}

TEST(SqlLifecycle, AChangedFolderMovesTheDatabase) {
    const Filename original = SystemPaths::GetCacheFolder();
    auto fs = FileSystem::NewFileSystem("SqlMoving", FileSystem::CACHE_FOLDER, "moving", false);
    fs->WriteFile("kept", Bytes("1"), false);
    // The database must exist on disk before the folder changes, or there would be nothing to
    // move.
    ASSERT_TRUE(Sync(*fs));
    const Filename moved = original / "elsewhere";
    test::LogCapture log;
    SystemPaths::SetCacheFolder(moved);
    const std::string newPath = std::string((moved / "moving").c_str()) + "/SqlMoving.tcache";
    // Checked with no Sync in between: the move is complete when SetCacheFolder returns.
    EXPECT_TRUE(test::PathExists(newPath));
    EXPECT_FALSE(test::PathExists((original / "moving").c_str()));  // the emptied old root is removed
    EXPECT_TRUE(log.Contains("Moving FileSystem SqlMoving from "));

    Recorder r;
    fs->WriteFile("added", Bytes("2"), false);
    fs->ReadFile("kept", r.Read(), r.Error());
    ASSERT_TRUE(ServiceUntil([&] { return !r.calls.empty(); }));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"read kept=1"}));
    // Puts the shared setting back for later tests, and moves the database a second time with the
    // row added in between.
    SystemPaths::SetCacheFolder(original);
    ASSERT_TRUE(Sync(*fs));
    Db db(std::string((original / "moving").c_str()) + "/SqlMoving.tcache");
    EXPECT_EQ(db.Rows("SELECT KEY FROM cache ORDER BY KEY"), (std::vector<std::string>{"added", "kept"}));
}

// ---- A second running instance (a child process of its own) ----

bool RunChild(const std::string& test, const std::string& home) {
    // Starts this same program again to run one child test; a normal exit with status 0 counts as
    // a pass. HOME is taken out before the new one is added, as with two entries it is unclear
    // which one counts.
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (entry.rfind("HOME=", 0) != 0) vars.push_back(entry);
    }
    vars.push_back("HOME=" + home);
    vars.push_back("TVK_KEEP_HOME=1");
    // Without this variable the child test skips itself, and a skipped test also exits with 0.
    vars.push_back("TVK_SQLFS_CHILD=1");
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=DISABLED_SqlInstanceChild." + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::vector<char*> argv = {self.data(), filter.data(), disabled.data(), nullptr};
    std::vector<char*> envp;
    // These pointers lead into the strings of vars, so vars must not change from here on.
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    // A file without a name, gone once its last descriptor is closed. Unlike a pipe it cannot fill
    // up and block the child while the parent sits in waitpid.
    const int output = open(test::TemporaryFilesFolder().c_str(), O_TMPFILE | O_RDWR, 0600);
    const pid_t pid = fork();
    // After a fork in a program with threads, only async-signal-safe calls are allowed until
    // execve. That is why both arrays are built beforehand.
    if (pid == 0) {
        if (output >= 0) {
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
        }
        execve(argv[0], argv.data(), envp.data());
        // _exit skips the exit handlers and buffers inherited from the parent; 127 makes the
        // parent report a failure.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!passed && output >= 0) {
        std::string text;
        char buffer[4096];
        ssize_t n;
        // The child's descriptors share this file offset, which now stands at the end of the
        // output.
        lseek(output, 0, SEEK_SET);
        while ((n = read(output, buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<size_t>(n));
        ADD_FAILURE() << "child output:\n" << text;
    }
    if (output >= 0) close(output);
    return passed;
}

// The DISABLED_ prefix keeps this out of ordinary runs; RunChild asks for it by name.
TEST(DISABLED_SqlInstanceChild, InstanceOneWritesItsOwnCopy) {
    if (std::getenv("TVK_SQLFS_CHILD") == nullptr) GTEST_SKIP();
    ASSERT_EQ(SystemPaths::GetInstanceNumber(), 1);
    auto fs = FileSystem::NewFileSystem("Settings", FileSystem::USER_FOLDER, "Quellmark", true);
    auto* sql = static_cast<FileSystem_SQLite*>(fs.get());
    EXPECT_EQ(std::string(sql->GetStorageName().c_str()), "Settings-1");
    EXPECT_EQ(std::string(sql->GetDatabaseFilename().GetFile().c_str()), "Settings-1.tcache");
    // Still one file system for everyone asking for "Settings".
    EXPECT_EQ(FileSystem::NewFileSystem("Settings", FileSystem::USER_FOLDER, "Quellmark", true).get(), fs.get());
    Recorder r;
    fs->ReadFile("Config/*", r.Read(), r.Error());
    fs->WriteFile("Config/who", Bytes("one"), false);
    fs->ReadFile("Config/*", r.Read(), r.Error());
    ASSERT_TRUE(ServiceUntil([&] { return r.Count("read --end--") == 2; }));
    // Requests are answered in queue order, so the first read shows the row that came with the
    // copy and the second shows this instance's own write.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"read who=zero", "read --end--=", "read who=one", "read --end--="}));
}

TEST(SqlLifecycle, ASecondInstanceStartsFromACopyAndChangesOnlyThat) {
    test::TempFolder home;
    ASSERT_TRUE(home.Ok());
    const std::string torvik = home / "Torvik";
    ASSERT_TRUE(Filename((torvik + "/Quellmark").c_str()).CreateDirectories());
    ASSERT_TRUE(Filename((torvik + "/launcher").c_str()).CreateDirectories());
    const std::string plain = torvik + "/Quellmark/Settings.tcache";
    {
        // The block closes this connection before the child opens the same file.
        Db db(plain);
        ASSERT_TRUE(db.Exec("PRAGMA application_id=" + std::to_string(FileSystem_SQLite::APPLICATION_ID) +
                            "; PRAGMA user_version=2;"
                            "CREATE TABLE Config(KEY STRING PRIMARY KEY UNIQUE, DATA TEXT);"
                            "INSERT INTO Config VALUES('who', 'zero');"));
    }
    // This process holds the first instance slot of that home.
    File lock(Filename((torvik + "/launcher/instance.lock").c_str()), File::DEFAULT_CREATE_MODE);
    ASSERT_TRUE(lock.isopen());
    // Held until the test ends, so the child finds the first slot taken and gets instance number
    // 1.
    ASSERT_TRUE(lock.lock(0, 1));

    EXPECT_TRUE(RunChild("InstanceOneWritesItsOwnCopy", home.Path()));
    Db first(plain);
    EXPECT_EQ(first.Rows("SELECT KEY, DATA FROM Config"), (std::vector<std::string>{"who|zero"}));
    Db second(torvik + "/Quellmark/Settings-1.tcache");
    EXPECT_EQ(second.Rows("SELECT KEY, DATA FROM Config"), (std::vector<std::string>{"who|one"}));
}

}  // namespace
}  // namespace tvk
