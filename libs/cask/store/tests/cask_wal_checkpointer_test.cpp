#include "cask/store/cask_wal_checkpointer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "file_test_folder.h"
#include "wait_for.h"

namespace tvk {
namespace {

long FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// A writer connection in write-ahead mode, as the disk cache opens its files.
struct Writer {
    explicit Writer(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        Exec("PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;CREATE TABLE t(k INTEGER PRIMARY KEY, v BLOB);");
    }
    ~Writer() { sqlite3_close(db); }
    void Exec(const char* sql) { EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // One transaction of rows big enough to fill `pages` pages of the log.
    void WritePages(int pages, int firstKey) {
        Exec("BEGIN");
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &s, nullptr), SQLITE_OK);
        const std::vector<uint8_t> blob(4 * 4096, 0x5A);
        for (int i = 0; i < pages / 4; ++i) {
            sqlite3_bind_int(s, 1, firstKey + i);
            sqlite3_bind_blob(s, 2, blob.data(), int(blob.size()), SQLITE_STATIC);
            EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        Exec("COMMIT");
    }
    sqlite3* db = nullptr;
};

class CaskWalCheckpointerTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    const std::string path = folder / "cask-7.tcache";
    CaskWalCheckpointer checkpointer;
    CaskWalCheckpointer::Target target;
};

TEST_F(CaskWalCheckpointerTest, ALogPastTheAskSizeIsCopiedIntoTheFileByTheThreadWhileTheWriterStaysOpen) {
    ASSERT_TRUE(checkpointer.Start());
    Writer writer(path);
    checkpointer.Attach(target, writer.db, path);

    // Below the ask size nothing is copied: the rows are in the log only.
    writer.WritePages(CaskWalCheckpointer::ASK_PAGES / 2, 0);
    const long before = FileSize(path);
    EXPECT_LT(before, long(CaskWalCheckpointer::ASK_PAGES / 2) * 4096);
    EXPECT_EQ(checkpointer.GetThreadCheckpoints(), 0u);

    writer.WritePages(CaskWalCheckpointer::ASK_PAGES, 100000);
    ASSERT_TRUE(test::WaitFor([&] { return checkpointer.GetThreadCheckpoints() >= 1; }));
    EXPECT_GE(FileSize(path), long(CaskWalCheckpointer::ASK_PAGES) * 4096);
    EXPECT_EQ(checkpointer.GetWriterCheckpoints(), 0u);
    checkpointer.Detach(target);
}

TEST_F(CaskWalCheckpointerTest, DetachLetsGoOfTheFileSoTheWritersCloseRemovesTheLog) {
    ASSERT_TRUE(checkpointer.Start());
    {
        Writer writer(path);
        checkpointer.Attach(target, writer.db, path);
        writer.WritePages(CaskWalCheckpointer::ASK_PAGES + 100, 0);
        ASSERT_TRUE(test::WaitFor([&] { return checkpointer.GetThreadCheckpoints() >= 1; }));
        checkpointer.Detach(target);
    }
    // Had the thread kept its connection, the writer's close would not have
    // been the last one and the log would still be there.
    EXPECT_EQ(FileSize(path + "-wal"), -1);
    // Nothing more is done to a detached file, even when it is deleted.
    ASSERT_EQ(::remove(path.c_str()), 0);
    checkpointer.Stop();
    EXPECT_EQ(FileSize(path), -1);
}

TEST_F(CaskWalCheckpointerTest, AFileAskedForWhileTheThreadWasStoppedIsCopiedAfterARestart) {
    ASSERT_TRUE(checkpointer.Start());
    Writer writer(path);
    checkpointer.Attach(target, writer.db, path);
    checkpointer.Stop();
    writer.WritePages(CaskWalCheckpointer::ASK_PAGES + 100, 0);
    EXPECT_EQ(checkpointer.GetThreadCheckpoints(), 0u);
    ASSERT_TRUE(checkpointer.Start());
    writer.WritePages(8, 200000);
    EXPECT_TRUE(test::WaitFor([&] { return checkpointer.GetThreadCheckpoints() >= 1; }));
    checkpointer.Detach(target);
}

TEST_F(CaskWalCheckpointerTest, WithoutTheThreadTheWriterKeepsSqlitesOwnCheckpoints) {
    // The checkpointer is never started.
    Writer writer(path);
    checkpointer.Attach(target, writer.db, path);
    writer.WritePages(CaskWalCheckpointer::ASK_PAGES + 100, 0);
    // The default checkpoint at 1000 pages ran inside the commit.
    EXPECT_GE(FileSize(path), long(CaskWalCheckpointer::ASK_PAGES) * 4096);
    checkpointer.Detach(target);
}

}  // namespace
}  // namespace tvk
