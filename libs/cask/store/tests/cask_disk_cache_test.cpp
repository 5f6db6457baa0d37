/*
 * Runs the disk cache against real SQLite files in a temporary folder, with a small owner standing
 * in for the provider. Requests are queued by the test and carried out by the cache's service
 * thread, so a test first waits for a delivery, a settled group state or a log line and then
 * checks the result. Many tests close the cache and query its file through a separate SQLite
 * connection, or start it again to see what survived. Shutdown and Startup stop and restart the
 * thread, which lets a test fill the queue before any of it is handled.
 */
#include "cask/store/cask_disk_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cachegen/cask_index_encoder.h"
#include "file_test_folder.h"
#include "full_disk.h"
#include "hal/paths/system_paths.h"
#include "hal/settings/system_settings.h"
#include "hal/system/callstack/crash_handler.h"
#include "hal/time/frame_time.h"
#include "hal/time/system_timer.h"
#include "heap/bucket_manager.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk {
namespace {

using cachegen::Bytes;

// Builds an index with groups 0 to groups - 1 by encoding a layout and parsing it back. Each group
// has version 1 and CRC crcBase plus its id, so with the defaults group 4 expects CRC 104. Tests
// write 100 + g to make a row match.
CaskIndex IndexOf(uint32_t groups, int32_t crcBase = 100) {
    cachegen::CaskIndexLayout layout;
    layout.version = 1;
    for (uint32_t g = 0; g < groups; ++g) {
        cachegen::CaskIndexGroup entry;
        entry.id = g;
        entry.crc = crcBase + int32_t(g);
        entry.version = 1;
        layout.groups.push_back(entry);
    }
    const Bytes bytes = cachegen::EncodeCaskIndex(layout);
    Packet data(bytes.data(), bytes.size());
    return CaskIndex(0, {}, data);
}

// Bytes that do not compress, so that writing them takes a while.
Bytes Noise(size_t size, uint32_t seed) {
    Bytes noise(size);
    // Takes the top byte of each step because the low bits of such a generator repeat after a
    // short cycle. The same seed gives the same bytes, so a test can compare what it reads back.
    for (uint8_t& b : noise) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    return noise;
}

// An unmapped address the sanitizers do not flag, so the fault is real.
volatile uintptr_t g_unmapped = 0x10;

// The provider's side: indexes by archive, and what the cache delivered.
class Owner final : public CaskDiskCacheOwner {
public:
    // One answer from the cache. A failed load is kept too, with loaded false and no data, so
    // tests can count answers of both kinds.
    struct Delivery {
        int32_t archive;
        int32_t group;
        bool loaded;
        Bytes data;
        bool readOnly;
    };
    std::map<uint32_t, CaskIndex> indexes;

    // Answers null for an archive without an index, such as 12 in the fixture. The pointer is used
    // after the lock is released, so an entry must stay in the map while the cache runs.
    const CaskIndex* GetDiskCacheIndex(uint32_t archive) override {
        // The write faults on the thread that asked for the index, before the lock is taken. The
        // default of -1 matches no archive the fixture adds.
        if (int32_t(archive) == crashOnIndexOf.load()) *reinterpret_cast<volatile int*>(g_unmapped) = 1;
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = indexes.find(archive);
        return it == indexes.end() ? nullptr : &it->second;
    }
    bool IsLocalMode() const override { return false; }
    void OnGroupLoaded(int32_t archive, int32_t group, Packet&& data, uint32_t, uint32_t, const Priority*, bool,
                       bool, bool readOnly) override {
        // The bytes are copied out of the packet so that tests can compare them after the callback
        // has returned.
        deliveries.push_back({archive, group, true, Bytes(data.GetDataPtr(), data.GetDataPtr() + data.GetSize()),
                              readOnly});
    }
    void OnGroupLoadFailed(int32_t archive, int32_t group, const Priority*, bool) override {
        deliveries.push_back({archive, group, false, {}, false});
    }
    std::vector<Delivery> deliveries;
    // The service thread crashes when it asks for this archive's index.
    std::atomic<int32_t> crashOnIndexOf{-1};

private:
    std::mutex m_lock;
};

// Gives each test its own cache folder and two archives: 7, client compressed with an index of 300
// groups, and 12, server compressed and language specific with no index. The cache itself is made
// by Start, so a test can prepare files or change the journal first.
class CaskDiskCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        m_oldCache = SystemPaths::GetCacheFolder();
        // The folder is switched before a cache exists, as a running cache would move its files on
        // such a change.
        SystemPaths::SetCacheFolder(Filename(folder.Path()));
        Add(7, CaskDiskCacheFormat::CLIENT_COMPRESSED, false);
        Add(12, CaskDiskCacheFormat::SERVER_COMPRESSED, true);
        owner.indexes[7] = IndexOf(300);
    }
    void TearDown() override {
        // The cache goes first, since restoring the folder while it runs would make it move its
        // files there.
        cache.reset();
        SystemPaths::SetCacheFolder(m_oldCache);
    }
    // Allocated on the heap and handed to the set, which keeps it. The limit of 300 matches the
    // number of groups in the index of archive 7.
    CaskArchiveSettings& Add(uint32_t id, CaskDiskCacheFormat format, bool languageSpecific) {
        auto* a = new CaskArchiveSettings(id, &Priority::LOW, 0, languageSpecific, &EncodeType::NONE, false, format, "");
        a->SetGroupIDLimit(300);
        set.Add(*a);
        return *a;
    }
    // Assignment builds the new cache before destroying the old one, so tests that start twice
    // reset the pointer first. Otherwise two caches would briefly have the same files open.
    void Start() { cache = std::make_unique<CaskDiskCache>(owner, "store", &settings, set); }
    // Services the cache until n deliveries arrived.
    bool Deliveries(size_t n) {
        // The count covers everything since the list was last cleared, so a test that starts the
        // cache several times clears the list between rounds.
        return test::WaitFor([&] {
            cache->Service();
            return owner.deliveries.size() >= n;
        });
    }
    // Waits until the group is no longer busy. That says nothing about success: missing and
    // unknown count as settled too, so callers check the state afterwards.
    bool Settled(uint32_t archive, int32_t group) {
        return test::WaitFor(
            [&] { return cache->CheckGroup(archive, group) != CaskDiskCacheFileStatus::STATE_BUSY; });
    }
    // Queues a write and returns before it is done. Group -1 stands for the archive's index row.
    // The CRC and version are stored as given, so a test can write a row that the index will
    // reject.
    void Write(uint32_t archive, int32_t group, const Bytes& bytes, int32_t crc, int32_t version,
               CaskDiskCacheFormat format = CaskDiskCacheFormat::CLIENT_COMPRESSED) {
        cache->ProvideGroup(archive, group, make_shared<Packet>(bytes.data(), bytes.size()), uint32_t(crc),
                            uint32_t(version), format);
    }
    // A query on the file itself, outside the cache.
    int64_t Query(const std::string& path, const std::string& sql) {
        sqlite3* db = nullptr;
        // Stays -1 when the file does not open, the statement fails or there is no row, which
        // keeps a failure apart from a count of 0.
        int64_t value = -1;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
                value = sqlite3_column_int64(s, 0);
            }
            // Finalizing comes before closing, as SQLite refuses to close a connection with live
            // statements. It accepts a null statement, so a failed prepare needs no extra branch.
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return value;
    }
    // The writable file's path in the default language. Translated files of a language-specific
    // archive lie elsewhere.
    std::string File(uint32_t archive) const { return folder / ("store/cask-" + std::to_string(archive) + ".tcache"); }

    test::TempFolder folder;
    Filename m_oldCache;
    SystemSettings settings;
    CaskArchiveSetSettings set;
    Owner owner;
    std::unique_ptr<CaskDiskCache> cache;
};

TEST_F(CaskDiskCacheTest, FilesAreNamedByArchiveAndLanguage) {
    Start();
    EXPECT_EQ(std::string(cache->GetDatabaseFilename(7, false).c_str()), folder / "store/cask-7.tcache");
    // The flag picks the read-only core file, which lies beside the writable one under its own
    // name.
    EXPECT_EQ(std::string(cache->GetDatabaseFilename(7, true).c_str()), folder / "store/core-cask-7.tcache");
    EXPECT_EQ(std::string(cache->GetDatabaseFilename(12, false).c_str()), folder / "store/cask-12.tcache");
    settings.SetLanguage(Language::DE);
    // Only archive 12 is language specific, so it alone moves to the language's folder while the
    // path of 7 stays as it was.
    EXPECT_EQ(std::string(cache->GetDatabaseFilename(12, false).c_str()), folder / "store/translate/de/cask-12.tcache");
    EXPECT_EQ(std::string(cache->GetDatabaseFilename(7, false).c_str()), folder / "store/cask-7.tcache");
    settings.SetLanguage(Language::EN);
}

TEST_F(CaskDiskCacheTest, ANewFileGetsTheSchemaAndItsMarksAndKeepsThemWhenReopened) {
    Start();
    Write(7, 0, Bytes(10, 1), 100, 1);
    ASSERT_TRUE(Settled(7, 0));
    // Closes the file before it is looked at from outside, so that nothing is still held in the
    // write-ahead log.
    cache.reset();
    const std::string path = File(7);
    EXPECT_EQ(Query(path, "PRAGMA application_id"), 1802727254);
    EXPECT_EQ(Query(path, "PRAGMA user_version"), 2);
    EXPECT_EQ(Query(path, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN ('cache','cache_index')"),
              2);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string schema;
    sqlite3_stmt* s = nullptr;
    // Ordered by name so that cache comes before cache_index and the joined text can be compared
    // as one string.
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type='table' ORDER BY name", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) schema += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + ";";
    sqlite3_finalize(s);
    // A value the cache does not write itself. If reopening stamped the file again, the 9 would
    // turn back into 2.
    sqlite3_exec(db, "PRAGMA user_version=9", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(schema,
              "CREATE TABLE cache(KEY INTEGER PRIMARY KEY,DATA BLOB,VERSION INTEGER,CRC INTEGER);"
              "CREATE TABLE cache_index(KEY INTEGER PRIMARY KEY,DATA BLOB,VERSION INTEGER,CRC INTEGER);");
    Start();
    // Files are opened on demand, so a read is needed to make the second cache touch this one.
    cache->GetGroup(7, 0, owner.indexes[7], CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::HIGH, true, false);
    ASSERT_TRUE(Deliveries(1));
    cache.reset();
    EXPECT_EQ(Query(path, "PRAGMA user_version"), 9);  // an existing file's values are only read
}

TEST_F(CaskDiskCacheTest, GroupsReadBackAsWrittenAndAnEmptyOneIsItsEightHeaderBytes) {
    Start();
    const Bytes group(5000, 0x33);
    Write(7, 4, group, 104, 1);
    Write(7, 5, {}, 105, 1);
    // Index rows go through the same call as groups but end up in the cache_index table, as the
    // queries below show.
    Write(7, -1, Bytes{7, 0, 0, 0, 1}, 55, 3);  // the index row
    ASSERT_TRUE(Settled(7, 4) && Settled(7, 5) && Settled(7, -1));
    EXPECT_EQ(cache->CheckGroup(7, 4), CaskDiskCacheFileStatus::STATE_PRESENT);
    const CaskIndex& index = owner.indexes[7];
    cache->GetGroup(7, 4, index, CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::HIGH, true, false);
    cache->GetGroup(7, 5, index, CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::HIGH, true, false);
    cache->GetGroup(7, 6, index, CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::HIGH, true, false);
    ASSERT_TRUE(Deliveries(3));
    // Sorted by group because the test does not rely on the order in which the three answers
    // arrive.
    std::map<int32_t, Owner::Delivery> byGroup;
    for (const auto& d : owner.deliveries) byGroup[d.group] = d;
    EXPECT_TRUE(byGroup[4].loaded);
    EXPECT_EQ(byGroup[4].data, group);
    EXPECT_TRUE(byGroup[5].loaded);
    EXPECT_TRUE(byGroup[5].data.empty());
    EXPECT_FALSE(byGroup[6].loaded);  // no row
    EXPECT_EQ(cache->CheckGroup(7, 6), CaskDiskCacheFileStatus::STATE_MISSING);
    cache.reset();
    EXPECT_EQ(Query(File(7), "SELECT length(DATA) FROM cache WHERE KEY = 5"), 8);
    EXPECT_EQ(Query(File(7), "SELECT CRC FROM cache WHERE KEY = 4"), 105);  // 104 + format 1
    // The index row has its own table and is stored under key 1. Its CRC is shifted by the format
    // like a group's: 55 + 1 = 56.
    EXPECT_EQ(Query(File(7), "SELECT CRC FROM cache_index WHERE KEY = 1"), 56);
}

TEST_F(CaskDiskCacheTest, ARowWrittenInOneFormatAndReadInTheOtherIsDeleted) {
    Start();
    Write(7, 2, Bytes(40, 9), 102, 1, CaskDiskCacheFormat::CLIENT_COMPRESSED);
    ASSERT_TRUE(Settled(7, 2));
    test::LogCapture log;
    // The format is part of the stored CRC: 102 written as client compressed is stored as 103.
    // Reading with the right CRC but the other format therefore does not match, and the row is
    // dropped as stale.
    cache->GetGroup(7, 2, owner.indexes[7], CaskDiskCacheFormat::SERVER_COMPRESSED, &Priority::HIGH, true, false);
    ASSERT_TRUE(Deliveries(1));
    EXPECT_FALSE(owner.deliveries[0].loaded);
    EXPECT_EQ(cache->CheckGroup(7, 2), CaskDiskCacheFileStatus::STATE_MISSING);
    // A mismatch is an ordinary miss, not a database error, so nothing of that kind may be logged.
    EXPECT_FALSE(log.Contains("SQLError"));
    cache.reset();
    EXPECT_EQ(Query(File(7), "SELECT count(*) FROM cache WHERE KEY = 2"), 0);
}

TEST_F(CaskDiskCacheTest, TenThousandRequestsWhileTheThreadIsBusyFillTheMainQueueFirst) {
    Start();
    cache->Shutdown();  // nothing takes requests now
    const CaskIndex& index = owner.indexes[7];
    for (int i = 0; i < 10000; ++i) {
        // Only 300 different groups are asked for, so the same group comes up over 30 times.
        // Repeats are not merged: 9999 + 1 in the two queues is all 10000 requests.
        cache->GetGroup(7, i % 300, index, CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::LOW, false, false);
    }
    EXPECT_EQ(cache->GetMainQueueSize(), 9999u);
    EXPECT_EQ(cache->GetInsertionQueueSize(), 1u);
    EXPECT_EQ(cache->GetActivity(), 10000u);
    // Reading the activity also resets it, so the second call sees nothing new.
    EXPECT_EQ(cache->GetActivity(), 0u);
    cache->Startup();
    // Once the thread runs again both queues must drain, including the request that did not fit
    // into the main one.
    EXPECT_TRUE(test::WaitFor([&] { return cache->GetQueueSize() == 0; }, std::chrono::seconds(60)));
}

TEST_F(CaskDiskCacheTest, AMoreImportantReadEndsALowWriteBatchAfterTheItemInHand) {
    Start();
    // The row to be read later must be committed before the batch starts. Its CRC is 100 + 299 =
    // 399, as the index expects.
    Write(7, 299, Bytes(10, 1), 399, 1);
    ASSERT_TRUE(Settled(7, 299));
    cache->Shutdown();
    const Bytes noise = Noise(256 * 1024, 1);
    // Queued while the thread is stopped, so that it finds all the writes together. 200 groups of
    // 256 KiB are 50 MiB, enough to keep the batch running when the read arrives.
    for (int32_t g = 0; g < 200; ++g) Write(7, g, noise, 100 + g, 1);
    cache->Startup();
    // The batch is under way once its first group is written: busy until the
    // batch commits (the restart left every state unknown).
    ASSERT_TRUE(test::WaitFor([&] { return cache->CheckGroup(7, 0) == CaskDiskCacheFileStatus::STATE_BUSY; }));
    cache->GetGroup(7, 299, owner.indexes[7], CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::HIGHEST, true, false);
    ASSERT_TRUE(Deliveries(1));
    int written = 0;
    // Counted straight after the read is answered. Had the read waited for the whole batch, all
    // 200 would be present by now.
    for (int32_t g = 0; g < 200; ++g) written += cache->CheckGroup(7, g) == CaskDiskCacheFileStatus::STATE_PRESENT;
    EXPECT_LT(written, 200);
    EXPECT_TRUE(owner.deliveries[0].loaded);
    EXPECT_TRUE(test::WaitFor([&] { return cache->GetQueueSize() == 0 && Settled(7, 199); }, std::chrono::seconds(60)));
    // The writes the cut batch had taken but not come to went back to the
    // queue and were written after the read: none is lost.
    for (int32_t g = 0; g < 200; ++g) {
        ASSERT_TRUE(Settled(7, g));
        EXPECT_EQ(cache->CheckGroup(7, g), CaskDiskCacheFileStatus::STATE_PRESENT) << g;
    }
    cache.reset();
    // The 200 groups of the batch and group 299 from the start.
    EXPECT_EQ(Query(File(7), "SELECT count(*) FROM cache"), 201);
}

TEST_F(CaskDiskCacheTest, AWritableFileKeepsAWriteAheadLogSyncedAtCheckpoints) {
    Start();
    Write(7, 0, Bytes(10, 1), 100, 1);
    ASSERT_TRUE(Settled(7, 0));
    cache.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File(7).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // Write-ahead logging is recorded in the file itself, so a separate connection reports it too.
    // Persist and the other rollback modes would not show up this way.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
    // New files take the measured page size.
    EXPECT_EQ(Query(File(7), "PRAGMA page_size"), int64_t(CaskDiskCache::Journal{}.pageSize));
}

TEST_F(CaskDiskCacheTest, EachJournalKeepsWhatItCommittedAcrossAReopen) {
    struct Case {
        CaskDiskCache::Journal journal;
        const char* mode;
    };
    // Each case pairs the write-ahead flag with a page size. With the flag off the cache uses a
    // rollback journal that is kept between transactions.
    const Case cases[] = {{{true, 4096}, "wal"}, {{true, 65536}, "wal"}, {{false, 4096}, "persist"}};
    const CaskDiskCache::Journal before = CaskDiskCache::GetJournal();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.journal.pageSize) + c.mode);
        // Set before Start because the page size of an SQLite file is chosen when the file is
        // made.
        CaskDiskCache::SetJournal(c.journal);
        Start();
        const Bytes noise = Noise(40000, 5);
        for (int32_t g = 0; g < 20; ++g) Write(7, g, noise, 100 + g, 1);
        ASSERT_TRUE(test::WaitFor([&] { return cache->GetQueueSize() == 0 && Settled(7, 19); }));
        cache.reset();
        EXPECT_EQ(Query(File(7), "PRAGMA page_size"), int64_t(c.journal.pageSize));
        EXPECT_EQ(Query(File(7), "SELECT count(*) FROM cache"), 20);
        Start();
        cache->GetGroup(7, 19, owner.indexes[7], CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::HIGH, true, false);
        ASSERT_TRUE(Deliveries(1));
        EXPECT_TRUE(owner.deliveries[0].loaded);
        EXPECT_EQ(owner.deliveries[0].data, noise);
        cache.reset();
        // The next round waits for one delivery again, and an old entry would satisfy that at
        // once.
        owner.deliveries.clear();
        // Without this the next round would reopen the existing file and keep its old page size
        // instead of making a new one.
        CaskDiskCache::Database::RemoveFiles(Filename(File(7)));
    }
    // The journal setting is shared by all caches in the process, so later tests need the old one
    // back.
    CaskDiskCache::SetJournal(before);
}

TEST_F(CaskDiskCacheTest, WritesArrivingWhileABatchRunsJoinItAndCommitWithIt) {
    Start();
    Write(7, 299, Bytes(10, 1), 399, 1);
    ASSERT_TRUE(Settled(7, 299));
    // A long first write, and fifty more handed over while it is written.
    Write(7, 0, Noise(8 * 1024 * 1024, 2), 100, 1);
    // An empty insertion queue shows that the thread has taken the large write. The small ones
    // queued next therefore arrive while it is at work.
    ASSERT_TRUE(test::WaitFor([&] { return cache->GetInsertionQueueSize() == 0; }));
    const Bytes small = Noise(3000, 3);
    for (int32_t g = 1; g <= 50; ++g) Write(7, g, small, 100 + g, 1);
    ASSERT_TRUE(test::WaitFor([&] { return cache->CheckGroup(7, 0) == CaskDiskCacheFileStatus::STATE_PRESENT; },
                              std::chrono::seconds(60)));
    // One commit: the moment the first is present, so are the others.
    int present = 0;
    // Counted without waiting. If the small writes had a batch of their own, some of them would
    // still be busy at this moment.
    for (int32_t g = 1; g <= 50; ++g) present += cache->CheckGroup(7, g) == CaskDiskCacheFileStatus::STATE_PRESENT;
    EXPECT_EQ(present, 50);
}

TEST_F(CaskDiskCacheTest, AGroupIsReportedPresentOnlyOnceItsBatchHasCommitted) {
    Start();
    cache->Shutdown();
    const Bytes noise = Noise(256 * 1024, 7);
    // Large groups make the batch last, about 25 MiB in all, so a group reported when written
    // rather than when committed would be caught by the query below.
    for (int32_t g = 0; g < 100; ++g) Write(7, g, noise, 100 + g, 1);
    cache->Startup();
    ASSERT_TRUE(test::WaitFor([&] { return cache->CheckGroup(7, 0) == CaskDiskCacheFileStatus::STATE_PRESENT; },
                              std::chrono::seconds(60)));
    // Another connection sees only committed rows: what a killed process
    // would leave.
    EXPECT_EQ(Query(File(7), "SELECT count(*) FROM cache WHERE KEY = 0"), 1);
    // Lets the remaining writes finish before the fixture takes the cache down.
    EXPECT_TRUE(test::WaitFor([&] { return cache->GetQueueSize() == 0 && Settled(7, 99); }, std::chrono::seconds(60)));
}

// Overwrites pages in the middle of the file, where the group rows are.
void DamageMiddlePages(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    // The page size is the header's big-endian 16 bits at 16 (1 for 64 KiB).
    uint8_t field[2] = {};
    std::fseek(f, 16, SEEK_SET);
    ASSERT_EQ(std::fread(field, 1, 2, f), 2u);
    // Bytes 0x10 0x00 give 4096. 64 KiB does not fit into 16 bits and is stored as 1, which the
    // next line turns back into 65536.
    const long stored = long(field[0]) << 8 | field[1];
    const long page = stored == 1 ? 65536 : stored;
    // Four whole pages of 0xFF, which is not a valid type byte for a b-tree page, so SQLite
    // notices the damage when it reads one.
    const std::string junk(size_t(page) * 4, char(0xFF));
    // Integer division puts the start on a page boundary: a file of 101 pages is overwritten from
    // page offset 50. The first page with the header stays intact, so the file still opens and the
    // fault appears only while reading.
    std::fseek(f, (size / page / 2) * page, SEEK_SET);
    std::fwrite(junk.data(), 1, junk.size(), f);
    std::fclose(f);
}

TEST_F(CaskDiskCacheTest, AFaultMetWhileReadingReplacesTheFileAndNothingHalfReadIsTaken) {
    // The three ways in which the cache reads rows: loading all of an archive, reading one group,
    // and checking rows against the index.
    enum Pass { WHOLE_ARCHIVE, ONE_GROUP, VALIDATION };
    for (const Pass pass : {WHOLE_ARCHIVE, ONE_GROUP, VALIDATION}) {
        SCOPED_TRACE(int(pass));
        owner.deliveries.clear();
        Start();
        const Bytes noise = Noise(3000, 3);
        for (int32_t g = 0; g < 100; ++g) Write(7, g, noise, 100 + g, 1);
        ASSERT_TRUE(test::WaitFor([&] { return cache->GetQueueSize() == 0 && Settled(7, 99); }));
        // Closing the last connection folds the write-ahead log into the main file, so the damage
        // hits the only copy of the rows.
        cache.reset();
        DamageMiddlePages(File(7));
        test::LogCapture log;
        Start();
        if (pass == WHOLE_ARCHIVE) {
            cache->RequestFullArchive(7);
            ASSERT_TRUE(
                test::WaitFor([&] { return cache->GetStateFulllArchiveLoad(7) == CaskDiskCache::DELIVERED; }));
            // Rows in front of the damage were readable, but they must not be delivered as loaded
            // from a file that turned out to be corrupt.
            for (const auto& d : owner.deliveries) EXPECT_FALSE(d.loaded) << d.group;
            // The replacement file is empty, so all 300 groups of the index are missing.
            EXPECT_EQ(cache->GetMissingGroupCount(7), 300u);
        } else if (pass == ONE_GROUP) {
            // The group in the damaged middle.
            cache->GetGroup(7, 50, owner.indexes[7], CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::HIGH, true,
                            false);
            ASSERT_TRUE(Deliveries(1));
            EXPECT_FALSE(owner.deliveries[0].loaded);
        } else {
            cache->Validate(7);
            // Validation delivers no group data, so the log is where its end can be seen in this
            // case.
            ASSERT_TRUE(test::WaitFor([&] { return log.Contains("CaskDiskCache corruption in archive 7"); }));
        }
        EXPECT_TRUE(log.Contains("CaskDiskCache corruption in archive 7. Deleting"));
        // The replacement is a sound, empty file that takes groups again.
        Write(7, 1, Bytes(30, 4), 101, 1);
        ASSERT_TRUE(Settled(7, 1));
        EXPECT_EQ(cache->CheckGroup(7, 1), CaskDiskCacheFileStatus::STATE_PRESENT);
        cache.reset();
        // Just the row written after the replacement: none of the 100 earlier ones was carried
        // over.
        EXPECT_EQ(Query(File(7), "SELECT count(*) FROM cache"), 1);
    }
}

TEST_F(CaskDiskCacheTest, ADamagedFileIsReplacedButAnUnopenableOneIsKept) {
    {
        ::mkdir((folder / "store").c_str(), 0755);
        std::FILE* f = std::fopen(File(7).c_str(), "wb");
        // Without the SQLite header SQLite reports that this is not a database, which the cache
        // treats as damage and answers by replacing the file.
        const std::string junk(4096, 'x');
        std::fwrite(junk.data(), 1, junk.size(), f);
        std::fclose(f);
    }
    // Archive 12's file is a folder: SQLite cannot open it, but it is not
    // damaged data, so it must not be removed.
    ::mkdir(File(12).c_str(), 0755);
    test::LogCapture log;
    Start();
    Write(7, 1, Bytes(30, 4), 101, 1);
    ASSERT_TRUE(Settled(7, 1));
    EXPECT_TRUE(log.Contains("CaskDiskCache corruption in archive 7. Deleting"));
    EXPECT_EQ(cache->CheckGroup(7, 1), CaskDiskCacheFileStatus::STATE_PRESENT);
    // Archive 12 has no index of its own, and the one of archive 7 serves here because the file
    // never gets as far as a comparison.
    cache->GetGroup(12, 1, owner.indexes[7], CaskDiskCacheFormat::SERVER_COMPRESSED, &Priority::HIGH, true, false);
    EXPECT_TRUE(test::WaitFor([&] { return log.Contains("SQLError in 12"); }));
    // The read is answered as failed once the open is given up, not left busy.
    ASSERT_TRUE(Deliveries(1));
    EXPECT_FALSE(owner.deliveries[0].loaded);
    EXPECT_EQ(cache->CheckGroup(12, 1), CaskDiskCacheFileStatus::STATE_MISSING);
    EXPECT_TRUE(log.Contains("the file of archive 12 did not open"));
    cache.reset();
    struct stat st {};
    // The folder must still be there after the failed open, and still be a folder.
    EXPECT_EQ(::stat(File(12).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_FALSE(log.Contains("CaskDiskCache corruption in archive 12"));
}

using test::FullDisk;

// The cache's file cannot even be made on a full disk: every request of its
// archive ends (a write missing, a read and a whole-archive load answered as
// failed) instead of staying busy, and once there is room again and the
// pause after the failed open has passed, the file opens and takes groups.
TEST_F(CaskDiskCacheTest, OnAFullDiskEveryRequestEndsAsFailedAndTheFileOpensOnceThereIsRoom) {
    FullDisk disk(folder / "disk");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs takes root";
    SystemPaths::SetCacheFolder(Filename(disk.Path().c_str()));
    ::mkdir((disk.Path() + "/store").c_str(), 0755);
    // Filled after the store folder is made, so the thing that fails is creating the database file
    // and not the folder.
    ASSERT_TRUE(disk.Fill());
    test::LogCapture log;
    Start();
    // These writes, the read and the whole-archive load are queued against a file that cannot be
    // opened, so each kind of request has to be ended by the failure.
    for (int32_t g = 0; g < 20; ++g) Write(7, g, Noise(3000, uint32_t(g)), 100 + g, 1);
    cache->GetGroup(7, 50, owner.indexes[7], CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::HIGH, true, false);
    cache->RequestFullArchive(7);
    // Only the single read is waited for here. The writes report through their group state and the
    // whole-archive load through its own state.
    ASSERT_TRUE(Deliveries(1));
    EXPECT_FALSE(owner.deliveries[0].loaded);
    EXPECT_EQ(owner.deliveries[0].group, 50);
    for (int32_t g = 0; g < 20; ++g) {
        ASSERT_TRUE(Settled(7, g)) << g;
        EXPECT_EQ(cache->CheckGroup(7, g), CaskDiskCacheFileStatus::STATE_MISSING) << g;
    }
    ASSERT_TRUE(test::WaitFor([&] { return cache->GetStateFulllArchiveLoad(7) == CaskDiskCache::DELIVERED; }));
    cache->Service();
    for (const auto& d : owner.deliveries) EXPECT_FALSE(d.loaded) << d.group;
    EXPECT_TRUE(log.Contains("the file of archive 7 did not open"));
    // Running out of room is not damage, so the cache must not take it as a reason to delete the
    // file.
    EXPECT_FALSE(log.Contains("CaskDiskCache corruption in archive 7"));

    // Room again: a write fails at once while the pause lasts, then opens
    // the file and is kept, as the provider's next copy of a group would be.
    disk.Free();
    const auto start = std::chrono::steady_clock::now();
    bool written = false;
    // Each attempt settles quickly, as missing while the pause lasts and as present once the file
    // opens. The 20 second limit ends the loop if it never does.
    while (!written && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        Write(7, 1, Bytes(30, 4), 101, 1);
        ASSERT_TRUE(Settled(7, 1));
        written = cache->CheckGroup(7, 1) == CaskDiskCacheFileStatus::STATE_PRESENT;
        if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(written);
    // Closed by hand because disk is destroyed at the end of this function, before TearDown would
    // reset the cache.
    cache.reset();
    // One row: the twenty writes that failed on the full disk were not kept for later.
    EXPECT_EQ(Query(disk.Path() + "/store/cask-7.tcache", "SELECT count(*) FROM cache"), 1);
}

TEST_F(CaskDiskCacheTest, AReadOnlyCoreIndexRowIsTakenWithoutItsChecks) {
    Start();
    Write(7, -1, Bytes{1, 2, 3}, 10, 1);
    ASSERT_TRUE(Settled(7, -1));
    cache.reset();
    // Renaming turns the writable file into the core file and leaves no writable one. This needs
    // the cache closed, or the rename would pull the file from under an open connection.
    ASSERT_EQ(std::rename(File(7).c_str(), (folder / "store/core-cask-7.tcache").c_str()), 0);
    Start();
    EXPECT_TRUE(cache->HasReadOnlyArchive(7));
    // The expected CRC and version differ from the row's.
    const CaskIndex expected = CaskIndex::CreateDummyIndex(1, 999, 42);
    // The last argument chooses the file: true reads the core file and false the writable one. The
    // two requests are otherwise the same.
    cache->GetGroup(7, -1, expected, CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::HIGHEST, true, true);
    cache->GetGroup(7, -1, expected, CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::HIGHEST, true, false);
    ASSERT_TRUE(Deliveries(2));
    for (const auto& d : owner.deliveries) {
        // The core row loads despite the mismatch, while the writable side has no row to give, so
        // loaded and readOnly agree in both answers.
        EXPECT_EQ(d.loaded, d.readOnly);
        if (d.readOnly) {
            EXPECT_EQ(d.data, (Bytes{1, 2, 3}));
        }
    }
}

TEST_F(CaskDiskCacheTest, ValidationSetsEveryGroupStateFromTheRowsAgainstTheIndex) {
    Start();
    Write(7, 0, Bytes(5, 1), 100, 1);   // matches
    Write(7, 1, Bytes(5, 1), 555, 1);   // wrong CRC
    Write(7, 2, Bytes(5, 1), 102, 9);   // wrong version
    Write(7, 3, Bytes(5, 1), 103, 1);   // matches
    ASSERT_TRUE(Settled(7, 0) && Settled(7, 1) && Settled(7, 2) && Settled(7, 3));
    // A restart forgets the group states, so whatever is known afterwards comes from the rows and
    // not from the writes above.
    cache.reset();
    Start();
    EXPECT_EQ(cache->CheckGroup(7, 0), CaskDiskCacheFileStatus::STATE_UNKNOWN);
    cache->Validate(7);
    EXPECT_FALSE(cache->IsValidated(7));
    ASSERT_TRUE(test::WaitFor([&] { return cache->IsValidated(7); }));
    EXPECT_EQ(cache->CheckGroup(7, 0), CaskDiskCacheFileStatus::STATE_PRESENT);
    EXPECT_EQ(cache->CheckGroup(7, 1), CaskDiskCacheFileStatus::STATE_MISSING);
    EXPECT_EQ(cache->CheckGroup(7, 2), CaskDiskCacheFileStatus::STATE_MISSING);
    EXPECT_EQ(cache->CheckGroup(7, 3), CaskDiskCacheFileStatus::STATE_PRESENT);
    EXPECT_EQ(cache->CheckGroup(7, 200), CaskDiskCacheFileStatus::STATE_MISSING);
    // Of the index's 300 groups only 0 and 3 have a matching row, and 300 - 2 = 298. Rows with a
    // wrong CRC or version count as missing just like absent ones.
    EXPECT_EQ(cache->GetMissingGroupCount(7), 298u);
}

TEST_F(CaskDiskCacheTest, AFolderChangeMovesTheWritableFilesAndReplacesWhatIsInTheWay) {
    test::TempFolder moved;
    Start();
    Write(7, 3, Bytes(50, 3), 103, 1);
    ASSERT_TRUE(Settled(7, 3));
    // Something old in the way at the new place.
    ::mkdir((moved / "store").c_str(), 0755);
    std::FILE* f = std::fopen((moved / "store/cask-7.tcache").c_str(), "wb");
    std::fputs("stale", f);
    std::fclose(f);
    // The running cache follows the change by itself: the test calls nothing on it but the wait
    // for the move to end.
    SystemPaths::SetCacheFolder(Filename(moved.Path()));
    cache->WaitForFolderMove();
    struct stat st {};
    EXPECT_NE(::stat(File(7).c_str(), &st), 0);  // gone from the old folder
    EXPECT_EQ(std::string(cache->GetDatabaseFilename(7, false).c_str()), moved / "store/cask-7.tcache");
    cache->GetGroup(7, 3, owner.indexes[7], CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::HIGH, true, false);
    ASSERT_TRUE(Deliveries(1));
    EXPECT_TRUE(owner.deliveries[0].loaded);
    // The old bytes arrive from the new place, so the stale file there was replaced and not
    // opened.
    EXPECT_EQ(owner.deliveries[0].data, Bytes(50, 3));
    // Closed before the folder is set back, which would otherwise start another move out of a
    // folder about to be removed.
    cache.reset();
    SystemPaths::SetCacheFolder(Filename(folder.Path()));
}

TEST_F(CaskDiskCacheTest, AFolderChangeFromAnotherPlaceMovesNothing) {
    Start();
    Write(7, 3, Bytes(50, 3), 103, 1);
    ASSERT_TRUE(Settled(7, 3));
    test::TempFolder elsewhere;
    test::LogCapture log;
    // Calls the handler directly with an old path that is not where this cache lives. It must
    // leave its files alone, since the change concerns some other folder.
    cache->OnCacheFolderChanged(Filename(elsewhere.Path()), Filename(elsewhere / "new"));
    cache->WaitForFolderMove();
    EXPECT_TRUE(log.Contains("Can't move databases as the oldPath does not match our cache location"));
    EXPECT_EQ(std::string(cache->GetDatabaseFilename(7, false).c_str()), folder / "store/cask-7.tcache");
    struct stat st {};
    EXPECT_EQ(::stat(File(7).c_str(), &st), 0);
}

TEST_F(CaskDiskCacheTest, ANewFileIsScannedOnceAndReportsTheIndexGroupsMissing) {
    Start();
    cache->GetGroup(7, 0, owner.indexes[7], CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::HIGH, true, false);
    ASSERT_TRUE(Deliveries(1));  // opens the new file
    // The test never asks for a whole-archive load. Opening a newly made file starts this scan on
    // its own.
    ASSERT_TRUE(test::WaitFor([&] { return cache->GetStateFulllArchiveLoad(7) == CaskDiskCache::DELIVERED; }));
    EXPECT_EQ(cache->GetMissingGroupCount(7), 300u);
    cache->Service();
    // The one delivery is the failed read of group 0 from above.
    EXPECT_EQ(owner.deliveries.size(), 1u);  // the scan delivers no data
}

TEST_F(CaskDiskCacheTest, AWholeArchiveLoadDeliversEveryValidRow) {
    Start();
    Write(7, 0, Bytes(5, 1), 100, 1);
    Write(7, 1, Bytes(6, 2), 101, 1);
    Write(7, 2, Bytes(7, 3), 555, 1);  // not what the index says
    ASSERT_TRUE(Settled(7, 0) && Settled(7, 1) && Settled(7, 2));
    cache.reset();
    Start();
    cache->RequestFullArchive(7);
    ASSERT_TRUE(test::WaitFor([&] { return cache->GetStateFulllArchiveLoad(7) == CaskDiskCache::DELIVERED; }));
    std::map<int32_t, Bytes> got;
    for (const auto& d : owner.deliveries) {
        // Failed answers are left out here, so the comparison below covers the loaded groups and
        // their bytes only.
        if (d.loaded) got[d.group] = d.data;
    }
    EXPECT_EQ(got, (std::map<int32_t, Bytes>{{0, Bytes(5, 1)}, {1, Bytes(6, 2)}}));
    EXPECT_EQ(cache->CheckGroup(7, 1), CaskDiskCacheFileStatus::STATE_PRESENT);
    // The index expects 102 for group 2 but the row was written with 555, so it is neither
    // delivered nor reported as present.
    EXPECT_EQ(cache->CheckGroup(7, 2), CaskDiskCacheFileStatus::STATE_MISSING);
    // Loading an existing file leaves this count at zero, although only groups 0 and 1 have a
    // valid row. After Validate the missing groups are counted, as the validation test shows.
    EXPECT_EQ(cache->GetMissingGroupCount(7), 0u);
}

TEST(CaskDiskCacheQueue, DelayedEndsComeFirstAndIndexReadsLast) {
    using Item = CaskDiskCache::QueueRequestItem;
    Item index, low, highest, end;
    index.m_group = -1;
    index.priority = &Priority::HIGHEST;
    low.m_group = 4;
    low.priority = &Priority::LOW;
    highest.m_group = 9;
    highest.priority = &Priority::HIGHEST;
    end.m_requestType = CaskDiskCache::REQUEST_DELAYED_END;
    end.priority = &Priority::NONE;
    // The end marker carries the priority NONE and still sorts before HIGHEST, so the request type
    // is compared before the priority.
    EXPECT_TRUE(end < highest);
    EXPECT_TRUE(end < index);
    EXPECT_TRUE(highest < low);
    EXPECT_TRUE(low < index);  // even a LOW group read goes before an index read
    EXPECT_FALSE(index < low);
    // An item must not sort before itself, as ordered containers and sorting need a strict order.
    EXPECT_FALSE(highest < highest);
}

TEST(CaskDiskCacheVacuum, OnlyFilesWithFivePercentFreePagesQualifyTheEmptiestFirst) {
    using S = CaskDiskCache::DatabasePageStatus;
    EXPECT_EQ(CaskDiskCache::PickVacuumCandidate({S{3, 4}}), -1);  // 4 of 100 pages
    EXPECT_EQ(CaskDiskCache::PickVacuumCandidate({S{3, 5}}), 3);   // 5 of 100
    // Archive 2 has the most free pages. Archive 4 is under the limit and would not be picked even
    // if it stood alone.
    EXPECT_EQ(CaskDiskCache::PickVacuumCandidate({S{1, 30}, S{2, 60}, S{4, 4}}), 2);
    EXPECT_EQ(CaskDiskCache::PickVacuumCandidate({}), -1);
}

// The program's crash handler: what was logged, then the crash it was given.
struct PrintingCrashHandler final : callstack::CrashHandlerInterface {
    test::LogCapture& log;
    explicit PrintingCrashHandler(test::LogCapture& capture) : log(capture) {}
    void HandleProgramCrash(const callstack::TvkException& e) override {
        // Printed to stderr because a death test matches its pattern against what the child
        // process writes there.
        for (const std::string& line : log.Lines()) std::fprintf(stderr, "log: %s\n", line.c_str());
        std::fprintf(stderr, "program handler: %s\n", e.GetMessage().c_str());
    }
    void HandleProgramCrash(const std::exception&) override {}
};

TEST_F(CaskDiskCacheTest, ACrashOnTheServiceThreadMarksItsArchiveCorruptAndReachesTheProgramsHandler) {
    // This style runs the test binary again for the child instead of just forking, which suits
    // code that starts threads of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler is installed before Start so that it is in place when the service thread faults
    // on the index of archive 7. The pattern fixes the order: the crash report, the archive marked
    // corrupt and deleted, then the program's handler. If nothing crashes within 20 seconds the
    // child exits with 3, which is not the expected abort, and the test fails.
    EXPECT_EXIT(
        {
            test::LogCapture capture;
            PrintingCrashHandler handler(capture);
            callstack::CrashHandler::Set(&handler);
            callstack::CrashHandler::SetTopLevelExceptionHandler();
            owner.crashOnIndexOf = 7;
            Start();
            cache->RequestFullArchive(7);
            std::this_thread::sleep_for(std::chrono::seconds(20));
            _exit(3);
        },
        ::testing::KilledBySignal(SIGABRT),
        "\\[SQLCache-1\\] Crash in CaskDiskCache archive 7:\nSignal Segmentation fault \\(Invalid pointer access\\).*"
        "SQLError in 7: \\[err=11\\].*CaskDiskCache corruption in archive 7\\. Deleting.*"
        "program handler: Signal Segmentation fault");
}

TEST(CaskDiskCacheServiceThread, SmallBlocksOfTheServiceThreadComeFromItsOwnBuckets) {
    struct Case {
        size_t size;
        size_t alignment;
        size_t slot;
    };
    // The slot is the size of the bucket entry that must serve the request: 300 bytes aligned to
    // 16 take an entry of 352, and 4200 aligned to 64 one of 4608.
    const Case cases[] = {{3, 4, 4}, {200, 16, 256}, {300, 16, 352}, {4200, 64, 4608}, {40000, 64, 65536}};
    std::vector<size_t> slots;
    size_t buckets = 0;
    // Set up on a thread of its own so that the test's main thread keeps its allocator as it is.
    std::thread probe([&] {
        CaskDiskCache::SetUpServiceThreadBuckets();
        buckets = BucketManager::GetBucketCount();
        for (const Case& c : cases) {
            void* p = BucketManager::Allocate(c.size, 0, c.alignment);
            // A block that did not come from a bucket is recorded as 0, which matches none of the
            // expected slots.
            slots.push_back(BucketManager::CheckInBucket(p) ? BucketManager::GetAllocationSize(p) : 0);
            BucketManager::DeAllocate(p);
        }
    });
    probe.join();
    EXPECT_EQ(buckets, 19u);
    // An assertion that stops the test, because the loop below indexes cases by the positions in
    // slots.
    ASSERT_EQ(slots.size(), std::size(cases));
    for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i], cases[i].slot) << cases[i].size;
}

// The time the test moves by hand. It is atomic because the cache's service thread may read it
// while the test changes it.
std::atomic<uint64_t> g_nowNs{0};
uint64_t NowNs() { return g_nowNs.load(); }

TEST_F(CaskDiskCacheTest, AFileWithManyFreePagesIsVacuumedAfterFifteenQuietSeconds) {
    g_nowNs = SystemTimer::ConvertMStoNS(1000000);
    SystemTimer::SetTimeSourceForTesting(&NowNs);
    // The frame time is taken anew only here, so each change of the clock is followed by a new
    // frame.
    FrameTime::NewFrame();
    Start();
    for (int32_t g = 0; g < 120; ++g) Write(7, g, Bytes(3000, uint8_t(g)), 100 + g, 1, CaskDiskCacheFormat::SERVER_COMPRESSED);
    ASSERT_TRUE(Settled(7, 119));
    // Deleting 100 of the 120 groups leaves most of the file's pages free, far above the five
    // percent a vacuum asks for.
    for (int32_t g = 0; g < 100; ++g) cache->DeleteGroup(7, g);
    ASSERT_TRUE(Settled(7, 99));
    // A read brings the page figures up to date (it reopens the file).
    cache->GetGroup(7, 110, owner.indexes[7], CaskDiskCacheFormat::SERVER_COMPRESSED, &Priority::HIGH, true, false);
    ASSERT_TRUE(Deliveries(1));
    g_nowNs = g_nowNs.load() + SystemTimer::ConvertMStoNS(5000);
    FrameTime::NewFrame();
    // A real pause, as the clock the cache sees stands still. It gives the service thread the
    // chance to vacuum too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(cache->HasBeenVacuumed(7));  // not 15 s yet
    // 5 + 11 makes 16 seconds since the last request, just past the 15 that are needed.
    g_nowNs = g_nowNs.load() + SystemTimer::ConvertMStoNS(11000);
    FrameTime::NewFrame();
    EXPECT_TRUE(test::WaitFor([&] { return cache->HasBeenVacuumed(7); }));
    // The second figure is the number of free pages, and a vacuum rewrites the file without them.
    EXPECT_EQ(cache->GetPageCounts(7).second, 0);
    cache.reset();
    // Restored after the cache is gone, so its thread never sees the time jump from the test's
    // clock to the real one.
    SystemTimer::SetTimeSourceForTesting(nullptr);
    FrameTime::NewFrame();
}

}  // namespace
}  // namespace tvk
