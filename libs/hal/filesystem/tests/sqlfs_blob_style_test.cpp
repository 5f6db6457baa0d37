/*
 * Runs the blob-style SQLite file system through its public requests and compares the callbacks
 * with what a second connection finds in the database file. Answers come from a worker and arrive
 * only while the test services them, so each test queues its requests and waits for the expected
 * number of calls, or for Sync, before it looks at results. Each test has its own name and
 * sub-folder, which keeps the databases apart.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "filesystem_sqlfs_test_support.h"

namespace tvk {
namespace {

using test::Bytes;
using test::Db;
using test::Recorder;
using test::ServiceUntil;
using test::Sync;

// Builds the path of the database file from the sub-folder and name given to NewFileSystem, so a
// test can open the same file itself.
std::string CacheDatabase(const std::string& sub, const std::string& name) {
    return std::string((SystemPaths::GetCacheFolder() / sub).c_str()) + "/" + name + ".tcache";
}

TEST(SqlBlobStyle, FilesAreBlobRowsKeyedByTheWholeName) {
    auto fs = FileSystem::NewFileSystem("SqlShaders", FileSystem::CACHE_FOLDER, "shaders", false);
    ASSERT_TRUE(fs);
    EXPECT_FALSE(fs->IsSettingsStyle());
    // The length is explicit because the text begins with a zero byte; without it the string would
    // be empty.
    const std::string binary("\x00\x01\xFFzero\x00inside", 13);
    Recorder r;
    fs->WriteFile("dir/shader.bin", Bytes(binary), false, r.Done(), r.Error());
    fs->WriteFile("empty", Bytes(""), false, r.Done(), r.Error());
    fs->ReadFile("dir/shader.bin", r.Read(), r.Error());
    fs->ReadFile("empty", r.Read(), r.Error());
    fs->ReadFile("missing", r.Read(), r.Error());
    ASSERT_TRUE(ServiceUntil([&] { return r.calls.size() == 5; }));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"done dir/shader.bin", "done empty", "read dir/shader.bin=" + binary,
                                                 "read empty=", "error missing 2"}));

    Db db(CacheDatabase("shaders", "SqlShaders"));
    EXPECT_EQ(db.One("SELECT sql FROM sqlite_master WHERE name = 'cache'"),
              "CREATE TABLE cache(KEY      STRING PRIMARY KEY UNIQUE,DATA     BLOB)");
    // An empty file is a blob of length 0, not NULL, which lets a read tell it from a missing one.
    // For blobs length counts bytes, so zero bytes inside do not cut it short.
    EXPECT_EQ(db.Rows("SELECT KEY, typeof(DATA), length(DATA) FROM cache ORDER BY KEY"),
              (std::vector<std::string>{"dir/shader.bin|blob|13", "empty|blob|0"}));
    EXPECT_EQ(db.One("PRAGMA application_id"), std::to_string(0x6B736F56));
}

TEST(SqlBlobStyle, DeleteThenReadAnswersNotFound) {
    auto fs = FileSystem::NewFileSystem("SqlBlobDelete", FileSystem::CACHE_FOLDER, "blobdelete", false);
    Recorder r;
    fs->WriteFile("a", Bytes("1"), false);
    fs->DeleteFile("a", r.Done(), r.Error());
    fs->DeleteFile("never-there", r.Done(), r.Error());  // deleting nothing is not an error
    fs->ReadFile("a", r.Read(), r.Error());
    // Three calls for four requests, as the first write has no callbacks.
    ASSERT_TRUE(ServiceUntil([&] { return r.calls.size() == 3; }));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"done a", "done never-there", "error a 2"}));
}

TEST(SqlBlobStyle, TransactionsGroupWritesAndQueriesAnswerAsTheKindSays) {
    auto fs = FileSystem::NewFileSystem("SqlBlobTx", FileSystem::CACHE_FOLDER, "blobtx", false);
    fs->BeginTransaction();
    for (int i = 0; i < 20; ++i) fs->WriteFile("f" + std::to_string(i), Bytes(std::to_string(i)), false);
    fs->EndTransaction();
    // The writes carry no callbacks to wait for, so this must succeed before another connection
    // can count the rows.
    ASSERT_TRUE(Sync(*fs));
    Db db(CacheDatabase("blobtx", "SqlBlobTx"));
    EXPECT_EQ(db.One("SELECT count(*) FROM cache"), "20");
    EXPECT_EQ(fs->GetQuotaBytes(), int64_t{4294967296});
    EXPECT_GT(fs->GetUsageBytes(), 0);
    EXPECT_TRUE(fs->SetIndexUpdateCallback([](int) { return static_cast<filesystem::DataArray*>(nullptr); }));
}

}  // namespace
// Writes and deletes that wait in the queue together go into one commit: the
// write-ahead log grows by the pages they touch once, not by a commit's worth
// of pages for each. All are answered, in order, once that commit is made.
TEST(SqlBlobStyle, RequestsQueuedTogetherShareOneCommit) {
    auto fs = test::GatedFileSystem::Create("SqlBlobBatch", FileSystem::CACHE_FOLDER, "blobbatch", false);
    const std::string log = CacheDatabase("blobbatch", "SqlBlobBatch") + "-wal";
    Recorder r;
    fs->WriteFile("before", Bytes("0"), false, r.Done(), r.Error());
    fs->ReadFile("before", r.Read(), r.Error());  // holds the worker at the gate
    // Once the read has started, the worker is held, and everything queued from here on piles up
    // behind it.
    ASSERT_TRUE(test::WaitFor([&] { return fs->Gate()->readsStarted.load() == 1; }));
    const auto logSize = [&] {
        struct stat st {};
        // A missing log gives -1, which the check for a positive start size catches.
        return stat(log.c_str(), &st) == 0 ? int64_t(st.st_size) : int64_t(-1);
    };
    const int64_t start = logSize();
    ASSERT_GT(start, 0);
    std::vector<std::string> expected = {"done before", "read before=0"};
    for (int i = 0; i < 60; ++i) {
        const std::string name = "g" + std::to_string(i);
        // Every sixth request deletes the group written just before it: i = 5 deletes g4. That
        // makes 50 writes and 10 deletes, and each is expected to answer in its place.
        if (i % 6 == 5) {
            fs->DeleteFile("g" + std::to_string(i - 1), r.Done(), r.Error());
            expected.push_back("done g" + std::to_string(i - 1));
        } else {
            fs->WriteFile(name, Bytes(std::string(100, char('a' + i % 26))), false, r.Done(), r.Error());
            expected.push_back("done " + name);
        }
    }
    // Opened only after all 60 are queued; earlier, the worker could take them in several portions
    // and commit more than once.
    fs->Gate()->fence.Signal();
    ASSERT_TRUE(ServiceUntil([&] { return r.calls.size() == expected.size(); }));
    EXPECT_EQ(r.calls, expected);
    // A frame in SQLite's write-ahead log is one page plus a 24-byte header, 4120 bytes for a
    // 4096-byte page. Sixty separate commits would add at least 60 frames, so fewer than 10 shows
    // that they were shared.
    const int64_t frame = std::stoll(Db(CacheDatabase("blobbatch", "SqlBlobBatch")).One("PRAGMA page_size")) + 24;
    EXPECT_LT((logSize() - start) / frame, 10) << "log frames written by 60 queued requests";
}

}  // namespace tvk
