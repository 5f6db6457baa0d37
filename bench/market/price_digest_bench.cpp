// Importing a market price digest with a line for every valid item id (read
// from a file, each line checked, stored in one transaction) against a bare
// prepared INSERT loop of the same rows in one transaction, in the same
// rounds. Both write real SQLite files in a temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "hal/filesystem/sql_init.h"
#include "quellclient/market/stock_price_cache.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "support/baseline.h"
#include "support/run_folder.h"
#include "support/skip_run.h"

namespace {

using tvk::quellmark::StockPriceCache;
using tvk::quellmark::VovoVodur3Cache;

constexpr int32_t kItems = 65534;

void BM_ImportDigestAgainstPreparedInserts(benchmark::State& state) {
    // Removed whole, with the cache's files in it, when the run ends.
    const tvk::bench::RunFolder run("price_digest_bench");
    if (run.Path().empty()) {
        tvk::bench::SkipRun(state, ("no temporary folder under " + run.Top()).c_str());
        return;
    }
    const std::string& folder = run.Path();
    VovoVodur3Cache::m_homeDirectory = tvk::Filename(std::string(folder) + "/");
    VovoVodur3Cache::GetRootStorage().CreateDirectories();
    const std::string digestPath = std::string(folder) + "/digest.csv";
    std::vector<std::pair<int32_t, int64_t>> rows;
    {
        std::ofstream out(digestPath, std::ios::binary);
        out << "id,price\n";
        for (int32_t id = 1; id <= kItems; ++id) {
            rows.push_back({id, int64_t(id) * 37 + 1});
            out << id << ',' << rows.back().second << '\n';
        }
    }
    tvk::SQLInit::Initialise();
    StockPriceCache cache;
    sqlite3* db = nullptr;
    sqlite3_open((std::string(folder) + "/baseline.sql").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS curPrice (KEY INTEGER PRIMARY KEY, PRICE INTEGER)", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO curPrice (KEY, PRICE) VALUES (?, ?)", -1, &insert, nullptr);
    tvk::bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(cache.Load(tvk::Filename(digestPath.c_str()))); },
        [&] {
            sqlite3_exec(db, "BEGIN TRANSACTION", nullptr, nullptr, nullptr);
            for (const auto& [id, price] : rows) {
                sqlite3_bind_int64(insert, 1, id);
                sqlite3_bind_int64(insert, 2, price);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_exec(db, "END TRANSACTION", nullptr, nullptr, nullptr);
        },
        tvk::bench::RoundClock::Wall);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    cache.Destroy();
    state.counters["items"] = kItems;
}
BENCHMARK(BM_ImportDigestAgainstPreparedInserts)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
