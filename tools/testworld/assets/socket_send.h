#pragma once
// The test world's servers send whole replies: every byte or a failure (the
// peer went away). MSG_NOSIGNAL so a closed peer never raises SIGPIPE.
#include <sys/socket.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace tvk::testworld {

inline bool SendAllBytes(int fd, const void* data, size_t n) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    while (sent < n) {
        const ssize_t r = ::send(fd, bytes + sent, n - sent, MSG_NOSIGNAL);
        if (r <= 0) return false;
        sent += size_t(r);
    }
    return true;
}

}  // namespace tvk::testworld
