// Start-up to the first frame: the client program started with a frame
// limit of one, against the bare SDL OpenGL window program, in turn in the
// same rounds. A round ends when the program prints "Stopping after 1
// frames" (each right after its first frame is swapped), so neither program's
// shutdown counts; the program is then waited for. speed_ratio is the bare
// window's time over the client's (the goal: at least 1 / 1.3). Needs a
// display (xvfb-run).
//
// BM_StartupPhases: where the client's start-up goes, from the times its
// output lines arrive (the log flushes every line) in the same rounds as a
// bare window's run: to its first output (the program and its libraries
// loaded and relocated, static initialisation, main up to its first line),
// to its first log line, to the window and its OpenGL context (the line
// the immediate context logs as it is made), to the device set up and its
// capabilities probed (the memory profiles chosen from them), and to the
// first frame ("Stopping after 1 frames"); then what the client does after
// its first frame, which the run to the first frame does not wait for: the
// render core's programs and atlas begun ("CreateRenderingResources
// called"), the pool's secondary contexts begun ("Initialising secondary
// render contexts"), the version-7 engine core begun and made with its
// scene (the render core's Init) and all done (the renderer's closing count, the first
// line of the shutdown). Counters in ms, each from the process's start; loader_ms is the dynamic linker's own time at
// the start (its statistics in a run of their own: cycles at the processor's
// clock, measured against the monotonic clock).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/baseline.h"
#include "support/run_folder.h"
#include "support/skip_run.h"

extern char** environ;

namespace {

// The first arrival of each marker in the output, in ns from the start.
using MarkerTimes = std::map<std::string, double>;

// Starts the program (with `env` added to its environment), reads its
// output until it ends, noting when each marker first arrived and when any
// output first did (under ""), and waits for it; the whole output is kept
// in `output` when asked.
void RunNotingMarkers(const std::vector<std::string>& args, const std::vector<std::string>& markers, double startNs,
                      MarkerTimes& times, const std::vector<std::string>& env = {}, std::string* kept = nullptr);

// Starts the program, reads its output until the marker line, and waits for
// it to end; false when the marker never came.
bool RunToFirstFrame(const std::vector<std::string>& args, double* markerNs, double startNs) {
    MarkerTimes times;
    RunNotingMarkers(args, {"Stopping after 1 frames"}, startNs, times);
    const auto found = times.find("Stopping after 1 frames");
    if (found == times.end()) return false;
    *markerNs = found->second;
    return true;
}

void RunNotingMarkers(const std::vector<std::string>& args, const std::vector<std::string>& markers, double startNs,
                      MarkerTimes& times, const std::vector<std::string>& env, std::string* kept) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return;
    }
    std::string output;
    // Markers are looked for from a little before the new bytes, so that
    // one split between two reads is still found.
    size_t searchedTo = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        const double at = tvk::bench::NowNs(tvk::bench::RoundClock::Wall) - startNs;
        if (output.empty()) times.emplace("", at);
        output.append(buffer, size_t(n));
        const size_t from = searchedTo > 256 ? searchedTo - 256 : 0;
        for (const std::string& marker : markers)
            if (times.count(marker) == 0 && output.find(marker, from) != std::string::npos) times.emplace(marker, at);
        searchedTo = output.size();
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (kept != nullptr) *kept = std::move(output);
}

// The client's settings and log go to a home of the probe's own, removed
// after the rounds.
struct ProbeHome {
    ProbeHome() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ok = mkdtemp(path.data()) != nullptr;
        if (ok) setenv("HOME", path.c_str(), 1);
    }
    ~ProbeHome() {
        if (!ok) return;
        const std::string remove = std::string("rm -rf ") + path;
        if (system(remove.c_str()) != 0) fprintf(stderr, "%s was not removed\n", path.c_str());
    }
    // False, with the benchmark skipped, without one.
    bool Usable(benchmark::State& state) const {
        if (!ok) tvk::bench::SkipRun(state, "no home folder");
        return ok;
    }
    std::string path = tvk::bench::TemporaryFilesTop() + "/tvk_bench_startup_XXXXXX";
    bool ok = false;
};

// The client to its first frame.
const std::vector<std::string>& ClientArgs() {
    static const std::vector<std::string> args = {QUELLCLIENT_PATH, "-maxframes", "1", "-server", "localhost"};
    return args;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    ProbeHome home;
    if (!home.Usable(state)) return;
    const std::vector<std::string>& client = ClientArgs();
    const std::vector<std::string> bare = {BARE_WINDOW_PATH};
    using tvk::bench::NowNs;
    using tvk::bench::RoundClock;
    double clientNs = 0, bareNs = 0;
    bool ok = true;
    // Each round starts both programs in turn and times each up to its
    // marker line, not to its exit.
    for (auto _ : state) {
        double clientAt = 0, bareAt = 0;
        ok = RunToFirstFrame(client, &clientAt, NowNs(RoundClock::Wall)) && ok;
        ok = RunToFirstFrame(bare, &bareAt, NowNs(RoundClock::Wall)) && ok;
        clientNs += clientAt;
        bareNs += bareAt;
        state.SetIterationTime(clientAt * 1e-9);
    }
    if (!ok) tvk::bench::SkipRun(state, "a program did not reach its first frame");
    const double rounds = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["client_ms"] = clientNs / rounds * 1e-6;
    state.counters["bare_ms"] = bareNs / rounds * 1e-6;
    // Above 1 / 1.3 = 0.77: the client starts within 1.3 times the bare window.
    state.counters["speed_ratio"] = clientNs > 0 ? bareNs / clientNs : 0;
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

#if defined(__x86_64__)
// The processor's cycle counter in cycles a nanosecond, over 20 ms.
double CyclesPerNs() {
    const double t0 = tvk::bench::NowNs(tvk::bench::RoundClock::Wall);
    const uint64_t c0 = __builtin_ia32_rdtsc();
    while (tvk::bench::NowNs(tvk::bench::RoundClock::Wall) - t0 < 20e6) {
    }
    const uint64_t c1 = __builtin_ia32_rdtsc();
    return double(c1 - c0) / (tvk::bench::NowNs(tvk::bench::RoundClock::Wall) - t0);
}
#endif

// The dynamic linker's own start-up time, in ns; 0 where it is not known.
double LoaderNs(const std::vector<std::string>& client) {
#if defined(__x86_64__)
    MarkerTimes unused;
    std::string output;
    RunNotingMarkers(client, {}, tvk::bench::NowNs(tvk::bench::RoundClock::Wall), unused, {"LD_DEBUG=statistics"},
                     &output);
    const std::string key = "total startup time in dynamic loader:";
    const size_t at = output.find(key);
    if (at == std::string::npos) return 0;
    const double cycles = std::strtod(output.c_str() + at + key.size(), nullptr);
    return cycles / CyclesPerNs();
#else
    (void)client;
    return 0;
#endif
}

void BM_StartupPhases(benchmark::State& state) {
    ProbeHome home;
    if (!home.Usable(state)) return;
    const std::vector<std::string>& client = ClientArgs();
    const std::vector<std::string> bare = {BARE_WINDOW_PATH};
    // In the order they come.
    const std::vector<std::pair<std::string, std::string>> phases = {
        {"", "first_output_ms"},
        {"LOG FILE", "first_log_line_ms"},
        {"ImmediateRenderContext::Create", "window_and_context_ms"},
        {"CPU/GPU memory profiles", "device_probed_ms"},
        {"Stopping after 1 frames", "first_frame_ms"},
        {"CreateRenderingResources called", "core_resources_begun_ms"},
        {"Initialising secondary render contexts", "pool_contexts_begun_ms"},
        {"MW7Core::Initialise", "engine_core_begun_ms"},
        {"Version-7 engine and scene made", "engine_core_made_ms"},
        {"Renderer met the logic thread", "start_up_done_ms"},
    };
    // The round's time is the first frame's.
    constexpr size_t FIRST_FRAME_PHASE = 4;
    std::vector<std::string> markers;
    for (const auto& phase : phases)
        if (!phase.first.empty()) markers.push_back(phase.first);
    std::vector<std::vector<double>> at(phases.size());
    std::vector<double> bareAt;
    using tvk::bench::NowNs;
    using tvk::bench::RoundClock;
    bool ok = true;
    for (auto _ : state) {
        MarkerTimes times;
        RunNotingMarkers(client, markers, NowNs(RoundClock::Wall), times);
        for (size_t i = 0; i < phases.size(); ++i) {
            const auto found = times.find(phases[i].first);
            if (found == times.end()) {
                ok = false;
                continue;
            }
            at[i].push_back(found->second);
        }
        double bareNs = 0;
        ok = RunToFirstFrame(bare, &bareNs, NowNs(RoundClock::Wall)) && ok;
        bareAt.push_back(bareNs);
        const std::vector<double>& firstFrame = at[FIRST_FRAME_PHASE];
        state.SetIterationTime(firstFrame.empty() ? 0.0 : firstFrame.back() * 1e-9);
    }
    if (!ok) tvk::bench::SkipRun(state, "a program did not reach its first frame");
    // Medians: one slow round on a busy machine moves a mean a long way.
    const auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2] * 1e-6;
    };
    for (size_t i = 0; i < phases.size(); ++i) state.counters[phases[i].second] = median(at[i]);
    state.counters["bare_window_ms"] = median(bareAt);
    state.counters["loader_ms"] = LoaderNs(client) * 1e-6;
}
BENCHMARK(BM_StartupPhases)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
