#pragma once
// The X clipboard is one per display, and CTest runs many test programs on
// one private display at once: a test that sets the clipboard and reads it
// back can read what another program set in between. A test that uses the
// clipboard holds this lock for its whole body; the lock is a file lock, so
// it holds across processes, and it is named after the display, so runs on
// other displays do not wait for each other.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace tvk::test {

class ClipboardLock {
public:
    ClipboardLock() {
        const char* display = std::getenv("DISPLAY");
        std::string path = "/tmp/tvk-clipboard-";
        for (const char* c = display ? display : ""; *c; ++c) path += (*c == '/' ? '_' : *c);
        path += ".lock";
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Only a signal's interruption is worth a retry; any other failure
        // runs the test unlocked rather than spinning.
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~ClipboardLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing the file lets the lock go
    }
    ClipboardLock(const ClipboardLock&) = delete;
    ClipboardLock& operator=(const ClipboardLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace tvk::test
