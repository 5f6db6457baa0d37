// Asset download from the test world's asset server over loopback: every
// group of an archive fetched through the remote loader (no disk cache),
// reported as groups/s and bytes/s; "ratio_to_raw" is our time over sending
// the same response bytes through a plain loopback socket, measured in the
// same run.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "cachegen/fixture_builder.h"
#include "quellmark/torvik3/cask/cask_remote_loader.h"
#include "testworld/assets/asset_server.h"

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
    double rawSeconds = 0;
    constexpr int kRawRuns = 5;
    for (int i = 0; i < kRawRuns; ++i) rawSeconds += RawSocketSeconds(wire) / kRawRuns;

    double ourSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        CaskRemoteLoader loader;
        const std::string address = server.Address();
        const CaskRemoteServerInfo servers[] = {{address.c_str()}, {nullptr}};
        loader.Initialize(tvk::Filename(""), servers);
        tvk::Error error;
        Cask& cask = *loader.OpenCask(0, false, false, false, false, &error);
        std::vector<bool> held(size_t(groups), false);
        int left = groups;
        const auto limit = Clock::now() + std::chrono::seconds(60);
        while (left > 0 && Clock::now() < limit) {
            loader.MainLogic();
            if (!cask.GetIndexIsReady()) continue;
            for (int g = 0; g < groups; ++g) {
                if (held[size_t(g)]) continue;
                CaskPacketPtr packet;
                if (cask.GetFile(packet, g, 0) == StatusReady()) {
                    held[size_t(g)] = true;
                    --left;
                }
            }
        }
        if (left > 0) state.SkipWithError("download did not finish");
        loader.Shutdown();
        ourSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double per = ourSeconds / double(state.iterations());
    state.counters["groups_per_s"] = double(groups) / per;
    state.counters["MB_per_s"] = double(wire.size()) / per / 1e6;
    state.counters["raw_MB_per_s"] = double(wire.size()) / rawSeconds / 1e6;
    state.counters["ratio_to_raw"] = per / rawSeconds;
}
BENCHMARK(BM_DownloadArchive)->Args({2000, 1024})->Args({200, 102400})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
