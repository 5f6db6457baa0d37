/*
 * Plants database files in various states and checks what opening them does: damaged ones are
 * deleted and remade, version 1 files are converted, and files of another program or a newer
 * format keep their layout. The file must be in place before NewFileSystem is called, since the
 * worker opens it on its own thread; a failed open therefore shows up later, through IsFailed and
 * the captured log. The last tests check how SQLite result codes are classed and how SQLite's
 * memory and log are tied to the program.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "filesystem_sqlfs_test_support.h"

namespace tvk {
namespace {

using test::Bytes;
using test::Db;
using test::ReadText;
using test::Recorder;
using test::ServiceUntil;
using test::Sync;
using test::UserDatabase;
using test::WaitFor;
using test::WriteText;

// Makes the folder itself, because the tests put files there before any file system exists that
// would create its root.
std::string Folder(const std::string& sub) {
    const Filename folder = SystemPaths::GetUserFolder() / sub;
    folder.CreateDirectories();
    return folder.c_str();
}

// Gives the same text on each call, so a test can later prove a file unchanged. The letters step
// by 7 through the alphabet (a, h, o, v, c, ...), so the text lacks the header that SQLite expects
// and the file is refused as not a database.
std::string Garbage() {
    std::string text;
    for (int i = 0; i < 4096; ++i) text.push_back(static_cast<char>('a' + (i * 7) % 26));
    return text;
}

TEST(SqlOpen, AGarbageFileIsDeletedAndANewDatabaseMade) {
    Folder("garbage");
    const std::string path = UserDatabase("garbage", "SqlGarbage");
    ASSERT_TRUE(WriteText(path, Garbage()));
    // SQLite would take a leftover journal as belonging to the new database of the same name and
    // could roll it back into that file.
    ASSERT_TRUE(WriteText(path + "-journal", Garbage()));  // a journal of the damaged file goes too
    test::LogCapture log;
    auto fs = FileSystem::NewFileSystem("SqlGarbage", FileSystem::USER_FOLDER, "garbage", true);
    Recorder r;
    fs->WriteFile("Config/k", Bytes("v"), false, r.Done(), r.Error());
    ASSERT_TRUE(ServiceUntil([&] { return !r.calls.empty(); }));
    // The caller notices nothing of the recovery: the write queued during the open succeeds.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"done Config/k"}));
    EXPECT_EQ(log.Count("Database corrupted, deleting " + path + " and starting again"), 1u);
    EXPECT_FALSE(fs->IsFailed());
    Db db(path);
    EXPECT_EQ(db.One("SELECT DATA FROM Config"), "v");
    EXPECT_EQ(db.One("PRAGMA application_id"), std::to_string(0x6B736F56));
}

TEST(SqlOpen, AFileOfANewerFormatIsLeftAloneAndTheOpenFails) {
    Folder("newer");
    const std::string path = UserDatabase("newer", "SqlNewer");
    {
        Db db(path);
        ASSERT_TRUE(db.Exec("CREATE TABLE Config(KEY STRING PRIMARY KEY UNIQUE, DATA TEXT);"
                            "INSERT INTO Config VALUES('keep', 'me');"));
    }
    // Schema format 5: SQLite answers a plain SQLITE_ERROR, not a corruption.
    const int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The field is a big-endian number in header bytes 44 to 47, so its low byte is at 47. SQLite
    // knows formats up to 4.
    const unsigned char format = 5;
    ASSERT_EQ(pwrite(fd, &format, 1, 47), 1);
    close(fd);
    // The whole content is compared afterwards, so even a changed header byte would show.
    const std::string before = ReadText(path);

    test::LogCapture log;
    auto fs = FileSystem::NewFileSystem("SqlNewer", FileSystem::USER_FOLDER, "newer", true);
    ASSERT_TRUE(WaitFor([&] { return fs->IsFailed(); }));
    // Code 1 is SQLITE_ERROR. Only codes that mean damage may lead to deletion, otherwise an older
    // program would wipe the data of a newer one.
    EXPECT_TRUE(log.Contains("SQLError[1]: unsupported file format"));
    EXPECT_FALSE(log.Contains("Database corrupted"));
    EXPECT_EQ(ReadText(path), before);
}

// As root only the immutable attribute makes a file undeletable.
bool SetImmutable(const std::string& path, bool on) {
    // Returns false where the file system has no such attribute or the process may not set it; the
    // caller then skips its test.
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Only the one bit changes; the other attributes read above are written back as they were.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

TEST(SqlOpen, ACorruptFileThatCannotBeDeletedEndsTheOpenInsteadOfLooping) {
    Folder("stuck");
    const std::string path = UserDatabase("stuck", "SqlStuck");
    ASSERT_TRUE(WriteText(path, Garbage()));
    if (!SetImmutable(path, true)) GTEST_SKIP() << "the file system cannot make a file undeletable here";
    test::LogCapture log;
    auto fs = FileSystem::NewFileSystem("SqlStuck", FileSystem::USER_FOLDER, "stuck", true);
    // Kept in a variable and not asserted here: leaving the test now would leave behind a file
    // that nobody can remove until the attribute is cleared.
    const bool failed = WaitFor([&] { return fs->IsFailed(); });
    SetImmutable(path, false);
    EXPECT_TRUE(failed);
    // Exactly one message means that the open gave up after the first failed deletion.
    EXPECT_EQ(log.Count("Database was corrupted, but file could not be deleted to recover: "), 1u);
    EXPECT_EQ(ReadText(path), Garbage());
}

TEST(SqlOpen, AVersionOneDatabaseIsRebuiltTableByTable) {
    Folder("v1");
    const std::string path = UserDatabase("v1", "SqlV1");
    // The name holds one double quote. The SQL below writes it twice, as a quoted identifier
    // requires.
    const std::string hostile = "evil\"; DROP TABLE Config; --";
    {
        Db db(path);
        // Version 1 tables have a BLOB data column and version 2 tables a TEXT one. ANALYZE adds
        // sqlite_stat1, a table that the conversion meets but must pass over.
        ASSERT_TRUE(db.Exec("PRAGMA application_id=" + std::to_string(FileSystem_SQLite::APPLICATION_ID) +
                            "; PRAGMA user_version=1;"
                            "CREATE TABLE Config(KEY STRING PRIMARY KEY UNIQUE, DATA BLOB);"
                            "INSERT INTO Config VALUES('a', '1'), ('b', 'two');"
                            "CREATE TABLE console(KEY STRING PRIMARY KEY UNIQUE, DATA BLOB);"
                            "INSERT INTO console VALUES('history', 'ls');"
                            "CREATE TABLE \"evil\"\"; DROP TABLE Config; --\"(KEY, DATA);"
                            "INSERT INTO \"evil\"\"; DROP TABLE Config; --\" VALUES('x', 'y');"
                            "ANALYZE;"));
    }
    test::LogCapture log;
    auto fs = FileSystem::NewFileSystem("SqlV1", FileSystem::USER_FOLDER, "v1", true);
    Recorder r;
    fs->ReadFile("Config/*", r.Read(), r.Error());
    // The end marker can only come once the open, and the conversion with it, is over; the file is
    // inspected after that.
    ASSERT_TRUE(ServiceUntil([&] { return r.Count("read --end--") == 1; }));
    EXPECT_EQ(r.Count("read a=1"), 1u);
    EXPECT_EQ(r.Count("read b=two"), 1u);
    EXPECT_TRUE(log.Contains("Not converting settings table with a name that is not allowed: " + hostile));

    Db db(path);
    EXPECT_EQ(db.One("PRAGMA user_version"), "2");
    for (const char* table : {"Config", "console"}) {
        // Each row reads cid|name|type|notnull|default|pk: DATA is now TEXT, and KEY is still the
        // primary key.
        EXPECT_EQ(db.Rows(std::string("PRAGMA table_info(") + table + ")"),
                  (std::vector<std::string>{"0|KEY|STRING|0|NULL|1", "1|DATA|TEXT|0|NULL|0"}))
            << table;
    }
    EXPECT_EQ(db.Rows("SELECT KEY, DATA FROM Config ORDER BY KEY"), (std::vector<std::string>{"a|1", "b|two"}));
    EXPECT_EQ(db.Rows("SELECT KEY, DATA FROM console"), (std::vector<std::string>{"history|ls"}));
    // No renamed table may remain from the rebuild.
    EXPECT_EQ(db.One("SELECT count(*) FROM sqlite_master WHERE name LIKE 'OLD_%'"), "0");
    // The table with the hostile name is untouched and ran as no SQL; SQLite's
    // own statistics table is not touched either.
    EXPECT_EQ(db.Rows("SELECT KEY, DATA FROM \"evil\"\"; DROP TABLE Config; --\""), (std::vector<std::string>{"x|y"}));
    EXPECT_EQ(db.One("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"), "1");
}

// The user version is 1, as in the test above, but the application id is a different one, so no
// conversion takes place. Id, version and BLOB column stay, and writes still work.
TEST(SqlOpen, AFileOfAnotherProgramIsUsedAsItIs) {
    Folder("foreign");
    const std::string path = UserDatabase("foreign", "SqlForeign");
    {
        Db db(path);
        ASSERT_TRUE(db.Exec("PRAGMA application_id=7; PRAGMA user_version=1;"
                            "CREATE TABLE Config(KEY STRING PRIMARY KEY UNIQUE, DATA BLOB);"));
    }
    auto fs = FileSystem::NewFileSystem("SqlForeign", FileSystem::USER_FOLDER, "foreign", true);
    fs->WriteFile("Config/k", Bytes("v"), false);
    ASSERT_TRUE(Sync(*fs));
    Db db(path);
    EXPECT_EQ(db.One("PRAGMA user_version"), "1");
    EXPECT_EQ(db.One("PRAGMA application_id"), "7");
    EXPECT_EQ(db.Rows("PRAGMA table_info(Config)")[1], "1|DATA|BLOB|0|NULL|0");
}

TEST(SqlOpen, AMissingRootFolderFailsAtOnce) {
    // A plain file stands where the path needs a folder, so the root cannot be created.
    const std::string blocker = Folder("blocked") + "/file";
    ASSERT_TRUE(WriteText(blocker, "x"));
    test::LogCapture log;
    auto fs = FileSystem::NewFileSystem("SqlBlocked", FileSystem::USER_FOLDER, "blocked/file/sub", true);
    // Checked without waiting: this failure is known when NewFileSystem returns, unlike one met by
    // the worker while opening.
    EXPECT_TRUE(fs->IsFailed());
    EXPECT_FALSE(fs->IsReady());
    EXPECT_TRUE(log.Contains("Failed to create root folder " + blocker + "/sub"));
}

// A file system that can carry nothing out (its root folder cannot be made,
// or its database cannot be opened) answers every request as failed, those
// queued as it failed and those queued later, in both styles: a caller
// waiting for its answer (a full disk, a folder taken) is never left
// waiting for ever.
TEST(SqlOpen, AFileSystemThatFailedAnswersEveryRequestAsFailed) {
    struct Case {
        const char* name;
        // Chooses between a group with keys ("Config/k") and a plain key ("k").
        bool settingsStyle;
        bool rootFolder;  // else the database file
    };
    const Case cases[] = {
        {"SqlFailedRootBlob", false, true},
        {"SqlFailedRootSettings", true, true},
        {"SqlFailedOpenBlob", false, false},
        {"SqlFailedOpenSettings", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string sub = std::string("failed-") + c.name;
        const std::string folder = Folder(sub);
        if (c.rootFolder) {
            ASSERT_TRUE(WriteText(folder + "/file", "x"));
            sub += "/file/sub";
        } else {
            // A folder where the database file would be: SQLite cannot open it.
            ASSERT_TRUE((Filename(UserDatabase(sub, c.name).c_str())).CreateDirectories());
        }
        test::LogCapture log;
        auto fs = FileSystem::NewFileSystem(c.name, FileSystem::USER_FOLDER, sub, c.settingsStyle);
        const Filename name = c.settingsStyle ? Filename("Config/k") : Filename("k");
        const Filename group = c.settingsStyle ? Filename("Config/*") : Filename("k");
        Recorder r;
        fs->WriteFile(name, Bytes("v"), false, r.Done(), r.Error());
        // In the database cases the write above may be queued before the failure, and those below
        // surely come after it, so both sides are covered.
        ASSERT_TRUE(WaitFor([&] { return fs->IsFailed(); }));
        fs->WriteFile(name, Bytes("w"), false, r.Done(), r.Error());
        fs->ReadFile(group, r.Read(), r.Error());
        fs->DeleteFile(name, r.Done(), r.Error());
        bool reset = false;
        // A reset names no file, so its error arrives with an empty name: "error  5", with two
        // spaces.
        fs->Reset([&reset] { reset = true; }, r.Error());
        // One answer for each of the five requests: two writes, a read, a delete and the reset.
        ASSERT_TRUE(ServiceUntil([&] { return r.calls.size() == 5; })) << ::testing::PrintToString(r.calls);
        const std::string key = name.c_str();
        EXPECT_EQ(r.calls, (std::vector<std::string>{"error " + key + " 5", "error " + key + " 5",
                                                     "error " + std::string(group.c_str()) + " 5",
                                                     "error " + key + " 5", "error  5"}));
        // The reset's own callback must not run, and the reset must not stay pending either.
        EXPECT_FALSE(reset);
        EXPECT_FALSE(fs->IsResetPending());
    }
}

TEST(SqlInitCodes, ResultCodesAreClassified) {
    struct Case {
        int rc;
        // Confirmed is the narrower class: SQLITE_SCHEMA, SQLITE_NOLFS and SQLITE_FORMAT count as
        // corruption but not as confirmed.
        bool corruption, confirmed, locked;
    };
    const Case cases[] = {
        {SQLITE_OK, false, false, false},         {SQLITE_ERROR, false, false, false},
        {SQLITE_BUSY, false, false, true},        {SQLITE_LOCKED, false, false, true},
        {SQLITE_CORRUPT, true, true, false},      {SQLITE_SCHEMA, true, false, false},
        {SQLITE_NOLFS, true, false, false},       {SQLITE_FORMAT, true, false, false},
        {SQLITE_NOTADB, true, true, false},       {SQLITE_CORRUPT_INDEX, true, true, false},
        {SQLITE_BUSY_SNAPSHOT, false, false, true}, {SQLITE_IOERR, false, false, false},
    };
    // Extended codes must fall in the class of their low byte: SQLITE_CORRUPT_INDEX is 779, and
    // 779 & 255 = 11, which is SQLITE_CORRUPT. Likewise SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // SQLITE_BUSY.
    for (const Case& c : cases) {
        EXPECT_EQ(SQLInit::IsDBCorruptionError(c.rc), c.corruption) << c.rc;
        EXPECT_EQ(SQLInit::IsConfirmedCorruption(c.rc), c.confirmed) << c.rc;
        EXPECT_EQ(SQLInit::IsDBLockedError(c.rc), c.locked) << c.rc;
    }
    SQLiteMemoryStatus status;
    // A marker value: the call below reports false and must leave the structure as it was.
    status.m_memoryUsed = 42;
    EXPECT_FALSE(SQLInit::GetMemoryUsage(status));
    EXPECT_EQ(status.m_memoryUsed, 42);
}

TEST(SqlInitCodes, SQLiteUsesTheProgramHeapWhoseBlocksNeverShrink) {
    EXPECT_TRUE(SQLInit::Initialise());
    // A repeated call must succeed too.
    EXPECT_TRUE(SQLInit::Initialise());
    // SQLite accepts another allocator only before it is initialised, so an earlier use in this
    // process rules the check out.
    if (!SQLInit::UsesProgramHeap()) GTEST_SKIP() << "SQLite was started before the set-up in this process";
    void* block = sqlite3_malloc(1000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(sqlite3_realloc(block, 10), block);  // kept, not shrunk
    EXPECT_GE(sqlite3_msize(block), 1000u);
    // Growing may move the block, so from here on only the new pointer is valid, and only that one
    // is freed.
    void* grown = sqlite3_realloc(block, 5000);
    ASSERT_NE(grown, nullptr);
    EXPECT_GE(sqlite3_msize(grown), 5000u);
    sqlite3_free(grown);
}

TEST(SqlInitCodes, SQLiteLogLinesReachTheLogger) {
    ASSERT_TRUE(SQLInit::Initialise());
    if (!SQLInit::UsesProgramHeap()) GTEST_SKIP() << "SQLite was started before the set-up in this process";
    test::LogCapture log;
    sqlite3_log(SQLITE_WARNING, "testing %d", 7);
    // The number in brackets is the result code; SQLITE_WARNING is 28.
    EXPECT_TRUE(log.Contains("SQLite[28]: testing 7"));
}

}  // namespace
}  // namespace tvk
