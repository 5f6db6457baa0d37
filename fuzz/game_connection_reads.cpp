// The game connection's reads over loopback: the input's first byte gives
// how many reads follow (up to sixteen) and whether the server end closes
// after sending; each read's length is two bytes (taken within the read
// buffer); the rest is what the server sends. Every read that the bytes
// sent can fill is found available and hands over exactly those bytes, in
// order, at the buffer's start; one they cannot fill is never available.
#include "fuzz_registry.h"
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "fuzz_input.h"
#include "game/marrow5/network/server_connection.h"

namespace {

// A loopback port listening for the connection of each input.
struct Listener {
    Listener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        FUZZ_CHECK(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
        FUZZ_CHECK(listen(fd, 4) == 0);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    int fd = -1;
    uint16_t port = 0;
};

}  // namespace

TVK_FUZZ_TARGET(game_connection_reads) {
    using tvk::game::ServerConnection;
    static Listener listener;
    tvk::fuzz::FuzzInput input(data, size);
    const uint8_t head = input.Byte();
    const uint32_t reads = 1 + head % 16;
    const bool closeAfter = (head & 0x10) != 0;
    std::vector<size_t> lengths;
    for (uint32_t i = 0; i < reads; ++i) lengths.push_back(input.U16() % (ServerConnection::READ_BUFFER_SIZE + 1));
    const std::string_view sent = input.Rest();

    ServerConnection connection;
    connection.OpenConnection("127.0.0.1", listener.port, false);
    const int server = accept(listener.fd, nullptr, nullptr);
    FUZZ_CHECK(server >= 0 && connection.IsConnected());
    size_t written = 0;
    while (written < sent.size()) {
        const ssize_t n = send(server, sent.data() + written, sent.size() - written, MSG_NOSIGNAL);
        FUZZ_CHECK(n > 0);
        written += size_t(n);
    }
    if (closeAfter) close(server);

    size_t at = 0;
    for (const size_t n : lengths) {
        if (n == 0) continue;
        if (sent.size() - at < n) {
            FUZZ_CHECK(!connection.CheckBytesAvailable(n));
            continue;
        }
        // The bytes are on their way over loopback: a short wait at most.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!connection.CheckBytesAvailable(n)) {
            FUZZ_CHECK(std::chrono::steady_clock::now() < until);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        tvk::Packet& packet = connection.ReadBytes(n);
        FUZZ_CHECK(packet.GetPos() == 0);
        FUZZ_CHECK(std::memcmp(packet.GetDataPtr(), sent.data() + at, n) == 0);
        at += n;
    }
    connection.CloseConnection();
    if (!closeAfter) close(server);
    return 0;
}
