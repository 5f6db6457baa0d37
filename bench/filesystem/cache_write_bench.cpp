// Cache writes per second under the blob-style file system's database
// settings: the earlier ones (no journal, no syncing; a kill could damage the
// file) against a write-ahead log synced at checkpoints, one commit a write.
// BM_CacheWrites and BM_CacheWriteRatio write the same groups straight into
// the same table with one statement a write; BM_CacheWriteRatio runs both in
// turns and reports logged / earlier as "current_vs_earlier". The file system
// itself now keeps the log unsynced and batches its commits.
// BM_BlobCacheAgainstEarlierSettings measures the file system itself (its
// worker batching queued writes into one commit, each answered once
// committed) against the earlier settings' statement-a-write, by the wall
// clock: "speed_ratio" is the file system's write rate over the earlier one.
// BM_BlobFileSystemDurableWritesAgainstRawSQLite is the fair pair: the same
// rounds against raw SQLite under the file system's own journal and sync.
//
// The files go to a folder made under $TMPDIR (else /tmp), removed whole at
// the program's end. A write that fails there (a full disk) ends the
// benchmark with an error.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hal/filesystem/file_system.h"
#include "hal/filesystem/file_system_sqlite.h"
#include "hal/filesystem/sql_init.h"
#include "hal/paths/system_paths.h"
#include "support/baseline.h"
#include "support/run_folder.h"
#include "support/skip_run.h"

namespace {

constexpr const char* EARLIER = "PRAGMA journal_mode=OFF;PRAGMA synchronous=OFF;";
// A write-ahead log synced at every checkpoint, as the newer store's disk cache keeps it.
constexpr const char* CURRENT = "PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;";
constexpr int GROUPS = 256;  // keys written round and round

tvk::bench::RunFolder& TheRunFolder() {
    static tvk::bench::RunFolder folder("tvk_cache_bench");
    return folder;
}

// The benchmarks' folder, empty when none could be made.
const std::string& Folder() { return TheRunFolder().Path(); }

std::string NoFolder() { return "no folder could be made under " + TheRunFolder().Top(); }

std::string TempFile(const char* name) {
    return Folder() + "/" + name;
}

const std::vector<unsigned char>& Content() {
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b(32 * 1024);
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 31 + i / 257);
        return b;
    }();
    return bytes;
}

class CacheDatabase {
public:
    CacheDatabase(const char* name, const char* pragmas) : m_path(TempFile(name)) {
        if (Folder().empty()) {
            m_failure = NoFolder();
            return;
        }
        tvk::SQLInit::Initialise();
        std::remove(m_path.c_str());
        Check(sqlite3_open(m_path.c_str(), &m_db));
        Check(sqlite3_exec(m_db, "PRAGMA temp_store=MEMORY;PRAGMA auto_vacuum=NONE;", nullptr, nullptr, nullptr));
        Check(sqlite3_exec(m_db, pragmas, nullptr, nullptr, nullptr));
        Check(sqlite3_exec(m_db, "CREATE TABLE IF NOT EXISTS cache(KEY      STRING PRIMARY KEY UNIQUE,DATA     BLOB);",
                           nullptr, nullptr, nullptr));
        Check(sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO cache(KEY,DATA) VALUES(?,?)", -1, &m_insert, nullptr));
        for (int i = 0; i < GROUPS; ++i) m_keys.push_back("group/" + std::to_string(i));
    }
    ~CacheDatabase() {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((m_path + suffix).c_str());
    }
    CacheDatabase(const CacheDatabase&) = delete;
    CacheDatabase& operator=(const CacheDatabase&) = delete;

    // One group of a size between 1 and 32 KiB.
    void Write(const std::vector<unsigned char>& bytes) { WriteBytes(bytes.data(), NextSize()); }
    size_t NextSize() const { return 1024 + (m_next * 7919u) % (31 * 1024); }
    void Begin() { Check(sqlite3_exec(m_db, "BEGIN;", nullptr, nullptr, nullptr)); }
    void Commit() { Check(sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr)); }
    // The first failure of the file, empty while every call has worked.
    const std::string& Failure() const { return m_failure; }
    // `count` groups as a caller of a file system must write them, each
    // copied into a buffer of its own first.
    void WriteCopies(int count) {
        for (int i = 0; i < count; ++i) {
            const size_t size = NextSize();
            tvk::filesystem::DataArray data(size);
            std::memcpy(data.data(), Content().data(), size);
            WriteBytes(data.data(), data.size());
        }
    }
    void WriteBytes(const void* bytes, size_t size) {
        sqlite3_bind_text(m_insert, 1, m_keys[m_next % GROUPS].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_blob(m_insert, 2, bytes, static_cast<int>(size), SQLITE_STATIC);
        const int rc = sqlite3_step(m_insert);
        sqlite3_reset(m_insert);
        Check(rc == SQLITE_DONE ? SQLITE_OK : rc);
        ++m_next;
    }

private:
    void Check(int rc) {
        if (rc == SQLITE_OK || !m_failure.empty()) return;
        m_failure = m_path + ": " + (m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    }

    std::string m_path;
    std::string m_failure;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    std::vector<std::string> m_keys;
    size_t m_next = 0;
};

void BM_CacheWrites(benchmark::State& state) {
    const bool current = state.range(0) != 0;
    CacheDatabase db(current ? "current.tcache" : "earlier.tcache", current ? CURRENT : EARLIER);
    if (tvk::bench::SkipRunIf(state, db.Failure())) return;
    for (auto _ : state) {
        db.Write(Content());
        if (!db.Failure().empty()) {
            state.SkipWithError(db.Failure().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(current ? "current: WAL, synchronous NORMAL" : "earlier: no journal, synchronous OFF");
}
BENCHMARK(BM_CacheWrites)->Arg(0)->Arg(1)->UseRealTime();

// Both settings in turns of 200 writes, so that both see the same machine.
void BM_CacheWriteRatio(benchmark::State& state) {
    CacheDatabase earlier("ratio-earlier.tcache", EARLIER);
    CacheDatabase current("ratio-current.tcache", CURRENT);
    if (tvk::bench::SkipRunIf(state, earlier.Failure()) || tvk::bench::SkipRunIf(state, current.Failure())) return;
    using Clock = std::chrono::steady_clock;
    Clock::duration earlierTime{};
    Clock::duration currentTime{};
    for (auto _ : state) {
        for (CacheDatabase* db : {&earlier, &current}) {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < 200; ++i) db->Write(Content());
            (db == &earlier ? earlierTime : currentTime) += Clock::now() - start;
        }
        const std::string& failure = !earlier.Failure().empty() ? earlier.Failure() : current.Failure();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    const double earlierRate = 200.0 * state.iterations() / std::chrono::duration<double>(earlierTime).count();
    const double currentRate = 200.0 * state.iterations() / std::chrono::duration<double>(currentTime).count();
    state.counters["earlier_writes_per_s"] = earlierRate;
    state.counters["current_writes_per_s"] = currentRate;
    state.counters["current_vs_earlier"] = currentRate / earlierRate;
}
BENCHMARK(BM_CacheWriteRatio)->UseRealTime()->Unit(benchmark::kMillisecond);

// A blob file system of its own in a fresh cache folder, written in rounds:
// a round queues `count` groups of 1 to 32 KiB, each copied into a buffer of
// its own, then serves until every write has been answered, as written or as
// failed. A service call answers a bounded number; it sleeps only when a
// call brought nothing.
class BlobRounds {
public:
    explicit BlobRounds(const char* name) {
        if (Folder().empty()) return;
        tvk::SystemPaths::SetCacheFolder(tvk::Filename(Folder().c_str()));
        m_fs = tvk::FileSystem::NewFileSystem(name, tvk::FileSystem::CACHE_FOLDER, "blob", false);
        for (int i = 0; i < GROUPS; ++i) m_keys.push_back("group/" + std::to_string(i));
    }
    // Empty when every write of the round was written, else what failed.
    std::string Round(int count) {
        if (!m_fs) return NoFolder();
        int answered = 0;
        std::string failure;
        for (int i = 0; i < count; ++i, ++m_next) {
            const size_t size = 1024 + (m_next * 7919u) % (31 * 1024);
            tvk::filesystem::DataArray data(size);
            std::memcpy(data.data(), Content().data(), size);
            m_fs->WriteFile(
                m_keys[m_next % GROUPS], std::move(data), false, [&answered](const tvk::Filename&) { ++answered; },
                [&answered, &failure](const tvk::Filename& name, int, const char* text) {
                    ++answered;
                    if (failure.empty()) failure = std::string("writing ") + name.c_str() + ": " + text;
                });
        }
        while (answered < count) {
            const int before = answered;
            tvk::FileSystem::Service();
            if (answered == before) usleep(50);
        }
        return failure;
    }

private:
    tvk::shared_ptr<tvk::FileSystem> m_fs;
    std::vector<std::string> m_keys;
    size_t m_next = 0;
};

// Rounds of 200 writes: queued through the blob-style file system, the
// round ending when the last write has been answered, against the same
// writes under the earlier settings. Both sides first copy each group into a
// buffer of its own, as a caller of the file system must, so that the ratio
// compares the stores, not the copy.
void BM_BlobCacheAgainstEarlierSettings(benchmark::State& state) {
    constexpr int ROUND = 200;
    BlobRounds blob("BlobBench");
    CacheDatabase earlier("blob-earlier.tcache", EARLIER);
    if (tvk::bench::SkipRunIf(state, earlier.Failure())) return;
    tvk::bench::CompareWithBaseline(
        state, [&] { tvk::bench::SkipRoundsIf(state, blob.Round(ROUND)); },
        [&] {
            earlier.WriteCopies(ROUND);
            tvk::bench::SkipRoundsIf(state, earlier.Failure());
        },
        tvk::bench::RoundClock::Wall);
    state.SetItemsProcessed(state.iterations() * ROUND);
}
BENCHMARK(BM_BlobCacheAgainstEarlierSettings)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same rounds against what SQLite itself does with the file system's
// durability: the groups written straight into a file of the same table
// under the same journal, synchronous level and page size, one transaction a
// round (the file system commits a batch of up to 256), with SQLite's own
// checkpoints on the writing thread on both sides. Both sides copy each group
// into a buffer of its own first.
void BM_BlobFileSystemDurableWritesAgainstRawSQLite(benchmark::State& state) {
    constexpr int ROUND = 200;
    BlobRounds blob("BlobDurableBench");
    CacheDatabase raw("blob-raw.tcache", tvk::FileSystem_SQLite::BLOB_PROPERTIES);
    if (tvk::bench::SkipRunIf(state, raw.Failure())) return;
    tvk::bench::CompareWithBaseline(
        state, [&] { tvk::bench::SkipRoundsIf(state, blob.Round(ROUND)); },
        [&] {
            raw.Begin();
            raw.WriteCopies(ROUND);
            raw.Commit();
            tvk::bench::SkipRoundsIf(state, raw.Failure());
        },
        tvk::bench::RoundClock::Wall);
    state.SetItemsProcessed(state.iterations() * ROUND);
    state.SetLabel("write-ahead log, synchronous=NORMAL");
}
BENCHMARK(BM_BlobFileSystemDurableWritesAgainstRawSQLite)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
