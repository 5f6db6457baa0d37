// The newer store's disk cache writing groups, against the same rows written
// straight into a file of the same schema with the journal and syncing off
// (the cache's earlier settings, under which a kill could damage the file),
// one transaction a round as the cache batches them. A round is 200 groups
// of 1 to 32 KiB over 256 keys, stored as received (no packing by the cache,
// so both sides write the same bytes); the cache's round ends when every group of
// it reads as present, which it does only once its batch has committed.
// "speed_ratio" is the cache's rate over the earlier settings' rate, both by
// the wall clock in the same run.
//
// BM_DiskCacheDurableWritesAgainstRawSQLite/<journal> sets the goal against
// what SQLite itself does with the same durability: the same rounds written
// by the cache and straight into a file under the same journal mode,
// synchronous level, page size, log limit and page cache, one transaction a
// round. With a write-ahead log the raw file's log is copied back by a
// checkpoint thread of its own (CaskWalCheckpointer, as the cache's is), so
// both sides do the same durable work in the same places.
// The argument picks the journal: 0, 1, 2 a write-ahead log with pages of 4,
// 16 and 64 KiB; 3, 4 the rollback journal with pages of 4 and 64 KiB.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cask/store/cask_disk_cache.h"
#include "hal/filesystem/sql_init.h"
#include "hal/paths/system_paths.h"
#include "hal/settings/system_settings.h"
#include "support/baseline.h"
#include "support/run_folder.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;

constexpr uint32_t ARCHIVE = 7;
constexpr int ROUND = 200;
constexpr int KEYS = 256;

std::string Folder() {
    static bench::RunFolder folder("tvk_disk_cache_bench");
    // Files under the top folder itself would be left: the benchmarks' own
    // files fail to open instead.
    return folder.Path().empty() ? "/nonexistent/tvk_disk_cache_bench" : folder.Path();
}

size_t SizeOf(size_t n) { return 1024 + (n * 7919u) % (31 * 1024); }

const std::vector<uint8_t>& Content() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(32 * 1024);
        for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 31 + i / 257);
        return b;
    }();
    return bytes;
}

class NoIndexOwner final : public CaskDiskCacheOwner {
public:
    const CaskIndex* GetDiskCacheIndex(uint32_t) override { return nullptr; }
    bool IsLocalMode() const override { return false; }
    void OnGroupLoaded(int32_t, int32_t, Packet&&, uint32_t, uint32_t, const Priority*, bool, bool, bool) override {}
    void OnGroupLoadFailed(int32_t, int32_t, const Priority*, bool) override {}
};

// The rows written straight into a file of the cache's schema under the
// given settings, one transaction a round. With a write-ahead log the log is
// copied back by a checkpoint thread of its own, as the cache's is.
class DirectFile {
public:
    DirectFile(const std::string& path, const std::string& settings, bool writeAheadLog, uint32_t pageSize) {
        SQLInit::Initialise();
        for (const char* suffix : {"", "-wal", "-journal", "-shm"}) std::remove((path + suffix).c_str());
        Check(sqlite3_open(path.c_str(), &m_db));
        Check(sqlite3_exec(m_db, settings.c_str(), nullptr, nullptr, nullptr));
        Check(sqlite3_exec(m_db, CaskDiskCache::SCHEMA, nullptr, nullptr, nullptr));
        Check(sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO cache(KEY,DATA,VERSION,CRC) VALUES(?,?,?,?);", -1,
                                 &m_insert, nullptr));
        if (writeAheadLog && m_checkpointer.Start()) m_checkpointer.Attach(m_target, m_db, path, int(pageSize));
    }
    ~DirectFile() {
        m_checkpointer.Detach(m_target);
        m_checkpointer.Stop();
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    // Empty while every write has worked, else the first failure.
    const std::string& Round() {
        Check(sqlite3_exec(m_db, "BEGIN;", nullptr, nullptr, nullptr));
        for (int i = 0; i < ROUND; ++i, ++m_next) {
            sqlite3_bind_int(m_insert, 1, int(m_next % KEYS));
            sqlite3_bind_blob(m_insert, 2, Content().data(), int(SizeOf(m_next)), SQLITE_STATIC);
            sqlite3_bind_int(m_insert, 3, int(m_next));
            sqlite3_bind_int(m_insert, 4, int(m_next));
            const int rc = sqlite3_step(m_insert);
            sqlite3_reset(m_insert);
            Check(rc == SQLITE_DONE ? SQLITE_OK : rc);
        }
        Check(sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr));
        return m_failure;
    }
    const std::string& Failure() const { return m_failure; }

private:
    void Check(int rc) {
        if (rc == SQLITE_OK || !m_failure.empty()) return;
        m_failure = std::string("the direct file: ") + (m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    }

    std::string m_failure;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    size_t m_next = 0;
    CaskWalCheckpointer m_checkpointer;
    CaskWalCheckpointer::Target m_target;
};

// The earlier settings: the same table, the journal and syncing off.
DirectFile EarlierFile() {
    return DirectFile(Folder() + "/earlier.tcache",
                      "PRAGMA temp_store=MEMORY;PRAGMA journal_mode=OFF;PRAGMA synchronous=OFF;", false, 4096);
}

struct JournalCase {
    const char* name;
    CaskDiskCache::Journal journal;
};
const JournalCase kJournals[] = {
    {"wal-4k", {true, 4096}},      {"wal-16k", {true, 16384}},       {"wal-64k", {true, 65536}},
    {"rollback-4k", {false, 4096}}, {"rollback-64k", {false, 65536}},
};

// Raw SQLite under the cache's durable settings for one journal.
std::string DurableSettings(const CaskDiskCache::Journal& journal) {
    return "PRAGMA page_size=" + std::to_string(journal.pageSize) + ";PRAGMA temp_store=MEMORY;PRAGMA journal_mode=" +
           (journal.writeAheadLog ? "WAL" : "PERSIST") +
           ";PRAGMA synchronous=NORMAL;PRAGMA journal_size_limit=16777216;PRAGMA cache_size=-8192;";
}

// Services the cache until every group handed over as [first, end) reads as
// present: empty then, else what failed. A group reads as busy from its
// hand-over until its batch has committed, and as missing again when the
// cache gave the batch up (a write that failed: a full disk).
std::string ServeUntilWritten(CaskDiskCache& cache, size_t first, size_t end) {
    for (size_t n = first; n < end;) {
        const CaskDiskCacheFileStatus status = cache.CheckGroup(ARCHIVE, int32_t(n % KEYS));
        if (status == CaskDiskCacheFileStatus::STATE_PRESENT) {
            ++n;
            continue;
        }
        if (status == CaskDiskCacheFileStatus::STATE_MISSING) {
            return "the cache did not write group " + std::to_string(n % KEYS) + " (see its log)";
        }
        cache.Service();
        usleep(50);
    }
    return {};
}

// One round of the cache: 200 groups handed over, then polled until every
// one reads as present.
class CacheRounds {
public:
    explicit CacheRounds(const std::string& folder) {
        SystemPaths::SetCacheFolder(Filename(folder.c_str()));
        auto* archive = new CaskArchiveSettings(ARCHIVE, &Priority::LOW, 0, false, &EncodeType::NONE, false,
                                                CaskDiskCacheFormat::SERVER_COMPRESSED, "");
        archive->SetGroupIDLimit(KEYS);
        m_set.Add(*archive);
        m_cache = std::make_unique<CaskDiskCache>(m_owner, "bench", &m_settings, m_set);
    }
    std::string Round() {
        const size_t first = m_next;
        for (int i = 0; i < ROUND; ++i, ++m_next) {
            const size_t size = SizeOf(m_next);
            m_cache->ProvideGroup(ARCHIVE, int32_t(m_next % KEYS), make_shared<Packet>(Content().data(), size),
                                  uint32_t(m_next), uint32_t(m_next), CaskDiskCacheFormat::SERVER_COMPRESSED);
        }
        return ServeUntilWritten(*m_cache, first, m_next);
    }

private:
    CaskArchiveSetSettings m_set;
    SystemSettings m_settings;
    NoIndexOwner m_owner;
    std::unique_ptr<CaskDiskCache> m_cache;
    size_t m_next = 0;
};

void BM_DiskCacheDurableWritesAgainstRawSQLite(benchmark::State& state) {
    const JournalCase& c = kJournals[size_t(state.range(0))];
    state.SetLabel(c.name);
    const CaskDiskCache::Journal before = CaskDiskCache::GetJournal();
    CaskDiskCache::SetJournal(c.journal);
    const std::string folder = Folder() + "/" + c.name;
    mkdir(folder.c_str(), 0755);
    {
        CacheRounds cache(folder);
        DirectFile raw(folder + "/raw.tcache", DurableSettings(c.journal), c.journal.writeAheadLog,
                       c.journal.pageSize);
        if (tvk::bench::SkipRunIf(state, raw.Failure())) {
            CaskDiskCache::SetJournal(before);
            return;
        }
        tvk::bench::CompareWithBaseline(
            state, [&] { tvk::bench::SkipRoundsIf(state, cache.Round()); },
            [&] { tvk::bench::SkipRoundsIf(state, raw.Round()); }, tvk::bench::RoundClock::Wall);
    }
    CaskDiskCache::SetJournal(before);
    state.SetItemsProcessed(state.iterations() * ROUND);
}
BENCHMARK(BM_DiskCacheDurableWritesAgainstRawSQLite)
    ->DenseRange(0, 4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DiskCacheWritesAgainstEarlierSettings(benchmark::State& state) {
    SystemPaths::SetCacheFolder(Filename(Folder().c_str()));
    CaskArchiveSetSettings set;
    auto* archive = new CaskArchiveSettings(ARCHIVE, &Priority::LOW, 0, false, &EncodeType::NONE, false,
                                            CaskDiskCacheFormat::SERVER_COMPRESSED, "");
    archive->SetGroupIDLimit(KEYS);
    set.Add(*archive);
    SystemSettings settings;
    NoIndexOwner owner;
    CaskDiskCache cache(owner, "bench", &settings, set);
    DirectFile earlier = EarlierFile();
    if (tvk::bench::SkipRunIf(state, earlier.Failure())) return;
    size_t next = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            const size_t first = next;
            for (int i = 0; i < ROUND; ++i, ++next) {
                const size_t size = SizeOf(next);
                cache.ProvideGroup(ARCHIVE, int32_t(next % KEYS), make_shared<Packet>(Content().data(), size),
                                   uint32_t(next), uint32_t(next), CaskDiskCacheFormat::SERVER_COMPRESSED);
            }
            // Every key of the round reads as present once its batch is in.
            tvk::bench::SkipRoundsIf(state, ServeUntilWritten(cache, first, next));
        },
        [&] { tvk::bench::SkipRoundsIf(state, earlier.Round()); }, tvk::bench::RoundClock::Wall);
    state.SetItemsProcessed(state.iterations() * ROUND);
}
BENCHMARK(BM_DiskCacheWritesAgainstEarlierSettings)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
