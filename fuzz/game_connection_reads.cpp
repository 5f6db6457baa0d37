// The game connection's reads over loopback: the input's first byte gives
// how many reads follow (up to sixteen) and whether the server end closes
// after sending; each read's length is two bytes (taken within the read
// buffer); the rest is what the server sends. Every read that the bytes
// sent can fill is found available and hands over exactly those bytes, in
// order, at the buffer's start; one they cannot fill is never available.
// One connection serves the run: what an input's reads leave is read out
// after them (and is the rest of what was sent), and a new connection is
// made only at the end of an input whose server end closed.
#include "fuzz_registry.h"
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "fuzz_input.h"
#include "game/marrow5/network/server_connection.h"

namespace {

using tvk::game::ServerConnection;

// A loopback port listening for the connection, and both its ends.
struct Link {
    Link() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        FUZZ_CHECK(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
        FUZZ_CHECK(listen(listener, 4) == 0);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Streams share one pinger, which the last stream to close stops:
        // an idle connection held for the run keeps it (and its thread)
        // from being made again after every input that closes.
        idle.OpenConnection("127.0.0.1", port, false);
        idleServer = Accept();
        FUZZ_CHECK(idleServer >= 0 && idle.IsConnected());
    }
    void Open() {
        connection.OpenConnection("127.0.0.1", port, false);
        server = Accept();
        FUZZ_CHECK(server >= 0 && connection.IsConnected());
    }
    // libFuzzer's time-out alarm is handled without SA_RESTART: a blocking
    // call it meets ends with EINTR and is made again.
    int Accept() const {
        int fd = -1;
        do fd = accept(listener, nullptr, nullptr);
        while (fd < 0 && errno == EINTR);
        return fd;
    }
    // The next n bytes, once they are there: they are on their way over
    // loopback, so at most a short wait.
    const uint8_t* Read(size_t n) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!connection.CheckBytesAvailable(n)) {
            FUZZ_CHECK(std::chrono::steady_clock::now() < until);
            std::this_thread::yield();
        }
        tvk::Packet& packet = connection.ReadBytes(n);
        FUZZ_CHECK(packet.GetPos() == 0);
        return packet.GetDataPtr();
    }

    int listener = -1;
    uint16_t port = 0;
    ServerConnection idle;
    int idleServer = -1;
    ServerConnection connection;
    int server = -1;
};

}  // namespace

TVK_FUZZ_TARGET(game_connection_reads) {
    static Link& link = *new Link();
    tvk::fuzz::FuzzInput input(data, size);
    const uint8_t head = input.Byte();
    const uint32_t reads = 1 + head % 16;
    const bool closeAfter = (head & 0x10) != 0;
    std::vector<size_t> lengths;
    for (uint32_t i = 0; i < reads; ++i) lengths.push_back(input.U16() % (ServerConnection::READ_BUFFER_SIZE + 1));
    const std::string_view sent = input.Rest();

    if (link.connection.GetClientStream() == nullptr) link.Open();
    size_t written = 0;
    while (written < sent.size()) {
        const ssize_t n = send(link.server, sent.data() + written, sent.size() - written, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        FUZZ_CHECK(n > 0);
        written += size_t(n);
    }
    if (closeAfter) {
        close(link.server);
        link.server = -1;
    }

    size_t at = 0;
    for (const size_t n : lengths) {
        if (n == 0) continue;
        if (sent.size() - at < n) {
            FUZZ_CHECK(!link.connection.CheckBytesAvailable(n));
            continue;
        }
        FUZZ_CHECK(std::memcmp(link.Read(n), sent.data() + at, n) == 0);
        at += n;
    }
    if (closeAfter) {
        // Connected again within the input, so that it frees as much as it
        // allocates and the leak checker has no cause to scan the heap.
        link.connection.CloseConnection();
        link.Open();
        return 0;
    }
    // The next input starts on an empty connection.
    while (at < sent.size()) {
        const size_t n = std::min(sent.size() - at, size_t(ServerConnection::READ_BUFFER_SIZE));
        FUZZ_CHECK(std::memcmp(link.Read(n), sent.data() + at, n) == 0);
        at += n;
    }
    FUZZ_CHECK(!link.connection.CheckBytesAvailable(1));
    return 0;
}
