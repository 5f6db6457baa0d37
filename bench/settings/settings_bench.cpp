// Settings store speed: writes carried all the way into the database, against
// the same writes made straight through SQLite with the same pragmas and one
// statement prepared once; and the time from making a store to its first
// value (the load from the database).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "hal/filesystem/file_system.h"
#include "hal/settings/settings.h"
#include "support/baseline.h"
#include "support/run_folder.h"

namespace {

// A home of its own, set before the system paths are first asked; in memory
// where there is a tmpfs, so that the disk's syncs stay out of the figures.
const std::string g_home = [] {
    const std::string top = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tvk::bench::TemporaryFilesTop();
    std::string pattern = top + "/tvk_settings_bench_XXXXXX";
    const char* made = mkdtemp(pattern.data());
    std::string home = made != nullptr ? made : top;
    setenv("HOME", home.c_str(), 1);
    std::atexit([] { tvk::Filename(g_home.c_str()).Remove(); });
    return home;
}();

// Services until the store's file system has carried out everything queued.
void Drain(tvk::Settings& settings) {
    bool answered = false;
    settings.GetFileSystem()->ReadFile(
        "DrainProbe/*", [&](const tvk::Filename& name, tvk::filesystem::DataArray) { answered = name == "--end--"; },
        [&](const tvk::Filename&, int, const char*) { answered = true; });
    // The answer comes through the callbacks, which run inside Service.
    do {
        tvk::FileSystem::Service();
    } while (!answered);
}

// Drain for a thread whose CPU time counts: it sleeps through most of the
// wait and looks only a few times, so that the looks (each a wake-up, a
// system call or two and a service of every file system) weigh little
// against the writes. The first look comes after most of the last wait.
class PacedDrain {
public:
    void operator()(tvk::Settings& settings) {
        const double start = tvk::bench::NowNs(tvk::bench::RoundClock::Wall);
        bool answered = false;
        settings.GetFileSystem()->ReadFile(
            "DrainProbe/*",
            [&](const tvk::Filename& name, tvk::filesystem::DataArray) { answered = name == "--end--"; },
            [&](const tvk::Filename&, int, const char*) { answered = true; });
        const double firstUs = m_lastWaitUs * 0.9;
        if (firstUs >= 1) usleep(static_cast<useconds_t>(firstUs));
        tvk::FileSystem::Service();
        while (!answered) {
            usleep(POLL_US);
            tvk::FileSystem::Service();
        }
        m_lastWaitUs = (tvk::bench::NowNs(tvk::bench::RoundClock::Wall) - start) * 1e-3;
    }

private:
    static constexpr useconds_t POLL_US = 100;
    double m_lastWaitUs = 0;
};

// The same writes straight into SQLite: a database of the same pragmas, a
// settings table of the same shape and one statement prepared once, each
// write its own transaction as the store's are. Its file lies beside the
// store's, under a name of the same length: every write opens, looks up and
// removes the journal by its full path, which costs by the path's length.
class RawWriter {
public:
    explicit RawWriter(const tvk::Filename& folder) {
        const std::string path = std::string(folder.c_str()) + "/Baseline.tcache";
        sqlite3_open(path.c_str(), &m_db);
        sqlite3_exec(m_db,
                     "PRAGMA temp_store=MEMORY;PRAGMA journal_mode=DELETE;PRAGMA synchronous=NORMAL;"
                     "PRAGMA auto_vacuum=NONE;"
                     "CREATE TABLE IF NOT EXISTS \"Config\"(KEY      STRING PRIMARY KEY UNIQUE,DATA     TEXT);",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO \"Config\"(KEY,DATA) VALUES(?,?);", -1, &m_insert,
                           nullptr);
    }
    ~RawWriter() {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    void Write(const std::string& key, int64_t value) {
        const std::string text = std::to_string(value);
        sqlite3_bind_text(m_insert, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_insert, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(m_insert);
        sqlite3_reset(m_insert);
        sqlite3_clear_bindings(m_insert);
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
};

// Each iteration queues a batch of 64 changes spread over `keys` values and
// waits until the worker has written them all into the database file.
void BM_SettingsWrites(benchmark::State& state) {
    constexpr int BATCH = 64;
    const int keys = static_cast<int>(state.range(0));
    tvk::Settings settings("Bench", "writes", "", tvk::Settings::USER, "Config", false);
    settings.WaitForSettingsToBeReady();
    int64_t value = 0;
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i) {
            const std::string key = "key" + std::to_string(value % keys);
            settings.SetInteger64Impl(key.c_str(), ++value);
        }
        Drain(settings);
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_SettingsWrites)->Arg(1)->Arg(64)->UseRealTime();

// The CPU side of the same batches (the calling thread's and the store's
// worker's, by the process's CPU time) against the raw writes.
void BM_SettingsWritesAgainstRawSQLite(benchmark::State& state) {
    constexpr int BATCH = 64;
    const int keys = static_cast<int>(state.range(0));
    tvk::Settings settings("Bench", "writes-raw", "", tvk::Settings::USER, "Config", false);
    settings.WaitForSettingsToBeReady();
    Drain(settings);
    RawWriter raw(settings.GetFileSystem()->GetRootFolder());
    PacedDrain drain;
    int64_t value = 0;
    int64_t rawValue = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int i = 0; i < BATCH; ++i) {
                const std::string key = "key" + std::to_string(value % keys);
                settings.SetInteger64Impl(key.c_str(), ++value);
            }
            drain(settings);
        },
        [&] {
            for (int i = 0; i < BATCH; ++i) {
                ++rawValue;
                raw.Write("key" + std::to_string(rawValue % keys), rawValue);
            }
        },
        tvk::bench::RoundClock::ProcessCpu);
    state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_SettingsWritesAgainstRawSQLite)->Arg(1)->Arg(64)->UseManualTime();

// Making a store of a group of `rows` values and reading its first value.
// Cold: the database is opened for the store; warm: another store of the
// scope keeps it open.
void BM_FirstRead(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const bool warm = state.range(1) != 0;
    {
        tvk::Settings fill("Bench", "first-read", "", tvk::Settings::USER, "Config", false);
        for (int i = 0; i < rows; ++i) fill.SetValue(("key" + std::to_string(i)).c_str(), i);
        Drain(fill);
    }
    tvk::Settings* keeper =
        warm ? new tvk::Settings("Bench", "first-read", "", tvk::Settings::USER, "Other", false) : nullptr;
    for (auto _ : state) {
        auto* settings = new tvk::Settings("Bench", "first-read", "", tvk::Settings::USER, "Config", false);
        // Waited for as its first read waits, without that read's line about
        // the wait: a client makes each of its stores once and says its wait
        // once, while this benchmark makes one store an iteration.
        settings->WaitUntilRead();
        if (!settings->IsRead()) {
            state.SkipWithError("the store's group did not arrive");
            delete settings;
            break;
        }
        int value = -1;
        settings->GetValue(value, "key0");
        benchmark::DoNotOptimize(value);
        state.PauseTiming();
        delete settings;  // a cold store's file system stops its worker here
        state.ResumeTiming();
    }
    if (keeper != nullptr) {
        keeper->WaitForSettingsToBeReady();
        delete keeper;
    }
}
BENCHMARK(BM_FirstRead)->Args({16, 0})->Args({16, 1})->Args({512, 1})->Iterations(200)->UseRealTime();

}  // namespace
