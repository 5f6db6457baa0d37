#pragma once
// The listening socket and the connection loop the test world's servers
// share: TCP on 127.0.0.1, one client connection at a time; and the
// connection a client of them makes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>

namespace tvk::testworld {

inline sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// How many connections a listener's queue holds before the server takes them.
constexpr int kListenBacklog = 16;

// A loopback listener on port (0: the system's choice); -1 on failure.
// With reuseAddress it may take a port whose last connections are still
// closing (TIME_WAIT), so a world asked for a port it held a moment ago
// gets it again; a port another socket listens on stays refused.
inline int ListenOnLoopback(uint16_t port, uint16_t& bound, bool reuseAddress = false) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const int on = 1;
    if (reuseAddress && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in address = LoopbackAddress(port);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, kListenBacklog) != 0) {
        ::close(fd);
        return -1;
    }
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    bound = ntohs(address.sin_port);
    return fd;
}

// A connection to port on 127.0.0.1; -1 on failure.
inline int ConnectToLoopback(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const sockaddr_in address = LoopbackAddress(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Attempts to connect to port on 127.0.0.1 that wait for the server now: the
// system's TCP sockets in SYN_SENT towards it (a connect whose SYN a full
// accept queue dropped waits so, resent after 1 s, 3 s, ...).
inline size_t ConnectsWaitingAt(uint16_t port) {
    std::FILE* table = std::fopen("/proc/net/tcp", "r");
    if (table == nullptr) return 0;
    size_t waiting = 0;
    char line[512];
    // "sl local_ip:port remote_ip:port state ...", the numbers in hexadecimal.
    while (std::fgets(line, sizeof(line), table) != nullptr) {
        unsigned remotePort = 0, state = 0;
        if (std::sscanf(line, " %*u: %*x:%*x %*x:%x %x", &remotePort, &state) == 2 &&
            remotePort == port && state == 0x02) {
            ++waiting;
        }
    }
    std::fclose(table);
    return waiting;
}

// Until stop is set: waits for a connection (looking at stop every 50 ms),
// accepts it, hands it to serve and closes it once serve returns; while held
// is set, accepts nothing, so connections wait in the system's queue. Replies
// leave at once (no Nagle delay): a client that waits for one reply before
// its next request would otherwise wait for the peer's delayed
// acknowledgement on every small reply. With closeLock, the close happens
// under it, so a writer holding it never writes to a closed (and perhaps
// reused) descriptor.
inline void ServeConnections(int listener, const std::atomic<bool>& stop, const std::function<void(int)>& serve,
                             std::mutex* closeLock = nullptr, const std::atomic<bool>* held = nullptr) {
    while (!stop) {
        pollfd p = {listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        if (held != nullptr && *held) {
            ::poll(nullptr, 0, 50);
            continue;
        }
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0) continue;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        serve(fd);
        if (closeLock == nullptr) {
            ::close(fd);
            continue;
        }
        std::lock_guard<std::mutex> lock(*closeLock);
        ::close(fd);
    }
}

}  // namespace tvk::testworld
