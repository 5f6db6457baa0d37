/*
 * Checks the settings style, in which a name such as "Config/volume" means the row "volume" in the
 * table "Config". Requests go through a file system and their answers are compared as strings,
 * while a second connection looks at the tables that result. The tests cover creating, reading and
 * deleting groups, which group names are accepted, the journal during a transaction, and size
 * counts above 32 bits. Writes without callbacks are followed by Sync, or by a later request that
 * is answered, before the result is examined.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "log_capture.h"
#include "filesystem_sqlfs_test_support.h"

namespace tvk {
namespace {

using test::Bytes;
using test::Db;
using test::Recorder;
using test::ServiceUntil;
using test::Sync;
using test::UserDatabase;

// The last argument asks for the settings style.
shared_ptr<FileSystem> SettingsFs(const char* name, const char* sub) {
    return FileSystem::NewFileSystem(name, FileSystem::USER_FOLDER, sub, true);
}

TEST(SqlSettingsStyle, WritingAKeyCreatesTheGroupTableAndTheRow) {
    auto fs = SettingsFs("SqlGroups", "groups");
    ASSERT_TRUE(fs);
    EXPECT_TRUE(fs->IsSettingsStyle());
    Recorder r;
    fs->WriteFile("Config/volume", Bytes("7"), false, r.Done(), r.Error());
    ASSERT_TRUE(ServiceUntil([&] { return !r.calls.empty(); }));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"done Config/volume"}));

    Db db(UserDatabase("groups", "SqlGroups"));
    ASSERT_TRUE(db.Ok());
    EXPECT_EQ(db.Rows("SELECT name FROM sqlite_master WHERE type = 'table'"), (std::vector<std::string>{"Config"}));
    // cid|name|type|notnull|default|pk
    EXPECT_EQ(db.Rows("PRAGMA table_info(Config)"),
              (std::vector<std::string>{"0|KEY|STRING|0|NULL|1", "1|DATA|TEXT|0|NULL|0"}));
    // PRIMARY KEY and UNIQUE on the same column share a single automatic index.
    EXPECT_EQ(db.One("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Config'"), "1");
    // The value looks like a number, but the TEXT column keeps it as text; a numeric column would
    // turn "007" into 7.
    EXPECT_EQ(db.Rows("SELECT KEY, DATA, typeof(DATA) FROM Config"), (std::vector<std::string>{"volume|7|text"}));
    EXPECT_EQ(db.One("PRAGMA application_id"), std::to_string(0x6B736F56));
    EXPECT_EQ(db.One("PRAGMA user_version"), "2");

    // Writing the key again replaces its row.
    fs->WriteFile("Config/volume", Bytes("8"), false);
    ASSERT_TRUE(Sync(*fs));
    EXPECT_EQ(db.Rows("SELECT KEY, DATA FROM Config"), (std::vector<std::string>{"volume|8"}));
}

TEST(SqlSettingsStyle, ReadingAGroupAnswersEachRowThenEnd) {
    auto fs = SettingsFs("SqlReadAll", "readall");
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"address", "10.0.0.1"}, {"port", "43594"}, {"empty", ""}, {"spaced", "a b  c"}}) {
        fs->WriteFile(Filename("Connection") / key, Bytes(value), false);
    }
    // The same key in another group, which must not turn up in the answer.
    fs->WriteFile("Other/address", Bytes("elsewhere"), false);
    Recorder r;
    fs->ReadFile("Connection/*", r.Read(), r.Error());
    ASSERT_TRUE(ServiceUntil([&] { return r.Count("read --end--") == 1; }));
    ASSERT_EQ(r.calls.size(), 5u);
    EXPECT_EQ(r.calls.back(), "read --end--=");  // last, with the request's own empty data
    // The end marker is left out and the rest sorted, because only its place at the end is fixed
    // and not the order of the rows.
    std::vector<std::string> rows(r.calls.begin(), r.calls.end() - 1);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"read address=10.0.0.1", "read empty=", "read port=43594",
                                              "read spaced=a b  c"}));
    EXPECT_EQ(r.Count("error"), 0u);
}

TEST(SqlSettingsStyle, MissingGroupAnswersOnlyTheErrorWithCodeTwo) {
    auto fs = SettingsFs("SqlMissing", "missing");
    Recorder r;
    fs->ReadFile("Nothing/*", r.Read(), r.Error());
    ASSERT_TRUE(ServiceUntil([&] { return !r.calls.empty(); }));
    ASSERT_TRUE(Sync(*fs));  // nothing else arrives later
    // A missing group gives no end marker, so a caller has to treat the error as the end of the
    // read.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"error Nothing/* 2"}));
    Db db(UserDatabase("missing", "SqlMissing"));
    EXPECT_EQ(db.One("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "0");  // reading creates nothing
}

TEST(SqlSettingsStyle, DeletingRemovesTheRowAndCreatesAMissingGroup) {
    auto fs = SettingsFs("SqlDelete", "delete");
    Recorder r;
    fs->WriteFile("Keep/a", Bytes("1"), false);
    fs->WriteFile("Keep/b", Bytes("2"), false);
    fs->DeleteFile("Keep/a", r.Done(), r.Error());
    // Deleting from a group that does not exist is no error: the table is made, stays empty, and
    // the request is answered as done.
    fs->DeleteFile("Fresh/k", r.Done(), r.Error());
    ASSERT_TRUE(ServiceUntil([&] { return r.calls.size() == 2; }));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"done Keep/a", "done Fresh/k"}));
    Db db(UserDatabase("delete", "SqlDelete"));
    EXPECT_EQ(db.Rows("SELECT KEY FROM Keep"), (std::vector<std::string>{"b"}));
    EXPECT_EQ(db.One("SELECT count(*) FROM Fresh"), "0");
}

TEST(SqlSettingsStyle, GroupNamesAreQuotedIdentifiersNeverSql) {
    auto fs = SettingsFs("SqlNames", "names");
    fs->WriteFile("Config/k", Bytes("safe"), false);
    struct Case {
        const char* group;
        bool accepted;
    };
    const Case cases[] = {
        {"Config'); DROP TABLE Config; --", false},
        {"x\" ; DROP TABLE Config; --", false},
        {"sqlite_master", false},
        {"SQLITE_temp", false},
        {"tab\tname", false},
        {"a[b]", false},
        {"back`tick", false},
        {"semi;colon", true},  // odd but harmless once quoted
        {"Space Name", true},
        {"Ünïcødé", true},
    };
    Recorder r;
    // Each case sends one write. The answers come back in the order of the requests, so answer i
    // belongs to case i.
    for (const Case& c : cases) fs->WriteFile(Filename(c.group) / "k", Bytes("v"), false, r.Done(), r.Error());
    fs->WriteFile("k", Bytes("v"), false, r.Done(), r.Error());  // no group at all
    ASSERT_TRUE(ServiceUntil([&] { return r.calls.size() == std::size(cases) + 1; }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string expected = std::string(cases[i].accepted ? "done " : "error ") + cases[i].group + "/k" +
                                     (cases[i].accepted ? "" : " 5");
        EXPECT_EQ(r.calls[i], expected);
    }
    EXPECT_EQ(r.calls.back(), "error k 5");

    Db db(UserDatabase("names", "SqlNames"));
    std::vector<std::string> tables = db.Rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    // Refused names left no table. SQLite sorts by bytes here: capitals come before small letters,
    // and the UTF-8 name comes last.
    EXPECT_EQ(tables, (std::vector<std::string>{"Config", "Space Name", "semi;colon", "Ünïcødé"}));
    EXPECT_EQ(db.One("SELECT DATA FROM Config WHERE KEY = 'k'"), "safe");
    EXPECT_EQ(db.One("SELECT DATA FROM \"semi;colon\""), "v");

    // The same rule for reads: nothing is run, the group is just not there.
    Recorder read;
    fs->ReadFile("Config' OR '1'='1/*", read.Read(), read.Error());
    ASSERT_TRUE(ServiceUntil([&] { return !read.calls.empty(); }));
    // A read with a refused name gets code 2, just like a missing group, while a write gets code
    // 5.
    EXPECT_EQ(read.calls, (std::vector<std::string>{"error Config' OR '1'='1/* 2"}));
}

TEST(SqlSettingsStyle, TableNameRules) {
    // Refused are null, empty text, slashes, colons, quotes, control characters and the prefix
    // "sqlite_" in any letter case. "sqlitex" passes because it lacks the underscore.
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"Config", true},      {"console", true},     {"a", true},          {"", false},
        {nullptr, false},      {"a/b", false},        {"a\\b", false},      {"a:b", false},
        {"it's", false},       {"q\"uote", false},    {"sqlite_stat1", false}, {"Sqlite_x", false},
        {"sqlitex", true},     {"line\nbreak", false}, {"del\x7f", false},   {"OLD_Config", true},
    };
    for (const Case& c : cases) EXPECT_EQ(FileSystem_SQLite::IsValidTableName(c.name), c.valid) << c.name;
    // The longest accepted name has 64 characters.
    EXPECT_TRUE(FileSystem_SQLite::IsValidTableName(std::string(64, 'x').c_str()));
    EXPECT_FALSE(FileSystem_SQLite::IsValidTableName(std::string(65, 'x').c_str()));
}

TEST(SqlSettingsStyle, AnOpenWriteKeepsARollbackJournalSoACrashCannotTearTheFile) {
    auto fs = SettingsFs("SqlJournal", "journal");
    fs->WriteFile("Config/a", Bytes("before"), false);
    // Commits the first value, so that there is something to keep while the next write is open.
    ASSERT_TRUE(Sync(*fs));
    const std::string path = UserDatabase("journal", "SqlJournal");
    fs->BeginTransaction();
    fs->WriteFile("Config/a", Bytes("during"), false);
    // Waits until the write has been carried out; the transaction itself is still open.
    ASSERT_TRUE(Sync(*fs));
    // Mid-transaction the original pages are in the journal, and a reader
    // still sees the committed value.
    EXPECT_TRUE(test::PathExists(path + "-journal"));
    {
        // This connection must be closed before the transaction ends, as a reader's lock would
        // hold up the commit.
        Db db(path);
        EXPECT_EQ(db.One("SELECT DATA FROM Config WHERE KEY = 'a'"), "before");
    }
    fs->EndTransaction();
    ASSERT_TRUE(Sync(*fs));
    // Removing the journal is what makes the change final; if it were still there after a crash,
    // the next open would roll the change back.
    EXPECT_FALSE(test::PathExists(path + "-journal"));
    Db db(path);
    EXPECT_EQ(db.One("SELECT DATA FROM Config WHERE KEY = 'a'"), "during");
}

TEST(SqlSettingsStyle, UsageBeyondFourGibibytesDoesNotWrap) {
    // A database of 70000 pages of 64 KiB (4.27 GiB), sparse on the disk.
    const std::string sub = "huge";
    ASSERT_TRUE((SystemPaths::GetUserFolder() / sub).CreateDirectories());
    const std::string path = UserDatabase(sub, "SqlHuge");
    // 70000 * 65536 is 4587520000. Cut to 32 bits it would read 292552704, so a wrapped count is
    // easy to tell.
    constexpr int64_t PAGES = 70000;
    constexpr int64_t PAGE_SIZE = 65536;
    {
        Db db(path);
        // The page size has to be set before the first table is written, because it is fixed from
        // then on.
        ASSERT_TRUE(db.Exec("PRAGMA page_size=65536; CREATE TABLE Config(KEY STRING PRIMARY KEY UNIQUE, DATA TEXT);"));
    }
    const int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // Lengthens the file without writing its pages, so hardly any disk space is used.
    ASSERT_EQ(ftruncate(fd, PAGES * PAGE_SIZE), 0);
    // Stored big-endian at offset 28: 0x00011170 is 65536 + 4464 = 70000. It has to agree with the
    // new file length.
    const unsigned char count[4] = {0, 0x01, 0x11, 0x70};  // 70000, the header's page count
    ASSERT_EQ(pwrite(fd, count, 4, 28), 4);
    close(fd);

    auto fs = SettingsFs("SqlHuge", sub.c_str());
    Recorder r;
    fs->WriteFile("Config/k", Bytes("v"), false, r.Done(), r.Error());
    ASSERT_TRUE(ServiceUntil([&] { return !r.calls.empty(); }));
    ASSERT_EQ(r.calls, (std::vector<std::string>{"done Config/k"}));
    Db db(path);
    // Asked for again, as the write may have added pages.
    const int64_t pages = std::stoll(db.One("PRAGMA page_count"));
    EXPECT_GE(pages, PAGES);
    EXPECT_EQ(fs->GetUsageBytes(), pages * PAGE_SIZE);
    EXPECT_GT(fs->GetUsageBytes(), int64_t{1} << 32);
    EXPECT_EQ(fs->GetQuotaBytes(), int64_t{4294967296});
    FileSystem::Service();
    // At least, not exactly: other file systems in the user folder may count towards this total.
    EXPECT_GE(FileSystem::m_userFolderUsage.load(), pages * PAGE_SIZE);
    // The file system lets go of the file before it is removed, so that no later test meets a
    // database of this size.
    fs.reset();
    unlink(path.c_str());
}

}  // namespace
}  // namespace tvk
