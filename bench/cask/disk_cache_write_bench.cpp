// The newer store's disk cache writing groups, against the same rows written
// straight into a file of the same schema with the journal and syncing off
// (the cache's earlier settings, under which a kill could damage the file),
// one transaction a round as the cache batches them. A round is 200 groups
// of 1 to 32 KiB over 256 keys, stored as received (no packing by the cache,
// so both sides write the same bytes); the cache's round ends when every group of
// it reads as present, which it does only once its batch has committed.
// "speed_ratio" is the cache's rate over the earlier settings' rate, both by
// the wall clock in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cask/store/cask_disk_cache.h"
#include "hal/filesystem/sql_init.h"
#include "hal/paths/system_paths.h"
#include "hal/settings/system_settings.h"
#include "support/baseline.h"

namespace {

using namespace tvk;

constexpr uint32_t ARCHIVE = 7;
constexpr int ROUND = 200;
constexpr int KEYS = 256;

std::string Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/tvk_disk_cache_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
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

// The earlier settings: the same table, the journal and syncing off.
class EarlierFile {
public:
    EarlierFile() {
        SQLInit::Initialise();
        const std::string path = Folder() + "/earlier.tcache";
        std::remove(path.c_str());
        sqlite3_open(path.c_str(), &m_db);
        sqlite3_exec(m_db, "PRAGMA temp_store=MEMORY;PRAGMA journal_mode=OFF;PRAGMA synchronous=OFF;", nullptr,
                     nullptr, nullptr);
        sqlite3_exec(m_db, CaskDiskCache::SCHEMA, nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO cache(KEY,DATA,VERSION,CRC) VALUES(?,?,?,?);", -1, &m_insert,
                           nullptr);
    }
    ~EarlierFile() {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    void Round() {
        sqlite3_exec(m_db, "BEGIN;", nullptr, nullptr, nullptr);
        for (int i = 0; i < ROUND; ++i, ++m_next) {
            sqlite3_bind_int(m_insert, 1, int(m_next % KEYS));
            sqlite3_bind_blob(m_insert, 2, Content().data(), int(SizeOf(m_next)), SQLITE_STATIC);
            sqlite3_bind_int(m_insert, 3, int(m_next));
            sqlite3_bind_int(m_insert, 4, int(m_next));
            sqlite3_step(m_insert);
            sqlite3_reset(m_insert);
        }
        sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    size_t m_next = 0;
};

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
    EarlierFile earlier;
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
            for (size_t n = first; n < next;) {
                if (cache.CheckGroup(ARCHIVE, int32_t(n % KEYS)) == CaskDiskCacheFileStatus::STATE_PRESENT) {
                    ++n;
                    continue;
                }
                cache.Service();
                usleep(50);
            }
        },
        [&] { earlier.Round(); }, tvk::bench::RoundClock::Wall);
    state.SetItemsProcessed(state.iterations() * ROUND);
}
BENCHMARK(BM_DiskCacheWritesAgainstEarlierSettings)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
