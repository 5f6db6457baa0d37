// Start-up to the first frame: the client program started with a frame
// limit of one, against the bare SDL OpenGL window program, in turn in the
// same rounds. A round ends when the program prints "Stopping after 1
// frames" (the client right after its first frame), so neither program's
// shutdown counts; the program is then waited for. speed_ratio is the bare
// window's time over the client's (the goal: at least 1 / 1.5). Needs a
// display (xvfb-run).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/baseline.h"

extern char** environ;

namespace {

// Starts the program, reads its output until the marker line, and waits for
// it to end; false when the marker never came.
bool RunToFirstFrame(const std::vector<std::string>& args, double* markerNs, double startNs) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return false;
    }
    std::string output;
    bool seen = false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        output.append(buffer, size_t(n));
        if (!seen && output.find("Stopping after 1 frames") != std::string::npos) {
            seen = true;
            *markerNs = tvk::bench::NowNs(tvk::bench::RoundClock::Wall) - startNs;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return seen;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The client's settings and log go to a home of the probe's own.
    char home[] = "/tmp/tvk_bench_startup_XXXXXX";
    if (mkdtemp(home) == nullptr) {
        state.SkipWithError("no home folder");
        return;
    }
    setenv("HOME", home, 1);
    const std::vector<std::string> client = {QUELLCLIENT_PATH, "-maxframes", "1", "-server", "localhost"};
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
    if (!ok) state.SkipWithError("a program did not reach its first frame");
    const double rounds = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["client_ms"] = clientNs / rounds * 1e-6;
    state.counters["bare_ms"] = bareNs / rounds * 1e-6;
    // Above 1 / 1.5 = 0.67: the client starts within 1.5 times the bare window.
    state.counters["speed_ratio"] = clientNs > 0 ? bareNs / clientNs : 0;
    const std::string remove = std::string("rm -rf ") + home;
    if (system(remove.c_str()) != 0) state.SkipWithError("cleanup failed");
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
