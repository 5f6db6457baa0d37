// The kernel's table of local sockets, read line by line with nothing but
// calls a signal handler may make: the fault check asks it.
#include "hal/window/display_server_sockets.h"

#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tvk::display_server {

namespace {

// The kernel marks a listening socket's flags so (__SO_ACCEPTCON).
constexpr unsigned long kAcceptsConnections = 0x10000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One field of the line from `at`, past the spaces before it: its number in
// `base` (16 or 10), and `at` past it. False for a field that is missing or
// holds anything else; `ending` is a character the field must end with
// (the first field's ':'), or 0.
bool ReadNumber(const char* line, size_t length, size_t& at, int base, char ending, unsigned long& value) {
    while (at < length && line[at] == ' ') ++at;
    const size_t start = at;
    value = 0;
    for (; at < length; ++at) {
        const int digit = base == 16 ? HexValue(line[at]) : (IsDigit(line[at]) ? line[at] - '0' : -1);
        if (digit < 0) break;
        value = value * base + digit;
    }
    if (at == start) return false;
    if (ending != 0) {
        if (at >= length || line[at] != ending) return false;
        ++at;
    }
    return at == length || line[at] == ' ';
}

bool NameIs(const SocketEntry& entry, const char* path, size_t pathLength) {
    if (entry.name == nullptr) return false;
    if (entry.nameLength == pathLength && std::memcmp(entry.name, path, pathLength) == 0) return true;
    return entry.nameLength == pathLength + 1 && entry.name[0] == '@' &&
           std::memcmp(entry.name + 1, path, pathLength) == 0;
}

// Whether the socket with this id listens, asked of the kernel's socket
// diagnostics: 1 if it does, 0 if it is gone or does not listen, -1 when
// the kernel cannot be asked. The answer is queued before the question's
// send returns, so the read never waits.
int AskIfListening(unsigned long inode) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return -1;
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } question = {};
    question.header.nlmsg_len = sizeof question;
    question.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    question.header.nlmsg_flags = NLM_F_REQUEST;
    question.request.sdiag_family = AF_UNIX;
    question.request.udiag_states = ~0u;
    question.request.udiag_ino = static_cast<__u32>(inode);
    question.request.udiag_cookie[0] = INET_DIAG_NOCOOKIE;
    question.request.udiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel = {};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent;
    do {
        sent = ::sendto(fd, &question, sizeof question, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
    } while (sent < 0 && errno == EINTR);
    alignas(nlmsghdr) char answer[512];
    ssize_t received = -1;
    if (sent == ssize_t(sizeof question)) {
        do {
            received = ::recv(fd, answer, sizeof answer, MSG_DONTWAIT);
        } while (received < 0 && errno == EINTR);
    }
    ::close(fd);
    if (received < ssize_t(sizeof(nlmsghdr))) return -1;
    const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
    if (header->nlmsg_type == NLMSG_ERROR) {
        if (received < ssize_t(NLMSG_LENGTH(sizeof(nlmsgerr)))) return -1;
        // No socket has the id any more.
        return static_cast<const nlmsgerr*>(NLMSG_DATA(header))->error == -ENOENT ? 0 : -1;
    }
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY || received < ssize_t(NLMSG_LENGTH(sizeof(unix_diag_msg)))) {
        return -1;
    }
    const auto* socket = static_cast<const unix_diag_msg*>(NLMSG_DATA(header));
    return socket->udiag_ino == inode && socket->udiag_state == TCP_LISTEN ? 1 : 0;
}

}  // namespace

bool SocketPathOf(const char* display, char* path, size_t size) {
    if (display == nullptr) return false;
    if (std::strncmp(display, "unix:", 5) == 0) display += 4;
    if (display[0] != ':' || !IsDigit(display[1])) return false;
    size_t digits = 1;
    while (IsDigit(display[digits])) ++digits;
    if (display[digits] != '\0' && display[digits] != '.') return false;
    const int written = std::snprintf(path, size, "/tmp/.X11-unix/X%.*s", int(digits - 1), display + 1);
    return written > 0 && size_t(written) < size;
}

// "Num: RefCount Protocol Flags Type St Inode Path": the first six in
// hexadecimal (the first ends in ':'), the inode in decimal, padded, then
// a space and the name where one is bound.
bool ParseSocketLine(const char* line, size_t length, SocketEntry& entry) {
    entry = SocketEntry();
    size_t at = 0;
    unsigned long value = 0, flags = 0;
    if (!ReadNumber(line, length, at, 16, ':', value)) return false;
    if (!ReadNumber(line, length, at, 16, 0, value) || !ReadNumber(line, length, at, 16, 0, value) ||
        !ReadNumber(line, length, at, 16, 0, flags) || !ReadNumber(line, length, at, 16, 0, value) ||
        !ReadNumber(line, length, at, 16, 0, value) || !ReadNumber(line, length, at, 10, 0, entry.inode)) {
        return false;
    }
    entry.listening = (flags & kAcceptsConnections) != 0;
    if (at + 1 < length) {
        entry.name = line + at + 1;
        entry.nameLength = length - at - 1;
    }
    return true;
}

int ListeningSockets(const char* path, unsigned long* inodes, int capacity) {
    const int fd = ::open("/proc/net/unix", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const size_t pathLength = std::strlen(path);
    // A line longer than this names something longer than any socket path:
    // not ours.
    char line[512];
    size_t lineLength = 0;
    bool cut = false;
    int found = 0;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return -1;
        }
        if (n == 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\n') {
                if (lineLength < sizeof line) {
                    line[lineLength++] = buffer[i];
                } else {
                    cut = true;
                }
                continue;
            }
            SocketEntry entry;
            if (!cut && ParseSocketLine(line, lineLength, entry) && entry.listening &&
                NameIs(entry, path, pathLength)) {
                if (found < capacity) inodes[found] = entry.inode;
                ++found;
            }
            lineLength = 0;
            cut = false;
        }
    }
    ::close(fd);
    return found;
}

int AnyStillListening(const char* path, const unsigned long* inodes, int count) {
    bool asked = true;
    for (int i = 0; i < count; ++i) {
        const int listening = AskIfListening(inodes[i]);
        if (listening == 1) return 1;
        asked = asked && listening == 0;
    }
    if (asked) return 0;
    // The table instead: the sockets listening on the name now, ours among
    // them or not.
    constexpr int kCapacity = 8;
    unsigned long now[kCapacity];
    const int found = ListeningSockets(path, now, kCapacity);
    if (found < 0) return -1;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < found && j < kCapacity; ++j) {
            if (now[j] == inodes[i]) return 1;
        }
    }
    return 0;
}

}  // namespace tvk::display_server
