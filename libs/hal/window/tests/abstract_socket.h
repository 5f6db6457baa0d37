#pragma once
// A local socket bound by a test to an abstract name (a NUL, then the path
// it stands for, as an X server binds "/tmp/.X11-unix/XN" beside its socket
// file): it leaves no file behind and does not grow with TMPDIR. Listening,
// it stands for a server that takes connections; bound alone, for a name
// held by a server that has gone.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace tvk::test {

class AbstractSocket {
public:
    AbstractSocket(const std::string& path, bool listen) : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        m_address.sun_family = AF_UNIX;
        std::memcpy(m_address.sun_path + 1, path.data(), path.size());
        m_length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        m_ok = m_fd >= 0 && path.size() + 1 < sizeof m_address.sun_path &&
               ::bind(m_fd, reinterpret_cast<const sockaddr*>(&m_address), m_length) == 0 &&
               (!listen || ::listen(m_fd, 4) == 0);
    }
    ~AbstractSocket() { Close(); }
    AbstractSocket(const AbstractSocket&) = delete;
    AbstractSocket& operator=(const AbstractSocket&) = delete;

    // Bound (and listening, where asked).
    bool Ok() const { return m_ok; }
    // The kernel's id of the socket, as its table lists it.
    unsigned long Inode() const {
        struct stat status = {};
        return ::fstat(m_fd, &status) == 0 ? static_cast<unsigned long>(status.st_ino) : 0;
    }
    // A client connected to it (-1 if none could): its name then shows on
    // the accepted socket too.
    int Connect() const {
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (client >= 0 && ::connect(client, reinterpret_cast<const sockaddr*>(&m_address), m_length) != 0) {
            ::close(client);
            return -1;
        }
        return client;
    }
    int Accept() const { return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC); }
    // Whether a connection has come that nobody accepted yet.
    bool HasAConnectionWaiting() const {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
    }
    void Close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    bool m_ok = false;
    sockaddr_un m_address = {};
    socklen_t m_length = 0;
};

}  // namespace tvk::test
