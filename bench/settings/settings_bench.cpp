// Settings store speed: writes carried all the way into the database, and the
// time from making a store to its first value (the load from the database).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "hal/filesystem/file_system.h"
#include "hal/settings/settings.h"

namespace {

// A home of its own, set before the system paths are first asked.
const std::string g_home = [] {
    char pattern[] = "/tmp/tvk_settings_bench_XXXXXX";
    const char* made = mkdtemp(pattern);
    std::string home = made != nullptr ? made : "/tmp";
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
    while (!answered) tvk::FileSystem::Service();
}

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
