// Asset download from the test world's asset server over loopback: every
// group of an archive fetched through the remote loader (no disk cache),
// reported as groups/s and bytes/s against sending the same response bytes
// through a plain loopback socket in the same rounds.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "cachegen/fixture_builder.h"
#include "heap/heap_allocator_proxy.h"
#include "quellmark/torvik3/cask/cask_remote_loader.h"
#include "support/baseline.h"
#include "testworld/assets/asset_server.h"
#include "support/skip_run.h"

namespace {

using namespace tvk::quellmark::torvik3;
using tvk::cachegen::Bytes;
using tvk::testworld::AssetServer;
using Clock = std::chrono::steady_clock;

tvk::cachegen::Fixture Archive(int groups, int size) {
    std::string error;
    tvk::cachegen::FixtureSource source;
    const std::string json = R"({"archives": [{"id": 0, "generated": {"count": )" + std::to_string(groups) +
                             R"(, "size": )" + std::to_string(size) + "}}]}";
    tvk::cachegen::ReadFixtureSource(json, ".", source, error);
    return tvk::cachegen::BuildFixture(source);
}

// Seconds to push bytes from one loopback socket to another and read them all.
double RawSocketSeconds(const Bytes& bytes) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const auto start = Clock::now();
    std::thread sender([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        ::close(fd);
    });
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), length);
    std::vector<uint8_t> buffer(1 << 16);
    while (::recv(fd, buffer.data(), buffer.size(), 0) > 0) {
    }
    sender.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(fd);
    ::close(listener);
    return seconds;
}

// Every group of the archive through a fresh loader: connection, handshake,
// master index, index, then the groups, pipelined as the loader issues them.
bool DownloadThroughLoader(const std::string& address, int groups) {
    CaskRemoteLoader loader;
    const CaskRemoteServerInfo servers[] = {{address.c_str()}, {nullptr}};
    loader.Initialize(tvk::Filename(""), servers);
    tvk::Error error;
    Cask& cask = *loader.OpenCask(0, false, false, false, false, &error);
    // Every group is asked for once the index is in; after that a tick
    // looks only at the lowest group not yet held, as a loading screen
    // waits on its next group: the poll must not cost more than the
    // download it waits for.
    bool asked = false;
    int next = 0;
    const auto limit = Clock::now() + std::chrono::seconds(60);
    for (uint32_t tick = 1; next < groups; ++tick) {
        // The clock is read now and then: read every tick it costs more
        // than the tick.
        if (tick % 4096 == 0 && Clock::now() > limit) break;
        loader.MainLogic();
        if (!cask.GetIndexIsReady()) continue;
        CaskPacketPtr packet;
        if (!asked) {
            for (int g = 0; g < groups; ++g) cask.GetFile(packet, g, 0);
            asked = true;
        }
        while (next < groups && cask.GetFile(packet, next, 0) == StatusReady()) ++next;
        // The download and the server run on threads of their own: on a
        // busy machine a tick that spins on would take their cores.
        std::this_thread::yield();
    }
    loader.Shutdown();
    return next == groups;
}

// speed_ratio: the raw socket's time over the loader's for the same bytes,
// in the same rounds (above 0.5: at least half the raw loopback's rate);
// allocations_per_group from one more download after the rounds.
void BM_DownloadArchive(benchmark::State& state) {
    const int groups = int(state.range(0));
    const tvk::cachegen::Fixture fixture = Archive(groups, int(state.range(1)));
    AssetServer server;
    server.ServeStored(fixture.stored);
    Bytes wire;
    for (const auto& [key, container] : fixture.stored) {
        const Bytes response = AssetServer::EncodeResponse(key.first, key.second, container);
        wire.insert(wire.end(), response.begin(), response.end());
    }
    const std::string address = server.Address();
    bool finished = true;
    tvk::bench::CompareWithBaseline(
        state, [&] { finished = DownloadThroughLoader(address, groups) && finished; },
        [&] { RawSocketSeconds(wire); }, tvk::bench::RoundClock::Wall);
    if (!finished) tvk::bench::SkipRun(state, "download did not finish");
    // One more download outside the timed rounds, counted: every allocation
    // in the process while it runs (loader, its threads, the test world,
    // the groups' own bytes and their unpacked files) over the groups.
    const uint64_t before = tvk::HeapAllocatorMonitorProxy::GetAllocationCount();
    DownloadThroughLoader(address, groups);
    const uint64_t made = tvk::HeapAllocatorMonitorProxy::GetAllocationCount() - before;
    state.counters["allocations_per_group"] = double(made) / double(groups);
    const double per = state.counters["path_ns"] * 1e-9;
    state.counters["groups_per_s"] = per > 0 ? double(groups) / per : 0;
    state.counters["MB_per_s"] = per > 0 ? double(wire.size()) / per / 1e6 : 0;
    const double raw = state.counters["baseline_ns"] * 1e-9;
    state.counters["raw_MB_per_s"] = raw > 0 ? double(wire.size()) / raw / 1e6 : 0;
}
BENCHMARK(BM_DownloadArchive)
    ->Args({2000, 1024})
    ->Args({200, 102400})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
