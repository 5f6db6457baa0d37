#pragma once
// Test helper: a listening TCP socket on a loopback address with a port of the
// system's choosing. The test accepts from it itself and plays the server;
// accepted connections stay open until the listener ends.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tvk::test {

struct TcpTestListenerOptions {
    int family = AF_INET;  // AF_INET (127.0.0.1) or AF_INET6 (::1)
    int backlog = 8;
    int receiveBuffer = 0;  // > 0 shrinks the accepted sockets' receive buffer
};

class TcpTestListener {
public:
    explicit TcpTestListener(TcpTestListenerOptions options = {}) : m_family(options.family) {
        m_fd = socket(m_family, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        if (options.receiveBuffer > 0) {
            setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &options.receiveBuffer, sizeof(options.receiveBuffer));
        }
        sockaddr_storage address = {};
        socklen_t length = 0;
        if (m_family == AF_INET6) {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
            v6->sin6_family = AF_INET6;
            v6->sin6_addr = in6addr_loopback;
            length = sizeof(*v6);
        } else {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
            v4->sin_family = AF_INET;
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof(*v4);
        }
        EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&address), length), 0) << std::strerror(errno);
        EXPECT_EQ(listen(m_fd, options.backlog), 0);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = PortOf(address);
    }
    ~TcpTestListener() {
        CloseListening();
        for (int fd : m_accepted) {
            close(fd);
        }
    }
    TcpTestListener(const TcpTestListener&) = delete;
    TcpTestListener& operator=(const TcpTestListener&) = delete;

    uint16_t Port() const { return m_port; }
    std::string Address() const {
        return std::string(m_family == AF_INET6 ? "::1" : "127.0.0.1") + ":" + std::to_string(m_port);
    }

    // The next connection (the backlog holds one made before this call);
    // clientPort, when given, receives the connecting side's port.
    int Accept(uint16_t* clientPort = nullptr) {
        sockaddr_storage client = {};
        socklen_t length = sizeof(client);
        const int fd = accept(m_fd, reinterpret_cast<sockaddr*>(&client), &length);
        EXPECT_GE(fd, 0) << std::strerror(errno);
        if (fd >= 0) {
            m_accepted.push_back(fd);
        }
        if (clientPort != nullptr) {
            *clientPort = PortOf(client);
        }
        return fd;
    }
    // Ends one accepted connection now: an orderly close, or with reset a
    // reset (no lingering, the peer sees ECONNRESET).
    void CloseAccepted(int fd, bool reset = false) {
        for (auto it = m_accepted.begin(); it != m_accepted.end(); ++it) {
            if (*it != fd) continue;
            if (reset) {
                const linger abort = {1, 0};
                setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
            }
            close(fd);
            m_accepted.erase(it);
            return;
        }
        ADD_FAILURE() << "descriptor " << fd << " was not accepted here";
    }
    void CloseListening() {
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
    }

private:
    static uint16_t PortOf(const sockaddr_storage& address) {
        return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port)
                                             : ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    }

    int m_family;
    int m_fd = -1;
    uint16_t m_port = 0;
    std::vector<int> m_accepted;
};

}  // namespace tvk::test
