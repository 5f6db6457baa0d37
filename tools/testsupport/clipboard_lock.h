#pragma once
// The X clipboard is one per display, and CTest runs many test programs on
// one private display at once: a test that sets the clipboard and reads it
// back can read what another program set in between. A test that uses the
// clipboard holds this lock for its whole body. The lock is a name in the
// abstract socket space, bound by one process at a time: it holds across
// processes, goes with its holder however that ends, and leaves no file
// behind; it is named after the display, so runs on other displays do not
// wait for each other.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace tvk::test {

class ClipboardLock {
public:
    ClipboardLock() {
        const char* display = std::getenv("DISPLAY");
        const std::string name = std::string("tvk-clipboard-") + (display != nullptr ? display : "");
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // The abstract name: a NUL, then the name.
        const size_t length = name.size() < sizeof address.sun_path - 1 ? name.size() : sizeof address.sun_path - 1;
        std::memcpy(address.sun_path + 1, name.data(), length);
        const socklen_t size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Taken by another test program: its test ends in time, and the name
        // is free from the moment it does. Any other failure runs the test
        // unlocked rather than spinning.
        while (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
            if (errno != EADDRINUSE) {
                ::close(m_fd);
                m_fd = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ClipboardLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing the socket frees the name
    }
    ClipboardLock(const ClipboardLock&) = delete;
    ClipboardLock& operator=(const ClipboardLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace tvk::test
