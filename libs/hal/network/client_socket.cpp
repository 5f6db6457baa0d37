#include "hal/network/client_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk {

namespace internal {

int GetMaxSocketBufferSize(bool receive) {
    // The kernel's per-socket ceiling for setsockopt(SO_RCVBUF / SO_SNDBUF).
    FILE* file = std::fopen(receive ? "/proc/sys/net/core/rmem_max" : "/proc/sys/net/core/wmem_max", "r");
    if (file == nullptr) {
        return -1;
    }
    long value = -1;
    if (std::fscanf(file, "%ld", &value) != 1 || value < 0 || value > 0x7FFFFFFF) {
        value = -1;
    }
    std::fclose(file);
    return static_cast<int>(value);
}

}  // namespace internal

namespace {

void StoreError(Error* error, int code) {
    if (error != nullptr) {
        error->SetCode(code);
    }
}

// Sets one buffer size; when the system refuses it, falls back to half the
// system maximum. Linux does not refuse an oversized request but silently
// clamps it, so a request above the ceiling counts as refused (ENOBUFS, the
// error other systems give) and takes the same fallback.
void SetBufferSize(int fd, int option, const char* optionName, int size) {
    if (size == -1) {
        return;
    }
    const int maximum = internal::GetMaxSocketBufferSize(option == SO_RCVBUF);
    int failure = 0;
    if (maximum >= 0 && size > maximum) {
        failure = ENOBUFS;
    } else if (setsockopt(fd, SOL_SOCKET, option, &size, sizeof(size)) != 0) {
        failure = errno;
    }
    if (failure == 0) {
        return;
    }
    LOG_WARN("Failed to set %s to %d with error code %d", optionName, size, failure);
    const int half = maximum / 2;
    if (maximum < 2 || half >= size) {
        return;
    }
    if (setsockopt(fd, SOL_SOCKET, option, &half, sizeof(half)) == 0) {
        LOG_WARN("Set %s to %d instead", optionName, half);
    } else {
        LOG_WARN("Failed to set %s to reduced value of %d with error code %d", optionName, half, errno);
    }
}

}  // namespace

ClientSocket::ClientSocket(unsigned) {}

ClientSocket::~ClientSocket() {
    if (m_socket != -1) {
        Close(nullptr);
    }
}

bool ClientSocket::Connect(const char* address, Error* error, int recvBufferSize, int sendBufferSize) {
    sock::AddressInfo info(address);
    const bool connected = !info.IsEmpty() && Connect(info, error, recvBufferSize, sendBufferSize);
    if (connected) {
        m_addressText = address;
    } else {
        m_addressText.clear();
    }
    return connected;
}

namespace {

// The end of a connect that the kernel carries on with: 0 or the error it
// ended with, EINPROGRESS when the deadline (if any) came first. Signals met
// while waiting are waited through.
int AwaitConnect(int fd, const std::chrono::steady_clock::time_point* deadline) {
    for (;;) {
        int wait = -1;
        if (deadline != nullptr) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        // poll rather than select: a descriptor above FD_SETSIZE must not
        // write past an fd_set.
        pollfd entry = {fd, POLLOUT, 0};
        const int ready = poll(&entry, 1, wait);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return errno;
        }
        if (ready == 0) {
            return EINPROGRESS;  // timed out, the connect is still in progress
        }
        int pending = 0;
        socklen_t length = sizeof(pending);
        return getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length) == 0 ? pending : errno;
    }
}

}  // namespace

int ClientSocket::ConnectOne(int fd, const void* address, unsigned addressLength) {
    const auto* target = static_cast<const sockaddr*>(address);
    // Always without blocking, the end awaited by poll: the stop's shutdown
    // of a connecting socket ends that wait (a blocking connect would sit
    // out the system's resends of a dropped SYN, minutes in all). A signal
    // met on the way is waited through: the kernel goes on connecting.
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int result = connect(fd, target, addressLength) == 0 ? 0 : errno;
    if (result == EINPROGRESS || result == EINTR) {
        // A stop said between the filing and the connect found a socket that
        // was not connecting yet, so its shutdown could not end this one.
        std::unique_lock<std::mutex> lock(m_connectLock);
        const bool stopped = m_connectStopped;
        lock.unlock();
        if (stopped) {
            result = ECANCELED;
        } else if (m_connectTimeout.seconds < 0 || m_connectTimeout.microseconds < 0) {
            result = AwaitConnect(fd, nullptr);
        } else {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_connectTimeout.seconds) +
                                  std::chrono::microseconds(m_connectTimeout.microseconds);
            result = AwaitConnect(fd, &deadline);
        }
    }
    fcntl(fd, F_SETFL, flags);
    return result;
}

bool ClientSocket::BeginConnect(int fd) {
    std::lock_guard<std::mutex> lock(m_connectLock);
    if (m_connectStopped) return false;
    m_connecting = fd;
    return true;
}

bool ClientSocket::EndConnect() {
    std::lock_guard<std::mutex> lock(m_connectLock);
    m_connecting = -1;
    return m_connectStopped;
}

void ClientSocket::StopConnecting() {
    std::lock_guard<std::mutex> lock(m_connectLock);
    m_connectStopped = true;
    // A connecting socket shut down gives its connect up at once (ECONNRESET).
    if (m_connecting != -1) shutdown(m_connecting, SHUT_RDWR);
}

bool ClientSocket::Connect(const sock::AddressInfo& info, Error* error, int recvBufferSize, int sendBufferSize) {
    if (m_socket != -1) {
        LOG_ERROR("Socket already connected to something");
        StoreError(error, EALREADY);
        return false;
    }
    for (const addrinfo* entry = info.GetList(); entry != nullptr; entry = entry->ai_next) {
        StoreError(error, 0);
        m_Connected = false;
        const int fd = socket(entry->ai_family, entry->ai_socktype, entry->ai_protocol);
        if (fd == -1) {
            StoreError(error, errno);
            return false;
        }
        // No SO_NOSIGPIPE here: Write passes MSG_NOSIGNAL instead.
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        SetBufferSize(fd, SO_RCVBUF, "SO_RCVBUF", recvBufferSize);
        SetBufferSize(fd, SO_SNDBUF, "SO_SNDBUF", sendBufferSize);

        if (!BeginConnect(fd)) {
            close(fd);
            StoreError(error, ECANCELED);
            return false;
        }
        int result = ConnectOne(fd, entry->ai_addr, entry->ai_addrlen);
        // Stopped meanwhile: given up even when it went through.
        if (EndConnect()) result = ECANCELED;
        if (result == 0) {
            m_socket = fd;
            m_address.ip = network::IPAddress::CreateFromAddrInfo(entry);
            m_address.name = m_address.ip.asString();
            m_address.port = entry->ai_family == AF_INET6
                                 ? ntohs(reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_port)
                                 : ntohs(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_port);
            m_address.socketType = entry->ai_socktype;
            m_address.protocol = entry->ai_protocol;
            m_Connected = true;
            return true;
        }
        StoreError(error, result);
        close(fd);
        // Stopped: no further entry, and no line for what the caller asked.
        if (result == ECANCELED) return false;
        // A time-out leaves the connect in progress; that is not worth a line.
        if (result != EINPROGRESS) {
            LOG_INFO("Socket connect error: %s", Error(result).GetErrorString().c_str());
        }
    }
    return false;
}

size_t ClientSocket::Read(uint8_t* buffer, size_t size, Error* error) {
    TVK_FATAL_IF(!m_Connected, "Socket is not connected");
    const ssize_t received = recv(m_socket, buffer, size, 0);
    if (received < 0) {
        StoreError(error, errno);
        return 0;
    }
    return static_cast<size_t>(received);
}

int ClientSocket::WaitReadable(int ms, Error* error) { return WaitFor(POLLIN, ms, error); }

int ClientSocket::WaitWritable(int ms, Error* error) { return WaitFor(POLLOUT, ms, error); }

int ClientSocket::WaitFor(short events, int ms, Error* error) {
    TVK_FATAL_IF(!m_Connected, "Socket is not connected");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int wait = -1;
        if (ms >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        pollfd entry = {m_socket, events, 0};
        const int ready = poll(&entry, 1, wait);
        if (ready > 0) return 1;
        if (ready == 0) return 0;
        if (errno != EINTR) {
            StoreError(error, errno);
            return -1;
        }
    }
}

size_t ClientSocket::Write(const uint8_t* buffer, size_t size, Error* error, bool noWait) {
    TVK_FATAL_IF(!m_Connected, "Socket is not connected");
    // A peer that has gone must give EPIPE, not end the process.
    const ssize_t sent = send(m_socket, buffer, size, MSG_NOSIGNAL | (noWait ? MSG_DONTWAIT : 0));
    if (sent < 0) {
        // The send time-out ran out with no room: say so, not "try again".
        StoreError(error, errno == EAGAIN || errno == EWOULDBLOCK ? ETIMEDOUT : errno);
        return 0;
    }
    return static_cast<size_t>(sent);
}

bool ClientSocket::HasEnded(Error* error) {
    if (m_socket == -1) {
        return true;
    }
    pollfd entry = {m_socket, POLLIN, 0};
    const int ready = poll(&entry, 1, 0);
    if (ready <= 0) {
        return false;  // nothing to read and no hang-up, or interrupted: ask again later
    }
    // Readable: bytes, an end of stream or an error. A peek tells which
    // without taking anything.
    uint8_t byte = 0;
    const ssize_t got = recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got > 0) {
        return false;
    }
    if (got == 0) {
        return true;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        return false;
    }
    StoreError(error, errno);
    return true;
}

size_t ClientSocket::Available(Error* error) {
    if (m_socket == -1) {
        return 0;
    }
    int count = 0;
    if (ioctl(m_socket, FIONREAD, &count) != 0) {
        StoreError(error, errno);
        return 0;
    }
    return count > 0 ? static_cast<size_t>(count) : 0;
}

bool ClientSocket::Close(Error* error) {
    LOG_DEBUG("ClientSocket::Close()");
    m_Connected = false;
    m_address.Clear();
    if (m_socket == -1) {
        return false;
    }
    const int result = close(m_socket);
    m_socket = -1;
    if (result != 0) {
        StoreError(error, errno);
        return false;
    }
    return true;
}

bool ClientSocket::Shutdown(int how, Error* error) {
    if (m_socket == -1) {
        StoreError(error, EBADF);
        return false;
    }
    if (shutdown(m_socket, how) != 0) {
        StoreError(error, errno);
        return false;
    }
    // The descriptor is forgotten here, so nothing else could ever close it.
    close(m_socket);
    m_socket = -1;
    return true;
}

bool ClientSocket::Interrupt(Error* error) {
    if (m_socket == -1) {
        StoreError(error, EBADF);
        return false;
    }
    if (shutdown(m_socket, SHUT_RDWR) != 0) {
        StoreError(error, errno);
        return false;
    }
    return true;
}

void ClientSocket::SetSocketConnectTimeOut(int ms) {
    m_connectTimeout.seconds = ms / 1000;
    m_connectTimeout.microseconds = (ms % 1000) * 1000;
}

void ClientSocket::SetSocketSendTimeOut(int ms) {
    timeval value = {};
    value.tv_sec = ms / 1000;
    value.tv_usec = (ms % 1000) * 1000;
    setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof(value));
}

void ClientSocket::SetSocketRecvTimeOut(int ms) {
    timeval value = {};
    value.tv_sec = ms / 1000;
    value.tv_usec = (ms % 1000) * 1000;
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof(value));
}

}  // namespace tvk
